#include "app/MeshInstances.h"

#include "model/DisplayLists.h"  // DrawObject, DrawMesh
#include "render/GL.h"
#include "render/Primitives.h"  // SetupGLMatrix

std::vector<Mesh> gMeshes;

namespace {

void MultiplyActorPose(const NxActor* actor) {
    const NxMat34 pose = actor->getGlobalPose();
    SetupGLMatrix(pose.t, pose.M);
}

}  // namespace

void DrawMeshInstance(Mesh mesh) {
    glEnable(GL_TEXTURE_2D);
    if (mesh.partActors.empty()) {
        if (mesh.actor && mesh.model) {  // a Mesh whose file or actor failed has nothing to place
            glPushMatrix();
            MultiplyActorPose(mesh.actor);
            DrawObject(mesh.model);
            glPopMatrix();
        }
    } else {
        for (std::size_t i = 0; i < mesh.partActors.size() && mesh.model && i < mesh.model->meshes.size(); ++i) {
            if (!mesh.partActors[i]) continue;
            glPushMatrix();
            MultiplyActorPose(mesh.partActors[i]);
            // Colour material off, per-corner normals, the faces' own textures.
            DrawMesh(mesh.model->meshes[i], true, true, -1);
            glPopMatrix();
        }
    }
    glDisable(GL_TEXTURE_2D);
}
