// Malformed input never crashes the readers. This program is built with
// AddressSanitizer and UndefinedBehaviorSanitizer (recovery off), so any read
// outside an array, overflow or leak fails it. Texture loading is replaced by
// a stand-in (TextureStandIn.cpp), and drawing runs without an OpenGL context,
// where every OpenGL call does nothing: what is checked is the library's own
// memory use.
#include <sanitizer/lsan_interface.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "JpegFixtures.h"
#include "model/DisplayLists.h"
#include "model/FaceNormals.h"
#include "model/JpegDecoder.h"
#include "model/Materials.h"
#include "model/ObjLoader.h"
#include "support/ConsoleCapture.h"
#include "support/ScratchDirectory.h"

namespace {

// Fixture for the reader tests. Each test works in the `scratch` directory, and TearDown frees
// whatever objects and material library the test left, so one test's leftovers do not reach the
// next.
class Robustness : public ::testing::Test {
protected:
    // Runs after each test body while `scratch` still exists, since members are destroyed only
    // after TearDown returns.
    void TearDown() override {
        FreeObjects(nullptr);
        ConsoleCapture discard;
        // The capture object lives to the end of the block, so it covers whatever
        // PrintAndFreeLibrary writes.
        PrintAndFreeLibrary();
    }

    // Loads `content` as an OBJ file (beside the library lib.mtl) and, when it
    // loads, computes face normals and draws it in every mode, immediate and listed.
    void LoadAndUse(const std::string& content) {
        // The input always goes to the same name, so each call replaces the last one. Tests write
        // lib.mtl first, so that mtllib lines in the input can find a library.
        ScratchDirectory::Write("model.obj", content);
        ConsoleCapture discard;
        OBJ* object = LoadOBJ("model.obj", false);
        // Input the loader rejects ends the call here; only a returned object goes on to be drawn
        // and freed.
        if (object == nullptr) return;
        // Each mode is set in the global before drawing. 'w' also turns on normal display, so the
        // normal-drawing code runs on the same object.
        for (char mode : {'t', 's', 'w'}) {
            gRenderMode = mode;
            gShowNormals = mode == 'w';
            DrawObject(object);
            // Each mesh is also drawn directly, as well as through DrawObject.
            for (MESH* mesh : object->meshes) DrawMesh(mesh, false, false, 3);
        }
        // Normals are computed only after the immediate draws. The draws above therefore see the
        // loader's own data, and the draw below sees the computed normals.
        ComputeObjectFaceNormals(object);
        for (MESH* mesh : object->meshes) DrawMesh(mesh, true, false, -1);
        // The display lists are prepared, drawn and released in that order, and all of it happens
        // before FreeObjects releases the object.
        PrepareDisplayLists(object);
        DrawObject(object);
        ReleaseDisplayLists(object);
        FreeObjects(object);
        // Restores the globals so the next call starts from mode 't' with normals hidden.
        gRenderMode = 't';
        gShowNormals = false;
    }

    // Reads `content` straight as a material library, with no OBJ involved.
    void LoadLibrary(const std::string& content) {
        ScratchDirectory::Write("fuzz.mtl", content);
        ConsoleCapture discard;
        LoadMaterialLibrary("fuzz.mtl", "", true);
    }

