// Mesh cooking and the cooked format: hulls against analytic solids,
// refusal of degenerate descriptors and of damaged or truncated streams,
// and a cooked mesh that went through a file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <tuple>

#include "support/BoundedReadStream.h"
#include "support/MeshFixture.h"

namespace {

// The truncated pyramid and the wedge of the convex actor factories, centred
// on the origin: a base of 2X x 2Z at y = -Y and a top at y = +Y.
std::vector<NxVec3> PyramidPoints(float X, float Y, float Z) {
    return {{X, -Y, -Z},
            {-X, -Y, -Z},
            {-X, -Y, Z},
            {X, -Y, Z},
            {0.5f * X, Y, -0.5f * Z},
            {-0.5f * X, Y, -0.5f * Z},
            {-0.5f * X, Y, 0.5f * Z},
            {0.5f * X, Y, 0.5f * Z}};
}
std::vector<NxVec3> WedgePoints(float X, float Y, float Z) {
    std::vector<NxVec3> p = PyramidPoints(X, Y, Z);
    p[5] = {0.8f * X, Y, -0.5f * Z};
    p[6] = {0.8f * X, Y, 0.5f * Z};
    return p;
}

// Both solids have all their points in two parallel planes, a distance h
// apart: V = h/6 (bottom + 4 middle + top), the middle section being the
// average (Minkowski) of the two rectangles.
double PrismatoidVolume(double h, double bottomW, double bottomD, double topW, double topD) {
    const double middle = 0.5 * (bottomW + topW) * 0.5 * (bottomD + topD);
    return h / 6.0 * (bottomW * bottomD + 4 * middle + topW * topD);
}

struct HullCase {
    const char* name;
    std::vector<NxVec3> points;
    double volume;
};
void PrintTo(const HullCase& c, std::ostream* os) { *os << c.name; }

class HullOfAnalyticSolid : public MeshFixture, public ::testing::WithParamInterface<HullCase> {};

TEST_P(HullOfAnalyticSolid, HasEightVerticesSixFacesAndTheAnalyticVolume) {
    const HullCase& c = GetParam();
    NxConvexMesh* mesh = CookHull(c.points);
    ASSERT_NE(mesh, nullptr);
    const Polyhedron hull = Saved(*mesh);
    EXPECT_EQ(hull.vertices.size(), 8u);
    EXPECT_EQ(hull.triangles.size(), 12u * 3);
    EXPECT_EQ(hull.planeCount(), 6u);
    EXPECT_TRUE(hull.closedAndConsistent());
    EXPECT_TRUE(hull.outward());
    // Float coordinates of order 1: volume to float precision.
    EXPECT_NEAR(hull.volume(), c.volume, 1e-5 * c.volume);
    // The hull keeps the exact input points.
    for (const NxVec3& v : hull.vertices) EXPECT_TRUE(Contains(c.points, v));
}

const float X = 1.5f, Y = 0.5f, Z = 0.75f;
INSTANTIATE_TEST_SUITE_P(
    Cooking, HullOfAnalyticSolid,
    ::testing::Values(HullCase{"TruncatedPyramid", PyramidPoints(X, Y, Z), 14.0 / 3.0 * X* Y* Z},
                      HullCase{"Wedge", WedgePoints(X, Y, Z), PrismatoidVolume(2 * Y, 2 * X, 2 * Z, 0.3 * X, Z)},
                      HullCase{"PyramidAwayFromTheOrigin", Shifted(PyramidPoints(X, Y, Z), {-20, 7, 30}),
                               14.0 / 3.0 * X* Y* Z}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MeshFixture, PointsInsideTheHullAreDropped) {
    std::vector<NxVec3> points = PyramidPoints(X, Y, Z);
    const std::vector<NxVec3> corners = points;
    std::mt19937 random(7);
    std::uniform_real_distribution<float> unit(-1, 1);
    for (int i = 0; i < 200; ++i) {
        // Inside the inscribed box of half extents (X/2, Y, Z/2), shrunk a little.
        points.push_back({0.49f * X * unit(random), 0.99f * Y * unit(random), 0.49f * Z * unit(random)});
    }
    // Interior points first, too, so that order does not matter.
    std::rotate(points.begin(), points.begin() + 8, points.end());
    NxConvexMesh* mesh = CookHull(points);
    ASSERT_NE(mesh, nullptr);
    const Polyhedron hull = Saved(*mesh);
    ASSERT_EQ(hull.vertices.size(), 8u);
    for (const NxVec3& v : hull.vertices) EXPECT_TRUE(Contains(corners, v));
    EXPECT_NEAR(hull.volume(), 14.0 / 3.0 * X * Y * Z, 1e-5);
}

TEST_F(MeshFixture, StridedPointsGiveTheSameHullAsPackedOnes) {
    // Each point followed by a float of other data: a stride of 16 bytes.
    const std::vector<NxVec3> packed = PyramidPoints(X, Y, Z);
    std::vector<float> strided;
    for (const NxVec3& p : packed) strided.insert(strided.end(), {p.x, p.y, p.z, -99.0f});
    NxConvexMeshDesc desc = HullDesc(packed);
    desc.points = strided.data();
    desc.pointStrideBytes = 4 * sizeof(float);
    NxConvexMesh* fromStrided = CreateConvex(desc);
    NxConvexMesh* fromPacked = CookHull(packed);
    ASSERT_NE(fromStrided, nullptr);
    ASSERT_NE(fromPacked, nullptr);
    EXPECT_EQ(Saved(*fromStrided).vertices, Saved(*fromPacked).vertices);
    EXPECT_EQ(Saved(*fromStrided).triangles, Saved(*fromPacked).triangles);
}

TEST_F(MeshFixture, AHullOfManyPointsKeepsAtMost256OfThem) {
    // 2000 points on the unit sphere: every one is a hull vertex.
    std::vector<NxVec3> points;
    std::mt19937 random(11);
    std::normal_distribution<float> normal;
    while (points.size() < 2000) {
        NxVec3 p(normal(random), normal(random), normal(random));
        if (p.normalize() > 1e-3f) points.push_back(p);
    }
    NxConvexMesh* mesh = CookHull(points);
    ASSERT_NE(mesh, nullptr);
    const Polyhedron hull = Saved(*mesh);
    EXPECT_LE(hull.vertices.size(), 256u);
    EXPECT_GE(hull.vertices.size(), 250u);
    EXPECT_TRUE(hull.closedAndConsistent());
    EXPECT_TRUE(hull.outward());
    for (const NxVec3& v : hull.vertices) EXPECT_TRUE(Contains(points, v));
    // 256 well-spread vertices: an inscribed polyhedron within 3 % of the ball.
    const double ball = 4.0 / 3.0 * M_PI;
    EXPECT_LT(hull.volume(), ball);
    EXPECT_GT(hull.volume(), 0.97 * ball);
}

TEST_F(MeshFixture, WithoutHullComputationTheGivenTrianglesAreKept) {
    // A right tetrahedron, outward counter-clockwise.
    const std::vector<NxVec3> points = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const std::vector<NxU32> triangles = {0, 2, 1, 0, 1, 3, 0, 3, 2, 1, 2, 3};
    NxConvexMesh* mesh = CookGiven(points, triangles, 0);
    ASSERT_NE(mesh, nullptr);
    const Polyhedron saved = Saved(*mesh);
    EXPECT_EQ(saved.vertices, points);
    EXPECT_EQ(saved.triangles, triangles);

    // The same triangles inside out are refused, unless flipped on cooking.
    std::vector<NxU32> inward = triangles;
    for (size_t t = 0; t < inward.size(); t += 3) std::swap(inward[t + 1], inward[t + 2]);
    EXPECT_EQ(CookGiven(points, inward, 0), nullptr);
    NxConvexMesh* flipped = CookGiven(points, inward, NX_CF_FLIPNORMALS);
    ASSERT_NE(flipped, nullptr);
    EXPECT_EQ(Saved(*flipped).triangles, triangles);

    // 16-bit indices give the same mesh.
    const std::vector<NxU16> narrow(triangles.begin(), triangles.end());
    NxConvexMeshDesc desc = GivenDesc(points, narrow.data(), 4, 3 * sizeof(NxU16), NX_CF_16_BIT_INDICES);
    NxConvexMesh* sixteen = CreateConvex(desc);
    ASSERT_NE(sixteen, nullptr);
    EXPECT_EQ(Saved(*sixteen).triangles, triangles);
}

// ------------------------------------------------------- degenerate input

struct RefusedConvex {
    const char* name;
    std::vector<NxVec3> points;
};
void PrintTo(const RefusedConvex& c, std::ostream* os) { *os << c.name; }

class RefusedHull : public MeshFixture, public ::testing::WithParamInterface<RefusedConvex> {};

TEST_P(RefusedHull, CookingFailsAndWritesNothing) {
    const std::vector<NxVec3>& points = GetParam().points;
    NxConvexMeshDesc desc = HullDesc(points);
    MemoryWriteBuffer out;
    EXPECT_FALSE(NxCookConvexMesh(desc, out));
    EXPECT_EQ(out.currentSize, 0u);
}

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();
INSTANTIATE_TEST_SUITE_P(
    Cooking, RefusedHull,
    ::testing::Values(RefusedConvex{"ThreePoints", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}},
                      RefusedConvex{"FourCoplanarPoints", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}},
                      RefusedConvex{
                          "ManyPointsOnATiltedPlane",
                          {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {1, 0, -1}, {3, 2, 1}, {-1, 0, 1}, {5, 3, 1}, {0, 3, 6}}},
                      RefusedConvex{"CollinearPoints", {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {-1, -1, -1}}},
                      RefusedConvex{"OnePointRepeated", {{1, 2, 3}, {1, 2, 3}, {1, 2, 3}, {1, 2, 3}, {1, 2, 3}}},
                      RefusedConvex{"NaNCoordinate", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {kNaN, 0.5f, 0.5f}}},
                      RefusedConvex{"InfiniteCoordinate", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, kInf}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MeshFixture, InvalidConvexDescriptorsAreRefused) {
    const std::vector<NxVec3> points = PyramidPoints(1, 1, 1);
    const std::vector<NxU32> tetra = {0, 2, 1, 0, 1, 3, 0, 3, 2, 1, 2, 3};
    struct Case {
        const char* name;
        void (*spoil)(NxConvexMeshDesc&);
    };
    const Case cases[] = {
        {"no points", [](NxConvexMeshDesc& d) { d.points = nullptr; }},
        {"point stride below 12", [](NxConvexMeshDesc& d) { d.pointStrideBytes = 8; }},
        {"no triangles",
         [](NxConvexMeshDesc& d) {
             d.flags = 0;
             d.triangles = nullptr;
         }},
        {"triangle stride below 12",
         [](NxConvexMeshDesc& d) {
             d.flags = 0;
             d.triangleStrideBytes = 8;
         }},
        {"three triangles",
         [](NxConvexMeshDesc& d) {
             d.flags = 0;
             d.numTriangles = 3;
         }},
    };
    for (const Case& c : cases) {
        NxConvexMeshDesc desc = HullDesc(points);
        desc.triangles = tetra.data();
        desc.numTriangles = 4;
        desc.triangleStrideBytes = 12;
        c.spoil(desc);
        MemoryWriteBuffer out;
        EXPECT_FALSE(desc.isValid()) << c.name;
        EXPECT_FALSE(NxCookConvexMesh(desc, out)) << c.name;
        EXPECT_EQ(out.currentSize, 0u) << c.name;
    }
    // Indices out of range are found when cooking.
    const std::vector<NxU32> outOfRange = {0, 2, 1, 0, 1, 3, 0, 3, 2, 1, 2, 8};
    EXPECT_EQ(CookGiven(points, outOfRange, 0), nullptr);
}

