#pragma once
// The one maker of 2D, 1D and rectangle textures, from an image already decoded: what
// createTexture2D, createTexture1D and createTextureRect and the batch loader share.

#include <cstdint>

#include "texture/TextureObjects.h"
#include "texture/internal/TextureImageDecoding.h"

// Makes the texture object as the single-file maker of that kind does, printing the
// decoding's message on stderr where that maker prints it; 0 when there is no image or it
// cannot be uploaded (no texture object is left behind then). GL thread only.
uint32_t createFlatTexture(FlatTextureKind kind, bool mipmap, TextureImageDecoding decoding);
