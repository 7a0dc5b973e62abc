// A tiny program for the tests of the loaders' paths that end the process:
// `ExitPathHelper texture|gltexture|cubemap|jpeg <file>` calls CarregaTextura
// (without or with a window's OpenGL context), LoadCubeMap (with one) or
// LoadJPEG on the file and exits with 0 if the call returns.
#include <GL/freeglut.h>

#include <cstring>

#include "model/JpegDecoder.h"
#include "model/JpegTexture.h"
#include "support/DisplayConnection.h"

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    const char* mode = argv[1];
    const char* file = argv[2];
    const bool window = std::strcmp(mode, "gltexture") == 0 || std::strcmp(mode, "cubemap") == 0;
    if (window) {
        Display* held = ConnectToDisplay();
        if (held == nullptr) return 3;
        int glutArgc = 1;
        glutInit(&glutArgc, argv);
        glutCreateWindow("textures");
        XCloseDisplay(held);
    }
    if (std::strcmp(mode, "texture") == 0 || std::strcmp(mode, "gltexture") == 0) {
        CarregaTextura(file, false);
    } else if (std::strcmp(mode, "cubemap") == 0) {
        LoadCubeMap(file, false);
    } else if (std::strcmp(mode, "jpeg") == 0) {
        delete LoadJPEG(file, true);
    } else {
        return 2;
    }
    return 0;
}
