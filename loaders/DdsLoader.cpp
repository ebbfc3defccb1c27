#include "loaders/DdsLoader.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "base/ImageLimits.h"
#include "files/FileData.h"
#include "loaders/internal/DdsHeader.h"
#include "loaders/internal/DdsPixelReader.h"
#include "texture/Texture.h"

using namespace dds;

namespace {

enum class Reader { None, Uncompressed, Compressed };

bool singleChannelReader(const DdsHeader& header, PixelLayout& layout) {
    const PixelKind colour = (header.pixelFormatFlags & kPixelFlagLuminance) != 0
                                 ? PixelKind::Luminance
                                 : PixelKind::SingleChannel;
    if (header.redMask == 0xFF)
        layout = singleChannelLayout(colour, 0);
    else if (header.greenMask == 0xFF)
        layout = singleChannelLayout(colour, 1);
    else if (header.blueMask == 0xFF)
        layout = singleChannelLayout(colour, 2);
    else if (header.alphaMask == 0xFF)
        layout = singleChannelLayout(PixelKind::Alpha, 0);
    else
        return false;
    return true;
}

// NOTE: the bit-count tests come before the FourCC flag is looked at, so a file with a bit
// count of 8 or 16 takes those readers even when the flag is set: that order is the loader's
// defined behaviour (a file that sets both decodes as its bit count says), not an oversight.
Reader chooseReader(const DdsHeader& header, PixelLayout& layout) {
    const uint32_t bits = header.rgbBitCount;
    if (header.hasAlphaPixels()) {
        if (header.hasFourCC()) return Reader::Compressed;
        if (bits == 32)
            return byteOrderLayout(header, 4, 4, layout) ? Reader::Uncompressed : Reader::None;
        if (bits == 16) {
            layout = masked16Layout(header, 4);
            return Reader::Uncompressed;
        }
        return Reader::None;
    }
    if (bits == 24) {
        if (header.hasFourCC()) return Reader::Compressed;
        return byteOrderLayout(header, 3, 3, layout) ? Reader::Uncompressed : Reader::None;
    }
    if (bits == 8) {
        if (singleChannelReader(header, layout)) return Reader::Uncompressed;
        return header.hasFourCC() ? Reader::Compressed : Reader::None;
    }
    if (bits == 16) {
        layout = masked16Layout(header, 3);
        return Reader::Uncompressed;
    }
    if (header.hasFourCC()) return Reader::Compressed;
    // 32 bits without alpha: blue, green, red and an unused byte.
    if (bits == 32)
        return byteOrderLayout(header, 4, 3, layout) ? Reader::Uncompressed : Reader::None;
    return Reader::None;
}

// One copy of the blocks into the image's buffer; what the file does not hold is zero.
void readBlocks(FileData& file, Texture& image, uint64_t count, uint64_t bufferBytes) {
    const int copied = std::max(file.getBytes(image.getData(), int32_t(count)), 0);
    std::memset(image.getData() + copied, 0, size_t(bufferBytes - uint64_t(copied)));
}

// An image whose buffer holds bufferBytes, or null past the size limit (imageTooLarge) or
// without memory (outOfMemory). Callers size the buffer for every level that the upload reads,
// even when the header's size says less.
std::unique_ptr<CompressedTexture> makeCompressed(const DdsHeader& header,
                                                  const CompressedFormat& format,
                                                  int32_t components, uint32_t levels,
                                                  uint64_t bufferBytes, ImageRefusal& refusal) {
    refusal = ImageRefusal::imageTooLarge;
    if (bufferBytes > kMaxImageBytes) return nullptr;
    refusal = ImageRefusal::outOfMemory;
    std::unique_ptr<CompressedTexture> image(new (std::nothrow) CompressedTexture(
        int32_t(header.width), int32_t(header.height), components, glFormatFor(format, header),
        int32_t(levels), int32_t(bufferBytes)));
    if (!image || image->getData() == nullptr) return nullptr;
    refusal = ImageRefusal::none;
    return image;
}

DecodeResult readCompressedImage(FileData& file, const DdsHeader& header) {
    const CompressedFormat* format = findCompressedFormat(header.fourCC);
    if (format == nullptr) return DecodeResult::refused(ImageRefusal::unsupportedVariant);
    const uint32_t blockBytes = uint32_t(format->blockBytes);
    const uint64_t topBytes = compressedLevelBytes(header.width, header.height, blockBytes);
    const uint64_t available = uint64_t(file.bytesLeft());
    if (available < topBytes) return DecodeResult::refused(ImageRefusal::dataTooShort);

    uint64_t declared = topBytes;
    if (header.pitchOrLinearSize != 0) {
        // The header's size is that of the top level; a chain is taken as at most twice it
        // (DXT1) or four times it (DXT3, DXT5).
        const uint64_t factor = header.mipMapCount >= 2 ? (blockBytes == 8 ? 2 : 4) : 1;
        declared = uint64_t(header.pitchOrLinearSize) * factor;
    }
    const uint32_t levels = std::max<uint32_t>(usableLevelCount(header), 1);
    const uint64_t levelsBytes =
        compressedChainBytes(header.width, header.height, levels, blockBytes);
    // Declared bytes beyond the end of the file are not there to read: no buffer for them.
    const uint64_t bufferBytes = std::max(levelsBytes, std::min(declared, available));
    ImageRefusal refusal = ImageRefusal::none;
    auto image = makeCompressed(header, *format, blockBytes == 8 ? 3 : 4,
                                usableLevelCount(header), bufferBytes, refusal);
    if (!image) return DecodeResult::refused(refusal);
    readBlocks(file, *image, std::min(bufferBytes, available), bufferBytes);
    return DecodeResult::decoded(std::move(image));
}

int countFaces(const DdsHeader& header) {
    int faces = 0;
    for (uint32_t bit : kCubeFaceBits)
        if ((header.caps2 & bit) != 0) ++faces;
    return faces;
}

// Every stored face must hold its whole top level; checked before any face is made.
bool facesPresent(const FileData& file, const DdsHeader& header, uint64_t faceStride,
                  uint64_t topBytes) {
    const int faces = countFaces(header);
    if (faces == 0) return true;
    const uint64_t lastFaceEnd =
        uint64_t(kDataOffset) + uint64_t(faces - 1) * faceStride + topBytes;
    return lastFaceEnd <= uint64_t(file.getLength());
}

ImageRefusal readUncompressedFaces(FileData& file, const DdsHeader& header,
                                   std::unique_ptr<Texture> (&made)[6]) {
    PixelLayout layout;
    const bool alpha = header.hasAlphaPixels();
    if (alpha ? header.rgbBitCount != 32 : header.rgbBitCount != 24) return ImageRefusal::unsupportedVariant;
    if (!byteOrderLayout(header, alpha ? 4 : 3, alpha ? 4 : 3, layout)) return ImageRefusal::unsupportedVariant;
    const RowGeometry geometry = rowGeometry(header, layout.bytesPerPixel);
    if (!facesPresent(file, header, geometry.imageBytes, geometry.topBytes)) return ImageRefusal::dataTooShort;
    for (int slot = 0; slot < 6; ++slot) {
        if ((header.caps2 & kCubeFaceBits[slot]) == 0) continue;
        DecodeResult face = readUncompressedImage(file, header, layout);
        if (!face.image) return face.refusal;
        made[slot] = std::move(face.image);
    }
    return ImageRefusal::none;
}

ImageRefusal readCompressedFaces(FileData& file, const DdsHeader& header,
                                 std::unique_ptr<Texture> (&made)[6]) {
    const CompressedFormat* format = findCompressedFormat(header.fourCC);
    if (format == nullptr) return ImageRefusal::unsupportedVariant;
    const uint32_t blockBytes = uint32_t(format->blockBytes);
    const uint32_t levels = std::max<uint32_t>(usableLevelCount(header), 1);
    const uint64_t topBytes = compressedLevelBytes(header.width, header.height, blockBytes);
    const uint64_t levelsBytes =
        compressedChainBytes(header.width, header.height, levels, blockBytes);
    // The header's linear size stands for the top level; a face is never shorter than its levels.
    const uint64_t declaredTop =
        header.pitchOrLinearSize != 0 ? header.pitchOrLinearSize : topBytes;
    const uint64_t faceBytes = std::max(declaredTop + (levelsBytes - topBytes), levelsBytes);
    if (!facesPresent(file, header, faceBytes, topBytes)) return ImageRefusal::dataTooShort;

    const int32_t components = (blockBytes == 16 || header.hasAlphaPixels()) ? 4 : 3;
    for (int slot = 0; slot < 6; ++slot) {
        if ((header.caps2 & kCubeFaceBits[slot]) == 0) continue;
        const uint64_t readBytes = std::min(faceBytes, uint64_t(file.bytesLeft()));
        const uint64_t bufferBytes = std::max(levelsBytes, readBytes);
        // Cube faces carry at least one level, as their level sum does.
        ImageRefusal refusal = ImageRefusal::none;
        auto image = makeCompressed(header, *format, components, levels, bufferBytes, refusal);
        if (!image) return refusal;
        readBlocks(file, *image, readBytes, bufferBytes);
        made[slot] = std::move(image);
    }
    return ImageRefusal::none;
}

} // namespace

