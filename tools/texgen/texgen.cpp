// texgen: writes the demo's two surface images, made from procedural noise, into a folder:
// oak.bmp (256 x 256, 24-bit BMP) and Oxidated.jpg (512 x 512, baseline JPEG).

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "loaders/BmpWriter.h"
#include "loaders/JpegWriter.h"
#include "tools/common/ToolCli.h"
#include "tools/texgen/RustTexture.h"
#include "tools/texgen/WoodTexture.h"

namespace {

constexpr const char* kProgram = "texgen";
// The help text spells out both image sizes by hand, so a change here or to kOxidatedSize needs
// the same change in kUsage.
constexpr int kOakSize = 256;
constexpr int kOxidatedSize = 512;
constexpr int kJpegQuality = 85;

// BMP rows run from the bottom of the picture up.
bool writeBottomUpBmp(const std::string& path, const RgbImage& image) {
    // Three bytes per pixel with no padding: a 256-pixel row takes 768 bytes.
    const size_t rowBytes = static_cast<size_t>(image.width) * 3;
    std::vector<uint8_t> rows(image.pixels.size());
    for (int y = 0; y < image.height; ++y) {
        // Row y lands at height - 1 - y. With 256 rows, row 0 is copied to byte 255 * 768 = 195840
        // and row 255 to byte 0. One memcpy per row relies on a row's pixels lying side by side in
        // memory.
        std::memcpy(&rows[static_cast<size_t>(image.height - 1 - y) * rowBytes], image.at(0, y), rowBytes);
    }
    return writeBmp(path.c_str(), image.width, image.height, rows.data());
}

const char* const kShortUsage = "usage: texgen FOLDER\n";

const char* const kUsage =
    "usage: texgen FOLDER\n"
    "Writes the demo's two images, made from procedural noise, into FOLDER: oak.bmp (256 x 256,\n"
    "24-bit BMP) and Oxidated.jpg (512 x 512, baseline JPEG). FOLDER and the parents it lacks\n"
    "are made when they do not exist yet (as mkdir -p does). The output is the same on every run.\n"
    "\n"
    "  -h, --help   print this help and exit\n"
    "  --version    print the version and exit\n"
    "\n"
    "Exit status: 0 written, 1 FOLDER could not be made or a file not written, 2 usage error.\n";

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> positional;
    // Set by "--", after which each word counts as a folder name, even one that starts with a
    // dash.
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        // Words are handled left to right and help returns at once, so "a b --help" prints the
        // help, while "--bogus --help" stops at the unknown option.
        if (!optionsEnded && toolcli::isHelpOption(argv[i])) {
            std::fputs(kUsage, stdout);
            return toolcli::kExitOk;
        }
        if (!optionsEnded && toolcli::isVersionOption(argv[i])) {
            toolcli::printVersion(kProgram);
            return toolcli::kExitOk;
        }
        if (!optionsEnded && word == "--") {
            // The size test above lets a lone "-" through as a folder name.
            optionsEnded = true;
        } else if (!optionsEnded && word.size() > 1 && word[0] == '-') {
            return toolcli::usageError(kProgram, "unknown option '" + word + "'", kShortUsage);
        } else {
            positional.push_back(word);
        }
    }
    if (positional.size() != 1) {
        return toolcli::usageError(kProgram, positional.empty() ? "no FOLDER" : "too many arguments",
                                   kShortUsage);
    }
    const std::string& folder = positional[0];
    // An empty result means the folder is ready; otherwise the text is the reason to report.
    const std::string problem = toolcli::makeOutputFolder(folder);
    if (!problem.empty()) {
        toolcli::reportFailure(kProgram, folder, problem);
        return toolcli::kExitFailure;
    }
    const std::string oak = folder + "/oak.bmp";
    const std::string oxidated = folder + "/Oxidated.jpg";
    // Successful calls need not reset errno, so a value left over from making the folder could
    // otherwise be reported as the reason for a failed write.
    errno = 0;
    if (!writeBottomUpBmp(oak, makeOakImage(kOakSize))) {
        toolcli::reportFailure(kProgram, oak, errno != 0 ? std::strerror(errno) : "cannot be written");
        return toolcli::kExitFailure;
    }
    errno = 0;
    const RgbImage rust = makeOxidatedImage(kOxidatedSize);
    // Pixels go out in their stored row order, without the flip the BMP gets. If this write fails,
    // oak.bmp stays in the folder.
    if (!writeJpeg(oxidated.c_str(), rust.width, rust.height, rust.pixels.data(), kJpegQuality)) {
        toolcli::reportFailure(kProgram, oxidated, errno != 0 ? std::strerror(errno) : "cannot be written");
        return toolcli::kExitFailure;
    }
    return toolcli::kExitOk;
}
