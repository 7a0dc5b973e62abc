/*
 * Reads a Wavefront OBJ file line by line and builds an OBJ from it. LoadOBJ drops empty lines,
 * '#' comments and lines that start with a blank, and hands every other line to
 * ObjReader::Directive. Directive creates meshes, adds positions, normals and texture coordinates
 * to the current mesh, and turns each face corner's file number into a mesh-local index using
 * offsets that grow at each "o" line. The partial object is held by a unique_ptr whose deleter is
 * FreeObject, so each early null return frees its meshes; only a complete read appends it to
 * gObjects.
 */
#include "model/ObjLoader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <new>
#include <string_view>
#include <unordered_set>

#include "model/JpegTexture.h"
#include "model/LineReader.h"
#include "model/Materials.h"
#include "model/StreamNumbers.h"

std::vector<OBJ*> gObjects;

namespace {

// Makes ObjectPtr free the meshes as well as the object itself.
struct ObjectDeleter {
    void operator()(OBJ* object) const { FreeObject(object); }
};
using ObjectPtr = std::unique_ptr<OBJ, ObjectDeleter>;

// Numbers of one face corner; a subfield the corner lacks has none.
struct Corner {
    bool hasVertex, hasTexture, hasNormal;
    int vertex, texture, normal;
};

// Converts a file number (1-based across the file) into an index of the
// current mesh; wraps like int arithmetic instead of overflowing.
int LocalIndex(int number, long long offset) { return static_cast<int>(static_cast<long long>(number) - 1 - offset); }

// Reads the corners of a face argument into `corners`. Fields are cut at every
// single blank (a blank at the very end adds no field), subfields at '/'.
void ReadCorners(std::string_view argument, std::vector<Corner>* corners) {
    corners->clear();
    const char* p = argument.data();
    const char* const end = p + argument.size();
    for (;;) {
        // No further blank means this field is the last one.
        const char* fieldEnd = static_cast<const char*>(std::memchr(p, ' ', end - p));
        const bool last = fieldEnd == nullptr;
        if (last) {
            fieldEnd = end;
            // Example: for "1 2 " the trailing blank leaves p at end, so only two corners are
            // kept; an empty argument gives a face with no corners.
            if (p == end) break;  // nothing after the last blank
        }
        Corner corner{false, false, false, 0, 0, 0};
        // Two blanks in a row give an empty field, which becomes a corner with no vertex (index -1
        // later).
        if (p != fieldEnd) {
            const char* subfield = p;
            // At most three subfields are read; in "1/2/3/4" the 4 is ignored.
            for (int k = 0; k < 3; ++k) {
                const char* slash = std::find(subfield, fieldEnd, '/');
                // An empty subfield parses as 0. In "1//3" the texture number is 0, which
                // LocalIndex turns into a negative index.
                const int number = ParseInt(subfield, slash);
                if (k == 0) corner.hasVertex = true, corner.vertex = number;
                if (k == 1) corner.hasTexture = true, corner.texture = number;
                if (k == 2) corner.hasNormal = true, corner.normal = number;
                if (slash == fieldEnd) break;
                subfield = slash + 1;
            }
        }
        corners->push_back(corner);
        if (last) break;
        p = fieldEnd + 1;
    }
}

// Holds the state of one load: the current mesh, the material from the last usemtl, the per-kind
// offsets and the running bounds.
class ObjReader {
public:
    ObjReader(OBJ* object, std::string directory, bool mipmaps)
        : object(object), directory(std::move(directory)), mipmaps(mipmaps) {}

    // Carries out one line; false when the load must stop with null.
    bool Directive(std::string_view line);

    // Prints the four count lines of the current mesh.
    void ReportMesh() const;
    // Prints the bounds of the last mesh that received a vertex, or zeros when none did.
    void ReportBounds() const;

private:
    // The current mesh, creating the default mesh "objeto" when there is none;
    // null when no memory can be had.
    MESH* Current();
    // Appends a mesh named `name` and makes it current; false when it cannot be allocated.
    bool NewMesh(std::string_view name);
    void Vertex(std::string_view argument);
    void Face(std::string_view argument);

