// DrawMesh and the display lists, drawn in the test program's window and read
// back: render modes, materials, textures, normals and list states.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "GlCallCounter.h"
#include "ModelTestFixture.h"
#include "model/DisplayLists.h"
#include "model/Materials.h"
#include "model/ObjLoader.h"
#include "support/Pixels.h"

namespace {

constexpr int kViewSize = 64;  // pixels, square: the viewport at the test window's lower-left corner

const Rgb kBlack = {0, 0, 0}, kRed = {255, 0, 0}, kGreen = {0, 255, 0}, kBlue = {0, 0, 255};

// The x or y of the centre of pixel column or row `p` under the identity projection.
float Centre(int p) { return (p + 0.5f) * 2.0f / kViewSize - 1.0f; }

class Drawing : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        gRenderMode = 't';
        gShowNormals = false;
        glViewport(0, 0, kViewSize, kViewSize);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glDisable(GL_DEPTH_TEST);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        // One white directional light along +z and no ambient light: a face whose
        // normal is +z shows exactly its diffuse colour (plus its emission).
        const GLfloat white[4] = {1, 1, 1, 1}, none[4] = {0, 0, 0, 1}, towardsViewer[4] = {0, 0, 1, 0};
        glEnable(GL_LIGHTING);
        glEnable(GL_LIGHT0);
        glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
        glLightfv(GL_LIGHT0, GL_AMBIENT, none);
        glLightfv(GL_LIGHT0, GL_SPECULAR, none);
        glLightfv(GL_LIGHT0, GL_POSITION, towardsViewer);
        glLightModelfv(GL_LIGHT_MODEL_AMBIENT, none);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        gBindTextureCalls = 0;
    }
    void TearDown() override {
        glDisable(GL_LIGHTING);
        glDisable(GL_TEXTURE_2D);
        for (MESH* mesh : meshes) delete mesh;
        ModelTest::TearDown();
    }

    // A solid-colour 2 x 2 texture.
    static GLuint Texture(Rgb colour) {
        std::vector<unsigned char> texels;
        for (int i = 0; i < 4; ++i) texels.insert(texels.end(), {colour.r, colour.g, colour.b});
        GLuint id = 0;
        glGenTextures(1, &id);
        glBindTexture(GL_TEXTURE_2D, id);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 2, 2, 0, GL_RGB, GL_UNSIGNED_BYTE, texels.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glBindTexture(GL_TEXTURE_2D, 0);
        gBindTextureCalls = 0;
        return id;
    }

    // Registers a material of the given diffuse colour and texture; returns its index.
    static int Material(Rgb diffuse, int texture = -1, Rgb emission = kBlack) {
        MAT* m = new MAT;
        m->name = "m" + std::to_string(gMaterials.size());
        const std::uint8_t diffuseBytes[3] = {diffuse.r, diffuse.g, diffuse.b};
        const std::uint8_t emissionBytes[3] = {emission.r, emission.g, emission.b};
        for (int c = 0; c < 3; ++c) {
            m->diffuse[c] = diffuseBytes[c] / 255.0f;
            m->ambient[c] = 0;
            m->emission[c] = emissionBytes[c] / 255.0f;
        }
        m->texture = texture;
        gMaterials.push_back(m);
        return static_cast<int>(gMaterials.size()) - 1;
    }

    // A mesh with one normal (0, 0, 1), one texture coordinate, and one
    // counter-clockwise rectangle face per entry of `rects` (x0, y0, x1, y1 in
    // pixel columns and rows), each with the material of `materials`.
    MESH* Rectangles(const std::vector<std::array<int, 4>>& rects, const std::vector<int>& materials) {
        MESH* mesh = new MESH;
        meshes.push_back(mesh);
        mesh->normals.push_back(VERT{0, 0, 1});
        mesh->texCoords.push_back(TEXCOORD{0.5f, 0.5f, 0});
        for (std::size_t r = 0; r < rects.size(); ++r) {
            const auto [x0, y0, x1, y1] = rects[r];
            const int base = static_cast<int>(mesh->vertices.size());
            mesh->vertices.push_back(VERT{Centre(x0), Centre(y0), 0});
            mesh->vertices.push_back(VERT{Centre(x1), Centre(y0), 0});
            mesh->vertices.push_back(VERT{Centre(x1), Centre(y1), 0});
            mesh->vertices.push_back(VERT{Centre(x0), Centre(y1), 0});
            FACE face;
            face.count = 4;
            face.vertIndices = {base, base + 1, base + 2, base + 3};
            face.normalIndices = {0, 0, 0, 0};
            face.texIndices = {0, 0, 0, 0};
            face.material = materials[r];
            mesh->faces.push_back(face);
        }
        return mesh;
    }

    static void Clear() { glClear(GL_COLOR_BUFFER_BIT); }

    std::vector<MESH*> meshes;
};

