// Writes the generated seeds of the fuzz targets (JPEG files and cooked
// streams) into fuzz/corpus: `fuzz_seeds <corpus folder>`. The OBJ and MTL
// seeds are small hand-written files committed beside them.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "cooking/Stream.h"
#include "engine/NxCooking.h"
#include "engine/NxPhysics.h"

namespace {

std::filesystem::path gCorpus;

void Write(const std::string& target, const std::string& name, const void* data, std::size_t size) {
    const std::filesystem::path folder = gCorpus / target;
    std::filesystem::create_directories(folder);
    std::FILE* file = std::fopen((folder / name).c_str(), "wb");
    std::fwrite(data, 1, size, file);
    std::fclose(file);
}

// A width x height image of `components` (1 grey, 3 RGB, 4 CMYK) with a
// gradient, compressed with the given options into corpus/jpeg/<name>.
void Jpeg(const std::string& name, int width, int height, int components, bool progressive, int subsampling,
          int restartRows, int quality) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char* bytes = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &bytes, &size);
    cinfo.image_width = JDIMENSION(width);
    cinfo.image_height = JDIMENSION(height);
    cinfo.input_components = components;
    cinfo.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 3 ? JCS_RGB : JCS_CMYK;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    if (progressive) jpeg_simple_progression(&cinfo);
    cinfo.comp_info[0].h_samp_factor = subsampling;
    cinfo.comp_info[0].v_samp_factor = subsampling;
    cinfo.restart_in_rows = restartRows;
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<unsigned char> row(std::size_t(width) * components);
    while (cinfo.next_scanline < cinfo.image_height) {
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < components; ++c)
                row[std::size_t(x) * components + c] =
                    static_cast<unsigned char>(x * 16 + cinfo.next_scanline * 8 + c * 64);
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    Write("jpeg", name, bytes, size);
    jpeg_destroy_compress(&cinfo);
    std::free(bytes);
}

const NxVec3 kCube[8] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                         {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
const NxU32 kCubeTriangles[36] = {0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7, 0, 1, 5, 0, 5, 4,
                                  2, 3, 7, 2, 7, 6, 1, 2, 6, 1, 6, 5, 0, 4, 7, 0, 7, 3};

void CookedSeeds() {
    NxInitCooking();
    NxConvexMeshDesc hull;
    hull.numVertices = 8;
    hull.pointStrideBytes = sizeof(NxVec3);
    hull.points = kCube;
    hull.flags = NX_CF_COMPUTE_CONVEX;
    MemoryWriteBuffer convex;
    if (NxCookConvexMesh(hull, convex)) Write("cooked_raw", "convex_cube.bin", convex.data, convex.currentSize);
    NxTriangleMeshDesc surface;
    surface.numVertices = 8;
    surface.numTriangles = 12;
    surface.pointStrideBytes = sizeof(NxVec3);
    surface.triangleStrideBytes = 3 * sizeof(NxU32);
    surface.points = kCube;
    surface.triangles = kCubeTriangles;
    MemoryWriteBuffer triangles;
    if (NxCookTriangleMesh(surface, triangles))
        Write("cooked_raw", "triangle_cube.bin", triangles.data, triangles.currentSize);
    NxCloseCooking();

    // The structured target's input: flags, counts (two bytes each), grid
    // coordinates (one byte each, (b - 128) / 32), indices, margin.
    for (bool isConvex : {true, false}) {
        std::vector<unsigned char> input = {static_cast<unsigned char>(isConvex ? 1 : 0), 8, 0, 12, 0};
        if (isConvex) input.insert(input.end(), {8, 0});
        for (const NxVec3& p : kCube)
            for (int k = 0; k < 3; ++k) input.push_back(static_cast<unsigned char>(128 + 32 * p[k]));
        for (NxU32 index : kCubeTriangles) input.push_back(static_cast<unsigned char>(index));
        input.push_back(10);  // margin 0.01 m
        if (isConvex)
            for (const NxVec3& p : kCube)
                for (int k = 0; k < 3; ++k) input.push_back(static_cast<unsigned char>(128 + 31 * p[k]));
        Write("cooked_structured", isConvex ? "convex_cube.bin" : "triangle_cube.bin", input.data(), input.size());
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds <corpus folder>\n");
        return 2;
    }
    gCorpus = argv[1];
    Jpeg("grey.jpg", 8, 8, 1, false, 1, 0, 90);
    Jpeg("rgb.jpg", 16, 8, 3, false, 1, 0, 90);
    Jpeg("rgb_420.jpg", 16, 16, 3, false, 2, 0, 75);
    Jpeg("rgb_progressive.jpg", 16, 16, 3, true, 2, 0, 75);
    Jpeg("rgb_restarts.jpg", 24, 24, 3, false, 1, 1, 50);
    Jpeg("cmyk.jpg", 8, 8, 4, false, 1, 0, 90);
    CookedSeeds();
    return 0;
}
