#include "model/JpegDecoder.h"

#include <cstdlib>
#include <iostream>

namespace {

// Messages of the decoder's own refusals, reported through libjpeg's error
// manager as an add-on message table (codes kFirstMessage onwards).
enum : int { kFirstMessage = 1000, kTooLarge = kFirstMessage, kUnsupportedComponents };
const char* const kMessages[] = {
    "Image of %d x %d pixels is larger than this decoder accepts (%d pixels per side, %d pixels in all)",
    "Image of %d components cannot be decoded as grey or RGB",
    nullptr,
};

[[noreturn]] void Refuse(jpeg_decompress_struct* cinfo, int code) {
    cinfo->err->addon_message_table = kMessages;
    cinfo->err->first_addon_message = kFirstMessage;
    cinfo->err->last_addon_message = kUnsupportedComponents;
    cinfo->err->msg_code = code;
    cinfo->err->error_exit(reinterpret_cast<j_common_ptr>(cinfo));
    std::abort();  // error_exit must not return
}

}  // namespace

TEX* LoadJPEG(std::string fileName, bool flipRows, int maxSide) {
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
    DecodeJPEG(&cinfo, image, flipRows, maxSide);

    jpeg_destroy_decompress(&cinfo);
    std::fclose(file);
    return image;
}

void DecodeJPEG(jpeg_decompress_struct* cinfo, TEX* image, bool flipRows, int maxSide) {
    jpeg_read_header(cinfo, TRUE);

    const unsigned long width = cinfo->image_width, height = cinfo->image_height;
    const unsigned long sideCap = maxSide > 0 ? static_cast<unsigned long>(maxSide) : JPEG_MAX_DIMENSION;
    if (width > sideCap || height > sideCap || width * height > kMaxJpegPixels) {
        cinfo->err->msg_parm.i[0] = static_cast<int>(width);
        cinfo->err->msg_parm.i[1] = static_cast<int>(height);
        cinfo->err->msg_parm.i[2] = static_cast<int>(sideCap);
        cinfo->err->msg_parm.i[3] = static_cast<int>(kMaxJpegPixels);
        Refuse(cinfo, kTooLarge);
    }
    // Grey stays grey; everything else is asked for as RGB, which libjpeg
    // gives from YCbCr and RGB and refuses (as an unsupported conversion) for
    // what it cannot convert. The buffer then holds 1 or 3 bytes per pixel.
    cinfo->out_color_space = cinfo->jpeg_color_space == JCS_GRAYSCALE ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_start_decompress(cinfo);
    if (cinfo->output_components != 1 && cinfo->output_components != 3) {
        cinfo->err->msg_parm.i[0] = cinfo->output_components;
        Refuse(cinfo, kUnsupportedComponents);
    }
    image->components = cinfo->output_components;
    image->width = static_cast<int>(cinfo->output_width);
    image->height = static_cast<int>(cinfo->output_height);

    const std::size_t stride = static_cast<std::size_t>(cinfo->output_width) * cinfo->output_components;
    const std::size_t rows = cinfo->output_height;
    image->pixels.reset(new unsigned char[stride * rows]);
    while (cinfo->output_scanline < cinfo->output_height) {
        const std::size_t s = cinfo->output_scanline;
        JSAMPROW row = image->pixels.get() + (flipRows ? rows - 1 - s : s) * stride;
        jpeg_read_scanlines(cinfo, &row, 1);
    }
    jpeg_finish_decompress(cinfo);
}
