// Creation of the engine, the scene, its timing, the default material and
// the ground plane at start-up, and their release at exit.
#pragma once

// Ends the process with exit code 1 (after two lines on stderr) when the
// engine cannot be created; otherwise returns with the whole world built.
void InitPhysics();
// Releases the scene, then the engine, each only if it exists.
void ReleasePhysics();