    OBJ* object;
    std::string directory;  // caminho: prefixed to library and texture names
    bool mipmaps;
    MESH* current = nullptr;
    // Set by the last usemtl; -1 before any usemtl line.
    int material = -1;
    // Elements held by the meshes before the current one. File numbers count across the whole
    // file, so they are subtracted: if the first mesh has 4 vertices, "f 5 6 7" in the next mesh
    // gives indices 0, 1, 2.
    long long vertexOffset = 0, normalOffset = 0, texCoordOffset = 0;
    // Reset at the first vertex of each mesh (see Vertex).
    VERT min, max;
    // Reused by every face so its storage is not reallocated per line.
    std::vector<Corner> corners;
    std::unordered_set<std::string> librariesRead;  // mtllib arguments of this load
};

bool StartsWith(std::string_view line, std::string_view prefix) {
    return line.size() >= prefix.size() && line.compare(0, prefix.size(), prefix) == 0;
}

// The argument that starts at character `from` (0-based); empty past the end.
std::string_view ArgumentFrom(std::string_view line, std::size_t from) {
    // Example: a bare "mtllib" line is 6 characters long, so from 7 yields an empty name.
    return from < line.size() ? line.substr(from) : std::string_view();
}

// Up to three floats as `stream >> a >> b >> c` reads them: reading stops at
// the first value that cannot be read, and the later ones keep their value.
void ReadFloats(std::string_view argument, float* values[3]) {
    const char* p = argument.data();
    const char* const end = p + argument.size();
    for (int i = 0; i < 3; ++i) {
        if (!ExtractFloat(&p, end, values[i])) return;
    }
}

MESH* ObjReader::Current() {
    // Geometry that comes before any "o" line goes into a mesh created here.
    if (current == nullptr && !NewMesh("objeto")) return nullptr;
    return current;
}

bool ObjReader::NewMesh(std::string_view name) {
    MESH* mesh = new (std::nothrow) MESH;
    if (mesh == nullptr) return false;
    mesh->name = name;
    object->meshes.push_back(mesh);
    current = mesh;
    return true;
}

bool ObjReader::Directive(std::string_view line) {
    // line is never empty here, because LoadOBJ drops empty lines before calling Directive.
    switch (line[0]) {
        case 'o':
            if (!StartsWith(line, "o ")) return true;
            // Before switching meshes, reports the finished mesh and adds its counts to the
            // offsets.
            if (current != nullptr) {
                ReportMesh();
                vertexOffset += static_cast<long long>(current->vertices.size());
                normalOffset += static_cast<long long>(current->normals.size());
                texCoordOffset += static_cast<long long>(current->texCoords.size());
            }
            if (!NewMesh(ArgumentFrom(line, 2))) return false;
            std::cout << "Novo modelo: " << current->name << "\n";
            return true;
        case 'm':
            // The argument starts at character 7, after "mtllib" and one separator.
            if (!StartsWith(line, "mtllib")) return true;
            {
                const std::string library(ArgumentFrom(line, 7));
                std::cout << "++++> " << library << "\n";
                // Reading a library again would add nothing (the first
                // definition of a name wins) and cost its whole size again.
                if (librariesRead.insert(library).second) LoadMaterialLibrary(library, directory, mipmaps);
                // Set even when the library was read before or failed to load.
                object->hasMaterials = true;
            }
            return true;
        case 'u':
            if (StartsWith(line, "usemtl")) {
                const std::string name(ArgumentFrom(line, 7));
                const int found = FindMaterial(name);
                if (found == -1) {
                    std::cout << "Erro! Material " << name << " n\xE3o encontrado!\n";
                    // An unknown material ends the load; LoadOBJ then returns null.
                    return false;
                }
                material = found;
            } else if (StartsWith(line, "usemat")) {
                const std::string_view texture = ArgumentFrom(line, 7);
                if (texture != "(null)") CarregaTextura(directory + std::string(texture), mipmaps);
            }
            return true;
        case 'v':
            if (StartsWith(line, "v ")) {
                if (Current() == nullptr) return false;
                Vertex(line.substr(2));
            } else if (StartsWith(line, "vn ")) {
                if (Current() == nullptr) return false;
                // Numbers missing from the line leave their coordinates at 0.
                VERT normal;
                float* values[3] = {&normal.x, &normal.y, &normal.z};
                ReadFloats(line.substr(3), values);
                current->normals.push_back(normal);
                object->hasNormals = true;
            } else if (StartsWith(line, "vt ")) {
                if (Current() == nullptr) return false;
                // TEXCOORD has no default values, so it is zeroed here before partial reads.
                TEXCOORD texCoord{0.0f, 0.0f, 0.0f};
                float* values[3] = {&texCoord.u, &texCoord.v, &texCoord.w};
                ReadFloats(line.substr(3), values);
                current->texCoords.push_back(texCoord);
            }
            return true;
        case 'f':
            if (!StartsWith(line, "f ")) return true;
            if (Current() == nullptr) return false;
            Face(line.substr(2));
            return true;
        default:
            return true;
    }
}

void ObjReader::Vertex(std::string_view argument) {
    VERT vertex;
    float* values[3] = {&vertex.x, &vertex.y, &vertex.z};
    ReadFloats(argument, values);
    current->vertices.push_back(vertex);
    // The first vertex of each mesh restarts the bounds, so they cover one mesh only.
    if (current->vertices.size() == 1) {
        min = max = vertex;
        return;
    }
    if (vertex.x < min.x) min.x = vertex.x;
    if (vertex.y < min.y) min.y = vertex.y;
    if (vertex.z < min.z) min.z = vertex.z;
    if (vertex.x > max.x) max.x = vertex.x;
    if (vertex.y > max.y) max.y = vertex.y;
    if (vertex.z > max.z) max.z = vertex.z;
}

void ObjReader::Face(std::string_view argument) {
    ReadCorners(argument, &corners);
    // If any corner has a texture or normal subfield, the whole face gets that array, and corners
    // lacking it get -1. Example: "f 1/1 2 3/3" gives texIndices {0, -1, 2}.
    bool anyTexture = false, anyNormal = false;
    for (const Corner& c : corners) {
        anyTexture |= c.hasTexture;
        anyNormal |= c.hasNormal;
    }
    FACE& face = current->faces.emplace_back();
    face.count = static_cast<int>(corners.size());
    face.vertIndices.reserve(corners.size());
    for (const Corner& c : corners) {
        face.vertIndices.push_back(c.hasVertex ? LocalIndex(c.vertex, vertexOffset) : -1);
    }
    if (anyTexture) {
        face.texIndices.reserve(corners.size());
        for (const Corner& c : corners) {
            face.texIndices.push_back(c.hasTexture ? LocalIndex(c.texture, texCoordOffset) : -1);
        }
    }
    if (anyNormal) {
        face.normalIndices.reserve(corners.size());
        for (const Corner& c : corners) {
            face.normalIndices.push_back(c.hasNormal ? LocalIndex(c.normal, normalOffset) : -1);
        }
    }
    face.material = material;
}

void ObjReader::ReportMesh() const {
    // Typed std::size_t so that both branches of each ?: have the same type.
    const std::size_t none = 0;
    // Null when the file had no geometry and no "o" line; zeros are then printed.
    const MESH* mesh = current;
    std::cout << "Vertices: " << (mesh ? mesh->vertices.size() : none) << "\n"
              << "Faces:    " << (mesh ? mesh->faces.size() : none) << "\n"
              << "Normais:  " << (mesh ? mesh->normals.size() : none) << "\n"
              << "Texcoords:" << (mesh ? mesh->texCoords.size() : none) << "\n";
}

void ObjReader::ReportBounds() const {
    std::cout << "Limites: " << min.x << " " << min.y << " " << min.z << " - " << max.x << " " << max.y << " " << max.z
              << "\n";
}

}  // namespace

