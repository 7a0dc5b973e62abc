// Basic types of the engine layer: scalars, vectors, quaternions, rotation
// matrices, poses and a few simple volumes. Single precision throughout.
// Units are whatever the caller uses; the rest of the engine assumes metres,
// seconds and kilograms.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

typedef float NxReal;
typedef float NxF32;
typedef double NxF64;
typedef std::uint8_t NxU8;
typedef std::uint16_t NxU16;
typedef std::uint32_t NxU32;
typedef std::int32_t NxI32;
typedef int NxBool;  // 32-bit boolean, as stored in descriptors
enum { NX_FALSE = 0, NX_TRUE = 1 };

constexpr NxF32 NxPi = 3.141592653589793f;
constexpr NxF32 NxHalfPi = 1.5707963267948966f;
constexpr NxF32 NxTwoPi = 6.283185307179586f;
constexpr NxF32 NX_MAX_REAL = std::numeric_limits<NxF32>::max();

inline bool NxIsFinite(NxReal f) { return std::isfinite(f); }

// A vector of three floats: a point, a direction, half extents, a force or a
// colour (red, green, blue in 0..1).
class NxVec3 {
public:
    NxReal x, y, z;

    NxVec3() : x(0), y(0), z(0) {}
    explicit NxVec3(NxReal a) : x(a), y(a), z(a) {}
    NxVec3(NxReal ax, NxReal ay, NxReal az) : x(ax), y(ay), z(az) {}

    void set(NxReal ax, NxReal ay, NxReal az) {
        x = ax;
        y = ay;
        z = az;
    }
    void zero() { x = y = z = 0; }
    bool isZero() const { return x == 0 && y == 0 && z == 0; }
    bool isFinite() const { return NxIsFinite(x) && NxIsFinite(y) && NxIsFinite(z); }

    NxReal& operator[](int i) { return (&x)[i]; }
    NxReal operator[](int i) const { return (&x)[i]; }

    NxVec3 operator-() const { return NxVec3(-x, -y, -z); }
    NxVec3 operator+(const NxVec3& v) const { return NxVec3(x + v.x, y + v.y, z + v.z); }
    NxVec3 operator-(const NxVec3& v) const { return NxVec3(x - v.x, y - v.y, z - v.z); }
    NxVec3 operator*(NxReal s) const { return NxVec3(x * s, y * s, z * s); }
    NxVec3 operator/(NxReal s) const { return NxVec3(x / s, y / s, z / s); }
    NxVec3& operator+=(const NxVec3& v) {
        x += v.x;
        y += v.y;
        z += v.z;
        return *this;
    }
    NxVec3& operator-=(const NxVec3& v) {
        x -= v.x;
        y -= v.y;
        z -= v.z;
        return *this;
    }
    NxVec3& operator*=(NxReal s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    NxVec3& operator/=(NxReal s) {
        x /= s;
        y /= s;
        z /= s;
        return *this;
    }
    bool operator==(const NxVec3& v) const { return x == v.x && y == v.y && z == v.z; }
    bool operator!=(const NxVec3& v) const { return !(*this == v); }

    NxReal dot(const NxVec3& v) const { return x * v.x + y * v.y + z * v.z; }
    NxVec3 cross(const NxVec3& v) const { return NxVec3(y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x); }
    NxReal magnitudeSquared() const { return dot(*this); }
    NxReal magnitude() const { return std::sqrt(magnitudeSquared()); }
    NxReal distance(const NxVec3& v) const { return (*this - v).magnitude(); }
    // Scales to unit length and returns the old length; a zero vector stays zero.
    NxReal normalize() {
        NxReal m = magnitude();
        if (m > 0) {
            x /= m;
            y /= m;
            z /= m;
        }
        return m;
    }
    // Component-wise product.
    NxVec3 multiply(const NxVec3& v) const { return NxVec3(x * v.x, y * v.y, z * v.z); }
};

inline NxVec3 operator*(NxReal s, const NxVec3& v) { return v * s; }

// A rotation quaternion (x, y, z vector part, w scalar part).
class NxQuat {
public:
    NxReal x, y, z, w;

