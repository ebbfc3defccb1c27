#pragma once
// Sets GL_UNPACK_ALIGNMENT to 1 for the life of the object and restores the caller's value.
// Image rows are packed without padding: GL and GLU must not read past them whatever
// alignment the caller left.

#include <GL/gl.h>

class TightUnpackAlignment {
public:
    TightUnpackAlignment() {
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &saved);
        if (saved != 1) glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    }
    ~TightUnpackAlignment() {
        if (saved != 1) glPixelStorei(GL_UNPACK_ALIGNMENT, saved);
    }
    TightUnpackAlignment(const TightUnpackAlignment&) = delete;
    TightUnpackAlignment& operator=(const TightUnpackAlignment&) = delete;

private:
    GLint saved = 1;
};
