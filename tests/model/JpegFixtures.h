// Tiny JPEG images made with libjpeg's compressor, for the decoding tests.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <jpeglib.h>

// Pixels of an image, rows top to bottom, `components` bytes per pixel.
struct RawImage {
    int width;
    int height;
    int components;  // 1 grey, 3 RGB
    std::vector<unsigned char> pixels;
};

// A width x height image whose row r (0 = top) is filled with rowColours[r].
inline RawImage StripedImage(int width, const std::vector<std::vector<unsigned char>>& rowColours) {
    RawImage image{width, static_cast<int>(rowColours.size()), static_cast<int>(rowColours[0].size()), {}};
    for (const auto& colour : rowColours)
        for (int x = 0; x < width; ++x) image.pixels.insert(image.pixels.end(), colour.begin(), colour.end());
    return image;
}

// Compresses `image` at quality 100 without chroma subsampling into `path`
// (making its folder),
// so that flat colours come back within a few steps.
inline void WriteJpeg(const std::string& path, const RawImage& image) {
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (!folder.empty()) std::filesystem::create_directories(folder);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, file);
    cinfo.image_width = static_cast<JDIMENSION>(image.width);
    cinfo.image_height = static_cast<JDIMENSION>(image.height);
    cinfo.input_components = image.components;
    cinfo.in_color_space = image.components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 100, TRUE);
    for (int c = 0; c < cinfo.num_components; ++c) {
        cinfo.comp_info[c].h_samp_factor = 1;
        cinfo.comp_info[c].v_samp_factor = 1;
    }
    jpeg_start_compress(&cinfo, TRUE);
    const std::size_t stride = static_cast<std::size_t>(image.width) * image.components;
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<unsigned char*>(image.pixels.data()) + cinfo.next_scanline * stride;
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::fclose(file);
}

// A small solid-colour RGB JPEG at `path`.
inline void WriteSolidJpeg(const std::string& path, unsigned char r, unsigned char g, unsigned char b, int width = 4,
                           int height = 4) {
    WriteJpeg(path, StripedImage(width, std::vector<std::vector<unsigned char>>(height, {r, g, b})));
}
