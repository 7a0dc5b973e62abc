// LoadMaterialLibrary and the registries' summary: values read, the first
// definition winning, textures shared, and the console output byte for byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "JpegFixtures.h"
#include "ModelTestFixture.h"
#include "model/Materials.h"
#include "model/Textures.h"
#include "support/ConsoleCapture.h"

namespace {

class Materials : public ModelTest {
protected:
    std::string Load(const std::string& file, const std::string& directory = "") {
        ConsoleCapture console;
        LoadMaterialLibrary(file, directory, false);
        return console.Text();
    }
    static std::string Summary() {
        ConsoleCapture console;
        PrintAndFreeLibrary();
        return console.Text();
    }
};

void ExpectColour(const float* colour, float r, float g, float b, float a) {
    EXPECT_EQ(colour[0], r);
    EXPECT_EQ(colour[1], g);
    EXPECT_EQ(colour[2], b);
    EXPECT_EQ(colour[3], a);
}

TEST_F(Materials, ReadsKeysOfEachMaterial) {
    Write("m.mtl",
          "# a comment\nKd 1 1 1\n\nnewmtl red\nKa 0.1 0 0\r\n\tKd 1 0 0\nKs 0.5 0.5 0.5\nNs 500\n"
          "Ke 9 9 9\nNi 1.5\nillum 2\nnewmtl glass\nd 0.5\nNs 1000\nnewmtl plain\nNs 0\nKd 0.25\n");
    EXPECT_EQ(Load("m.mtl"), "");
    ASSERT_EQ(gMaterials.size(), 3u);
    const MAT* red = gMaterials[0];
    EXPECT_EQ(red->name, "red");
    ExpectColour(red->ambient, 0.1f, 0, 0, 1);
    ExpectColour(red->diffuse, 1, 0, 0, 1);
    ExpectColour(red->specular, 0.5f, 0.5f, 0.5f, 1);
    ExpectColour(red->emission, 0, 0, 0, 1);
    EXPECT_EQ(red->shininess, 64.0f);
    EXPECT_EQ(red->texture, -1);
    const MAT* glass = GetMaterial("glass");
    ASSERT_EQ(glass, gMaterials[1]);
    EXPECT_EQ(glass->ambient[3], 0.5f);
    EXPECT_EQ(glass->diffuse[3], 0.5f);
    EXPECT_EQ(glass->specular[3], 0.5f);
    EXPECT_EQ(glass->emission[3], 1.0f);
    EXPECT_EQ(glass->shininess, 128.0f);
    const MAT* plain = gMaterials[2];
    EXPECT_EQ(plain->shininess, 0.0f);
    ExpectColour(plain->diffuse, 0.25f, 0, 0, 1);  // missing numbers read as 0
    EXPECT_EQ(GetMaterial("Red"), nullptr);
    EXPECT_EQ(FindMaterial("gla"), -1);

    EXPECT_EQ(Summary(),
              "Total de materiais: 3\n"
              "red a: (0.1,0,0 d: (1,0,0 e: (0,0,0 - 64\n"
              "glass a: (0.2,0.2,0.2 d: (0.8,0.8,0.8 e: (0,0,0 - 128\n"
              "plain a: (0.2,0.2,0.2 d: (0.25,0,0 e: (0,0,0 - 0\n"
              "Total de texturas: 0\n");
    EXPECT_TRUE(gMaterials.empty());
}

TEST_F(Materials, FirstDefinitionWinsInOneFileAndAcrossFiles) {
    Write("a.mtl", "newmtl red\nKd 1 0 0\nnewmtl red\nKd 0 1 0\nNs 1000\n");
    Write("b.mtl", "newmtl red\nKd 0 0 1\nnewmtl blue\nKd 0 0 1\n");
    Load("a.mtl");
    Load("b.mtl");
    ASSERT_EQ(gMaterials.size(), 2u);
    ExpectColour(gMaterials[0]->diffuse, 1, 0, 0, 1);
    EXPECT_EQ(gMaterials[0]->shininess, 0.0f);
    EXPECT_EQ(gMaterials[1]->name, "blue");
}

TEST_F(Materials, NameIsSecondTokenOnly) {
    Write("m.mtl", "newmtl dark wood\nnewmtl\nKd 1 1 1\n");
    Load("m.mtl");
    ASSERT_EQ(gMaterials.size(), 1u);
    EXPECT_EQ(gMaterials[0]->name, "dark");
}

TEST_F(Materials, MissingOrUnreadableLibraryPrintsMessage) {
    EXPECT_EQ(Load("none.mtl", "models/"), "Erro na leitura do arquivo de materiais!\n");
    EXPECT_TRUE(gMaterials.empty());
    Write("models/folder.mtl/inside", "");  // opens, but reading a directory fails
    EXPECT_EQ(Load("folder.mtl", "models/"), "Erro na leitura do arquivo de materiais!\n");
    EXPECT_TRUE(gMaterials.empty());
}

// Lookups stay right while the registry grows through the loader or directly
// and after it is emptied.
TEST_F(Materials, LookupFollowsTheRegistry) {
    Write("a.mtl", "newmtl red\nnewmtl blue\nnewmtl red\n");
    Write("b.mtl", "newmtl blue\nnewmtl red\n");
    Load("a.mtl");
    EXPECT_EQ(FindMaterial("red"), 0);
    EXPECT_EQ(FindMaterial("blue"), 1);
    MAT* green = new MAT;
    green->name = "green";
    gMaterials.push_back(green);
    EXPECT_EQ(FindMaterial("green"), 2);
    EXPECT_EQ(GetMaterial("green"), green);
    Summary();
    EXPECT_EQ(FindMaterial("red"), -1);
    Load("b.mtl");
    EXPECT_EQ(FindMaterial("blue"), 0);
    EXPECT_EQ(FindMaterial("red"), 1);
    EXPECT_EQ(FindMaterial("green"), -1);
}

TEST_F(Materials, SharedTextureLoadedOnceFromTheModelsDirectory) {
    WriteSolidJpeg("models/wood.jpg", 90, 60, 30, 8, 4);
    Write("models/lib/m.mtl", "newmtl a\nmap_Kd wood.jpg\nnewmtl b\nmap_Kd wood.jpg\nnewmtl c\n");
    EXPECT_EQ(Load("lib/m.mtl", "models/"),
              "++++++++++++++++++++++models/wood.jpg\nCarregaTextura: tentando ler 'models/wood.jpg'\n"
              "++++++++++++++++++++++models/wood.jpg\nCarregaTextura: tentando ler 'models/wood.jpg'\n");
    ASSERT_EQ(gTextures.size(), 1u);
    const int id = static_cast<int>(gTextures[0]->id);
    EXPECT_NE(id, 0);
    EXPECT_EQ(gMaterials[0]->texture, id);
    EXPECT_EQ(gMaterials[1]->texture, id);
    EXPECT_EQ(gMaterials[2]->texture, -1);
    EXPECT_EQ(Summary(),
              "Total de materiais: 3\n"
              "a a: (0.2,0.2,0.2 d: (0.8,0.8,0.8 e: (0,0,0 - 0\n"
              "b a: (0.2,0.2,0.2 d: (0.8,0.8,0.8 e: (0,0,0 - 0\n"
              "c a: (0.2,0.2,0.2 d: (0.8,0.8,0.8 e: (0,0,0 - 0\n"
              "Total de texturas: 1\n"
              "models/wood.jpg: 8 x 4 (id: " +
                  std::to_string(id) + ")\n");
    EXPECT_TRUE(gTextures.empty());
}

TEST_F(Materials, EmptyRegistriesSummary) { EXPECT_EQ(Summary(), "Total de materiais: 0\nTotal de texturas: 0\n"); }

}  // namespace
