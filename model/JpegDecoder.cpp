#include "model/JpegDecoder.h"

#include <iostream>
#include <memory>

TEX* LoadJPEG(std::string fileName, bool flipRows) {
    std::FILE* file = std::fopen(fileName.c_str(), "rb");
    if (file == nullptr) {
        std::cout << "Imposs\xEDvel carregar arquivo JPG: " << fileName << "\n";
        return nullptr;
    }
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_decompress(&cinfo);
    jpeg_stdio_src(&cinfo, file);

    TEX* image = new TEX;
    DecodeJPEG(&cinfo, image, flipRows);

    jpeg_destroy_decompress(&cinfo);
    std::fclose(file);
    return image;
}

void DecodeJPEG(jpeg_decompress_struct* cinfo, TEX* image, bool flipRows) {
    jpeg_read_header(cinfo, TRUE);
    jpeg_start_decompress(cinfo);
    image->components = cinfo->num_components;
    image->width = static_cast<int>(cinfo->image_width);
    image->height = static_cast<int>(cinfo->image_height);

    // The decoder writes output_components bytes per pixel, which is what the
    // default colour conversions give for num_components (grey 1, colour 3).
    const std::size_t stride = static_cast<std::size_t>(cinfo->output_width) * cinfo->output_components;
    const std::size_t rows = cinfo->output_height;
    image->pixels.reset(new unsigned char[stride * rows]);
    std::unique_ptr<JSAMPROW[]> rowTable(new JSAMPROW[rows]);
    for (std::size_t s = 0; s < rows; ++s) {
        rowTable[s] = image->pixels.get() + (flipRows ? rows - 1 - s : s) * stride;
    }
    JDIMENSION read = 0;
    while (cinfo->output_scanline < cinfo->output_height) {
        read += jpeg_read_scanlines(cinfo, rowTable.get() + read, cinfo->output_height - read);
    }
    rowTable.reset();
    jpeg_finish_decompress(cinfo);
}
