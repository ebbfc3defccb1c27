#include "tools/texdump/PamWriter.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "texture/Texture.h"

namespace {

const char* tupleType(int32_t numComponents) {
    switch (numComponents) {
    case 1: return "GRAYSCALE";
    case 3: return "RGB";
    case 4: return "RGB_ALPHA";
    default: return nullptr;
    }
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

} // namespace

std::vector<uint8_t> encodePam(const Texture& image) {
    const char* type = tupleType(image.getNumComponents());
    if (type == nullptr || image.isCompressed() || image.getData() == nullptr ||
        image.getWidth() < 1 || image.getHeight() < 1) {
        return {};
    }
    const std::string header = "P7\nWIDTH " + std::to_string(image.getWidth()) + "\nHEIGHT " +
                               std::to_string(image.getHeight()) + "\nDEPTH " +
                               std::to_string(image.getNumComponents()) +
                               "\nMAXVAL 255\nTUPLTYPE " + type + "\nENDHDR\n";
    // The image holds width * height * components bytes: the constructor's own size.
    const size_t rowBytes = static_cast<size_t>(image.getWidth()) * image.getNumComponents();
    std::vector<uint8_t> file(header.begin(), header.end());
    file.resize(header.size() + rowBytes * image.getHeight());
    uint8_t* out = file.data() + header.size();
    for (int32_t row = image.getHeight() - 1; row >= 0; --row, out += rowBytes) {
        std::memcpy(out, image.getData() + static_cast<size_t>(row) * rowBytes, rowBytes);
    }
    return file;
}

bool writePam(const char* path, const Texture& image) {
    const std::vector<uint8_t> bytes = encodePam(image);
    if (bytes.empty()) return false;
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path, "wb"));
    if (!file) return false;
    if (std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size()) return false;
    return std::fclose(file.release()) == 0;
}
