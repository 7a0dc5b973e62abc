// Models drawn each frame after the actors: OBJ models placed by the pose of
// the engine actor made from them. The application itself never adds one,
// so the list stays empty unless an extension fills it.
#pragma once

#include <vector>

#include "cooking/Mesh.h"

// Drawn in order by every frame; empty at start, never filled by the application.
extern std::vector<Mesh> gMeshes;

// The model in its actor's pose, textured; with per-part actors, each part
// in its own actor's pose (null parts are skipped). A mesh without actor or
// model draws nothing. Leaves 2-D texturing disabled.
void DrawMeshInstance(Mesh mesh);
