#include "model/JpegTexture.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "model/JpegDecoder.h"

const std::string gCubeFaceSuffixes[6] = {"posx", "negx", "posy", "negy", "posz", "negz"};
const unsigned int gCubeFaceTargets[6] = {GL_TEXTURE_CUBE_MAP_POSITIVE_X, GL_TEXTURE_CUBE_MAP_NEGATIVE_X,
                                          GL_TEXTURE_CUBE_MAP_POSITIVE_Y, GL_TEXTURE_CUBE_MAP_NEGATIVE_Y,
                                          GL_TEXTURE_CUBE_MAP_POSITIVE_Z, GL_TEXTURE_CUBE_MAP_NEGATIVE_Z};

namespace {

constexpr std::size_t kFaceNameSize = 100;  // bytes of a cube face's file name, terminator included

// Uploads a decoded image to `target` as an RGB texture image.
void Upload(GLenum target, const TEX& image, bool mipmaps) {
    const GLenum format = image.components == 1 ? GL_LUMINANCE : GL_RGB;
    if (mipmaps) {
        gluBuild2DMipmaps(target, GL_RGB, image.width, image.height, format, GL_UNSIGNED_BYTE, image.pixels.get());
    } else {
        glTexImage2D(target, 0, GL_RGB, image.width, image.height, 0, format, GL_UNSIGNED_BYTE, image.pixels.get());
    }
}

// The longest side the driver takes for `query` (GL_MAX_TEXTURE_SIZE or
// GL_MAX_CUBE_MAP_TEXTURE_SIZE); 0, leaving only the decoder's pixel budget,
// when there is no context to ask.
int MaxSide(GLenum query) {
    GLint side = 0;
    glGetIntegerv(query, &side);
    return side > 0 ? side : 0;
}

void SetFilters(GLenum target, bool mipmaps) {
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

}  // namespace

TEX* CarregaTextura(std::string fileName, bool mipmaps) {
    std::cout << "CarregaTextura: tentando ler '" << fileName << "'\n";
    if (fileName.empty()) return nullptr;
    const int registered = FindTexture(fileName);
    if (registered != -1) return gTextures[registered];

    TEX* image = LoadJPEG(fileName, true, MaxSide(GL_MAX_TEXTURE_SIZE));
    if (image == nullptr) {
        std::cout << "Textura n\xE3o pode ser carregada\n" << std::flush;
        std::getchar();
        std::exit(1);
    }
    image->name = fileName;
    glGenTextures(1, &image->id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glBindTexture(GL_TEXTURE_2D, image->id);
    Upload(GL_TEXTURE_2D, *image, mipmaps);
    SetFilters(GL_TEXTURE_2D, mipmaps);
    image->pixels.reset();
    gTextures.push_back(image);
    return image;
}

TEX* LoadCubeMap(const char* baseName, bool mipmaps) {
    if (baseName == nullptr) return nullptr;
    // The longest suffix is four characters: base + "_posx.jpg" must fit.
    if (std::strlen(baseName) + std::strlen("_posx.jpg") >= kFaceNameSize) {
        std::cout << "LoadCubeMap: nome base longo demais (m\xE1ximo " << kFaceNameSize - 10
                  << " caracteres): " << baseName << "\n";
        return nullptr;
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const int registered = FindTexture(baseName);
    if (registered != -1) return gTextures[registered];

    TEX* cubeMap = nullptr;
    for (int face = 0; face < 6; ++face) {
        char arquivo[kFaceNameSize];
        std::snprintf(arquivo, sizeof arquivo, "%s_%s.jpg", baseName, gCubeFaceSuffixes[face].c_str());
        TEX* image = LoadJPEG(arquivo, false, MaxSide(GL_MAX_CUBE_MAP_TEXTURE_SIZE));
        if (image == nullptr) {
            std::cout << std::flush;
            std::exit(1);
        }
        if (face == 0) {
            cubeMap = image;
            glGenTextures(1, &cubeMap->id);
            glBindTexture(GL_TEXTURE_CUBE_MAP, cubeMap->id);
            cubeMap->name = arquivo;
        }
        Upload(gCubeFaceTargets[face], *image, mipmaps);
        image->pixels.reset();
        if (face == 0)
            gTextures.push_back(cubeMap);
        else
            delete image;
    }
    SetFilters(GL_TEXTURE_CUBE_MAP, mipmaps);
    return cubeMap;
}
