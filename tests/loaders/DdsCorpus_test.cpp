// The loader against the shared corpus of third-party DDS files: uncompressed files decode to
// the pixels of an independent decode and of the reference PNGs; DXT files keep all their
// levels as stored; broken and unsupported files are refused without a crash.

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DdsCorpus.h"
#include "files/FileData.h"
#include "loaders/DdsLoader.h"
#include "support/DdsTestFile.h"
#include "support/TestPaths.h"

using namespace ddscorpus;

namespace {

// Reads a little-endian value byte by byte, so the host's byte order does not matter. Offsets
// count from the start of the file, magic included, and offset + 3 must lie inside the bytes.
uint32_t u32At(const std::vector<uint8_t>& bytes, size_t offset) {
    return uint32_t(bytes[offset]) | uint32_t(bytes[offset + 1]) << 8 |
           uint32_t(bytes[offset + 2]) << 16 | uint32_t(bytes[offset + 3]) << 24;
}

// Gives the raw file to compute expected values from, apart from anything the loader returns;
// empty if the file cannot be opened.
std::vector<uint8_t> fileBytes(const std::string& path) {
    FileData file(path.c_str());
    if (!file.isOk()) return {};
    return std::vector<uint8_t>(file.getPtr(0), file.getPtr(0) + file.getLength());
}

// A channel by shifting and scaling the masked bits: another way to the loader's values.
uint8_t maskedChannel(uint32_t pixel, uint32_t mask) {
    // Has to come before the loop, which looks for the lowest set bit and would find none in an
    // empty mask.
    if (mask == 0) return 0;
    uint32_t shift = 0;
    while (((mask >> shift) & 1) == 0) ++shift;
    // The largest value the channel can hold, for a mask without gaps. Mask 0xF800 has shift 11
    // and top 31, so a stored 16 becomes 16 * 255 / 31 = 131, rounded down; with an 8-bit mask the
    // value stays as it is.
    const uint64_t top = mask >> shift;
    return uint8_t(((pixel & mask) >> shift) * 255 / top);
}

// The top level of an uncompressed file as R, G, B(, A) or A pixels, from the header's masks.
RgbaImage independentDecode(const std::vector<uint8_t>& file, int32_t& components) {
    RgbaImage out;
    const uint32_t flags = u32At(file, 8), height = u32At(file, 12), width = u32At(file, 16);
    const uint32_t pitch = u32At(file, 20), pixelFlags = u32At(file, 80), bits = u32At(file, 88);
    uint32_t masks[4] = {u32At(file, 92), u32At(file, 96), u32At(file, 100), u32At(file, 104)};
    // A file of 24 or 32 bits that declares no colour masks is read as blue, green, red in byte
    // order. Alpha joins only at 32 bits with the alpha flag; 16-bit files get no such default.
    if (masks[0] == 0 && masks[1] == 0 && masks[2] == 0 && bits >= 24) {
        masks[0] = 0xFF0000;
        masks[1] = 0xFF00;
        masks[2] = 0xFF;
        if (bits == 32 && (pixelFlags & 1)) masks[3] = 0xFF000000;
    }
    const uint32_t bytesPerPixel = bits / 8;
    const uint64_t rowBytes = uint64_t(width) * bytesPerPixel;
    // The declared pitch counts only if its flag is set and it covers a whole row. Otherwise rows
    // are padded to 4 bytes: 5 pixels of 3 bytes take 15 and the next row starts at 16.
    const uint64_t stride = ((flags & 0x8) && pitch >= rowBytes) ? pitch : (rowBytes + 3) / 4 * 4;
    // An 8-bit file with no full-byte colour mask carries alpha alone and gives one component. A
    // grey file has such a mask, and its masks[0] is repeated for every component below.
    const bool alphaOnly = bits == 8 && masks[0] != 0xFF && masks[1] != 0xFF && masks[2] != 0xFF;
    const bool grey = (pixelFlags & 0x20000) != 0;
    components = alphaOnly ? 1 : ((pixelFlags & 1) ? 4 : 3);
    out.width = width;
    out.height = height;
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            // Pixel data starts after the 128 bytes of magic and header. The at() below throws if
            // the header describes more than the file holds, so the test fails instead of reading
            // past the end.
            const size_t at = 128 + y * stride + x * bytesPerPixel;
            uint32_t pixel = 0;
            for (uint32_t b = 0; b < bytesPerPixel; ++b)
                pixel |= uint32_t(file.at(at + b)) << (8 * b);
            if (alphaOnly) {
                out.pixels.push_back(maskedChannel(pixel, masks[3]));
                continue;
            }
            for (int c = 0; c < components; ++c)
                out.pixels.push_back(maskedChannel(pixel, grey ? masks[0] : masks[c]));
        }
    }
    return out;
}

// The image as R, G, B, A (alpha 255 for 3 components; a 1-component image only fills A).
std::vector<uint8_t> asRgba(const Texture& image) {
    const size_t count = size_t(image.getWidth()) * image.getHeight();
    const int32_t n = image.getNumComponents();
    std::vector<uint8_t> rgba(count * 4, 0);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* p = image.getData() + i * n;
        if (n == 1) {
            rgba[i * 4 + 3] = p[0];
            continue;
        }
        for (int c = 0; c < 3; ++c) rgba[i * 4 + c] = p[c];
        rgba[i * 4 + 3] = n == 4 ? p[3] : 255;
    }
    return rgba;
}

