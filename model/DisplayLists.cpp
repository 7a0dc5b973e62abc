#include "model/DisplayLists.h"

#include <GL/gl.h>

#include "model/Materials.h"
#include "model/MeshIndices.h"
#include "model/ObjLoader.h"

char gRenderMode = 't';
bool gShowNormals = false;

namespace {

constexpr int kPending = 1000;         // listId offset of a pending recording
constexpr float kNormalLength = 5.0f;  // model units
const GLfloat kBranco[4] = {1.0f, 1.0f, 1.0f, 1.0f};

void ApplyMaterial(const MAT& material) {
    const bool showsTexture = material.texture != -1 && gRenderMode == 't';
    glMaterialfv(GL_FRONT, GL_AMBIENT, material.ambient);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, showsTexture ? kBranco : material.diffuse);
    glMaterialfv(GL_FRONT, GL_SPECULAR, material.specular);
    glMaterialfv(GL_FRONT, GL_EMISSION, material.emission);
    glMaterialf(GL_FRONT, GL_SHININESS, material.shininess);
}

void DrawNormals(const MESH& mesh, const FACE& face) {
    glBegin(GL_LINES);
    for (int j = 0; j < face.count; ++j) {
        const int v = CornerIndex(face.vertIndices, j, mesh.vertices.size());
        const int n = CornerIndex(face.normalIndices, j, mesh.normals.size());
        if (v < 0 || n < 0) continue;
        const VERT& p = mesh.vertices[v];
        const VERT& d = mesh.normals[n];
        glVertex3f(p.x, p.y, p.z);
        glVertex3f(p.x + kNormalLength * d.x, p.y + kNormalLength * d.y, p.z + kNormalLength * d.z);
    }
    glEnd();
}

}  // namespace

void DrawMesh(MESH* mesh, bool disableColourMaterial, bool perCornerNormals, int textureOverride) {
    const GLenum primitive = gRenderMode == 'w' ? GL_LINE_LOOP : GL_POLYGON;
    const bool recording = mesh->listId >= kPending;
    if (recording) {
        glNewList(static_cast<GLuint>(mesh->listId - kPending), GL_COMPILE_AND_EXECUTE);
    } else if (mesh->listId >= 0) {
        glCallList(static_cast<GLuint>(mesh->listId));
        return;
    }

    glPushAttrib(GL_LIGHTING_BIT);
    glDisable(GL_TEXTURE_2D);
    if (disableColourMaterial) glDisable(GL_COLOR_MATERIAL);

    const std::size_t vertexCount = mesh->vertices.size();
    const std::size_t normalCount = mesh->normals.size();
    const std::size_t texCoordCount = mesh->texCoords.size();
    int lastTexture = -1;
    for (std::size_t i = 0; i < mesh->faces.size(); ++i) {
        const FACE& face = mesh->faces[i];
        if (!perCornerNormals && i < normalCount) {
            const VERT& n = mesh->normals[i];
            glNormal3f(n.x, n.y, n.z);
        }
        const MAT* material = face.material >= 0 && static_cast<std::size_t>(face.material) < gMaterials.size()
                                  ? gMaterials[static_cast<std::size_t>(face.material)]
                                  : nullptr;
        if (material != nullptr) ApplyMaterial(*material);
        int texture = textureOverride;
        if (texture == -1) texture = material != nullptr ? material->texture : -1;

        // Texturing is on exactly for textured faces in mode 't'; the binding
        // changes only when the texture differs from the previous face's.
        const bool textured = texture != -1 && gRenderMode == 't';
        if (textured) {
            glEnable(GL_TEXTURE_2D);
            if (texture != lastTexture) glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
        } else {
            glDisable(GL_TEXTURE_2D);
        }

        glBegin(primitive);
        for (int j = 0; j < face.count; ++j) {
            const int v = CornerIndex(face.vertIndices, j, vertexCount);
            if (v < 0) continue;
            if (perCornerNormals) {
                const int n = CornerIndex(face.normalIndices, j, normalCount);
                if (n >= 0) glNormal3f(mesh->normals[n].x, mesh->normals[n].y, mesh->normals[n].z);
            }
            if (texture != -1 && texCoordCount > 0) {
                const int t = CornerIndex(face.texIndices, j, texCoordCount);
                if (t >= 0) glTexCoord2f(mesh->texCoords[t].u, mesh->texCoords[t].v);
            }
            const VERT& p = mesh->vertices[v];
            glVertex3f(p.x, p.y, p.z);
        }
        glEnd();

        glDisable(GL_TEXTURE_2D);
        if (gShowNormals && perCornerNormals) DrawNormals(*mesh, face);
        glEnable(GL_TEXTURE_2D);
        lastTexture = texture;
    }
    glPopAttrib();

    if (recording) {
        glEndList();
        mesh->listId -= kPending;
    }
}

void DrawObject(OBJ* object) {
    for (MESH* mesh : object->meshes) {
        if (mesh != nullptr) DrawMesh(mesh, true, true, -1);
    }
}

namespace {
void Prepare(OBJ* object) {
    if (object->meshes.empty() || object->meshes.front() == nullptr) return;
    if (object->meshes.front()->listId == -2) return;
    for (MESH* mesh : object->meshes) {
        if (mesh == nullptr || mesh->listId >= kPending || mesh->listId == -2) continue;
        if (mesh->listId == -1) {
            const GLuint name = glGenLists(1);
            if (name == 0) continue;  // no list to be had: stays in immediate mode
            if (name >= static_cast<GLuint>(kPending)) {
                glDeleteLists(name, 1);  // the encoding cannot hold it
                continue;
            }
            mesh->listId = static_cast<int>(name);
        }
        mesh->listId += kPending;
    }
}
}  // namespace

void PrepareDisplayLists(OBJ* object) {
    if (object != nullptr) {
        Prepare(object);
        return;
    }
    for (OBJ* o : gObjects) Prepare(o);
}

void ReleaseDisplayLists(OBJ* object) {
    if (object == nullptr) return;
    for (MESH* mesh : object->meshes) {
        if (mesh == nullptr) continue;
        if (mesh->listId > 0 && mesh->listId < kPending) glDeleteLists(static_cast<GLuint>(mesh->listId), 1);
        mesh->listId = -2;
    }
}

void SetRenderMode(char mode) {
    if (mode == 's' || mode == 't' || mode == 'w') gRenderMode = mode;
}

void SetShowNormals(bool on) { gShowNormals = on; }
