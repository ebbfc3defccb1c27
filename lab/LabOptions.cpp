/*
 * Turns the command line of shadow-lab into a LabOptions, or into one error message.
 * parseLabOptions walks the words from left to right: switches set a flag at once, while options
 * with a value take the next word and check it before going on. The first bad word ends the walk,
 * so the options may be half filled and are of use only when the result is true. The usage text
 * stands beside the parser because the two must agree.
 */
#include "lab/LabOptions.h"

#include "lab/BackBufferScreenshot.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace lab {

// The defaults told here repeat the initialisers in LabOptions (eye 7,5,7, size 500x500, technique
// auto, two-sided stencil), and quality 95 repeats writeJpegFile, so a change there needs one
// here.
const char* const kLabUsage =
    "usage: shadow-lab [OPTION]...\n"
    "Shows stencil shadow volumes of closed meshes over the demo's floor: z-pass, z-fail or the\n"
    "choice between them per caster, counted in one pass (two-sided stencil) or in two.\n"
    "\n"
    "  --eye X,Y,Z             camera position, looking at the origin, +Z up (default 7,5,7)\n"
    "  --light X,Y,Z[,W]       a fixed light instead of the orbit; W = 0 for a directional one\n"
    "  --technique zpass|zfail|auto   counting technique (default auto)\n"
    "  --stencil two-sided|two-pass   one pass with two-sided stencil, or two (default two-sided)\n"
    "  --mesh torus|FILE.obj   a caster; repeat it for several, placed side by side\n"
    "  --size WxH              window size (default 500x500)\n"
    "  --untextured            grey 0.5 and white instead of the two images\n"
    "  --textures DIR          the two images from DIR (oak.bmp, Oxidated.jpg); exit 1 when\n"
    "                          they cannot be loaded from there. Without it they come from\n"
    "                          ../../Textures/ (relative to the working directory, as for\n"
    "                          shadow-demo) or else from the installed share/shadowkit/Textures/\n"
    "                          found from the program's own folder; where neither holds them the\n"
    "                          lab says so on stderr and runs untextured\n"
    "  --frames N              render N frames, then exit 0\n"
    "  --screenshot FILE       write the last frame, in the format its extension names: .png,\n"
    "                          .jpg/.jpeg (quality 95) or .bmp (any other is a usage error);\n"
    "                          one frame unless --frames says more\n"
    "  --benchmark             print per-frame CPU times (and GPU times where the driver has\n"
    "                          timer queries) of the shadow pass and the frame per technique\n"
    "  -h, --help              this text\n"
    "  --version               the version\n"
    "\n"
    "Keys: 1 z-pass, 2 z-fail, 3 auto, s two-sided/two-pass, v volumes, p pause the light,\n"
    "c far plane (infinite, finite with depth clamp, finite), h keys on screen, q or Escape quit.\n"
    "Mouse: drag to orbit the camera, wheel to zoom.\n"
    "Exit status: 0 done, 1 a mesh could not be used, the --textures images not loaded, the\n"
    "screenshot not written or no X display (run it as xvfb-run -a shadow-lab ...), 2 usage error.\n";

namespace {

bool parseFloat(const char* begin, const char* end, float& out) {
    if (begin == end) return false;
    const std::string text(begin, end);
    char* stop = nullptr;
    errno = 0;
    const double value = std::strtod(text.c_str(), &stop);
    // The number must use up the whole text, so "1x" is refused. isfinite refuses the "inf" and
    // "nan" that strtod accepts.
    if (stop != text.c_str() + text.size() || errno == ERANGE || !std::isfinite(value)) return false;
    out = static_cast<float>(value);
    // A double can be finite and still too large for a float: 1e39 passes the test above and
    // becomes infinite here.
    return std::isfinite(out);
}

bool parseCount(const std::string& text, long max, int& out) {
    // strtol would skip leading blanks and take a sign; asking for a digit first refuses " 5",
    // "+5" and "-5", so the value cannot be negative.
    if (text.empty() || text[0] < '0' || text[0] > '9') return false;
    char* stop = nullptr;
    errno = 0;
    const long value = std::strtol(text.c_str(), &stop, 10);
    if (*stop != '\0' || errno == ERANGE || value > max) return false;
    out = static_cast<int>(value);
    return true;
}

bool parseSize(const std::string& text, int& width, int& height) {
    const std::size_t x = text.find('x');
    if (x == std::string::npos) return false;
    // For "640x480" the first x is at 3, giving "640" and "480". In "640x480x2" the second part is
    // "480x2", which parseCount refuses at the x. Zero is a valid count to parseCount, so it is
    // excluded here.
    return parseCount(text.substr(0, x), 16384, width) && parseCount(text.substr(x + 1), 16384, height) &&
           width > 0 && height > 0;
}

std::string badValue(const char* option, const char* expected, const std::string& got) {
    return std::string(option) + ": expected " + expected + ", got '" + got + "'";
}

} // namespace