// ----------------------------------------------------------- triangle meshes

// The cube of side 2 of the triangle-mesh factory, outward.
const std::vector<NxVec3> kCubePoints = {{-1, -1, -1}, {1, -1, -1}, {-1, 1, -1}, {1, 1, -1},
                                         {-1, -1, 1},  {1, -1, 1},  {-1, 1, 1},  {1, 1, 1}};
const std::vector<NxU32> kCubeTriangles = {1, 2, 3, 0, 2, 1, 5, 4, 1, 1, 4, 0, 1, 3, 5, 3, 7, 5,
                                           3, 2, 7, 2, 6, 7, 2, 0, 6, 4, 6, 0, 7, 4, 5, 7, 6, 4};

TEST_F(MeshFixture, TriangleMeshKeepsItsPointsAndTrianglesIn32Or16BitIndices) {
    NxTriangleMeshDesc desc = TriangleDesc(kCubePoints, kCubeTriangles.data(), 12, 12, 0);
    NxTriangleMesh* wide = CreateTriangles(desc);
    ASSERT_NE(wide, nullptr);
    const Polyhedron saved = Saved(*wide);
    EXPECT_EQ(saved.vertices, kCubePoints);
    EXPECT_EQ(saved.triangles, kCubeTriangles);
    EXPECT_NEAR(saved.volume(), 8.0, 1e-6);

    // 16-bit indices at a wider stride than needed.
    std::vector<NxU16> narrow;
    for (size_t t = 0; t < kCubeTriangles.size(); t += 3)
        narrow.insert(narrow.end(), {NxU16(kCubeTriangles[t]), NxU16(kCubeTriangles[t + 1]),
                                     NxU16(kCubeTriangles[t + 2]), NxU16(0xFFFF)});
    NxTriangleMesh* sixteen = CreateTriangles(TriangleDesc(kCubePoints, narrow.data(), 12, 8, NX_MF_16_BIT_INDICES));
    ASSERT_NE(sixteen, nullptr);
    EXPECT_EQ(Saved(*sixteen).triangles, kCubeTriangles);
}

