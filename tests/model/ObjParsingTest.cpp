// LoadOBJ on small files: the records it builds and its console output, byte
// for byte (Windows-1252: "n\xE3o" is one byte per letter).
#include <gtest/gtest.h>

#include <cfloat>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "JpegFixtures.h"
#include "ModelTestFixture.h"
#include "model/Materials.h"
#include "model/ObjLoader.h"
#include "model/Textures.h"
#include "support/ConsoleCapture.h"

namespace {

using Ints = std::vector<int>;

std::string Report(int vertices, int faces, int normals, int texCoords) {
    return "Vertices: " + std::to_string(vertices) + "\nFaces:    " + std::to_string(faces) +
           "\nNormais:  " + std::to_string(normals) + "\nTexcoords:" + std::to_string(texCoords) + "\n";
}

void ExpectVertex(const VERT& v, float x, float y, float z) {
    EXPECT_EQ(v.x, x);
    EXPECT_EQ(v.y, y);
    EXPECT_EQ(v.z, z);
}

struct ObjCase {
    std::string name;
    std::vector<std::pair<std::string, std::string>> files;  // written before the load
    std::string load;                                        // the path given to LoadOBJ
    std::string output;                                      // expected standard output
    std::function<void(const OBJ*)> check;                   // on the result; null result expected when empty
};

// Test names show the case's name rather than its bytes.
void PrintTo(const ObjCase& c, std::ostream* out) { *out << c.name; }

class ObjParsing : public ModelTest, public ::testing::WithParamInterface<ObjCase> {};

TEST_P(ObjParsing, ReadsRecordsAndPrintsReport) {
    const ObjCase& c = GetParam();
    for (const auto& [name, content] : c.files) Write(name, content);
    ConsoleCapture console;
    OBJ* object = LoadOBJ(c.load, false);
    EXPECT_EQ(console.Text(), c.output);
    if (c.check) {
        ASSERT_NE(object, nullptr);
        ASSERT_EQ(gObjects.size(), 1u);
        EXPECT_EQ(gObjects[0], object);
        c.check(object);
    } else {
        EXPECT_EQ(object, nullptr);
        EXPECT_TRUE(gObjects.empty());
    }
}

const std::string kRedLibrary = "newmtl red\nKd 1 0 0\n";

std::vector<ObjCase> Cases() {
    std::vector<ObjCase> cases;
    cases.push_back({"FinalLineBreakPrintsFailBeforeReport",
                     {{"a.obj", "v 0 5 1\nv 2 -1 1\nv 1 1 3\nf 1 2 3\n"}},
                     "a.obj",
                     "*** Objeto: a.obj\nFail!" + Report(3, 1, 0, 0) + "Limites: 0 -1 1 - 2 5 3\n",
                     [](const OBJ* o) {
                         ASSERT_EQ(o->meshes.size(), 1u);
                         EXPECT_EQ(o->meshes[0]->name, "objeto");
                         EXPECT_EQ(o->meshes[0]->listId, -1);
                         EXPECT_FALSE(o->hasNormals);
                         EXPECT_FALSE(o->hasMaterials);
                     }});
    cases.push_back({"NoFinalLineBreakNoFailAndPartialVertices",
                     {{"a.obj", "v 1 2\nv a 2 3\nv -1.5e1 +2. .25"}},
                     "a.obj",
                     "*** Objeto: a.obj\n" + Report(3, 0, 0, 0) + "Limites: -15 0 0 - 1 2 0.25\n",
                     [](const OBJ* o) {
                         const auto& v = o->meshes[0]->vertices;
                         ASSERT_EQ(v.size(), 3u);
                         ExpectVertex(v[0], 1, 2, 0);
                         ExpectVertex(v[1], 0, 0, 0);
                         ExpectVertex(v[2], -15, 2, 0.25f);
                     }});
    cases.push_back({"OverflowingCoordinateStopsAtFloatMax",
                     {{"a.obj", "v 1e50 2 3\nv -1e-60 -1e999 5"}},
                     "a.obj",
                     "*** Objeto: a.obj\n" + Report(2, 0, 0, 0) + "Limites: -0 -3.40282e+38 0 - 3.40282e+38 0 0\n",
                     [](const OBJ* o) {
                         ExpectVertex(o->meshes[0]->vertices[0], FLT_MAX, 0, 0);
                         ExpectVertex(o->meshes[0]->vertices[1], -0.0f, -FLT_MAX, 0);
                     }});
    cases.push_back({"IndicesOffsetAcrossMeshes",
                     {{"ab.obj",
                       "o A\nv 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvt 0 0\nvn 0 0 1\nf 1/1/1 2/1/1 3/1/1\n"
                       "o B\nv 0 0 1\nv 1 0 1\nv 1 1 1\nv 0 1 1\nvt 1 1\nvt 0 1\nvn 0 1 0\n"
                       "f 5 6 7\nf 5/3/2 6/2/2 8/3/2\n"}},
                     "ab.obj",
                     "*** Objeto: ab.obj\nNovo modelo: A\n" + Report(4, 1, 1, 1) + "Novo modelo: B\nFail!" +
                         Report(4, 2, 1, 2) + "Limites: 0 0 1 - 1 1 1\n",
                     [](const OBJ* o) {
                         ASSERT_EQ(o->meshes.size(), 2u);
                         EXPECT_EQ(o->meshes[0]->name, "A");
                         EXPECT_EQ(o->meshes[1]->name, "B");
                         const auto& faces = o->meshes[1]->faces;
                         EXPECT_EQ(faces[0].vertIndices, (Ints{0, 1, 2}));
                         EXPECT_EQ(faces[1].vertIndices, (Ints{0, 1, 3}));
                         EXPECT_EQ(faces[1].texIndices, (Ints{1, 0, 1}));
                         EXPECT_EQ(faces[1].normalIndices, (Ints{0, 0, 0}));
                         EXPECT_TRUE(o->hasNormals);
                     }});
    cases.push_back({"DefaultMeshComesBeforeNamedMeshes",
                     {{"a.obj", "v 1 1 1\no B\nv 2 2 2"}},
                     "a.obj",
                     "*** Objeto: a.obj\n" + Report(1, 0, 0, 0) + "Novo modelo: B\n" + Report(1, 0, 0, 0) +
                         "Limites: 2 2 2 - 2 2 2\n",
                     [](const OBJ* o) {
                         ASSERT_EQ(o->meshes.size(), 2u);
                         EXPECT_EQ(o->meshes[0]->name, "objeto");
                         EXPECT_EQ(o->meshes[1]->name, "B");
                     }});
    cases.push_back({"ThreeFaceForms",
                     {{"f.obj", "f 1/2/3 4/5/6 7/8/9\nf 1//3 2//4 3//5\nf 1 2 3\nf 1/2 3/4/5/6 7"}},
                     "f.obj",
                     "*** Objeto: f.obj\n" + Report(0, 4, 0, 0) + "Limites: 0 0 0 - 0 0 0\n",
                     [](const OBJ* o) {
                         const auto& f = o->meshes[0]->faces;
                         ASSERT_EQ(f.size(), 4u);
                         EXPECT_EQ(f[0].count, 3);
                         EXPECT_EQ(f[0].vertIndices, (Ints{0, 3, 6}));
                         EXPECT_EQ(f[0].texIndices, (Ints{1, 4, 7}));
                         EXPECT_EQ(f[0].normalIndices, (Ints{2, 5, 8}));
                         EXPECT_EQ(f[1].vertIndices, (Ints{0, 1, 2}));
                         EXPECT_EQ(f[1].texIndices, (Ints{-1, -1, -1}));
                         EXPECT_EQ(f[1].normalIndices, (Ints{2, 3, 4}));
                         EXPECT_EQ(f[2].vertIndices, (Ints{0, 1, 2}));
                         EXPECT_TRUE(f[2].texIndices.empty());
                         EXPECT_TRUE(f[2].normalIndices.empty());
                         // Corners without a subfield that others have name nothing (-1);
                         // a fourth subfield is ignored.
                         EXPECT_EQ(f[3].texIndices, (Ints{1, 3, -1}));
                         EXPECT_EQ(f[3].normalIndices, (Ints{-1, 4, -1}));
                         EXPECT_EQ(f[3].material, -1);
                     }});
    cases.push_back({"FaceFieldsCutAtSingleBlanks",
                     {{"f.obj", "f 1 2 3 \nf 1  2 3\nf 1 2 3  \nf \nf -2 0 +3 2147483648"}},
                     "f.obj",
                     "*** Objeto: f.obj\n" + Report(0, 5, 0, 0) + "Limites: 0 0 0 - 0 0 0\n",
                     [](const OBJ* o) {
                         const auto& f = o->meshes[0]->faces;
                         ASSERT_EQ(f.size(), 5u);
                         EXPECT_EQ(f[0].count, 3);  // a blank at the very end adds no field
                         EXPECT_EQ(f[1].vertIndices, (Ints{0, -1, 1, 2}));
                         EXPECT_EQ(f[2].vertIndices, (Ints{0, 1, 2, -1}));
                         EXPECT_EQ(f[3].count, 0);
                         // atoi's reading, stored as computed: 2147483648 wraps to INT_MIN.
                         EXPECT_EQ(f[4].vertIndices, (Ints{-3, -1, 2, 2147483647}));
                     }});
    {
        std::string face = "f";
        Ints expected;
        for (int i = 1; i <= 150; ++i) face += " " + std::to_string(i), expected.push_back(i - 1);
        cases.push_back({"FaceOfMoreThanHundredCornersReadWhole",
                         {{"f.obj", face}},
                         "f.obj",
                         "*** Objeto: f.obj\n" + Report(0, 1, 0, 0) + "Limites: 0 0 0 - 0 0 0\n",
                         [expected](const OBJ* o) {
                             EXPECT_EQ(o->meshes[0]->faces[0].count, 150);
                             EXPECT_EQ(o->meshes[0]->faces[0].vertIndices, expected);
                         }});
    }
    cases.push_back({"CrLfReadsLikeLf",
                     {{"a.obj", "v 0 5 1\r\nv 2 -1 1\r\n\r\nv 1 1 3\r\nf 1 2 3\r\n"}},
                     "a.obj",
                     "*** Objeto: a.obj\nFail!" + Report(3, 1, 0, 0) + "Limites: 0 -1 1 - 2 5 3\n",
                     [](const OBJ* o) {
                         EXPECT_EQ(o->meshes[0]->faces[0].vertIndices, (Ints{0, 1, 2}));
                     }});
    cases.push_back({"CommentBlankAndTabLedLinesAndOtherDirectivesIgnored",
                     {{"a.obj", "# v 9 9 9\n v 9 9 9\n\tv 9 9 9\ng group\ns 1\nl 1 2\nvp 1\nv 1 2 3\n\n\n"}},
                     "a.obj",
                     "*** Objeto: a.obj\nFail!" + Report(1, 0, 0, 0) + "Limites: 1 2 3 - 1 2 3\n",
                     [](const OBJ* o) { ExpectVertex(o->meshes[0]->vertices[0], 1, 2, 3); }});
    cases.push_back({"TextureCoordinatesAndNormals",
                     {{"a.obj", "vt 0.5 0.25\nvt 1 2 3\nvn 0 0 -1\nvn 1"}},
                     "a.obj",
                     "*** Objeto: a.obj\n" + Report(0, 0, 2, 2) + "Limites: 0 0 0 - 0 0 0\n",
                     [](const OBJ* o) {
                         const MESH* m = o->meshes[0];
                         EXPECT_EQ(m->texCoords[0].u, 0.5f);
                         EXPECT_EQ(m->texCoords[0].v, 0.25f);
                         EXPECT_EQ(m->texCoords[1].w, 3.0f);
                         ExpectVertex(m->normals[0], 0, 0, -1);
                         ExpectVertex(m->normals[1], 1, 0, 0);
                         EXPECT_TRUE(o->hasNormals);
                     }});
    cases.push_back({"UsemtlSelectsMaterialAcrossMeshes",
                     {{"m.mtl", "newmtl blue\nKd 0 0 1\n" + kRedLibrary},
                      {"a.obj", "mtllib m.mtl\nf 1 2 3\nusemtl red\no B\nf 1 2 3"}},
                     "a.obj",
                     "*** Objeto: a.obj\n++++> m.mtl\n" + Report(0, 1, 0, 0) + "Novo modelo: B\n" + Report(0, 1, 0, 0) +
                         "Limites: 0 0 0 - 0 0 0\n",
                     [](const OBJ* o) {
                         EXPECT_TRUE(o->hasMaterials);
                         EXPECT_EQ(o->meshes[0]->faces[0].material, -1);
                         EXPECT_EQ(o->meshes[1]->faces[0].material, 1);
                     }});
    cases.push_back({"UsemtlWithTrailingBlankFails",
                     {{"m.mtl", kRedLibrary}, {"a.obj", "mtllib m.mtl\nv 1 2 3\nusemtl red \nv 4 5 6\n"}},
                     "a.obj",
                     "*** Objeto: a.obj\n++++> m.mtl\nErro! Material red  n\xE3o encontrado!\n",
                     nullptr});
    cases.push_back({"MissingLibraryIsReportedAndLoadGoesOn",
                     {{"a.obj", "mtllib none.mtl\nv 1 2 3"}},
                     "a.obj",
                     "*** Objeto: a.obj\n++++> none.mtl\nErro na leitura do arquivo de materiais!\n" +
                         Report(1, 0, 0, 0) + "Limites: 1 2 3 - 1 2 3\n",
                     [](const OBJ* o) { EXPECT_TRUE(o->hasMaterials); }});
    cases.push_back({"LibraryNamedAgainIsReadOnce",
                     {{"m.mtl", kRedLibrary},
                      {"a.obj", "mtllib m.mtl\nmtllib none.mtl\nmtllib m.mtl\nmtllib none.mtl\nusemtl red\nf 1 2 3"}},
                     "a.obj",
                     "*** Objeto: a.obj\n++++> m.mtl\n++++> none.mtl\nErro na leitura do arquivo de materiais!\n"
                     "++++> m.mtl\n++++> none.mtl\n" +
                         Report(0, 1, 0, 0) + "Limites: 0 0 0 - 0 0 0\n",
                     [](const OBJ* o) {
                         EXPECT_EQ(gMaterials.size(), 1u);
                         EXPECT_EQ(o->meshes[0]->faces[0].material, 0);
                     }});
    cases.push_back({"MtllibArgumentTakenVerbatim",
                     {{" lib.mtl", kRedLibrary}, {"a.obj", "mtllib  lib.mtl\nusemtl red"}},
                     "a.obj",
                     "*** Objeto: a.obj\n++++>  lib.mtl\n" + Report(0, 0, 0, 0) + "Limites: 0 0 0 - 0 0 0\n",
                     [](const OBJ*) { EXPECT_EQ(FindMaterial("red"), 0); }});
    cases.push_back({"LibraryFoundBesideTheModel",
                     {{"models/m.mtl", kRedLibrary}, {"models/car.obj", "mtllib m.mtl\nusemtl red\nf 1 2 3"}},
                     "models/car.obj",
                     "*** Objeto: models/car.obj\n++++> m.mtl\n" + Report(0, 1, 0, 0) + "Limites: 0 0 0 - 0 0 0\n",
                     [](const OBJ* o) { EXPECT_EQ(o->meshes[0]->faces[0].material, 0); }});
    cases.push_back({"UsematNullDoesNothing",
                     {{"a.obj", "usemat (null)\nv 1 1 1"}},
                     "a.obj",
                     "*** Objeto: a.obj\n" + Report(1, 0, 0, 0) + "Limites: 1 1 1 - 1 1 1\n",
                     [](const OBJ*) { EXPECT_TRUE(gTextures.empty()); }});
    cases.push_back({"EmptyFile",
                     {{"e.obj", ""}},
                     "e.obj",
                     "*** Objeto: e.obj\nFail!" + Report(0, 0, 0, 0) + "Limites: 0 0 0 - 0 0 0\n",
                     [](const OBJ* o) { EXPECT_TRUE(o->meshes.empty()); }});
    cases.push_back({"MissingFileGivesNullSilently", {}, "none.obj", "", nullptr});
    cases.push_back({"UnreadableFileIsReadError",
                     {{"dir.obj/x", ""}},
                     "dir.obj",
                     "*** Objeto: dir.obj\nFail!Erro de leitura!!!\n",
                     nullptr});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Cases, ObjParsing, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return info.param.name; });

