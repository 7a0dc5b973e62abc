// The material registry: materials read from MTL libraries, referred to by
// faces through their index. Records are owned by gMaterials until
// PrintAndFreeLibrary, and only ever appended, so indices stay valid until then.
#pragma once

#include <string>
#include <vector>

// One material; colours are red, green, blue, alpha as glMaterialfv reads them.
// A material whose library sets no colour has OpenGL's default material.
struct MAT {
    std::string name;                              // from its "newmtl" line
    float ambient[4] = {0.2f, 0.2f, 0.2f, 1.0f};   // Ka; alpha from d
    float diffuse[4] = {0.8f, 0.8f, 0.8f, 1.0f};   // Kd; alpha from d
    float specular[4] = {0.0f, 0.0f, 0.0f, 1.0f};  // Ks; alpha from d
    float emission[4] = {0.0f, 0.0f, 0.0f, 1.0f};  // no key sets it
    int texture = -1;                              // OpenGL texture name of map_Kd, or -1
    float shininess = 0.0f;                        // Ns / 1000 * 128, in 0..128
};

// Materials in order of creation; names are unique.
extern std::vector<MAT*> gMaterials;

// Reads the MTL file `directory + fileName`: keys newmtl, Ka, Kd, Ks, Ns, d and
// map_Kd (whose texture `directory + name` is loaded through CarregaTextura with
// `mipmaps`). The first definition of a name wins. Lines without the name that
// newmtl or map_Kd need are ignored; missing numbers read as 0. A file that
// cannot be opened, or read (a directory), prints "Erro na leitura do arquivo
// de materiais!"; materials read before a read error stay. Time linear in the
// file's size.
void LoadMaterialLibrary(std::string fileName, std::string directory, bool mipmaps);

// Index of the first material named exactly `name`, or -1. A hash lookup:
// gMaterials may be appended to directly and is emptied by PrintAndFreeLibrary.
int FindMaterial(std::string name);

// The material named exactly `name`, or null.
MAT* GetMaterial(std::string name);

// Prints the number of materials and of textures and one line for each, frees
// every record and empties gMaterials and gTextures. OpenGL textures stay.
void PrintAndFreeLibrary();
