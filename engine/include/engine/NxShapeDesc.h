// Shape descriptors: built at the defaults below, a few fields set, then
// listed in an NxActorDesc. The engine copies what it needs at creation.
#pragma once

#include "engine/NxFoundation.h"

enum NxShapeType {
    NX_SHAPE_PLANE = 0,
    NX_SHAPE_SPHERE = 1,
    NX_SHAPE_BOX = 2,
    NX_SHAPE_CAPSULE = 3,
    NX_SHAPE_WHEEL = 4,
    NX_SHAPE_CONVEX = 5,
    NX_SHAPE_MESH = 6,
    NX_SHAPE_COUNT
};

// Shape flags. A shape with any trigger bit takes no part in contact response.
enum NxShapeFlag {
    NX_TRIGGER_ON_ENTER = (1 << 0),
    NX_TRIGGER_ON_LEAVE = (1 << 1),
    NX_TRIGGER_ON_STAY = (1 << 2),
    NX_TRIGGER_ENABLE = NX_TRIGGER_ON_ENTER | NX_TRIGGER_ON_LEAVE | NX_TRIGGER_ON_STAY,  // 7
    NX_SF_VISUALIZATION = (1 << 3),
};

typedef NxU16 NxMaterialIndex;

class NxConvexMesh;
class NxTriangleMesh;

class NxShapeDesc {
public:
    virtual ~NxShapeDesc() {}
    NxShapeType getType() const { return type; }
    virtual void setToDefault() {
        localPose.id();
        shapeFlags = NX_SF_VISUALIZATION;
        materialIndex = 0;
        userData = nullptr;
        name = nullptr;
    }
    // True when every number is finite and the kind's own fields are sane.
    virtual bool isValid() const;

    NxMat34 localPose;              // pose in the actor's frame (metres); identity
    NxU32 shapeFlags;               // NxShapeFlag bits; NX_SF_VISUALIZATION
    NxMaterialIndex materialIndex;  // scene material; 0, the default material
    void* userData;                 // the caller's, never read by the engine; null
    const char* name;               // not copied; null

protected:
    explicit NxShapeDesc(NxShapeType t) : type(t) { setToDefault(); }
    NxShapeType type;
};

// The plane normal . p = d; static actors only.
class NxPlaneShapeDesc : public NxShapeDesc {
public:
    NxPlaneShapeDesc() : NxShapeDesc(NX_SHAPE_PLANE) { setToDefault(); }
    void setToDefault() override {
        NxShapeDesc::setToDefault();
        normal.set(0, 1, 0);
        d = 0;
    }
    bool isValid() const override;
    NxVec3 normal;  // need not be unit length; (0, 1, 0)
    NxReal d;       // distance from the origin along the unit normal (m); 0
};

class NxSphereShapeDesc : public NxShapeDesc {
public:
    NxSphereShapeDesc() : NxShapeDesc(NX_SHAPE_SPHERE) { setToDefault(); }
    void setToDefault() override {
        NxShapeDesc::setToDefault();
        radius = 1;
    }
    bool isValid() const override;
    NxReal radius;  // metres, > 0; 1
};

class NxBoxShapeDesc : public NxShapeDesc {
public:
    NxBoxShapeDesc() : NxShapeDesc(NX_SHAPE_BOX) { setToDefault(); }
    void setToDefault() override {
        NxShapeDesc::setToDefault();
        dimensions.set(1, 1, 1);
    }
    bool isValid() const override;
    NxVec3 dimensions;  // half extents (m), each > 0; (1, 1, 1)
};

// A capsule along the local Y axis.
class NxCapsuleShapeDesc : public NxShapeDesc {
public:
    NxCapsuleShapeDesc() : NxShapeDesc(NX_SHAPE_CAPSULE) { setToDefault(); }
    void setToDefault() override {
        NxShapeDesc::setToDefault();
        radius = 1;
        height = 1;
    }
    bool isValid() const override;
    NxReal radius;  // metres, > 0; 1
    NxReal height;  // distance between the two cap centres (m), >= 0; 1
};

// A wheel: a radius and a steering angle for drawing and queries. It takes no
// part in collisions and adds no mass.
class NxWheelShapeDesc : public NxShapeDesc {
public:
    NxWheelShapeDesc() : NxShapeDesc(NX_SHAPE_WHEEL) { setToDefault(); }
    void setToDefault() override {
        NxShapeDesc::setToDefault();
        radius = 1;
        steerAngle = 0;
    }
    bool isValid() const override;
    NxReal radius;      // metres, > 0; 1
    NxReal steerAngle;  // radians about the local Y axis; 0
};

class NxConvexShapeDesc : public NxShapeDesc {
public:
    NxConvexShapeDesc() : NxShapeDesc(NX_SHAPE_CONVEX) { setToDefault(); }
    void setToDefault() override {
        NxShapeDesc::setToDefault();
        meshData = nullptr;
    }
    bool isValid() const override;
    NxConvexMesh* meshData;  // a mesh created by the SDK; null (invalid)
};

enum NxMeshPagingMode {
    NX_MESH_PAGING_MANUAL = 0,
    NX_MESH_PAGING_FALLBACK = 1,
    NX_MESH_PAGING_AUTO = 2,
};

// Static geometry only.
class NxTriangleMeshShapeDesc : public NxShapeDesc {
public:
    NxTriangleMeshShapeDesc() : NxShapeDesc(NX_SHAPE_MESH) { setToDefault(); }
    void setToDefault() override {
        NxShapeDesc::setToDefault();
        meshData = nullptr;
        meshPagingMode = NX_MESH_PAGING_MANUAL;
    }
    bool isValid() const override;
    NxTriangleMesh* meshData;         // a mesh created by the SDK; null (invalid)
    NxMeshPagingMode meshPagingMode;  // accepted and ignored: meshes are always resident
};