class ObjTextures : public ModelTest {};

TEST_F(ObjTextures, UsematLoadsTextureBesideTheModel) {
    WriteSolidJpeg("models/wood.jpg", 200, 100, 50);
    Write("models/car.obj", "usemat wood.jpg\nusemat wood.jpg\nv 1 1 1");
    ConsoleCapture console;
    OBJ* object = LoadOBJ("models/car.obj", true);
    EXPECT_EQ(console.Text(),
              "*** Objeto: models/car.obj\nCarregaTextura: tentando ler 'models/wood.jpg'\n"
              "CarregaTextura: tentando ler 'models/wood.jpg'\n" +
                  Report(1, 0, 0, 0) + "Limites: 1 1 1 - 1 1 1\n");
    ASSERT_NE(object, nullptr);
    ASSERT_EQ(gTextures.size(), 1u);
    EXPECT_EQ(gTextures[0]->name, "models/wood.jpg");
}

TEST_F(ObjTextures, FailedLoadKeepsMaterialsAndTexturesRegistered) {
    WriteSolidJpeg("t.jpg", 1, 2, 3);
    Write("m.mtl", "newmtl wood\nmap_Kd t.jpg\n");
    Write("a.obj", "mtllib m.mtl\nusemtl stone\n");
    ConsoleCapture console;
    EXPECT_EQ(LoadOBJ("a.obj", false), nullptr);
    console.Text();
    EXPECT_TRUE(gObjects.empty());
    EXPECT_EQ(FindMaterial("wood"), 0);
    EXPECT_EQ(FindTexture("t.jpg"), 0);
}