TEST_F(MeshFixture, InvalidTriangleMeshesAreRefused) {
    std::vector<NxU32> outOfRange = kCubeTriangles;
    outOfRange[17] = 8;
    std::vector<NxVec3> nanPoint = kCubePoints, infPoint = kCubePoints;
    nanPoint[3].y = kNaN;
    infPoint[6].z = -kInf;
    const NxTriangleMeshDesc cases[] = {
        TriangleDesc(kCubePoints, outOfRange.data(), 12, 12, 0),
        TriangleDesc(kCubePoints, kCubeTriangles.data(), 0, 12, 0),  // zero triangles
        TriangleDesc(nanPoint, kCubeTriangles.data(), 12, 12, 0),
        TriangleDesc(infPoint, kCubeTriangles.data(), 12, 12, 0),
        TriangleDesc(kCubePoints, kCubeTriangles.data(), 12, 4, 0),  // stride below three indices
        TriangleDesc(kCubePoints, nullptr, 12, 12, 0),
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        MemoryWriteBuffer out;
        EXPECT_FALSE(NxCookTriangleMesh(cases[i], out)) << "case " << i;
        EXPECT_EQ(out.currentSize, 0u) << "case " << i;
    }
}

// ------------------------------------------------------ the cooked format

// 32-bit FNV-1a, the checksum of the cooked format, to forge headers.
NxU32 Fnv1a(const void* bytes, size_t size) {
    NxU32 hash = 2166136261u;
    for (size_t i = 0; i < size; ++i) hash = (hash ^ static_cast<const NxU8*>(bytes)[i]) * 16777619u;
    return hash;
}
// Tag, version, three counts and the header checksum.
constexpr size_t kHeaderBytes = 6 * sizeof(NxU32);

