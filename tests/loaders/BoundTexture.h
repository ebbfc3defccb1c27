#pragma once
// One texture object bound to its target for one test, deleted afterwards.

#include <GL/gl.h>

class BoundTexture {
public:
    explicit BoundTexture(GLenum target) : target_(target) {
        glGenTextures(1, &name_);
        glBindTexture(target_, name_);
    }
    ~BoundTexture() {
        glBindTexture(target_, 0);
        glDeleteTextures(1, &name_);
    }
    BoundTexture(const BoundTexture&) = delete;
    BoundTexture& operator=(const BoundTexture&) = delete;

private:
    GLenum target_;
    GLuint name_ = 0;
};
