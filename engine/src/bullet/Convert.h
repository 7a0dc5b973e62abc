// The one place where engine-layer types and Bullet types meet.
#pragma once

#include <btBulletDynamicsCommon.h>

#include "engine/NxFoundation.h"

inline btVector3 ToBt(const NxVec3& v) { return btVector3(v.x, v.y, v.z); }
inline NxVec3 ToNx(const btVector3& v) { return NxVec3(v.x(), v.y(), v.z()); }

inline btQuaternion ToBt(const NxQuat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline NxQuat ToNxQuat(const btQuaternion& q) { return NxQuat(q.x(), q.y(), q.z(), q.w()); }

inline btMatrix3x3 ToBt(const NxMat33& m) {
    return btMatrix3x3(m.m[0][0], m.m[0][1], m.m[0][2], m.m[1][0], m.m[1][1], m.m[1][2], m.m[2][0], m.m[2][1],
                       m.m[2][2]);
}
inline NxMat33 ToNx(const btMatrix3x3& b) {
    NxMat33 m;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) m.m[r][c] = b[r][c];
    return m;
}

inline btTransform ToBt(const NxMat34& p) { return btTransform(ToBt(p.M), ToBt(p.t)); }
inline NxMat34 ToNx(const btTransform& t) { return NxMat34(ToNx(t.getBasis()), ToNx(t.getOrigin())); }
