#pragma once
// OpenGL texture objects made from image files: the image is chosen by the path's extension,
// found on disk or in the registered file sources, uploaded, and configured.
//
// Threads: loadTextureImage is safe from any number of threads at once (it makes no GL call);
// every other function here calls GL and belongs on the thread whose context is current. To
// decode many files on worker threads, see texture/TextureBatch.h.

#include <cstdint>

class Texture;

// A new image (owned by the caller) from the file, through the loader registered for the text
// after the path's last dot; null with a message on stderr when the file is missing, empty or
// not decoded (none for a path without a usable extension).
Texture* loadTextureImage(const char* path);
// Loads the image and uploads it into the bound target, with the minification filter for a
// plain or mipmapped texture; false when no image could be loaded or uploaded.
bool loadIntoTarget(uint32_t target, bool mipmap, const char* path);

// The kinds of texture made from one image file (createTexture2D, createTexture1D,
// createTextureRect); the batch loader (texture/TextureBatch.h) makes them too.
enum class FlatTextureKind { texture2D, texture1D, rectangle };

// The makers: a new texture object of their kind, left bound, or 0 when the image could not be
// had (no texture object is left behind then).
uint32_t createTexture2D(bool mipmap, const char* path);
uint32_t createTexture1D(bool mipmap, const char* path);
uint32_t createTextureRect(const char* path);
// Six files, the faces +X, -X, +Y, -Y, +Z, -Z; 0 at the first face that does not load.
uint32_t createCubeMap(bool mipmap, const char* const paths[6]);
// The faces a DDS cube-map file holds (whatever its extension); the missing ones stay empty.
uint32_t createCubeMapFromDds(bool mipmap, const char* path);
