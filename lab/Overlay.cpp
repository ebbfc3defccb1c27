/*
 * Builds the lab's status text and paints it over a drawn frame. statusLines turns the view
 * settings and the frame's report into strings, keyLines supplies the help, and drawOverlay paints
 * whatever list of lines it is given. drawOverlay needs a current context; the text builders make
 * no GL calls.
 */
#include "lab/Overlay.h"

#include <cstdio>

#include <GL/glut.h>

#include "glext/GlExtensions.h"

namespace lab {

const char* techniqueName(shadow::Technique technique) {
    switch (technique) {
    case shadow::Technique::zPass: return "z-pass";
    case shadow::Technique::zFail: return "z-fail";
    case shadow::Technique::automatic: return "auto";
    }
    // Reached only by a value outside the cases above; with no default, a compiler can warn about
    // a technique added later.
    return "?";
}

const char* countingPathName(shadow::CountingPath path) {
    switch (path) {
    case shadow::CountingPath::twoSidedSeparate: return "two-sided, one pass (glStencilOpSeparate)";
    case shadow::CountingPath::twoSidedExt: return "two-sided, one pass (GL_EXT_stencil_two_side)";
    case shadow::CountingPath::twoPass: return "two passes with culling";
    }
    return "?";
}

std::vector<std::string> statusLines(const LabView& view, const FrameResult& frame, double framesPerSecond,
                                     bool lightPaused, FarPlane farPlane) {
    char line[200];
    std::vector<std::string> lines;
    // snprintf cuts text that would overrun the buffer, and push_back copies it, so the buffer can
    // be used again.
    std::snprintf(line, sizeof line, "technique: %s (z-pass %d, z-fail %d)", techniqueName(view.settings.technique),
                  frame.report.zPassCasters, frame.report.zFailCasters);
    lines.push_back(line);
    lines.push_back(std::string("stencil: ") + countingPathName(frame.report.path));
    // Nothing to show before the first second has been counted.
    if (framesPerSecond > 0)
        std::snprintf(line, sizeof line, "fps: %.1f   silhouette edges: %d", framesPerSecond,
                      frame.report.silhouetteEdges);
    else
        std::snprintf(line, sizeof line, "fps: --   silhouette edges: %d", frame.report.silhouetteEdges);
    lines.push_back(line);
    if (lightPaused) lines.push_back("light paused");
    if (farPlane == FarPlane::finiteClamped) lines.push_back("finite far plane, depth clamp");
    if (farPlane == FarPlane::finiteClipped) lines.push_back("finite far plane, no depth clamp");
    return lines;
}

const std::vector<std::string>& keyLines() {
    // Built on the first call and kept, so the returned reference stays valid.
    static const std::vector<std::string> lines = {
        "keys:",
        "  1 z-pass   2 z-fail   3 auto",
        "  s two-sided / two-pass stencil",
        "  v show the volumes (blue z-pass, red z-fail)",
        "  p pause the light",
        "  c far plane: infinite / finite with depth clamp / finite",
        "  h hide these keys   q, Esc quit",
        "  drag: orbit   wheel: zoom",
    };
    return lines;
}

void drawOverlay(const std::vector<std::string>& lines, int width, int height) {
    glActiveTextureARB(GL_TEXTURE0_ARB);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // One unit is one pixel, with y growing upwards from the bottom edge.
    glOrtho(0, width, 0, height, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    // The colour goes first because glRasterPos stores the current colour for the bitmaps that
    // follow.
    glColor3f(1.0f, 0.9f, 0.2f);
    // In a window 500 high the baselines lie at 482, 465, 448 and so on.
    int y = height - 18;
    for (const std::string& text : lines) {
        glRasterPos2i(8, y);
        for (char c : text) glutBitmapCharacter(GLUT_BITMAP_9_BY_15, c);
        y -= 17;
    }
    glPopMatrix();
    // Each matrix mode has its own stack, so the projection has to be selected before its pop.
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
}

} // namespace lab
