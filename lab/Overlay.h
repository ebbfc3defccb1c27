#pragma once
// The lab's on-screen text (GLUT bitmap font, top left): technique, counting, frames per
// second and silhouette edges, and the keys when asked.

#include <string>
#include <vector>

#include "lab/LabFrame.h"

namespace lab {

// The lab's far plane: at infinity, or finite with or without depth clamping (key c).
enum class FarPlane { infinite, finiteClamped, finiteClipped };

// The status lines for a frame.
std::vector<std::string> statusLines(const LabView& view, const FrameResult& frame, double framesPerSecond,
                                     bool lightPaused, FarPlane farPlane);
// The key help.
const std::vector<std::string>& keyLines();

// Draws the lines over the frame, the first at the top; restores the matrices and state.
void drawOverlay(const std::vector<std::string>& lines, int width, int height);

const char* techniqueName(shadow::Technique technique);
const char* countingPathName(shadow::CountingPath path);

} // namespace lab