// Compares up to the shorter length, so callers check the dimensions first. With alphaOnly just
// every fourth byte counts, because asRgba leaves the colours of a 1-component image at 0,
// whatever the reference holds there.
int maxDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, bool alphaOnly) {
    int worst = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        if (alphaOnly && i % 4 != 3) continue;
        worst = std::max(worst, std::abs(int(a[i]) - int(b[i])));
    }
    return worst;
}

class DdsCorpus : public ::testing::TestWithParam<CorpusFile> {};

// Checks load() according to the row's kind, then loadCubeMap for every row, refused ones
// included. One file object serves all these calls, so each relies on the loader starting again
// from the beginning.
TEST_P(DdsCorpus, LoadsAsListed) {
    SKIP_WITHOUT_CORPUS();
    const CorpusFile& entry = GetParam();
    const std::string path = testsupport::corpusDir() + "/dds/" + entry.path;
    FileData file(path.c_str());
    ASSERT_TRUE(file.isOk()) << path;
    const std::vector<uint8_t> bytes = fileBytes(path);
    DdsLoader loader;
    std::unique_ptr<Texture> image(loader.load(&file));

    switch (entry.load) {
    case Expect::Refused:
        EXPECT_EQ(image, nullptr);
        EXPECT_EQ(loader.decode(&file).refusal, entry.refusal);
        break;
    case Expect::Compressed: {
        ASSERT_NE(image, nullptr);
        ASSERT_TRUE(image->isCompressed());
        const uint32_t stored = u32At(bytes, 28);
        uint32_t chain = 1;
        // Counts the full chain by halving the longer side: 64 gives 7 levels, and 9 gives 4 (9,
        // 4, 2, 1).
        for (uint32_t size = std::max<uint32_t>(image->getWidth(), image->getHeight()); size > 1;
             size /= 2)
            ++chain;
        // A stored count of 0 is expected back as 0; the next line raises it to 1, since the top
        // level is there even when no count is declared.
        EXPECT_EQ(TextureInspector::numLevels(*image), int32_t(std::min(stored, chain)));
        const int32_t levels = std::max(TextureInspector::numLevels(*image), 1);
        size_t levelBytes = 0;
        for (int32_t level = 0, w = image->getWidth(), h = image->getHeight(); level < levels;
             ++level, w = std::max(w / 2, 1), h = std::max(h / 2, 1))
            levelBytes += size_t(compressedLevelSize(image->getFormat(), w, h));
        // A file may end early or carry extra bytes. Only the part both sides have is compared
        // with the file; levels it lacks must read as zero.
        const size_t present = std::min(levelBytes, bytes.size() - 128);
        const std::vector<uint8_t> held = ddstest::imageBytes(*image, levelBytes);
        EXPECT_TRUE(std::equal(held.begin(), held.begin() + present, bytes.begin() + 128));
        EXPECT_TRUE(
            std::all_of(held.begin() + present, held.end(), [](uint8_t b) { return b == 0; }));
        break;
    }
    case Expect::Pixels: {
        ASSERT_NE(image, nullptr);
        ASSERT_FALSE(image->isCompressed());
        int32_t components = 0;
        const RgbaImage expected = independentDecode(bytes, components);
        EXPECT_EQ(image->getNumComponents(), components);
        EXPECT_EQ(ddstest::imageBytes(*image, expected.pixels.size()), expected.pixels);
        // Leaves just the switch, so the cube-map check after it still runs.
        if (!entry.hasReference) break;
        const RgbaImage reference =
            readPng(testsupport::corpusDir() + "/dds/" + referencePath(entry));
        ASSERT_EQ(reference.width, uint32_t(image->getWidth()));
        ASSERT_EQ(reference.height, uint32_t(image->getHeight()));
        // 16-bit channels: decoders may round the widening up or down.
        const int tolerance = u32At(bytes, 88) == 16 ? 1 : 0;
        EXPECT_LE(maxDifference(asRgba(*image), reference.pixels, components == 1), tolerance);
        break;
    }
    }

    Texture* faces[6] = {};
    const bool cube = loader.loadCubeMap(&file, faces);
    EXPECT_EQ(cube, entry.cubeFaces != kNotACube);
    for (int slot = 0; slot < 6; ++slot) {
        // Takes ownership before the test of cube, so a texture left in a slot is freed even when
        // loadCubeMap returned false.
        std::unique_ptr<Texture> face(faces[slot]);
        if (!cube) continue;
        // For the incomplete cube, 0x1F >> 5 is 0, so slot 5 must be null while slots 0 to 4 must
        // be filled.
        EXPECT_EQ(face != nullptr, ((entry.cubeFaces >> slot) & 1) != 0) << "slot " << slot;
    }
}

INSTANTIATE_TEST_SUITE_P(Files, DdsCorpus, ::testing::ValuesIn(corpusFiles()),
                         [](const ::testing::TestParamInfo<CorpusFile>& info) {
                             return testName(info.param);
                         });

// Guards against a corpus file that no row mentions and that would go untested. The opposite case,
// a row without its file, fails in LoadsAsListed.
TEST(DdsCorpusTable, ListsEveryDdsFileOfTheCorpus) {
    SKIP_WITHOUT_CORPUS();
    std::set<std::string> listed;
    for (const CorpusFile& entry : corpusFiles()) listed.insert(entry.path);
    const std::filesystem::path root = testsupport::corpusDir() + "/dds";
    for (const auto& item : std::filesystem::recursive_directory_iterator(root)) {
        // Passes over directories, reference PNGs and other files; the comparison is
        // case-sensitive.
        if (item.path().extension() != ".dds") continue;
        EXPECT_EQ(listed.count(std::filesystem::relative(item.path(), root).string()), 1u)
            << item.path();
    }
}

} // namespace
