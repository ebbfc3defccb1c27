#pragma once
// Renders one untextured lab frame in the GL test window and reads it back: colour, stencil
// and depth of every pixel, and the matrices it was drawn with.

#include <memory>
#include <string>
#include <vector>

#include <GL/glu.h>

#include "glext/GlExtensions.h"
#include "lab/LabFrame.h"
#include "lab/LabScene.h"
#include "lab/OrbitCamera.h"
#include "shadow/ShadowGlSupport.h"

namespace labtest {

constexpr int kSize = 500;

struct RenderedFrame {
    std::vector<unsigned char> rgba, stencil;
    std::vector<float> depth;
    GLdouble model[16], projection[16];
    GLint viewport[4];
    lab::FrameResult result;
};

// Casters by name ("torus" or OBJ paths), as the program places them.
inline std::vector<lab::PreparedCaster> prepared(const std::vector<std::string>& names) {
    std::vector<lab::PreparedCaster> casters;
    std::string error;
    if (!lab::prepareCasters(names, casters, error)) casters.clear();
    return casters;
}

inline void readBack(RenderedFrame& frame) {
    glFinish();
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    frame.rgba.resize(kSize * kSize * 4);
    frame.stencil.resize(kSize * kSize);
    frame.depth.resize(kSize * kSize);
    glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, frame.rgba.data());
    glReadPixels(0, 0, kSize, kSize, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, frame.stencil.data());
    glReadPixels(0, 0, kSize, kSize, GL_DEPTH_COMPONENT, GL_FLOAT, frame.depth.data());
    glGetDoublev(GL_MODELVIEW_MATRIX, frame.model);
    glGetDoublev(GL_PROJECTION_MATRIX, frame.projection);
    glGetIntegerv(GL_VIEWPORT, frame.viewport);
}

// One frame of scene from eye with light, counted with settings.
inline RenderedFrame renderLabFrame(const lab::LabScene& scene, const shadow::ShadowCounter& counter,
                                    const Vector3& eye, const Vector4& light,
                                    const shadow::ShadowSettings& settings, float farPlane = 0) {
    lab::initLabGlState();
    lab::applyLabProjection(kSize, kSize, farPlane);
    lab::OrbitCamera(eye).applyView();
    lab::LabView view;
    view.settings = settings;
    RenderedFrame frame;
    frame.result = lab::drawLabFrame(scene, light, view, counter);
    readBack(frame);
    return frame;
}

inline bool isGrey(const unsigned char* rgba) {
    for (int i = 0; i < 3; ++i) {
        if (rgba[i] < 127 || rgba[i] > 129) return false;
    }
    return true;
}

inline bool isWhite(const unsigned char* rgba) { return rgba[0] == 255 && rgba[1] == 255 && rgba[2] == 255; }

} // namespace labtest