TEST(DirectoryOf, KeepsPathUpToLastSlash) {
    EXPECT_EQ(DirectoryOf("models/car.obj"), "models/");
    EXPECT_EQ(DirectoryOf("a/b/c.obj"), "a/b/");
    EXPECT_EQ(DirectoryOf("/car.obj"), "/");
    EXPECT_EQ(DirectoryOf("car.obj"), "");
    EXPECT_EQ(DirectoryOf("models\\car.obj"), "");
}

class ObjLifetime : public ModelTest {
protected:
    OBJ* Load(const std::string& name, const std::string& content) {
        Write(name, content);
        ConsoleCapture console;
        return LoadOBJ(name, false);
    }
};

TEST_F(ObjLifetime, ScaleMultipliesPositionsOnly) {
    OBJ* o = Load("a.obj", "v 1 -2 3\nvn 0 1 0\nvt 0.5 0.5\no B\nv 2 0 0");
    ScaleObject(o, 1.5f);
    ExpectVertex(o->meshes[0]->vertices[0], 1.5f, -3, 4.5f);
    ExpectVertex(o->meshes[0]->normals[0], 0, 1, 0);
    EXPECT_EQ(o->meshes[0]->texCoords[0].u, 0.5f);
    ExpectVertex(o->meshes[1]->vertices[0], 3, 0, 0);
}

TEST_F(ObjLifetime, FreeObjectsRemovesOneOrAll) {
    OBJ* a = Load("a.obj", "v 1 1 1");
    OBJ* b = Load("b.obj", "v 2 2 2");
    OBJ* c = Load("c.obj", "v 3 3 3");
    ASSERT_EQ(gObjects.size(), 3u);
    FreeObjects(b);
    EXPECT_EQ(gObjects, (std::vector<OBJ*>{a, c}));
    // An object outside the registry is only freed.
    gObjects.erase(gObjects.begin());
    FreeObjects(a);
    EXPECT_EQ(gObjects, (std::vector<OBJ*>{c}));
    FreeObjects(nullptr);
    EXPECT_TRUE(gObjects.empty());
    FreeObject(nullptr);
}

}  // namespace