TEST_F(Drawing, RenderModesTexturedSolidAndWireframe) {
    const GLuint blue = Texture(kBlue);
    MESH* mesh = Rectangles({{16, 16, 48, 48}}, {Material(kRed, static_cast<int>(blue))});

    // 't': the texture over a white diffuse colour (red would darken blue to black).
    DrawMesh(mesh, true, true, -1);
    EXPECT_EQ(ReadPixel(32, 32), kBlue);
    EXPECT_EQ(ReadPixel(8, 8), kBlack);
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));

    // 's': the material's own diffuse colour, no texture bound.
    SetRenderMode('s');
    Clear();
    gBindTextureCalls = 0;
    DrawMesh(mesh, true, true, -1);
    EXPECT_EQ(ReadPixel(32, 32), kRed);
    EXPECT_EQ(gBindTextureCalls, 0);

    // 'w': the closed outline only, including the closing left edge.
    SetRenderMode('w');
    Clear();
    DrawMesh(mesh, true, true, -1);
    EXPECT_EQ(ReadPixel(32, 32), kBlack);
    EXPECT_EQ(ReadPixel(32, 16), kRed);
    EXPECT_EQ(ReadPixel(48, 32), kRed);
    EXPECT_EQ(ReadPixel(16, 32), kRed);
    EXPECT_EQ(gBindTextureCalls, 0);

    SetRenderMode('x');
    EXPECT_EQ(gRenderMode, 'w');
}

TEST_F(Drawing, TextureOverrideReplacesEveryFacesTexture) {
    const GLuint blue = Texture(kBlue), green = Texture(kGreen);
    MESH* mesh =
        Rectangles({{0, 0, 31, 63}, {32, 0, 63, 63}}, {Material(kRed, static_cast<int>(blue)), Material(kRed)});
    DrawMesh(mesh, true, true, static_cast<int>(green));
    EXPECT_EQ(ReadPixel(16, 32), kGreen);
    // The untextured material's diffuse red modulates the override's green.
    EXPECT_EQ(ReadPixel(48, 32), kBlack);
}

TEST_F(Drawing, TextureBoundOnlyWhenItChangesBetweenFaces) {
    const int a = static_cast<int>(Texture(kBlue)), b = static_cast<int>(Texture(kGreen));
    const int ma = Material(kRed, a), mb = Material(kRed, b), plain = Material(kRed);
    MESH* mesh =
        Rectangles({{0, 0, 9, 9}, {10, 0, 19, 9}, {20, 0, 29, 9}, {30, 0, 39, 9}, {40, 0, 49, 9}, {50, 0, 59, 9}},
                   {ma, ma, mb, mb, plain, mb});
    DrawMesh(mesh, true, true, -1);
    EXPECT_EQ(gBindTextureCalls, 3);  // a, b, and b again after the untextured face
    EXPECT_EQ(ReadPixel(5, 5), kBlue);
    EXPECT_EQ(ReadPixel(15, 5), kBlue);
    EXPECT_EQ(ReadPixel(25, 5), kGreen);
    EXPECT_EQ(ReadPixel(45, 5), kRed);  // untextured: drawn without texturing
    EXPECT_EQ(ReadPixel(55, 5), kGreen);
}

