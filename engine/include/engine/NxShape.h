// Shapes: the collision geometry of an actor, owned by the actor. Each kind
// has its own interface; `is` and the isX() tests give it, or null.
#pragma once

#include "engine/NxShapeDesc.h"

class NxActor;
class NxPlaneShape;
class NxSphereShape;
class NxBoxShape;
class NxCapsuleShape;
class NxWheelShape;
class NxConvexShape;
class NxTriangleMeshShape;

class NxShape {
public:
    virtual NxShapeType getType() const = 0;
    // The kind's interface when the shape is of kind `type`, else null.
    void* is(NxShapeType type) { return getType() == type ? kindInterface() : nullptr; }
    NxPlaneShape* isPlane() { return static_cast<NxPlaneShape*>(is(NX_SHAPE_PLANE)); }
    NxSphereShape* isSphere() { return static_cast<NxSphereShape*>(is(NX_SHAPE_SPHERE)); }
    NxBoxShape* isBox() { return static_cast<NxBoxShape*>(is(NX_SHAPE_BOX)); }
    NxCapsuleShape* isCapsule() { return static_cast<NxCapsuleShape*>(is(NX_SHAPE_CAPSULE)); }
    NxWheelShape* isWheel() { return static_cast<NxWheelShape*>(is(NX_SHAPE_WHEEL)); }
    NxConvexShape* isConvexMesh() { return static_cast<NxConvexShape*>(is(NX_SHAPE_CONVEX)); }
    NxTriangleMeshShape* isTriangleMesh() { return static_cast<NxTriangleMeshShape*>(is(NX_SHAPE_MESH)); }

    virtual NxActor& getActor() const = 0;
    virtual NxMat34 getGlobalPose() const = 0;
    virtual NxVec3 getGlobalPosition() const = 0;
    virtual NxMat33 getGlobalOrientation() const = 0;
    virtual NxMat34 getLocalPose() const = 0;
    virtual NxVec3 getLocalPosition() const = 0;
    // True when any of the bits of `flag` is set. Flags are fixed at creation.
    virtual bool getFlag(NxShapeFlag flag) const = 0;
    virtual NxMaterialIndex getMaterial() const = 0;
    virtual const char* getName() const = 0;

    void* userData = nullptr;  // the caller's; starts as the descriptor's userData

protected:
    virtual ~NxShape() {}
    virtual void* kindInterface() = 0;
};

class NxPlaneShape : public NxShape {
public:
    virtual NxPlane getPlane() const = 0;  // world plane, unit normal
};

class NxSphereShape : public NxShape {
public:
    virtual NxReal getRadius() const = 0;
};

class NxBoxShape : public NxShape {
public:
    virtual NxVec3 getDimensions() const = 0;        // half extents (m)
    virtual void getWorldOBB(NxBox& obb) const = 0;  // the box in world space
};

class NxCapsuleShape : public NxShape {
public:
    virtual NxReal getRadius() const = 0;
    virtual NxReal getHeight() const = 0;  // distance between the cap centres (m)
};

class NxWheelShape : public NxShape {
public:
    virtual NxReal getRadius() const = 0;
    virtual NxReal getSteerAngle() const = 0;  // radians
};

class NxConvexShape : public NxShape {
public:
    virtual NxConvexMesh& getConvexMesh() const = 0;
};

class NxTriangleMeshShape : public NxShape {
public:
    virtual NxTriangleMesh& getTriangleMesh() const = 0;
};
