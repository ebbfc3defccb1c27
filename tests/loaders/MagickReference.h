#pragma once
// Reference decodes by ImageMagick's convert, for the corpus conformance tests, and the
// comparison of a loaded image against them.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "support/TestPaths.h"
#include "texture/Texture.h"

namespace magick {

// 8-bit R, G, B, A pixels, rows from the top of the picture down (convert's order).
struct Reference {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

inline std::string quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += (c == '\'') ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Decodes the first frame of path with convert into a PAM file and reads it back; turned
// upright as its EXIF orientation says unless storedOrientation.
inline bool decode(const std::string& path, Reference& reference, bool storedOrientation = false) {
    testsupport::TempDir temp;
    const std::string output = temp.file("reference.pam");
    const std::string command = "convert " + quoted(path + "[0]") + (storedOrientation ? "" : " -auto-orient") +
                                " -depth 8 -type TrueColorAlpha pam:" + quoted(output) + " 2>/dev/null";
    if (std::system(command.c_str()) != 0) return false;
    std::ifstream in(output, std::ios::binary);
    std::string line;
    int depth = 0;
    while (std::getline(in, line) && line != "ENDHDR") {
        std::istringstream fields(line);
        std::string key;
        fields >> key;
        if (key == "WIDTH") fields >> reference.width;
        else if (key == "HEIGHT") fields >> reference.height;
        else if (key == "DEPTH") fields >> depth;
    }
    if (depth != 4 || reference.width < 1 || reference.height < 1) return false;
    reference.rgba.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return reference.rgba.size() == size_t(reference.width) * reference.height * 4;
}

// How much of each pixel is compared, and where its reference pixel is.
struct CompareMode {
    bool colourOnly = false; // R, G, B only: the alpha is known to differ
    bool mirrored = false;   // each row against the reference row read right to left
    bool alphaOnly = false;  // a 1-component image that holds the reference's alpha
    bool topDown = false;    // image row 0 is the top row of the picture (DDS)
    bool storedOrientation = false; // the pixels as stored, an EXIF orientation not applied
};

// Empty when the image holds the reference's pixels (within tolerance per channel); else a
// description of the first difference. Image row 0 is the bottom row of the picture unless
// the mode says otherwise. A 3-component image is compared on R, G, B only.
inline std::string compare(const Texture& image, const Reference& reference, int tolerance,
                           CompareMode mode = {}) {
    std::ostringstream why;
    if (image.getWidth() != reference.width || image.getHeight() != reference.height) {
        why << "size " << image.getWidth() << "x" << image.getHeight() << ", reference "
            << reference.width << "x" << reference.height;
        return why.str();
    }
    const int n = image.getNumComponents();
    const int compared = mode.colourOnly ? 3 : n;
    const int w = image.getWidth(), h = image.getHeight();
    for (int row = 0; row < h; ++row)
        for (int x = 0; x < w; ++x) {
            const uint8_t* ours = image.getData() + (size_t(row) * w + x) * n;
            const int referenceX = mode.mirrored ? w - 1 - x : x;
            const int referenceRow = mode.topDown ? row : h - 1 - row;
            const uint8_t* theirs = reference.rgba.data() + (size_t(referenceRow) * w + referenceX) * 4;
            if (mode.alphaOnly) theirs += 3;
            for (int c = 0; c < compared; ++c)
                if (std::abs(int(ours[c]) - int(theirs[c])) > tolerance) {
                    why << "pixel (" << x << ", row " << row << ") channel " << c << ": "
                        << int(ours[c]) << ", reference " << int(theirs[c]);
                    return why.str();
                }
        }
    return {};
}

} // namespace magick
