// The JPEG decoder: the input is a JPEG file, decoded from memory as a
// texture would be on a driver whose largest texture is 1024 pixels a side
// (so that an image within the limits costs at most a few milliseconds),
// with an error manager that returns here instead of ending the process and
// keeps libjpeg's warnings quiet.
#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

#include "FuzzSupport.h"
#include "model/JpegDecoder.h"

namespace {

constexpr int kMaxSide = 1024;

struct ReturningErrors {
    jpeg_error_mgr manager;  // first member: libjpeg's pointer is to it
    std::jmp_buf jump;
};

void ReturnHere(j_common_ptr cinfo) { std::longjmp(reinterpret_cast<ReturningErrors*>(cinfo->err)->jump, 1); }
void Quiet(j_common_ptr) {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ReturningErrors errors;
    jpeg_decompress_struct cinfo;
    cinfo.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = ReturnHere;
    errors.manager.output_message = Quiet;
    jpeg_create_decompress(&cinfo);
    TEX* image = new TEX;
    if (setjmp(errors.jump) == 0) {
        jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));  // refuses an empty input
        DecodeJPEG(&cinfo, image, size % 2 == 0, kMaxSide);
        // The buffer holds every row the record announces.
        const std::size_t bytes = std::size_t(image->width) * image->height * image->components;
        if (bytes > 0) {
            volatile unsigned char last = image->pixels[bytes - 1];
            (void)last;
        }
    }
    delete image;
    jpeg_destroy_decompress(&cinfo);
    return 0;
}
