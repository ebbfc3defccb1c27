#pragma once
// Computed textures: a normalization cube map, and normal maps made from height maps or read
// from files, whose mip levels are averaged and renormalised as normals rather than filtered
// as colours. The makers return a texture object left bound to its target, or 0.

#include <cstdint>

class Texture;
class Vector3;

// Cube map whose texel in every direction holds that unit direction packed into R, G, B
// (v * 127 + 128); faces of size x size texels. 0, before any GL call, when size is below 1.
uint32_t createNormalizationCubeMap(int size, bool mipmap);

// The unit direction through the centre of texel (x, y) of face 0..5 (+X, -X, +Y, -Y, +Z, -Z);
// for another face number the vector already in direction is only normalised.
void getCubeMapDirection(int face, int size, int x, int y, Vector3& direction);

// Normal map (4 components, alpha 255) of a width x height grey height map, one byte per texel
// in rows; the neighbours to the right and below wrap around. Owned by the caller; null when
// it cannot be made.
Texture* heightToNormalMap(const uint8_t* heights, int width, int height, float scale);
// The same with the height byte in alpha.
Texture* heightToNormalMapWithHeight(const uint8_t* heights, int width, int height, float scale);

// Averages each 2 x 2 block of a 4-component normal map into one renormalised normal, with
// 255 times the length of the average in alpha. The source stays the caller's; null for a
// source that is not an uncompressed 4-component image or a size that cannot be made.
Texture* reduceNormalMap(const Texture* source, int newWidth, int newHeight);

// Specifies the image as level 0 (GL_RGBA8) of the bound target and, with mipmap, every smaller
// level down to 1 x 1, each reduced from the one before. The image stays the caller's.
void uploadNormalMapChain(uint32_t target, bool mipmap, const Texture* image);

// 2D normal-map textures from image files: one that already holds a normal map, one whose
// grey levels (the mean of R, G and B) are heights, and the same with the height in alpha.
uint32_t createNormalMapTexture(bool mipmap, const char* path);
uint32_t createNormalMapFromHeightMap(bool mipmap, const char* path, float scale);
uint32_t createNormalHeightMapFromHeightMap(bool mipmap, const char* path, float scale);