    NxQuat() : x(0), y(0), z(0), w(1) {}
    NxQuat(NxReal ax, NxReal ay, NxReal az, NxReal aw) : x(ax), y(ay), z(az), w(aw) {}
    // Rotation of `angleDegrees` about `axis` (need not be unit length).
    NxQuat(NxReal angleDegrees, const NxVec3& axis) { fromAngleAxis(angleDegrees, axis); }

    void id() {
        x = y = z = 0;
        w = 1;
    }
    // Angle in degrees; the axis is normalised here.
    void fromAngleAxis(NxReal angleDegrees, const NxVec3& axis) {
        NxVec3 a = axis;
        a.normalize();
        NxReal half = angleDegrees * (NxPi / 180.0f) * 0.5f;
        NxReal s = std::sin(half);
        x = a.x * s;
        y = a.y * s;
        z = a.z * s;
        w = std::cos(half);
    }
    NxReal magnitude() const { return std::sqrt(x * x + y * y + z * z + w * w); }
    void normalize() {
        NxReal m = magnitude();
        if (m > 0) {
            x /= m;
            y /= m;
            z /= m;
            w /= m;
        }
    }
    bool isFinite() const { return NxIsFinite(x) && NxIsFinite(y) && NxIsFinite(z) && NxIsFinite(w); }
    NxQuat operator*(const NxQuat& q) const {
        return NxQuat(w * q.x + x * q.w + y * q.z - z * q.y, w * q.y + y * q.w + z * q.x - x * q.z,
                      w * q.z + z * q.w + x * q.y - y * q.x, w * q.w - x * q.x - y * q.y - z * q.z);
    }
    NxQuat conjugate() const { return NxQuat(-x, -y, -z, w); }
    NxVec3 rot(const NxVec3& v) const {
        NxVec3 u(x, y, z);
        NxVec3 t = u.cross(v) * 2.0f;
        return v + t * w + u.cross(t);
    }
};

// A 3x3 matrix, stored by rows: m[row][column]. As a rotation its columns
// are the local X, Y and Z axes expressed in the parent frame.
class NxMat33 {
public:
    NxReal m[3][3];

    NxMat33() { id(); }
    explicit NxMat33(const NxQuat& q) { fromQuat(q); }

    void id() {
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) m[r][c] = (r == c) ? 1.0f : 0.0f;
    }
    void zero() {
        for (auto& row : m)
            for (auto& e : row) e = 0;
    }
    NxReal& operator()(int r, int c) { return m[r][c]; }
    NxReal operator()(int r, int c) const { return m[r][c]; }

    NxVec3 getColumn(int c) const { return NxVec3(m[0][c], m[1][c], m[2][c]); }
    void setColumn(int c, const NxVec3& v) {
        m[0][c] = v.x;
        m[1][c] = v.y;
        m[2][c] = v.z;
    }
    NxVec3 getRow(int r) const { return NxVec3(m[r][0], m[r][1], m[r][2]); }
    void setRow(int r, const NxVec3& v) {
        m[r][0] = v.x;
        m[r][1] = v.y;
        m[r][2] = v.z;
    }

