// A tiny program for the tests of the loaders' paths that end the process:
// `ExitPathHelper texture|cubemap|jpeg <file>` calls CarregaTextura, LoadCubeMap
// or LoadJPEG on the file and exits with 0 if the call returns.
#include <GL/freeglut.h>

#include <cstring>

#include "model/JpegDecoder.h"
#include "model/JpegTexture.h"
#include "support/DisplayConnection.h"

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    const char* mode = argv[1];
    const char* file = argv[2];
    if (std::strcmp(mode, "texture") == 0) {
        CarregaTextura(file, false);
    } else if (std::strcmp(mode, "cubemap") == 0) {
        Display* held = ConnectToDisplay();
        if (held == nullptr) return 3;
        int glutArgc = 1;
        glutInit(&glutArgc, argv);
        glutCreateWindow("cube map");
        XCloseDisplay(held);
        LoadCubeMap(file, false);
    } else if (std::strcmp(mode, "jpeg") == 0) {
        delete LoadJPEG(file, true);
    } else {
        return 2;
    }
    return 0;
}
