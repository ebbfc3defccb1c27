// shadow-lab: stencil shadow volumes of closed meshes, z-pass against z-fail, to look at.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <GL/freeglut.h>

#include "demo/SceneTextures.h"
#include "glext/GlExtensions.h"
#include "glext/internal/DisplayCheck.h"
#include "lab/BackBufferScreenshot.h"
#include "lab/LabBenchmark.h"
#include "lab/LabFrame.h"
#include "lab/LabOptions.h"
#include "lab/LabScene.h"
#include "lab/OrbitCamera.h"
#include "lab/Overlay.h"

namespace {

using namespace lab;

// Everything the callbacks share; one thread (GLUT's) uses it.
struct LabApp {
    LabOptions options;
    // Stands in only until main puts the eye from the options in its place, before the first
    // frame.
    OrbitCamera camera{Vector3(7, 5, 7)};
    // Scene and counter stay null until main has a GL context to build them in; renderFrame
    // dereferences both unchecked, so no frame may be drawn earlier.
    std::unique_ptr<LabScene> scene;
    std::unique_ptr<shadow::ShadowCounter> counter;
    LabView view;
    FarPlane farPlane = FarPlane::infinite;
    bool showKeys = false;
    bool lightPaused = false;
    // The GLUT clock when the current pause began; read only while lightPaused is true.
    int pausedAtMs = 0;
    // The sum of all finished pauses, taken off the clock so that the light goes on from where it
    // stopped. Paused at 5000 ms and resumed at 8000, this becomes 3000 and the light's time is
    // 5000 again.
    int pausedForMs = 0;
    int width = 500;
    int height = 500;
    bool dragging = false;
    // The pointer position up to which the drag has already been applied to the camera.
    int dragX = 0, dragY = 0;
    int framesThisSecond = 0;
    int secondStartMs = 0;
    double framesPerSecond = 0;
};

// GLUT callbacks carry no user pointer, so they reach the state through this one; main sets it
// before anything else.
LabApp* app = nullptr;

// While paused, the clock is replaced by the moment the pause began, so every frame gets the same
// orbit time. Earlier pauses are still taken off: a second pause at 10000 ms after one of 3000 ms
// holds the light at 7000.
Vector4 currentLight() {
    if (app->options.fixedLight) return app->options.light;
    const int now = app->lightPaused ? app->pausedAtMs : glutGet(GLUT_ELAPSED_TIME);
    return orbitLight(now - app->pausedForMs);
}

// Draws one frame into the back buffer and leaves the swap to the caller, which may want to read
// the pixels first or time the frame.
FrameResult renderFrame(ShadowPassTimer* timer = nullptr, bool overlay = true) {
    applyLabProjection(app->width, app->height, app->farPlane == FarPlane::infinite ? 0 : kFiniteFar);
    app->camera.applyView();
    // Set afresh from farPlane for each frame, so a value written to depthClamp elsewhere does not
    // last.
    app->view.settings.depthClamp = app->farPlane == FarPlane::finiteClamped;
    const FrameResult result = drawLabFrame(*app->scene, currentLight(), app->view, *app->counter, timer);
    if (overlay) {
        std::vector<std::string> lines =
            statusLines(app->view, result, app->framesPerSecond, app->lightPaused, app->farPlane);
        if (app->showKeys) {
            for (const std::string& line : keyLines()) lines.push_back(line);
        } else {
            lines.push_back("h: keys");
        }
        drawOverlay(lines, app->width, app->height);
    }
    return result;
}

// Renews the rate about once a second, dividing by the time that really passed: 61 frames in 1016
// ms give 61 * 1000 / 1016, about 60.0. Until the first second is over the rate stays 0.
void countFrame() {
    const int now = glutGet(GLUT_ELAPSED_TIME);
    ++app->framesThisSecond;
    if (now - app->secondStartMs >= 1000) {
        app->framesPerSecond = app->framesThisSecond * 1000.0 / (now - app->secondStartMs);
        app->framesThisSecond = 0;
        app->secondStartMs = now;
    }
}

void display() {
    renderFrame();
    glutSwapBuffers();
    countFrame();
}

// Only notes the size; the next renderFrame hands it to the projection and the overlay.
void reshape(int width, int height) {
    app->width = width;
    app->height = height;
}

void keyboard(unsigned char key, int, int) {
    shadow::ShadowSettings& s = app->view.settings;
    switch (key) {
    case 27: case 'q': case 'Q': std::exit(0);
    case '1': s.technique = shadow::Technique::zPass; break;
    case '2': s.technique = shadow::Technique::zFail; break;
    case '3': s.technique = shadow::Technique::automatic; break;
    // This switches the requested way of counting; which path is taken also depends on what the
    // context supports, as countingPath decides.
    case 's':
        s.counting = s.counting == shadow::StencilCounting::twoSided ? shadow::StencilCounting::twoPass
                                                                     : shadow::StencilCounting::twoSided;
        break;
    case 'v': app->view.showVolumes = !app->view.showVolumes; break;
    case 'c':
        app->farPlane = app->farPlane == FarPlane::infinite        ? FarPlane::finiteClamped
                        : app->farPlane == FarPlane::finiteClamped ? FarPlane::finiteClipped
                                                                   : FarPlane::infinite;
        break;
    case 'h': app->showKeys = !app->showKeys; break;
    // Resuming adds the length of this pause to the total, pausing notes its start. The branch
    // needs the old flag, so the flag is flipped last.
    case 'p':
        if (app->lightPaused)
            app->pausedForMs += glutGet(GLUT_ELAPSED_TIME) - app->pausedAtMs;
        else
            app->pausedAtMs = glutGet(GLUT_ELAPSED_TIME);
        app->lightPaused = !app->lightPaused;
        break;
    default: return;
    }
    glutPostRedisplay();
}

// A left press or release starts or ends a drag and resets its reference point. A wheel notch
// counts on its press only, or it would zoom twice. The two factors are reciprocal, so a notch up
// and one down cancel out (distance 10, then 9, then 10) unless a zoom limit cuts in.
void mouse(int button, int state, int x, int y) {
    if (button == GLUT_LEFT_BUTTON) {
        app->dragging = state == GLUT_DOWN;
        app->dragX = x;
        app->dragY = y;
    } else if (state == GLUT_DOWN && (button == 3 || button == 4)) {
        // freeglut reports the wheel as buttons 3 (up: nearer) and 4 (down: farther).
        app->camera.zoom(button == 3 ? 0.9f : 1.0f / 0.9f);
        glutPostRedisplay();
    }
}

void motion(int x, int y) {
    if (!app->dragging) return;
    // A hundredth of a radian per pixel: 50 pixels to the right turn the azimuth by -0.5, about 29
    // degrees.
    app->camera.rotate(-(x - app->dragX) * 0.01f, (y - app->dragY) * 0.01f);
    // Moves the reference on, so that the next event adds only its own distance and not the whole
    // drag again.
    app->dragX = x;
    app->dragY = y;
    glutPostRedisplay();
}

// Asks for frames without pause, which keeps the light moving and the frame rate meaningful.
void idle() { glutPostRedisplay(); }

// Lets the new window map before frames are read back from it.
void settleWindow() {
    // Pending events may call display and reshape, so the scene and counter must exist by now.
    for (int i = 0; i < 10; ++i) glutMainLoopEvent();
}

// Draws a fixed number of frames without entering GLUT's main loop; a screenshot asked for without
// a frame count gets one frame.
int runFrames() {
    settleWindow();
    const int frames = app->options.frames > 0 ? app->options.frames : 1;
    for (int i = 0; i < frames; ++i) {
        renderFrame();
        // The last frame is read before its swap, because the back buffer's contents are undefined
        // afterwards.
        if (i + 1 == frames && !app->options.screenshot.empty() &&
            !writeBackBufferPicture(app->options.screenshot, app->width, app->height)) {
            std::fprintf(stderr, "shadow-lab: %s: cannot write the screenshot\n", app->options.screenshot.c_str());
            return 1;
        }
        glutSwapBuffers();
        countFrame();
        // Lets window events in between frames, so that a new size reaches the next one.
        glutMainLoopEvent();
    }
    return 0;
}

int runBenchmark() {
    settleWindow();
    ShadowPassTimer timer(app->counter->getSupport().timerQueries);
    const int frames = app->options.frames > 0 ? app->options.frames : 100;
    const shadow::Technique techniques[] = {shadow::Technique::zPass, shadow::Technique::zFail,
                                            shadow::Technique::automatic};
    BenchmarkRow rows[3];
    for (int i = 0; i < 3; ++i) {
        // Each frame is drawn without the overlay, whose text would otherwise add to the work, and
        // with the shadow pass timed. The technique is written into the shared view, which
        // therefore ends on automatic.
        rows[i] = benchmarkTechnique(techniques[i], frames, [&timer](shadow::Technique technique) {
            app->view.settings.technique = technique;
            const FrameResult result = renderFrame(&timer, false);
            glutSwapBuffers();
            return result;
        }, timer);
    }
    // The counting setting is the same for all three techniques, so one path name serves every
    // row.
    const shadow::CountingPath path = shadow::countingPath(app->view.settings.counting, app->counter->getSupport());
    printBenchmarkRows(stdout, rows, 3, countingPathName(path));
    return 0;
}

// The folder of the two images, empty to run untextured: the one --textures names, or the one
// found, or none (the reason printed).
std::string chooseTextureFolder(const LabOptions& options) {
    if (options.untextured) return {};
    if (!options.textures.empty()) return options.textures; // checked before the window opened
    std::string whyNone;
    const std::string folder = findSceneTextureFolder(whyNone);
    if (folder.empty())
        std::fprintf(stderr, "shadow-lab: %s; running untextured (--textures DIR names their folder)\n", whyNone.c_str());
    return folder;
}

int usageError(const std::string& error) {
    std::fprintf(stderr, "shadow-lab: %s\nTry 'shadow-lab --help' for more information.\n", error.c_str());
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    // Static, so that app stays valid when the keyboard callback leaves through std::exit without
    // returning here.
    static LabApp state;
    app = &state;
    std::string error;
    if (!parseLabOptions(argc, argv, state.options, error)) return usageError(error);
    if (state.options.help) {
        std::fputs(kLabUsage, stdout);
        return 0;
    }
    if (state.options.version) {
        std::printf("shadow-lab (shadowkit) %s\n", SHADOWKIT_VERSION_TEXT);
        return 0;
    }
    if (!usableEye(state.options.eye)) return usageError("--eye: the camera must not stand on the Z axis");
    std::vector<PreparedCaster> casters;
    // Runs before there is a GL context, so a bad mesh ends the program without opening a window,
    // and nothing in here may call GL.
    if (!prepareCasters(state.options.meshes, casters, error)) {
        std::fprintf(stderr, "shadow-lab: %s\n", error.c_str());
        return 1;
    }
    state.camera = OrbitCamera(state.options.eye);
    state.view.settings.technique = state.options.technique;
    state.view.settings.counting = state.options.counting;
    state.width = state.options.width;
    state.height = state.options.height;

    // A folder the user named must hold both images or the program stops; without a named one, a
    // failed search only means running untextured.
    if (!state.options.textures.empty() && !holdsSceneTextures(state.options.textures)) {
        std::fprintf(stderr, "shadow-lab: %s: oak.bmp and Oxidated.jpg are not both there\n",
                     state.options.textures.c_str());
        return 1;
    }

    // The options are the lab's own: GLUT gets the program name only, and opens $DISPLAY.
    const glext::DisplayConnection screen("");
    // Asked before glutInit, which ends the process itself when it cannot open the display.
    if (!screen.reportProblem("shadow-lab")) return 1;
    const std::string textureFolder = chooseTextureFolder(state.options);
    int glutArgc = 1;
    glutInit(&glutArgc, argv);
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH | GLUT_STENCIL);
    glutInitWindowSize(state.width, state.height);
    glutCreateWindow("shadow-lab: stencil shadow volumes (z-pass, z-fail, auto)");
    glutDisplayFunc(display);
    glutReshapeFunc(reshape);
    glutKeyboardFunc(keyboard);
    glutMouseFunc(mouse);
    glutMotionFunc(motion);
    glutIdleFunc(idle);
    initLabGlState();
    // Needs the context that glutCreateWindow made current, and comes before the counter and scene
    // are built.
    loadGlEntryPoints();
    requireExtensions("GL_ARB_multitexture");
    const shadow::ShadowGlSupport support = shadow::queryShadowGlSupport();
    state.counter.reset(new shadow::ShadowCounter(support));
    state.scene.reset(new LabScene(std::move(casters), support));
    if (!textureFolder.empty()) {
        makeSceneTextures(textureFolder, state.scene->floorTexture, state.scene->torusTexture);
        // A texture name of 0 means that image did not load, which is an error only for a folder
        // given by option.
        if (!state.options.textures.empty() && (state.scene->floorTexture == 0 || state.scene->torusTexture == 0)) {
            std::fprintf(stderr, "shadow-lab: %s: the images could not be loaded from there\n", textureFolder.c_str());
            return 1;
        }
    }
    // The benchmark goes first: with it, a frame count means frames per technique and a screenshot
    // path is ignored.
    if (state.options.benchmark) return runBenchmark();
    if (state.options.frames > 0 || !state.options.screenshot.empty()) return runFrames();
    glutMainLoop();
    return 0;
}
