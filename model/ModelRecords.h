// The records of a loaded Wavefront OBJ model: vertices, texture coordinates,
// faces, meshes and objects. Coordinates are in the model's own units; indices
// are 0-based and local to the mesh that holds them, -1 meaning "none".
#pragma once

#include <string>
#include <vector>

// A point or a direction.
struct VERT {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

// A texture coordinate; w is stored but nothing reads it.
struct TEXCOORD {
    float u;
    float v;
    float w;
};

// One polygon of a mesh.
struct FACE {
    int count = 0;                   // number of corners
    std::vector<int> vertIndices;    // per corner, into MESH::vertices
    std::vector<int> normalIndices;  // per corner, into MESH::normals; empty when the face line gave none
    std::vector<int> texIndices;     // per corner, into MESH::texCoords; empty when the face line gave none
    int material = -1;               // index into gMaterials current when the face was read, or -1
};

// A named group of geometry; owned by its OBJ.
struct MESH {
    std::string name;                 // the argument of its "o" line, or "objeto"
    int listId = -1;                  // display-list state, see DisplayLists.h
    std::vector<VERT> vertices;       // positions, in file order
    std::vector<VERT> normals;        // normals in file order, or one per face (FaceNormals.h)
    std::vector<FACE> faces;          // polygons, in file order
    std::vector<TEXCOORD> texCoords;  // texture coordinates, in file order
};

// One loaded file; owns its meshes (see FreeObject).
struct OBJ {
    std::vector<MESH*> meshes;  // in file order
    bool hasNormals = false;    // a "vn" line was read
    bool hasMaterials = false;  // an "mtllib" line was read, whether or not it could be loaded
};
