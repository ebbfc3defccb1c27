/*
 * Asks the current OpenGL context, its X display and the glext tables for their details and prints
 * them to stdout as labelled lines. The printers keep no state between calls and do not depend on
 * one another, so their order matters only for the layout of the report. The GL queries need a
 * context to be current when they run.
 */
#include "tools/glreport/ContextDetails.h"

#include <GL/gl.h>
#include <GL/glx.h>

#include <cstdio>

#include "glext/internal/EntryPointTable.h"
#include "texture/TextureProfile.h"

namespace {

// value starts at 0 because glGetIntegerv leaves it untouched when it raises an error. Pass only
// names that answer with one number: a name such as GL_VIEWPORT would write four.
int integerOf(GLenum name) {
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

// A name longer than 56 characters is not cut; it pushes its own count to the right.
void printGroups(const char* heading, const glext::EntryPointGroup* groups, std::size_t count) {
    std::printf("%s\n", heading);
    for (std::size_t i = 0; i < count; ++i) {
        std::printf("  %-56s %2zu of %zu\n", groups[i].name, glext::loadedEntryPoints(groups[i]),
                    groups[i].count);
    }
}

} // namespace

void printBufferBits() {
    std::printf("Colour bits: red %d, green %d, blue %d, alpha %d\n", integerOf(GL_RED_BITS),
                integerOf(GL_GREEN_BITS), integerOf(GL_BLUE_BITS), integerOf(GL_ALPHA_BITS));
    std::printf("Depth bits: %d\nStencil bits: %d\n", integerOf(GL_DEPTH_BITS),
                integerOf(GL_STENCIL_BITS));
    std::printf("Double buffered: %s\n", integerOf(GL_DOUBLEBUFFER) ? "yes" : "no");
}

void printGlxDetails() {
    Display* display = glXGetCurrentDisplay();
    int major = 0;
    int minor = 0;
    // The null test has to come first, as glXQueryVersion works on the display it is given.
    if (display == nullptr || !glXQueryVersion(display, &major, &minor)) {
        std::printf("GLX version: (unknown)\n");
        return;
    }
    std::printf("GLX version: %d.%d\n", major, minor);
    // The string belongs to GLX and must not be freed. It may be null, which printf's %s does not
    // accept.
    const char* extensions = glXQueryExtensionsString(display, DefaultScreen(display));
    std::printf("GLX extensions: %s\n", extensions != nullptr ? extensions : "(unknown)");
}

void printEntryPointGroups() {
    std::size_t count = 0;
    // The three fetches share count and each overwrites it, so a table has to be printed before
    // the next one is fetched.
    const glext::EntryPointGroup* groups = glext::glEntryPointGroups(&count);
    printGroups("GL entry points found:", groups, count);
    groups = glext::wglEntryPointRows(&count);
    printGroups("WGL entry points found:", groups, count);
    groups = glext::glxEntryPointRows(&count);
    printGroups("GLX entry points found:", groups, count);
}

void printTextureLibrary() {
    const TextureProfile profile = currentTextureProfile();
    if (!profile.context) {
        std::printf("Texture library: (no context)\n");
        return;
    }
    // Only the grey-image line depends on the context here; the formats and mipmap calls are fixed
    // words, to be changed by hand along with the texture library.
    if (profile.core) {
        std::printf("Texture library: core profile\n"
                    "  internal formats: GL_R8, GL_RGB8, GL_RGBA8\n"
                    "  grey images: %s\n"
                    "  mipmaps: glGenerateMipmap, level 0 sized as GLU sizes it\n",
                    profile.greyAsAlpha ? "GL_R8 swizzled to (0, 0, 0, R), sampled as alpha"
                                        : "GL_R8 without a swizzle, sampled from red");
    } else {
        std::printf("Texture library: compatibility profile\n"
                    "  internal formats: component counts 3 and 4, GL_ALPHA\n"
                    "  grey images: GL_ALPHA\n"
                    "  mipmaps: gluBuild1DMipmaps, gluBuild2DMipmaps, GL_GENERATE_MIPMAP\n");
    }
    std::printf("  S3TC compressed images: %s\n", profile.s3tc ? "yes" : "no");
}