Texture* DdsLoader::load(FileData* data) { return decode(data).image.release(); }

DecodeResult DdsLoader::decode(FileData* data) {
    if (data == nullptr) return DecodeResult::refused(ImageRefusal::noData);
    DdsHeader header;
    const ImageRefusal headerRefusal = readDdsHeader(*data, header);
    if (headerRefusal != ImageRefusal::none) return DecodeResult::refused(headerRefusal);
    PixelLayout layout;
    switch (chooseReader(header, layout)) {
    case Reader::Uncompressed: return readUncompressedImage(*data, header, layout);
    case Reader::Compressed: return readCompressedImage(*data, header);
    case Reader::None: break;
    }
    return DecodeResult::refused(ImageRefusal::unsupportedVariant);
}

bool DdsLoader::loadCubeMap(FileData* data, Texture* faces[6]) {
    if (faces == nullptr) return false;
    return decodeCubeMap(data, faces) == ImageRefusal::none;
}

ImageRefusal DdsLoader::decodeCubeMap(FileData* data, Texture* faces[6]) {
    if (data == nullptr || faces == nullptr) return ImageRefusal::noData;
    DdsHeader header;
    const ImageRefusal headerRefusal = readDdsHeader(*data, header);
    if (headerRefusal != ImageRefusal::none) return headerRefusal;
    const uint32_t requiredCaps = kCapsComplex | kCapsTexture;
    if ((header.flags & kHeaderFlagCaps) == 0 || (header.caps & requiredCaps) != requiredCaps ||
        (header.caps2 & kCaps2CubeMap) == 0)
        return ImageRefusal::notCubeMap;

    std::unique_ptr<Texture> made[6];
    const ImageRefusal refusal = header.hasFourCC() ? readCompressedFaces(*data, header, made)
                                                    : readUncompressedFaces(*data, header, made);
    if (refusal != ImageRefusal::none) return refusal;
    for (int slot = 0; slot < 6; ++slot) faces[slot] = made[slot].release();
    return ImageRefusal::none;
}
