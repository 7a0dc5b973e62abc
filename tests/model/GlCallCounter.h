// Counts the calls of glBindTexture made by the code under test: the test
// program defines glBindTexture itself, counting and passing each call on to
// the OpenGL library.
#pragma once

extern int gBindTextureCalls;