bool parseVector(const std::string& text, bool allowW, Vector4& out) {
    // The fourth part starts as 1, so three numbers give a point with w = 1.
    float parts[4] = {0, 0, 0, 1};
    int count = 0;
    const char* p = text.c_str();
    const char* end = p + text.size();
    while (true) {
        const char* comma = static_cast<const char*>(std::memchr(p, ',', end - p));
        const char* stop = comma != nullptr ? comma : end;
        // The count is tested first, so a fifth number is refused before parts[4] could be
        // written. An empty part, as in "1,,2" or after a last comma, fails in parseFloat.
        if (count == 4 || !parseFloat(p, stop, parts[count])) return false;
        ++count;
        if (comma == nullptr) break;
        p = comma + 1;
    }
    if (count != 3 && !(allowW && count == 4)) return false;
    out = Vector4(parts[0], parts[1], parts[2], parts[3]);
    return true;
}

bool parseLabOptions(int argc, const char* const* argv, LabOptions& options, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (word == "--help" || word == "-h") {
            // Help ends the walk at once: later words are not looked at, and meshes may still be
            // empty because the default torus is added only at the end.
            options.help = true;
            return true;
        }
        if (word == "--version") {
            options.version = true;
            return true;
        }
        if (word == "--untextured") {
            options.untextured = true;
            continue;
        }
        if (word == "--benchmark") {
            options.benchmark = true;
            continue;
        }
        // Every name here needs its own branch below, except --screenshot, which is the final
        // else: a name added only here would have its value taken as a screenshot path.
        static const char* const kValued[] = {"--eye", "--light", "--technique", "--stencil", "--mesh",
                                              "--size", "--frames", "--screenshot", "--textures"};
        bool valued = false;
        for (const char* name : kValued) valued = valued || word == name;
        if (!valued) {
            error = "unknown option '" + word + "'";
            return false;
        }
        if (i + 1 >= argc) {
            error = word + ": missing value";
            return false;
        }
        // The next word is the value whatever it starts with, so "--eye -7,5,7" works. The step of
        // i leaves the option's own name at i - 1 for the messages.
        const std::string value = argv[++i];
        const char* option = argv[i - 1];
        if (word == "--eye") {
            Vector4 v;
            if (!parseVector(value, false, v)) {
                error = badValue(option, "X,Y,Z", value);
                return false;
            }
            options.eye = Vector3(v.x, v.y, v.z);
        } else if (word == "--light") {
            // All zeros is refused with any W, since with W = 0 it would name no direction.
            if (!parseVector(value, true, options.light) ||
                (options.light.x == 0 && options.light.y == 0 && options.light.z == 0)) {
                error = badValue(option, "X,Y,Z[,W] with X,Y,Z not all 0", value);
                return false;
            }
            options.fixedLight = true;
        } else if (word == "--technique") {
            if (value == "zpass") options.technique = shadow::Technique::zPass;
            else if (value == "zfail") options.technique = shadow::Technique::zFail;
            else if (value == "auto") options.technique = shadow::Technique::automatic;
            else {
                error = badValue(option, "zpass, zfail or auto", value);
                return false;
            }
        } else if (word == "--stencil") {
            if (value == "two-sided") options.counting = shadow::StencilCounting::twoSided;
            else if (value == "two-pass") options.counting = shadow::StencilCounting::twoPass;
            else {
                error = badValue(option, "two-sided or two-pass", value);
                return false;
            }
        } else if (word == "--mesh") {
            if (value.empty()) {
                error = badValue(option, "torus or FILE.obj", value);
                return false;
            }
            options.meshes.push_back(value);
        } else if (word == "--size") {
            if (!parseSize(value, options.width, options.height)) {
                error = badValue(option, "WxH (1 to 16384 each)", value);
                return false;
            }
        } else if (word == "--frames") {
            // parseCount lets 0 through, but 0 in LabOptions means running until the window is
            // closed, so it is refused as a value.
            if (!parseCount(value, 100000000, options.frames) || options.frames < 1) {
                error = badValue(option, "a count of at least 1", value);
                return false;
            }
        } else if (word == "--textures") {
            if (value.empty()) {
                error = badValue(option, "a folder", value);
                return false;
            }
            options.textures = value;
        } else {
            if (value.empty()) {
                error = badValue(option, "FILE.png", value);
                return false;
            }
            // Asking here turns an unusable extension into a usage error while the options are
            // read; writeBackBufferPicture asks the same function again when it writes.
            if (pictureFormatOf(value) == PictureFormat::unknown) {
                error = badValue(option, "FILE.png, FILE.jpg, FILE.jpeg or FILE.bmp", value);
                return false;
            }
            options.screenshot = value;
        }
    }
    // The torus is added here and not as an initial value because --mesh appends: "--mesh a.obj"
    // must give one caster, not two.
    if (options.meshes.empty()) options.meshes.push_back("torus");
    return true;
}

} // namespace lab