TEST_F(Drawing, SolidModeDrawsNoTextureOnLaterFaces) {
    const int tex = static_cast<int>(Texture(kBlue));
    MESH* mesh = Rectangles({{0, 0, 31, 63}, {32, 0, 63, 63}}, {Material(kRed, tex), Material(kGreen, tex)});
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(tex));  // a binding left by earlier drawing
    SetRenderMode('s');
    DrawMesh(mesh, true, true, -1);
    EXPECT_EQ(ReadPixel(16, 32), kRed);
    EXPECT_EQ(ReadPixel(48, 32), kGreen);
}

TEST_F(Drawing, FaceWithoutMaterialKeepsCurrentMaterialAndCallersIsRestored) {
    const GLfloat green[4] = {0, 1, 0, 1};
    glMaterialfv(GL_FRONT, GL_DIFFUSE, green);
    MESH* mesh = Rectangles({{0, 0, 20, 63}, {21, 0, 41, 63}, {42, 0, 63, 63}}, {-1, Material(kRed), -1});
    DrawMesh(mesh, true, true, -1);
    EXPECT_EQ(ReadPixel(10, 32), kGreen);  // the caller's material
    EXPECT_EQ(ReadPixel(31, 32), kRed);
    EXPECT_EQ(ReadPixel(52, 32), kRed);  // the face before it
    GLfloat after[4];
    glGetMaterialfv(GL_FRONT, GL_DIFFUSE, after);
    EXPECT_EQ(after[0], 0.0f);
    EXPECT_EQ(after[1], 1.0f);
}

TEST_F(Drawing, FaceNormalsUsedWithoutPerCornerNormals) {
    MESH* mesh = Rectangles({{0, 0, 31, 63}, {32, 0, 63, 63}}, {Material(kRed), Material(kRed)});
    mesh->normals = {VERT{0, 0, 1}, VERT{0, 0, -1}};  // one per face; the second faces away from the light
    for (FACE& face : mesh->faces) face.normalIndices = {5, 5, 5, 5};  // name nothing
    DrawMesh(mesh, true, false, -1);
    EXPECT_EQ(ReadPixel(16, 32), kRed);
    EXPECT_EQ(ReadPixel(48, 32), kBlack);
}

TEST_F(Drawing, NormalLinesOnlyWithPerCornerNormals) {
    // A small face in the lower left whose corner normals point along +x: their
    // lines of 5 x 0.3 = 1.5 units cross the window's middle column. The
    // material's green emission colours faces and lines alike.
    MESH* mesh = Rectangles({{2, 2, 6, 6}}, {Material(kBlack, -1, kGreen)});
    mesh->normals[0] = VERT{0.3f, 0, 0};
    SetShowNormals(true);
    DrawMesh(mesh, true, false, -1);
    EXPECT_EQ(ReadPixel(4, 4), kGreen);
    EXPECT_EQ(ReadPixel(32, 2), kBlack);
    DrawMesh(mesh, true, true, -1);
    EXPECT_EQ(ReadPixel(32, 2), kGreen);
    EXPECT_EQ(ReadPixel(32, 6), kGreen);
    SetShowNormals(false);
    EXPECT_FALSE(gShowNormals);
}

TEST_F(Drawing, IndicesThatNameNothingAreSkipped) {
    MESH* mesh = Rectangles({{16, 16, 48, 48}}, {Material(kRed, static_cast<int>(Texture(kBlue)))});
    FACE& face = mesh->faces[0];
    face.count = 6;
    face.vertIndices = {0, 1, 99, 2, 3, -1};  // two corners name no vertex
    face.texIndices = {-1, -1, -1};           // as "f 1//3" gives, and too short
    face.normalIndices = {0, 7};
    mesh->faces.push_back(FACE{2, {0, 1}, {}, {}, -1});  // fewer than three corners
    mesh->faces.push_back(FACE{3, {0}, {}, {}, 12345});  // count past its indices, unknown material
    DrawMesh(mesh, true, true, -1);
    EXPECT_EQ(ReadPixel(32, 32), kBlue);
}

