#include "loaders/JpegLoader.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "base/ImageLimits.h"
#include "files/FileData.h"
#include "loaders/internal/ImageMaker.h"
#include "loaders/internal/JpegDecompressor.h"
#include "texture/Texture.h"

namespace {

constexpr uint8_t kStartOfImage = 0xD8; // the marker FF D8 that every JPEG file begins with

// Huffman-coded data spends at least one bit on every 8x8 block of a component (its DC code),
// so fewer than blocks / 8 bytes cannot hold the image: such a file is refused before the image
// and the library's whole-image buffers are allocated. Arithmetic coding has no such floor (a
// flat block costs far less than a bit), so those files are taken at their word.
bool dataCanHoldBlocks(const jpeg_decompress_struct& info, size_t byteCount) {
    if (info.arith_code) return true;
    uint64_t blocks = 0;
    for (int c = 0; c < info.num_components; ++c) {
        const jpeg_component_info& component = info.comp_info[c];
        blocks = std::max<uint64_t>(blocks, uint64_t(component.width_in_blocks) * component.height_in_blocks);
    }
    return blocks <= uint64_t(byteCount) * 8;
}

// A greyscale scanline decoded into the last third of its row, widened in place to R = G = B.
// Going left to right never overwrites a sample before it is read: the 4-byte store of pixel x
// ends at 3x + 3, short of sample x + 1 at 2 * width + x + 1 for every pixel but the last, and
// four samples are loaded before their four pixels are stored.
void widenGreyRow(uint8_t* row, uint32_t width) {
    const uint8_t* grey = row + 2 * static_cast<size_t>(width);
    uint32_t x = 0;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    for (; x + 4 < width; x += 4) {
        uint32_t four = 0;
        std::memcpy(&four, grey + x, 4);
        uint8_t* pixel = row + 3 * static_cast<size_t>(x);
        for (int i = 0; i < 4; ++i, four >>= 8, pixel += 3) {
            const uint32_t wide = (four & 0xFF) * 0x010101u; // g, g, g, 0 in memory
            std::memcpy(pixel, &wide, 4);
        }
    }
#endif
    for (; x < width; ++x) {
        const uint8_t value = grey[x];
        uint8_t* pixel = row + 3 * static_cast<size_t>(x);
        pixel[0] = value;
        pixel[1] = value;
        pixel[2] = value;
    }
}

// What a file may make the decoder spend. Arithmetic coding can spend far less than a bit on a
// flat block, and the library decodes the missing rest of a short file as flat blocks, so the
// data alone cannot bound the image: the image and the library's whole-image buffers share one
// budget that grows with the file, and so does the number of blocks that all scans pass over.
// Real files stay far inside both (a photo takes under 100 bytes of memory and under one block
// of scanning per byte of file); small images always fit, even flat ones that arithmetic coding
// squeezes into a few hundred bytes (a 4096 x 4096 progressive one of one colour).
constexpr uint64_t kMemoryAlwaysAllowed = uint64_t(128) << 20;
constexpr uint64_t kMemoryPerFileByte = 4096;
constexpr uint64_t kBlocksAlwaysAllowed = uint64_t(1) << 23;
constexpr uint64_t kBlocksPerFileByte = 256;

uint64_t memoryBudget(size_t fileBytes) {
    return std::min<uint64_t>(kMaxImageBytes, std::max(kMemoryAlwaysAllowed, uint64_t(fileBytes) * kMemoryPerFileByte));
}

uint64_t workBudget(size_t fileBytes) {
    return std::max(kBlocksAlwaysAllowed, uint64_t(fileBytes) * kBlocksPerFileByte);
}

// Decodes every scanline straight into the image, the first (top) scanline into the last row.
bool decodeRows(JpegDecompressor& decompressor, Texture& image) {
    const jpeg_decompress_struct& info = decompressor.info();
    const uint32_t width = info.output_width;
    const uint32_t height = info.output_height;
    const bool grey = info.output_components == 1;
    const size_t rowBytes = static_cast<size_t>(width) * 3;

    std::vector<uint8_t*> rows(height);
    for (uint32_t k = 0; k < height; ++k)
        rows[k] = image.getData() + (height - 1 - k) * rowBytes + (grey ? 2 * width : 0);

    while (info.output_scanline < height) {
        const uint32_t first = info.output_scanline;
        uint32_t decoded = 0;
        if (!decompressor.readScanlines(&rows[first], height - first, decoded)) return false;
        if (decoded == 0) return false;
        if (grey)
            for (uint32_t k = first; k < first + decoded; ++k) widenGreyRow(rows[k] - 2 * width, width);
    }
    return true;
}

} // namespace

JpegLoader::~JpegLoader() = default;

Texture* JpegLoader::load(FileData* data) { return decode(data).image.release(); }

DecodeResult JpegLoader::decode(FileData* data, LibraryLines lines) {
    if (lines == LibraryLines::printed) return decodeInto(data, nullptr);
    std::string captured;
    DecodeResult result = decodeInto(data, &captured);
    result.libraryMessages = std::move(captured);
    return result;
}

DecodeResult JpegLoader::decodeInto(FileData* data, std::string* capturedLines) {
    if (data == nullptr) return DecodeResult::refused(ImageRefusal::noData);
    const size_t byteCount = data->bytesLeft();
    if (byteCount == 0) return DecodeResult::refused(ImageRefusal::noData);
    // Another format under a JPEG name is refused before the library sees it, which would warn
    // about the end of a file too short to hold a marker.
    const uint8_t* bytes = data->getCurrentPtr();
    if (byteCount < 2 || bytes[0] != 0xFF || bytes[1] != kStartOfImage)
        return DecodeResult::refused(ImageRefusal::notThisFormat);
    JpegDecompressor decompressor(bytes, byteCount, capturedLines);
    if (!decompressor.isCreated()) return DecodeResult::refused(ImageRefusal::outOfMemory);
    const auto libraryRefusal = [&decompressor] { return DecodeResult::refused(decompressor.refusal()); };
    if (!decompressor.readHeader()) return libraryRefusal();

    jpeg_decompress_struct& info = decompressor.info();
    // Before the library takes any decompression memory for the image.
    size_t imageBytes = 0;
    ImageRefusal sizeRefusal = imageSizeRefusal(info.image_width, info.image_height, 3, imageBytes);
    if (sizeRefusal != ImageRefusal::none) return DecodeResult::refused(sizeRefusal);
    if (!dataCanHoldBlocks(info, byteCount)) return DecodeResult::refused(ImageRefusal::dataTooShort);
    if (info.jpeg_color_space != JCS_GRAYSCALE) info.out_color_space = JCS_RGB;
    if (!decompressor.calcOutputDimensions()) return libraryRefusal();
    sizeRefusal = imageSizeRefusal(info.output_width, info.output_height, 3, imageBytes);
    if (sizeRefusal != ImageRefusal::none) return DecodeResult::refused(sizeRefusal);
    const uint64_t budget = memoryBudget(byteCount);
    if (imageBytes > budget) return DecodeResult::refused(ImageRefusal::decodingLimit);
    decompressor.limitMemory(budget - imageBytes);
    decompressor.limitWork(workBudget(byteCount));
    if (!decompressor.startDecompress()) return libraryRefusal();
    if (info.output_components != 1 && info.output_components != 3)
        return DecodeResult::refused(ImageRefusal::unsupportedVariant);

    DecodeResult made = makeImage(info.output_width, info.output_height, 3, PixelWrites::whole);
    if (!made.image) return made;
    if (!decodeRows(decompressor, *made.image) || !decompressor.finishDecompress()) return libraryRefusal();
    return made;
}