    ScratchDirectory scratch;
};

// Covers comments, two objects, a vt with a third coordinate, a quad, usemat, a group, smoothing
// off, CRLF line ends, a five-corner face that repeats vertices and a face with negative indices.
// The second object has three faces.
const std::string kModel =
    "mtllib lib.mtl\n# comment\no first\nv 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvt 0 0\nvt 1 1 0.5\n"
    "vn 0 0 1\nusemtl red\nf 1/1/1 2/2/1 3/1/1 4/2/1\nusemat tex.jpg\ng group\ns off\n"
    "o second\r\nv 0 0 1\r\nv 2 0 1\r\nv 0 2 1\r\nf 5//1 6//1 7//1\r\nf 5 6 7 5 6\nf -1 -2 -3\n";
// "red" is defined twice, so the truncation test also passes through a duplicate newmtl.
const std::string kLibrary =
    "newmtl red\nKa 0.1 0 0\nKd 1 0 0\nKs 1 1 1\nNs 250\nd 0.5\nmap_Kd tex.jpg\nnewmtl red\nKd 0 1 0\n";

// `alphabet` must not be empty, since the modulo would divide by zero.
std::string RandomText(std::mt19937& random, std::size_t size, const std::string& alphabet) {
    std::string text(size, ' ');
    for (char& c : text) c = alphabet[random() % alphabet.size()];
    return text;
}

// Lines built from the formats' own words with random, often wrong, arguments.
std::string RandomModel(std::mt19937& random) {
    // The empty word makes some lines bare argument text.
    static const char* words[] = {
        "v ", "vn ", "vt ", "f ", "o ", "usemtl ", "usemtl red", "usemat ", "mtllib lib.mtl", "mtllib", "usemat (null)",
        "#",  " ",   "\t",  "g ", ""};
    // Digits, signs, exponent letters, slashes, whitespace, CR and '#' mixed at random give
    // partial or malformed numbers and face corners.
    static const std::string argument = "0123456789-+.eE/ /\t\r#xn";
    std::string text;
    // Between 0 and 39 lines.
    const int lines = static_cast<int>(random() % 40);
    for (int i = 0; i < lines; ++i) {
        // The sizeof ratio gives the number of words, 16.
        text += words[random() % (sizeof words / sizeof *words)];
        text += RandomText(random, random() % 24, argument);
        // About one line in eight ends in CRLF.
        text += random() % 8 == 0 ? "\r\n" : "\n";
    }
    return text;
}

TEST_F(Robustness, WellFormedModelLoads) {
    ScratchDirectory::Write("lib.mtl", kLibrary);
    ScratchDirectory::Write("model.obj", kModel);
    ConsoleCapture discard;
    OBJ* object = LoadOBJ("model.obj", false);
    discard.Text();
    ASSERT_NE(object, nullptr);
    // The second o line starts the second mesh. Its three faces are the triangle, the five-corner
    // face and the negative-index face.
    ASSERT_EQ(object->meshes.size(), 2u);
    EXPECT_EQ(object->meshes[1]->faces.size(), 3u);
    // The same text is then sent through the full draw sequence.
    LoadAndUse(kModel);
}

TEST_F(Robustness, RandomBytes) {
    // A fixed seed makes all 400 inputs the same on every run, so any failure can be reproduced.
    std::mt19937 random(7);
    ScratchDirectory::Write("lib.mtl", kLibrary);
    for (int n = 0; n < 400; ++n) {
        std::string bytes =
            RandomText(random, random() % 2048, std::string(1, '\0') + "\n\r \t/#vfontmlsu1234567890.-+eE");
        // About one character in 16 is replaced by any byte value, including values outside the
        // alphabet.
        for (char& c : bytes)
            if (random() % 16 == 0) c = static_cast<char>(random());
        LoadAndUse(bytes);
        // The same bytes are also read as a material library.
        LoadLibrary(bytes);
    }
}

TEST_F(Robustness, RandomDirectiveLines) {
    std::mt19937 random(11);
    ScratchDirectory::Write("lib.mtl", kLibrary);
    for (int n = 0; n < 1500; ++n) LoadAndUse(RandomModel(random));
}

TEST_F(Robustness, EveryTruncationOfAModelAndALibrary) {
    ScratchDirectory::Write("lib.mtl", kLibrary);
    // The `<=` covers every prefix from empty to whole, so the reader meets end of file inside
    // every token and line.
    for (std::size_t size = 0; size <= kModel.size(); ++size) LoadAndUse(kModel.substr(0, size));
    for (std::size_t size = 0; size <= kLibrary.size(); ++size) LoadLibrary(kLibrary.substr(0, size));
}

TEST_F(Robustness, HugeNumbersAndLongLines) {
    ScratchDirectory::Write("lib.mtl", kLibrary);
    const std::string digits(100000, '9');
    std::string manyCorners = "f";
    while (manyCorners.size() < 100000) manyCorners += " 1/1/1 2//-5 /3/ 99999999999 -2147483648";
    // These lines hold values past float range, exponent overflow and underflow, nan, inf and hex
    // text, indices past int, very long names, and lines of only spaces, newlines, hashes or
    // slashes.
    const std::string lines[] = {
        "v " + digits + " -" + digits + " ." + digits,
        "v 1e" + digits + " -1e-" + digits + " 1e-45",
        "vt 1e999999 -1e999999 nan\nvn inf -inf 0x1p3",
        "v 1 2 3\n" + manyCorners,
        "f 99999999999999999999 -99999999999999999999 0 2147483647 -2147483648",
        "o " + std::string(100000, 'n') + "\nv 1 1 1\nf 1 1 1",
        "#" + std::string(100000, '#'),
        std::string(100000, ' ') + "v 1 2 3",
        std::string(100000, '\n'),
        "usemtl " + std::string(100000, 'r'),
        "mtllib " + std::string(100000, 'l'),
        "usemat " + std::string(100000, 'u'),
        std::string(100000, '/'),
    };
    for (const std::string& line : lines) {
        LoadAndUse(line);
        // Each line is tried both without and with a final newline, so input ends both at end of
        // file and at end of line.
        LoadAndUse(line + "\n");
        LoadLibrary(line);
    }
    // A library with a huge name and values that overflow.
    LoadLibrary("newmtl " + digits + "\nKd " + digits + " 1e400 -1e400\nNs 1e999\nd -" + digits + "\nmap_Kd " + digits);
    // Directives with no arguments, and a Kd before any newmtl.
    LoadLibrary("Kd 1 1 1\nnewmtl\nmap_Kd\nKa\nd\nNs");
}

TEST_F(Robustness, FacesWithOutOfRangeIndices) {
    ScratchDirectory::Write("lib.mtl", kLibrary);
    // Faces with index 0, indices past the vertex count, negative indices, normal and texture
    // indices out of range, faces of one, two and no corners, mixed corner forms, and a face in a
    // new object before that object's vertex.
    LoadAndUse(
        "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvn 0 0 1\nmtllib lib.mtl\nusemtl red\n"
        "f 0 1 2\nf 4 5 6\nf -1 -2 -3\nf 1//3 2//4 3//5\nf 1/9/9 2/0/-4 3/-7/2\nf 1\nf 1 2\nf \n"
        "f 1/1 2/1/1 3\no next\nf 1 2 3\nv 1 1 1\nf 1/1/1 2/2/2 3/3/3\n");
}

// Runs `body` in a child process with standard output and error in files;
// returns its wait status. The child ignores leaks: the decoder's error
// manager ends it with the image record still allocated.
template <typename Body>
int InChild(Body body) {
    // Flushing before fork keeps output buffered in the parent from being written a second time by
    // the child.
    std::cout.flush();
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        // Leak checking is off only in the child.
        __lsan_disable();
        // The relative names are read back by ExpectCleanEnd in the same working directory. They
        // are opened before `body`, so messages from a child that ends early still reach the
        // files.
        std::freopen("child.out", "w", stdout);
        std::freopen("child.err", "w", stderr);
        body();
        std::fflush(nullptr);
        // _exit skips atexit handlers and static destructors, so the child does not run the
        // parent's test-framework teardown.
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The child ended normally, with success or through libjpeg's error manager,
// and no sanitizer spoke.
void ExpectCleanEnd(int status, const std::string& what) {
    const std::string errors = ReadFile("child.err");
    // A child killed by a signal, such as a sanitizer abort, fails WIFEXITED. Exit code 1 is the
    // error manager's ending.
    EXPECT_TRUE(WIFEXITED(status) && (WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 1)) << what;
    // Sanitizer reports contain "Sanitizer", and UBSan diagnostics contain "runtime error".
    EXPECT_EQ(errors.find("Sanitizer"), std::string::npos) << what << "\n" << errors;
    EXPECT_EQ(errors.find("runtime error"), std::string::npos) << what << "\n" << errors;
}

TEST_F(Robustness, JpegRandomBytesAndTruncations) {
    // A valid file, used as the base for the truncations and changed bytes below.
    WriteJpeg("ok.jpg", StripedImage(7, std::vector<std::vector<unsigned char>>(5, {40, 80, 160})));
    const std::string good = ReadFile("ok.jpg");
    std::mt19937 random(3);
    std::vector<std::string> inputs;
    // The 'x' alphabet only fixes the length; the next loop overwrites every character with a
    // random byte.
    for (int n = 0; n < 12; ++n) inputs.push_back(RandomText(random, random() % 600, std::string(256, 'x')));
    for (auto& input : inputs)
        for (char& c : input) c = static_cast<char>(random());
    inputs.push_back("");
    // The JPEG start-of-image marker with nothing after it.
    inputs.push_back("\xFF\xD8");
    // The step is 1 + size/24, and the full file is left out. For example, a 480-byte file gives
    // step 21 and prefixes 0, 21, …, 462: 23 inputs.
    for (std::size_t size = 0; size < good.size(); size += 1 + good.size() / 24) inputs.push_back(good.substr(0, size));
    for (int n = 0; n < 12; ++n) {  // the good file with a few bytes changed
        std::string changed = good;
        // Three random positions, which may coincide.
        for (int k = 0; k < 3; ++k) changed[random() % changed.size()] = static_cast<char>(random());
        inputs.push_back(changed);
    }
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        ScratchDirectory::Write("in.jpg", inputs[i]);
        const int status = InChild([] {
            // Each input is loaded with both flip values. Deleting a null result does nothing.
            for (bool flip : {true, false}) delete LoadJPEG("in.jpg", flip);
        });
        ExpectCleanEnd(status, "input " + std::to_string(i));
    }
}

}  // namespace
