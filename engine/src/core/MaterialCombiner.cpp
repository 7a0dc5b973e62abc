// Per-contact material combination. Bullet calls this for every contact
// point it adds or refreshes, every sub-step; the wrappers give the compound
// child (our shape) that touches.
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>

#include "collision/MeshContacts.h"
#include "collision/Shape.h"
#include "core/Material.h"
#include "core/Scene.h"
#include "dynamics/Actor.h"
#include "dynamics/FrictionAnchors.h"

namespace {

// The material of an object's actor's first shape, or null for an object
// that is not an actor's.
const Material* FirstShapeMaterial(const btCollisionObject* o) {
    auto* actor = static_cast<Actor*>(o->getUserPointer());
    if (!actor || actor->getNbShapes() == 0) return nullptr;
    return actor->owner().material(actor->getShapes()[0]->getMaterial());
}

// The material of the shape a wrapper stands for. Triangles of a mesh come
// as temporary child shapes without our pointer: then the object's actor's
// first shape (a mesh actor has one shape) decides.
const Material* MaterialOf(const btCollisionObjectWrapper* w) {
    const Shape* shape = Shape::fromCollisionShape(w->getCollisionShape());
    if (!shape) return FirstShapeMaterial(w->getCollisionObject());
    return shape->owner().owner().material(shape->materialIndex());
}

btVector3 VelocityAt(const btCollisionObject* o, const btVector3& p) {
    const btRigidBody* b = btRigidBody::upcast(o);
    if (!b) return btVector3(0, 0, 0);
    return b->getVelocityInLocalPoint(p - b->getCenterOfMassPosition());
}

bool CombineMaterials(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                      const btCollisionObjectWrapper* w1, int partId1, int index1) {
    SmoothMeshContact(cp, w0, w1, partId1, index1);
    FrictionAnchors::MarkNew(cp);
    const Material* m0 = MaterialOf(w0);
    const Material* m1 = MaterialOf(w1);
    if (!m0 || !m1) return false;
    btVector3 rel = VelocityAt(w0->getCollisionObject(), cp.getPositionWorldOnA()) -
                    VelocityAt(w1->getCollisionObject(), cp.getPositionWorldOnB());
    btVector3 tangential = rel - cp.m_normalWorldOnB * rel.dot(cp.m_normalWorldOnB);
    bool sticking = tangential.length2() < kStickSpeed * kStickSpeed;
    cp.m_combinedFriction = sticking ? 0.5f * (m0->getStaticFriction() + m1->getStaticFriction())
                                     : 0.5f * (m0->getDynamicFriction() + m1->getDynamicFriction());
    cp.m_combinedRestitution = 0.5f * (m0->getRestitution() + m1->getRestitution());
    return true;
}

}  // namespace

void CombineSweptContactMaterials(btPersistentManifold& manifold) {
    const Material* m0 = FirstShapeMaterial(manifold.getBody0());
    const Material* m1 = FirstShapeMaterial(manifold.getBody1());
    if (!m0 || !m1) return;
    for (int i = 0; i < manifold.getNumContacts(); ++i) {
        btManifoldPoint& cp = manifold.getContactPoint(i);
        cp.m_combinedFriction = 0.5f * (m0->getDynamicFriction() + m1->getDynamicFriction());
        cp.m_combinedRestitution = 0.5f * (m0->getRestitution() + m1->getRestitution());
    }
}

void InstallMaterialCombiner() { gContactAddedCallback = CombineMaterials; }
