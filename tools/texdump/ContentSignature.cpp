/*
 * Matches leading bytes against a table and maps extensions to names spelled the same way, so that
 * a caller can compare the two results as strings.
 */
#include "tools/texdump/ContentSignature.h"

#include <cstring>

namespace {

struct Signature {
    const char* format;
    const char* bytes;
    // Kept explicitly because the TIFF entries contain a zero byte, where strlen would stop:
    // "II*\0" is 4 bytes, not 3.
    size_t size;
};

const Signature kSignatures[] = {
    {"PNG", "\x89PNG\r\n\x1a\n", 8},
    {"JPEG", "\xff\xd8\xff", 3},
    {"DDS", "DDS ", 4},
    {"BMP", "BM", 2},
    {"GIF", "GIF8", 4},
    {"ZIP", "PK\x03\x04", 4},
    {"RAR", "Rar!\x1a\x07", 6},
    {"TIFF", "II*\0", 4},
    {"TIFF", "MM\0*", 4},
    {"WebP", "RIFF", 4},
    {"PAM", "P7\n", 3},
};

} // namespace

std::string formatOfContent(const uint8_t* bytes, size_t size) {
    for (const Signature& signature : kSignatures) {
        // The length test comes first so that memcmp does not read past a short file.
        if (size >= signature.size && std::memcmp(bytes, signature.bytes, signature.size) == 0) {
            return signature.format;
        }
    }
    return {};
}

std::string formatOfExtension(const std::string& extension) {
    if (extension == "bmp") return "BMP";
    if (extension == "dds") return "DDS";
    if (extension == "jpg" || extension == "jpeg") return "JPEG";
    if (extension == "png") return "PNG";
    if (extension == "tga") return "TGA";
    return {};
}