class CookedFormat : public MeshFixture {
protected:
    void SetUp() override {
        MeshFixture::SetUp();
        MemoryWriteBuffer out;
        ASSERT_TRUE(NxCookConvexMesh(HullDesc(PyramidPoints(X, Y, Z)), out));
        convexBytes = Bytes(out);
        MemoryWriteBuffer tri;
        ASSERT_TRUE(NxCookTriangleMesh(TriangleDesc(kCubePoints, kCubeTriangles.data(), 12, 12, 0), tri));
        triangleBytes = Bytes(tri);
    }
    // A convex stream whose header announces these counts of vertices,
    // triangles and collision points, with a header checksum that matches.
    std::vector<NxU8> ForgedHeader(NxU32 vertices, NxU32 triangles, NxU32 collisionPoints) {
        std::vector<NxU8> bytes = convexBytes;
        NxU32 header[5];
        std::memcpy(header, bytes.data(), sizeof header);
        header[2] = vertices;
        header[3] = triangles;
        header[4] = collisionPoints;
        const NxU32 check = Fnv1a(header, sizeof header);
        std::memcpy(bytes.data(), header, sizeof header);
        std::memcpy(bytes.data() + sizeof header, &check, sizeof check);
        return bytes;
    }
    std::vector<NxU8> convexBytes, triangleBytes;
};