OBJ* LoadOBJ(std::string fileName, bool mipmaps) {
    std::string caminho = DirectoryOf(fileName);
    std::FILE* file = std::fopen(fileName.c_str(), "rb");
    if (file == nullptr) return nullptr;
    // Closes the file on every return path.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> closer(file, &std::fclose);
    std::cout << "*** Objeto: " << fileName << "\n";
    ObjectPtr object(new (std::nothrow) OBJ);
    if (object == nullptr) return nullptr;

    ObjReader obj(object.get(), std::move(caminho), mipmaps);
    LineReader reader(file);
    std::string_view line;
    while (!reader.AtEnd()) {
        bool read;
        // Skips empty lines; Next returns false at end of input or on a read error.
        do {
            read = reader.Next(&line);
        } while (read && line.empty());
        if (!read) {
            std::cout << "Fail!";
            break;
        }
        // Drops the '\r' of CRLF line endings, which the "rb" read keeps.
        if (line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line[0] == '#' || line[0] == ' ') continue;
        // The ObjectPtr frees the partial object; materials and textures already loaded stay
        // registered.
        if (!obj.Directive(line)) return nullptr;
    }
    // Any stop other than a clean end of file discards the object.
    if (reader.Failed() || !reader.AtEnd()) {
        std::cout << "Erro de leitura!!!\n";
        return nullptr;
    }
    obj.ReportMesh();
    obj.ReportBounds();
    // Registered before release, so gObjects holds the only owning reference from here on.
    gObjects.push_back(object.get());
    return object.release();
}

void ScaleObject(OBJ* object, float factor) {
    for (MESH* mesh : object->meshes) {
        if (mesh == nullptr) continue;
        for (VERT& v : mesh->vertices) {
            v.x *= factor;
            v.y *= factor;
            v.z *= factor;
        }
    }
}

void FreeObject(OBJ* object) {
    if (object == nullptr) return;
    for (MESH* mesh : object->meshes) delete mesh;
    delete object;
}

void FreeObjects(OBJ* object) {
    if (object == nullptr) {
        for (OBJ* o : gObjects) FreeObject(o);
        gObjects.clear();
        return;
    }
    // Only the first occurrence is removed from gObjects.
    const auto found = std::find(gObjects.begin(), gObjects.end(), object);
    if (found != gObjects.end()) gObjects.erase(found);
    FreeObject(object);
}

std::string DirectoryOf(const std::string& path) {
    // Example: "models/car.obj" gives "models/", and "car.obj" gives "".
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}
