// Stands in for CarregaTextura in the robustness tests, which have no OpenGL
// context: it registers nothing and returns null, as for an empty name.
#include "model/JpegTexture.h"

TEX* CarregaTextura(std::string, bool) { return nullptr; }
