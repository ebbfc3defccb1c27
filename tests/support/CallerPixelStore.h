#pragma once
// Pixel-store states a caller may leave behind when it calls the kit, set on GL's pack or
// unpack side, and the check that the kit gave them back. Every row moves where GL would read
// or write a pixel; the last adds all of them at once.

#include <ostream>
#include <string>
#include <vector>

#include <GL/gl.h>
#include <GL/glext.h>

#include "glext/GlExtensions.h"

namespace testsupport {

enum class PixelSide { pack, unpack };

struct CallerPixelState {
    const char* name;
    GLint rowLength = 0;
    GLint skipRows = 0;
    GLint skipPixels = 0;
    GLint alignment = 4;
    GLint imageHeight = 0;
    GLint skipImages = 0;
    GLint swapBytes = GL_FALSE;
    GLint lsbFirst = GL_FALSE;
    bool bufferBound = false; // a pixel buffer object of 64 KiB of 0xAB bytes
};

inline void PrintTo(const CallerPixelState& state, std::ostream* out) { *out << state.name; }

inline std::vector<CallerPixelState> callerPixelStates() {
    std::vector<CallerPixelState> states(8);
    states[0].name = "RowLength128";
    states[0].rowLength = 128;
    states[1].name = "SkipRows32";
    states[1].skipRows = 32;
    states[2].name = "SkipPixels3";
    states[2].skipPixels = 3;
    states[3].name = "Alignment8";
    states[3].alignment = 8;
    states[4].name = "ImageHeight64SkipImages2";
    states[4].imageHeight = 64;
    states[4].skipImages = 2;
    states[5].name = "SwapBytesLsbFirst";
    states[5].swapBytes = GL_TRUE;
    states[5].lsbFirst = GL_TRUE;
    states[6].name = "PixelBufferBound";
    states[6].bufferBound = true;
    CallerPixelState& all = states[7];
    all = CallerPixelState{"AllAtOnce", 128, 32, 3, 8, 64, 2, GL_TRUE, GL_TRUE, true};
    return states;
}

// Sets the state on one side for the life of the object, then GL's initial state again.
class CallerPixelStore {
public:
    CallerPixelStore(PixelSide side, const CallerPixelState& state) : side(side), state(state) {
        apply(state);
        if (!state.bufferBound) return;
        loadGlEntryPoints();
        if (glGenBuffersARB == nullptr) return;
        glGenBuffersARB(1, &buffer);
        glBindBufferARB(target(), buffer);
        const std::vector<GLubyte> garbage(64 * 1024, 0xAB);
        glBufferDataARB(target(), GLsizeiptrARB(garbage.size()), garbage.data(), GL_STATIC_DRAW);
    }
    ~CallerPixelStore() {
        apply(CallerPixelState{"initial"});
        if (buffer == 0) return;
        glBindBufferARB(target(), 0);
        glDeleteBuffersARB(1, &buffer);
    }
    CallerPixelStore(const CallerPixelStore&) = delete;
    CallerPixelStore& operator=(const CallerPixelStore&) = delete;

    // True when the state could be set (a pixel buffer object needs the extension).
    bool isSet() const { return !state.bufferBound || buffer != 0; }

    // Where GL's state now differs from the caller's, one "name: now (caller's)" per line;
    // empty when it is all back. unpackAlignmentOne: the call is specified to leave unpack
    // alignment 1.
    std::string differences(bool unpackAlignmentOne = false) const {
        CallerPixelState expected = state;
        if (unpackAlignmentOne && side == PixelSide::unpack) expected.alignment = 1;
        std::string text;
        compareParameter(text, "row length", names().rowLength, expected.rowLength);
        compareParameter(text, "skip rows", names().skipRows, expected.skipRows);
        compareParameter(text, "skip pixels", names().skipPixels, expected.skipPixels);
        compareParameter(text, "alignment", names().alignment, expected.alignment);
        compareParameter(text, "image height", names().imageHeight, expected.imageHeight);
        compareParameter(text, "skip images", names().skipImages, expected.skipImages);
        compareParameter(text, "swap bytes", names().swapBytes, expected.swapBytes);
        compareParameter(text, "LSB first", names().lsbFirst, expected.lsbFirst);
        compareValue(text, "buffer binding", binding(), GLint(buffer));
        return text;
    }

private:
    struct Names {
        GLenum rowLength, skipRows, skipPixels, alignment, imageHeight, skipImages, swapBytes,
            lsbFirst;
    };
    const Names& names() const {
        static const Names pack{GL_PACK_ROW_LENGTH,   GL_PACK_SKIP_ROWS,   GL_PACK_SKIP_PIXELS,
                                GL_PACK_ALIGNMENT,    GL_PACK_IMAGE_HEIGHT, GL_PACK_SKIP_IMAGES,
                                GL_PACK_SWAP_BYTES,   GL_PACK_LSB_FIRST};
        static const Names unpack{GL_UNPACK_ROW_LENGTH, GL_UNPACK_SKIP_ROWS,
                                  GL_UNPACK_SKIP_PIXELS, GL_UNPACK_ALIGNMENT,
                                  GL_UNPACK_IMAGE_HEIGHT, GL_UNPACK_SKIP_IMAGES,
                                  GL_UNPACK_SWAP_BYTES, GL_UNPACK_LSB_FIRST};
        return side == PixelSide::pack ? pack : unpack;
    }
    GLenum target() const {
        return side == PixelSide::pack ? GL_PIXEL_PACK_BUFFER : GL_PIXEL_UNPACK_BUFFER;
    }
    GLint binding() const {
        GLint value = -1;
        glGetIntegerv(side == PixelSide::pack ? GL_PIXEL_PACK_BUFFER_BINDING
                                              : GL_PIXEL_UNPACK_BUFFER_BINDING,
                      &value);
        return value;
    }
    void apply(const CallerPixelState& wanted) const {
        glPixelStorei(names().rowLength, wanted.rowLength);
        glPixelStorei(names().skipRows, wanted.skipRows);
        glPixelStorei(names().skipPixels, wanted.skipPixels);
        glPixelStorei(names().alignment, wanted.alignment);
        glPixelStorei(names().imageHeight, wanted.imageHeight);
        glPixelStorei(names().skipImages, wanted.skipImages);
        glPixelStorei(names().swapBytes, wanted.swapBytes);
        glPixelStorei(names().lsbFirst, wanted.lsbFirst);
    }
    static void compareParameter(std::string& text, const char* what, GLenum name,
                                 GLint expected) {
        GLint value = -1;
        glGetIntegerv(name, &value);
        compareValue(text, what, value, expected);
    }
    static void compareValue(std::string& text, const char* what, GLint value, GLint expected) {
        if (value == expected) return;
        text += std::string(what) + ": " + std::to_string(value) + " (" +
                std::to_string(expected) + ")\n";
    }

    PixelSide side;
    CallerPixelState state;
    GLuint buffer = 0;
};

} // namespace testsupport
