#pragma once
// How the texture library specifies textures in the current GL context.
//
// A compatibility context (the GLUT default, and the demo's and the lab's) gets the classic
// calls: the component count as internal format (GL_ALPHA for grey images), mipmap chains from
// gluBuild1DMipmaps and gluBuild2DMipmaps, GL_GENERATE_MIPMAP for DDS files without a chain,
// GL_CLAMP for rectangle textures and glEnable(GL_TEXTURE_CUBE_MAP) after the cube makers.
//
// A core-profile context (OpenGL 3.2 and later, or any forward-compatible context) has none of
// those, and gets instead: the sized formats GL_R8, GL_RGB8 and GL_RGBA8; grey images as GL_R8
// with the swizzle (0, 0, 0, R), so that a shader samples them as the alpha textures they are
// elsewhere (a 3.2 context without GL_ARB_texture_swizzle or GL_EXT_texture_swizzle gets no
// swizzle: the grey value is read from red, as (R, 0, 0, 1)); chains from glGenerateMipmap,
// from a level 0 scaled to the size GLU would give it (each side at its nearest power of two,
// halved until it fits), so both kinds of context get levels of the same sizes; GL_CLAMP_TO_EDGE
// for rectangle textures; no fixed-function enable. Compressed (S3TC) images need the OpenGL 1.3
// entry point and GL_EXT_texture_compression_s3tc.
//
// In either context a maker returns 0 and keeps no texture object when GL would refuse the
// image (too large, a cube face that is not square, a format the context lacks): it asks GL
// beforehand through the proxy targets and reads the result back afterwards, and never calls
// glGetError, so errors pending before the call stay pending and none is added by a refusal.

struct TextureProfile {
    bool context = false;     // a GL context is current
    bool core = false;        // it lacks the compatibility features
    bool greyAsAlpha = false; // grey images sample as (0, 0, 0, grey)
    bool s3tc = false;        // S3TC-compressed images (DDS files) can be specified
};

// The current context's profile as the texture library sees it; all false without a context.
TextureProfile currentTextureProfile();