TEST_F(Drawing, DisplayListStates) {
    OBJ object;
    MESH* mesh = Rectangles({{16, 16, 48, 48}}, {Material(kRed)});
    object.meshes.push_back(mesh);
    meshes.clear();  // owned by the object from here

    // -1: immediate mode on every call.
    DrawMesh(mesh, true, true, -1);
    EXPECT_EQ(mesh->listId, -1);
    EXPECT_EQ(ReadPixel(32, 32), kRed);

    // Pending, then recorded on the next draw.
    PrepareDisplayLists(&object);
    ASSERT_GE(mesh->listId, 1000);
    const int name = mesh->listId - 1000;
    PrepareDisplayLists(&object);  // a second call leaves a pending mesh alone
    EXPECT_EQ(mesh->listId, name + 1000);
    Clear();
    DrawMesh(mesh, true, true, -1);
    EXPECT_EQ(mesh->listId, name);
    EXPECT_TRUE(glIsList(static_cast<GLuint>(name)));
    EXPECT_EQ(ReadPixel(32, 32), kRed);

    // Recorded: the list replays what was recorded, whatever changed since.
    for (VERT& v : mesh->vertices) v.x += 10.0f;
    SetRenderMode('w');
    Clear();
    DrawMesh(mesh, true, true, -1);
    EXPECT_EQ(ReadPixel(32, 32), kRed);
    SetRenderMode('t');

    // Prepared again: recorded anew under the same name.
    PrepareDisplayLists(&object);
    EXPECT_EQ(mesh->listId, name + 1000);
    Clear();
    DrawMesh(mesh, true, true, -1);
    EXPECT_EQ(mesh->listId, name);
    EXPECT_EQ(ReadPixel(32, 32), kBlack);  // the moved rectangle is outside the window

    // Released: the list is deleted and drawing is immediate again.
    ReleaseDisplayLists(&object);
    EXPECT_EQ(mesh->listId, -2);
    EXPECT_FALSE(glIsList(static_cast<GLuint>(name)));
    for (VERT& v : mesh->vertices) v.x -= 10.0f;
    Clear();
    DrawMesh(mesh, true, true, -1);
    EXPECT_EQ(ReadPixel(32, 32), kRed);
    PrepareDisplayLists(&object);
    EXPECT_EQ(mesh->listId, -2);
    ReleaseDisplayLists(nullptr);

    for (MESH* m : object.meshes) delete m;
}

TEST_F(Drawing, ReleasingPendingListsAndPreparingEveryObject) {
    OBJ* a = new OBJ;
    OBJ* b = new OBJ;
    a->meshes.push_back(Rectangles({{0, 0, 9, 9}}, {-1}));
    a->meshes.push_back(Rectangles({{10, 0, 19, 9}}, {-1}));
    b->meshes.push_back(Rectangles({{20, 0, 29, 9}}, {-1}));
    meshes.clear();
    gObjects = {a, b};
    PrepareDisplayLists(nullptr);
    for (OBJ* o : {a, b})
        for (MESH* m : o->meshes) EXPECT_GE(m->listId, 1000);
    EXPECT_NE(a->meshes[0]->listId, a->meshes[1]->listId);
    const GLuint pendingName = static_cast<GLuint>(a->meshes[0]->listId - 1000);
    ASSERT_TRUE(glIsList(pendingName));  // reserved by glGenLists
    ReleaseDisplayLists(a);
    EXPECT_TRUE(glIsList(pendingName));  // a pending list is not deleted
    EXPECT_EQ(a->meshes[0]->listId, -2);
    EXPECT_EQ(a->meshes[1]->listId, -2);
    DrawObject(b);
    EXPECT_LT(b->meshes[0]->listId, 1000);
    EXPECT_GE(b->meshes[0]->listId, 0);
    ReleaseDisplayLists(b);
}

}  // namespace