    void fromQuat(const NxQuat& q) {
        const NxReal xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
        const NxReal xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
        const NxReal wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
        m[0][0] = 1 - 2 * (yy + zz);
        m[0][1] = 2 * (xy - wz);
        m[0][2] = 2 * (xz + wy);
        m[1][0] = 2 * (xy + wz);
        m[1][1] = 1 - 2 * (xx + zz);
        m[1][2] = 2 * (yz - wx);
        m[2][0] = 2 * (xz - wy);
        m[2][1] = 2 * (yz + wx);
        m[2][2] = 1 - 2 * (xx + yy);
    }
    NxQuat toQuat() const {
        NxQuat q;
        const NxReal tr = m[0][0] + m[1][1] + m[2][2];
        if (tr > 0) {
            NxReal s = std::sqrt(tr + 1.0f) * 2;
            q.w = 0.25f * s;
            q.x = (m[2][1] - m[1][2]) / s;
            q.y = (m[0][2] - m[2][0]) / s;
            q.z = (m[1][0] - m[0][1]) / s;
        } else if (m[0][0] > m[1][1] && m[0][0] > m[2][2]) {
            NxReal s = std::sqrt(1.0f + m[0][0] - m[1][1] - m[2][2]) * 2;
            q.w = (m[2][1] - m[1][2]) / s;
            q.x = 0.25f * s;
            q.y = (m[0][1] + m[1][0]) / s;
            q.z = (m[0][2] + m[2][0]) / s;
        } else if (m[1][1] > m[2][2]) {
            NxReal s = std::sqrt(1.0f + m[1][1] - m[0][0] - m[2][2]) * 2;
            q.w = (m[0][2] - m[2][0]) / s;
            q.x = (m[0][1] + m[1][0]) / s;
            q.y = 0.25f * s;
            q.z = (m[1][2] + m[2][1]) / s;
        } else {
            NxReal s = std::sqrt(1.0f + m[2][2] - m[0][0] - m[1][1]) * 2;
            q.w = (m[1][0] - m[0][1]) / s;
            q.x = (m[0][2] + m[2][0]) / s;
            q.y = (m[1][2] + m[2][1]) / s;
            q.z = 0.25f * s;
        }
        q.normalize();
        return q;
    }
    NxVec3 operator*(const NxVec3& v) const {
        return NxVec3(m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
                      m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z);
    }
    NxMat33 operator*(const NxMat33& b) const {
        NxMat33 r;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) r.m[i][j] = m[i][0] * b.m[0][j] + m[i][1] * b.m[1][j] + m[i][2] * b.m[2][j];
        return r;
    }
    NxMat33 transpose() const {
        NxMat33 r;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) r.m[i][j] = m[j][i];
        return r;
    }
    // Transpose times v: for a rotation, v taken into the local frame.
    NxVec3 multiplyByTranspose(const NxVec3& v) const {
        return NxVec3(getColumn(0).dot(v), getColumn(1).dot(v), getColumn(2).dot(v));
    }
    bool isFinite() const {
        for (auto& row : m)
            for (auto e : row)
                if (!NxIsFinite(e)) return false;
        return true;
    }
};

// A rigid pose: rotation M then translation t (world = M * local + t).
class NxMat34 {
public:
    NxMat33 M;
    NxVec3 t;

    NxMat34() {}
    NxMat34(const NxMat33& rot, const NxVec3& trans) : M(rot), t(trans) {}

    void id() {
        M.id();
        t.zero();
    }
    NxVec3 operator*(const NxVec3& p) const { return M * p + t; }
    NxMat34 operator*(const NxMat34& b) const { return NxMat34(M * b.M, M * b.t + t); }
    // The inverse of a rigid pose (M must be a rotation).
    NxMat34 getInverseRT() const {
        NxMat33 rt = M.transpose();
        return NxMat34(rt, -(rt * t));
    }
    // World point into the local frame (M must be a rotation).
    NxVec3 multiplyByInverseRT(const NxVec3& p) const { return M.multiplyByTranspose(p - t); }
    // The column-major 4x4 form OpenGL takes: element 4*c + r holds M(r, c),
    // elements 12..14 the translation.
    void getColumnMajor44(NxF32* d) const {
        for (int c = 0; c < 3; ++c) {
            for (int r = 0; r < 3; ++r) d[4 * c + r] = M.m[r][c];
            d[4 * c + 3] = 0;
        }
        d[12] = t.x;
        d[13] = t.y;
        d[14] = t.z;
        d[15] = 1;
    }
    bool isFinite() const { return M.isFinite() && t.isFinite(); }
};

// An oriented box: centre, half extents and rotation (columns = box axes).
class NxBox {
public:
    NxVec3 center;
    NxVec3 extents;
    NxMat33 rot;
};

class NxSphere {
public:
    NxVec3 center;
    NxReal radius = 0;
};

// The plane of points p with normal.dot(p) = d.
class NxPlane {
public:
    NxVec3 normal{0, 1, 0};
    NxReal d = 0;
};

// Growable array used by descriptors (the shape list of an actor descriptor).
template <class T>
class NxArray : public std::vector<T> {
public:
    void pushBack(const T& v) { this->push_back(v); }
};

class NxUserAllocator;     // custom allocation is not supported: pass null
class NxUserOutputStream;  // engine messages are not reported: pass null
