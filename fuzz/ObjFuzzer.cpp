// The OBJ reader: the input is a model file beside a fixed material library
// (lib.mtl, naming red and blue), loaded, given face normals and drawn in
// every mode, immediately and through display lists. Drawing runs without an
// OpenGL context, where OpenGL calls do nothing: what is tried is the
// reader's records and the drawing code's use of their indices. Textures are
// not loaded (the stand-in CarregaTextura returns null).
#include "FuzzSupport.h"
#include "model/DisplayLists.h"
#include "model/FaceNormals.h"
#include "model/Materials.h"
#include "model/ObjLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        SilenceStandardOutput();
        WriteScratch("lib.mtl", "newmtl red\nKd 1 0 0\nmap_Kd red.jpg\nnewmtl blue\nKd 0 0 1\nd 0.5\n");
        return true;
    }();
    (void)ready;
    const std::string path = WriteScratch("model.obj", data, size);
    if (OBJ* object = LoadOBJ(path, false)) {
        for (char mode : {'t', 's', 'w'}) {
            gRenderMode = mode;
            gShowNormals = mode == 'w';
            DrawObject(object);
            for (MESH* mesh : object->meshes) DrawMesh(mesh, false, false, 3);
        }
        ComputeObjectFaceNormals(object);
        DrawObject(object);
        PrepareDisplayLists(object);
        DrawObject(object);
        ReleaseDisplayLists(object);
        FreeObjects(object);
        gRenderMode = 't';
        gShowNormals = false;
    }
    PrintAndFreeLibrary();
    return 0;
}
