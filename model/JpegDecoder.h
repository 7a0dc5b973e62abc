// Decoding of JPEG files into pixel buffers with libjpeg (API version 62) and
// its standard error manager. No OpenGL here: JpegTexture.h uploads the result.
#pragma once

#include <cstdio>  // jpeglib.h needs FILE declared first
#include <string>

#include <jpeglib.h>

#include "model/Textures.h"

// Reads the JPEG file `fileName` into a new, unregistered TEX (empty name, id
// 0) owned by the caller. With `flipRows` the first buffer row is the image's
// bottom row (texture v = 0), otherwise its top row. Prints "Impossível
// carregar arquivo JPG: <name>" and returns null when the file cannot be
// opened. A file libjpeg cannot decode ends the process with status 1 after
// libjpeg's message on standard error; its warnings (a truncated file) are
// printed and decoding goes on.
TEX* LoadJPEG(std::string fileName, bool flipRows);

// The decoding step of LoadJPEG: reads the header and every scanline from
// `cinfo`, whose source is attached, into `image` (components, width, height,
// pixels), and finishes the decompression.
void DecodeJPEG(jpeg_decompress_struct* cinfo, TEX* image, bool flipRows);
