#include "bullet/SphereAlgorithms.h"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>

#include "bullet/ManifoldAlgorithm.h"

namespace {

// A sphere against a static plane: one contact point under the centre.
class SpherePlaneAlgorithm final : public TwoKindAlgorithm {
public:
    using TwoKindAlgorithm::TwoKindAlgorithm;

    void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                          const btDispatcherInfo&, btManifoldResult* result) override {
        const btCollisionObjectWrapper* sphereWrap = firstKind(body0, body1);
        const btCollisionObjectWrapper* planeWrap = secondKind(body0, body1);
        const btScalar radius = static_cast<const btSphereShape*>(sphereWrap->getCollisionShape())->getRadius();
        const auto* plane = static_cast<const btStaticPlaneShape*>(planeWrap->getCollisionShape());
        // The plane n.x = c of the shape's frame, in world: n_w.X = c + n_w.o.
        const btTransform& planePose = planeWrap->getWorldTransform();
        const btVector3 normal = planePose.getBasis() * plane->getPlaneNormal();
        const btScalar constant = plane->getPlaneConstant() + normal.dot(planePose.getOrigin());
        const btVector3& centre = sphereWrap->getWorldTransform().getOrigin();
        const btScalar distance = normal.dot(centre) - constant - radius;  // < 0: overlap
        result->setPersistentManifold(manifold);
        if (distance < manifold->getContactBreakingThreshold())
            result->addContactPoint(normal, centre - normal * (radius + distance), distance);
        refresh(*result);
    }
};

// A sphere against a box: one contact point, the box's nearest to the
// centre (along the nearest face's normal when the centre is inside).
class SphereBoxAlgorithm final : public TwoKindAlgorithm {
public:
    using TwoKindAlgorithm::TwoKindAlgorithm;

    void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                          const btDispatcherInfo&, btManifoldResult* result) override {
        const btCollisionObjectWrapper* sphereWrap = firstKind(body0, body1);
        const btCollisionObjectWrapper* boxWrap = secondKind(body0, body1);
        const btScalar radius = static_cast<const btSphereShape*>(sphereWrap->getCollisionShape())->getRadius();
        const btVector3 half = static_cast<const btBoxShape*>(boxWrap->getCollisionShape())->getHalfExtentsWithMargin();
        const btTransform& boxPose = boxWrap->getWorldTransform();
        const btVector3 centre = boxPose.invXform(sphereWrap->getWorldTransform().getOrigin());  // box frame

        btVector3 onBox = centre;  // box frame
        onBox.setMax(-half);
        onBox.setMin(half);
        btVector3 normal;   // box frame, from the box towards the sphere
        btScalar distance;  // m: between the surfaces, < 0 an overlap
        const btScalar outside = (centre - onBox).length();
        if (outside > 0) {
            normal = (centre - onBox) / outside;
            distance = outside - radius;
        } else {
            // Inside: out through the nearest face.
            int axis = 0;
            btScalar least = BT_LARGE_FLOAT;
            for (int i = 0; i < 3; ++i) {
                const btScalar depth = half[i] - btFabs(centre[i]);
                if (depth < least) least = depth, axis = i;
            }
            const btScalar side = centre[axis] < 0 ? btScalar(-1) : btScalar(1);
            normal.setZero();
            normal[axis] = side;
            onBox[axis] = side * half[axis];
            distance = -least - radius;
        }
        result->setPersistentManifold(manifold);
        if (distance < manifold->getContactBreakingThreshold())
            result->addContactPoint(boxPose.getBasis() * normal, boxPose * onBox, distance);
        refresh(*result);
    }
};

}  // namespace

void UseDirectSphereContacts(btCollisionDispatcher& dispatcher) {
    RegisterBothOrders<SphereBoxAlgorithm>(dispatcher, SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE);
    RegisterBothOrders<SpherePlaneAlgorithm>(dispatcher, SPHERE_SHAPE_PROXYTYPE, STATIC_PLANE_PROXYTYPE);
}