TEST_F(CookedFormat, ASoundStreamIsReadToItsLastByteAndNoFurther) {
    // Header, 8 points, 12 triangles, the collision margin and points, checksum.
    NxU32 collisionPoints;
    std::memcpy(&collisionPoints, convexBytes.data() + 4 * sizeof(NxU32), sizeof collisionPoints);
    EXPECT_GE(collisionPoints, 8u);
    EXPECT_EQ(convexBytes.size(), kHeaderBytes + 8 * 12 + 12 * 12 + 4 + collisionPoints * 12 + 4);
    BoundedReadStream in(convexBytes);
    EXPECT_NE(CreateConvex(in), nullptr);
    EXPECT_EQ(in.bytesAskedFor(), convexBytes.size());
    BoundedReadStream tri(triangleBytes);
    EXPECT_NE(CreateTriangles(tri), nullptr);
    EXPECT_EQ(tri.bytesAskedFor(), triangleBytes.size());
}

TEST_F(CookedFormat, EveryDamagedByteIsRefused) {
    for (const std::vector<NxU8>* sound : {&convexBytes, &triangleBytes}) {
        for (size_t i = 0; i < sound->size(); ++i) {
            std::vector<NxU8> damaged = *sound;
            damaged[i] ^= NxU8(1u << (i % 8));
            BoundedReadStream in(damaged);
            const bool convex = sound == &convexBytes;
            EXPECT_TRUE(convex ? CreateConvex(in) == nullptr : CreateTriangles(in) == nullptr)
                << (convex ? "convex" : "triangle") << " byte " << i;
            // A damaged header stops the reader before the arrays.
            if (i < kHeaderBytes) {
                EXPECT_EQ(in.bytesAskedFor(), kHeaderBytes) << "byte " << i;
            }
        }
    }
}

TEST_F(CookedFormat, EveryTruncationIsRefused) {
    for (size_t length = 0; length < convexBytes.size(); ++length) {
        BoundedReadStream in(std::vector<NxU8>(convexBytes.begin(), convexBytes.begin() + length));
        EXPECT_EQ(CreateConvex(in), nullptr) << "length " << length;
    }
    for (size_t length = 0; length < triangleBytes.size(); ++length) {
        BoundedReadStream in(std::vector<NxU8>(triangleBytes.begin(), triangleBytes.begin() + length));
        EXPECT_EQ(CreateTriangles(in), nullptr) << "length " << length;
    }
}

// A memory stream given fewer bytes than the mesh: the bytes after its length
// are the rest of a sound mesh, so a reader that went past the length would
// accept it.
TEST_F(CookedFormat, AMemoryStreamIsReadOnlyUpToItsLength) {
    for (const std::vector<NxU8>* sound : {&convexBytes, &triangleBytes}) {
        const bool convex = sound == &convexBytes;
        for (size_t length = 0; length < sound->size(); ++length) {
            MemoryReadBuffer in(sound->data(), NxU32(length));
            EXPECT_EQ(convex ? static_cast<void*>(CreateConvex(in)) : CreateTriangles(in), nullptr)
                << (convex ? "convex" : "triangle") << " length " << length;
            EXPECT_TRUE(in.readFailed()) << length;
            EXPECT_EQ(in.cursor, in.end) << length;
        }
        MemoryReadBuffer whole(sound->data(), NxU32(sound->size()));
        EXPECT_NE(convex ? static_cast<void*>(CreateConvex(whole)) : CreateTriangles(whole), nullptr);
        EXPECT_FALSE(whole.readFailed());
    }
}

// Found by fuzzing: 53 bytes whose header (checksum included) announces 4
// vertices, 4 triangles and 4 collision points, 152 bytes of arrays. The
// bytes sit in a block of exactly their size, so that a sanitizer build sees
// any read past it.
TEST_F(CookedFormat, AHeaderAnnouncingMoreThanTheStreamHoldsIsRefused) {
    const std::vector<NxU8> forged = ForgedHeader(4, 4, 4);
    std::unique_ptr<NxU8[]> exact(new NxU8[53]);
    std::memcpy(exact.get(), forged.data(), 53);
    MemoryReadBuffer in(exact.get(), 53);
    EXPECT_EQ(CreateConvex(in), nullptr);
    EXPECT_TRUE(in.readFailed());
}

// The largest counts a triangle mesh may announce (2^22 vertices and
// triangles, 96 MiB of arrays) over a stream of a header only: the reader
// stops after its first block of vertices instead of taking the whole size.
TEST_F(CookedFormat, CountsBeyondTheStreamCostOneBlockNotTheWholeArray) {
    std::vector<NxU8> bytes = triangleBytes;
    NxU32 header[5];
    std::memcpy(header, bytes.data(), sizeof header);
    header[2] = header[3] = 1u << 22;
    const NxU32 check = Fnv1a(header, sizeof header);
    std::memcpy(bytes.data(), header, sizeof header);
    std::memcpy(bytes.data() + sizeof header, &check, sizeof check);
    BoundedReadStream in(std::vector<NxU8>(bytes.begin(), bytes.begin() + kHeaderBytes));
    EXPECT_EQ(CreateTriangles(in), nullptr);
    EXPECT_LE(in.bytesAskedFor(), kHeaderBytes + (size_t(1) << 20));
}

// Triangle meshes have no collision points: neither the cooker nor the
// reader hands the stream an empty transfer for them.
TEST_F(CookedFormat, NoEmptyTransferReachesAStream) {
    StoreLog out;
    ASSERT_TRUE(NxCookTriangleMesh(TriangleDesc(kCubePoints, kCubeTriangles.data(), 12, 12, 0), out));
    EXPECT_EQ(out.emptyStores, 0);
    BoundedReadStream in(Bytes(out));
    EXPECT_NE(CreateTriangles(in), nullptr);
    EXPECT_EQ(in.emptyReads, 0);
}

TEST_F(CookedFormat, InsaneCountsAreRefusedBeforeAnyArrayIsRead) {
    struct Counts {
        NxU32 vertices, triangles, collisionPoints;
    };
    const Counts counts[] = {{0xFFFFFFFFu, 12, 8}, {257, 12, 8},         {3, 12, 8}, {8, 0xFFFFFFFFu, 8}, {8, 3, 8},
                             {8, 509, 8},          {8, 12, 0xFFFFFFFFu}, {8, 12, 3}, {8, 12, 1013}};
    for (const Counts& c : counts) {
        BoundedReadStream in(ForgedHeader(c.vertices, c.triangles, c.collisionPoints));
        EXPECT_EQ(CreateConvex(in), nullptr) << c.vertices << ", " << c.triangles << ", " << c.collisionPoints;
        EXPECT_EQ(in.bytesAskedFor(), kHeaderBytes) << c.vertices << ", " << c.triangles << ", " << c.collisionPoints;
    }
    // Counts within the limits that do not fit a closed surface (13 > 2 * 8 - 4).
    BoundedReadStream in(ForgedHeader(8, 13, 8));
    EXPECT_EQ(CreateConvex(in), nullptr);
}

TEST_F(CookedFormat, AMeshOfOneKindIsNotReadAsTheOther) {
    BoundedReadStream convexAsTriangles(convexBytes), trianglesAsConvex(triangleBytes);
    EXPECT_EQ(CreateTriangles(convexAsTriangles), nullptr);
    EXPECT_EQ(CreateConvex(trianglesAsConvex), nullptr);
}

TEST_F(CookedFormat, AnotherVersionIsRefused) {
    std::vector<NxU8> bytes = convexBytes;
    NxU32 header[5];
    std::memcpy(header, bytes.data(), sizeof header);
    header[1] += 1;
    const NxU32 check = Fnv1a(header, sizeof header);
    std::memcpy(bytes.data(), header, sizeof header);
    std::memcpy(bytes.data() + sizeof header, &check, sizeof check);
    BoundedReadStream in(bytes);
    EXPECT_EQ(CreateConvex(in), nullptr);
}

TEST_F(CookedFormat, ACookedMeshThroughAFileIsTheSameMesh) {
    const std::string path =
        (std::filesystem::temp_directory_path() / ("cooked_" + std::to_string(::getpid()) + ".bin")).string();
    {
        UserStream out(path.c_str(), false);
        ASSERT_TRUE(NxCookConvexMesh(HullDesc(PyramidPoints(X, Y, Z)), out));
    }
    NxConvexMesh* fromFile;
    {
        UserStream in(path.c_str(), true);
        fromFile = CreateConvex(in);
    }
    std::filesystem::remove(path);
    MemoryReadBuffer memory(convexBytes.data(), NxU32(convexBytes.size()));
    NxConvexMesh* fromMemory = CreateConvex(memory);
    ASSERT_NE(fromFile, nullptr);
    ASSERT_NE(fromMemory, nullptr);
    EXPECT_EQ(Saved(*fromFile).vertices, Saved(*fromMemory).vertices);
    EXPECT_EQ(Saved(*fromFile).triangles, Saved(*fromMemory).triangles);
}

}  // namespace
