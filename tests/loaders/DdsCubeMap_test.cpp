// DdsLoader::loadCubeMap: face slots, face data positions, refusals.

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "loaders/DdsLoader.h"
#include "support/DdsTestFile.h"

using namespace ddstest;

namespace {

using Bytes = std::vector<uint8_t>;

// Builds cube-map files in memory, hands them to DdsLoader and checks what ends up in the six face
// slots. Faces puts marker pointers in the slots before a call and deletes the real textures that
// replaced them, so the same object shows a refusal that wrote nothing and a success that wrote
// textures or nulls. The usual path is cube() for the header, ddsBytes() for the file, then
// loadCube() for the outcome or cubeRefusal() for the reason.
struct Faces {
    Texture* slots[6];
    Faces() {
        // Sentinels: a refused file must leave the slots as they were.
        for (int i = 0; i < 6; ++i) slots[i] = reinterpret_cast<Texture*>(uintptr_t(0x1000 + i));
    }
    // The markers are not heap objects, so deleting one would be undefined behaviour. Anything
    // else is null, which delete accepts, or a texture that now belongs to this object.
    ~Faces() {
        for (Texture* face : slots)
            if (!isSentinel(face)) delete face;
    }
    bool isSentinel(const Texture* face) const {
        return uintptr_t(face) >= 0x1000 && uintptr_t(face) < 0x1006;
    }
    // Stricter than isSentinel: slot i must hold its own marker, 0x1000 + i, so a null or a marker
    // from another slot counts as a change.
    bool untouched() const {
        for (int i = 0; i < 6; ++i)
            if (slots[i] != reinterpret_cast<Texture*>(uintptr_t(0x1000 + i))) return false;
        return true;
    }
};

// The loader and the file data are gone when this returns, yet the tests read the faces
// afterwards, so the textures must hold their own pixels.
bool loadCube(const Bytes& bytes, Faces& faces) {
    DdsLoader loader;
    auto file = fileData(bytes);
    return loader.loadCubeMap(file.get(), faces.slots);
}

ImageRefusal cubeRefusal(const Bytes& bytes, Faces& faces) {
    DdsLoader loader;
    auto file = fileData(bytes);
    return loader.decodeCubeMap(file.get(), faces.slots);
}

// Bit 0x200 marks the cube map. The face bits start at 0x400 for slot 0 and double with each slot:
// 0x800 is slot 1, 0x4000 slot 4, 0x8000 slot 5. Passing 0 keeps the mark but stores no face.
Header cube(Header header, uint32_t faceBits = kCaps2AllFaces) {
    header.caps = kCapsCube;
    header.caps2 = 0x200 | faceBits;
    return header;
}

TEST(DdsCubeMap, Dxt1SixFacesWithAllTheirLevels) {
    // DXT1 packs 4 x 4 pixels into 8 bytes, so 16 x 16 blocks make the 2048 of the top level. The
    // 2 x 2 and 1 x 1 levels still take a whole block.
    constexpr size_t faceBytes = 2048 + 512 + 128 + 32 + 8 + 8 + 8;
    static_assert(faceBytes == 2744, "levels of a 64 x 64 DXT1 face");
    const Bytes data = patternBytes(6 * faceBytes);
    Faces faces;
    ASSERT_TRUE(loadCube(ddsBytes(cube(compressedHeader(kDxt1, 64, 64, 2048, 7)), data), faces));
    for (int slot = 0; slot < 6; ++slot) {
        Texture* face = faces.slots[slot];
        ASSERT_NE(face, nullptr) << slot;
        EXPECT_TRUE(face->isCompressed());
        EXPECT_EQ(face->getFormat(), 0x83F0);
        EXPECT_EQ(face->getNumComponents(), 3);
        EXPECT_EQ(TextureInspector::numLevels(*face), 7);
        EXPECT_EQ(imageBytes(*face, faceBytes),
                  Bytes(data.begin() + slot * faceBytes, data.begin() + (slot + 1) * faceBytes));
    }
}

TEST(DdsCubeMap, MissingFacesAreNullAndTheStoredOnesFollowEachOther) {
    constexpr size_t faceBytes = 64 + 16 + 16;
    const Bytes data = patternBytes(2 * faceBytes);
    Faces faces;
    ASSERT_TRUE(loadCube(ddsBytes(cube(compressedHeader(kDxt5, 8, 8, 64, 3), 0x400 | 0x4000), data),
                         faces));
    // Leftover markers would fail here: the loader has to write null for an absent face, not skip
    // its slot.
    for (int slot : {1, 2, 3, 5}) EXPECT_EQ(faces.slots[slot], nullptr) << slot;
    ASSERT_NE(faces.slots[0], nullptr);
    ASSERT_NE(faces.slots[4], nullptr);
    EXPECT_EQ(imageBytes(*faces.slots[0], faceBytes),
              Bytes(data.begin(), data.begin() + faceBytes));
    // Slot 4 is the second stored face and starts at byte 96. An offset taken from the slot number
    // would be 4 * 96 = 384, past the 192 bytes of data.
    EXPECT_EQ(imageBytes(*faces.slots[4], faceBytes), Bytes(data.begin() + faceBytes, data.end()));
    EXPECT_EQ(faces.slots[4]->getNumComponents(), 4);
}

TEST(DdsCubeMap, CubeBitWithoutFacesGivesSixNulls) {
    Faces faces;
    // Empty data suffices because there is no face to read. A caller must therefore check each
    // slot for null even after true.
    ASSERT_TRUE(loadCube(ddsBytes(cube(compressedHeader(kDxt1, 4, 4, 8, 1), 0), {}), faces));
    for (Texture* face : faces.slots) EXPECT_EQ(face, nullptr);
}

struct ComponentCase {
    uint32_t fourCC;
    uint32_t pixelFlags;
    int32_t format, components;
};

TEST(DdsCubeMap, ComponentsAndFormatOfEachFourCC) {
    const ComponentCase cases[] = {
        {kDxt1, 0, 0x83F0, 3},
        {kDxt1, kPfAlphaPixels, 0x83F1, 4},
        {kDxt3, 0, 0x83F2, 4},
        {kDxt5, 0, 0x83F3, 4},
    };
    for (const ComponentCase& c : cases) {
        // Linear size 0 and level count 0: the file must still load, with the count taken as one
        // level, as numLevels confirms below.
        Header header = cube(compressedHeader(c.fourCC, 4, 4, 0, 0), 0x400);
        header.pixelFlags |= c.pixelFlags;
        Faces faces;
        ASSERT_TRUE(loadCube(ddsBytes(header, patternBytes(16)), faces));
        ASSERT_NE(faces.slots[0], nullptr);
        EXPECT_EQ(faces.slots[0]->getFormat(), c.format);
        EXPECT_EQ(faces.slots[0]->getNumComponents(), c.components);
        EXPECT_EQ(TextureInspector::numLevels(*faces.slots[0]), 1);
    }
}

TEST(DdsCubeMap, UncompressedFacesStepOverTheirFurtherLevels) {
    // 2 x 2 BGR faces of two levels: 2 rows of 8 (6 + padding), then one row of 4 (3 + padding).
    Header header =
        cube(uncompressedHeader(2, 2, 24, kPfRgb, 0xFF0000, 0xFF00, 0xFF, 0), 0x400 | 0x800);
    header.mipMapCount = 2;
    Bytes data;
    for (uint8_t face = 0; face < 2; ++face) {
        const uint8_t base = uint8_t(face * 100);
        for (uint8_t row = 0; row < 2; ++row) {
            for (uint8_t i = 0; i < 6; ++i) data.push_back(uint8_t(base + row * 10 + i));
            // The padding and the second level get values that no pixel has (pixels end at 100 +
            // 10 + 5 = 115), so a wrong row step or face step shows up in the comparison.
            data.insert(data.end(), {0xEE, 0xEE});
        }
        data.insert(data.end(), {0xDD, 0xDD, 0xDD, 0xDD});
    }
    Faces faces;
    ASSERT_TRUE(loadCube(ddsBytes(header, data), faces));
    for (int slot = 0; slot < 2; ++slot) {
        ASSERT_NE(faces.slots[slot], nullptr);
        const uint8_t b = uint8_t(slot * 100);
        EXPECT_EQ(faces.slots[slot]->getNumComponents(), 3);
        EXPECT_EQ(imageBytes(*faces.slots[slot], 12),
                  (Bytes{uint8_t(b + 2), uint8_t(b + 1), b, uint8_t(b + 5), uint8_t(b + 4),
                         uint8_t(b + 3), uint8_t(b + 12), uint8_t(b + 11), uint8_t(b + 10),
                         uint8_t(b + 15), uint8_t(b + 14), uint8_t(b + 13)}));
    }
    for (int slot = 2; slot < 6; ++slot) EXPECT_EQ(faces.slots[slot], nullptr);
}

TEST(DdsCubeMap, UnpaddedFacesWithThePitchFlag) {
    // 1 x 1 BGRA faces, pitch 4, then 3 x 1 BGR faces with pitch 9 and a 1 x 1 second level of 3.
    Header bgra = cube(
        uncompressedHeader(1, 1, 32, kPfRgb | kPfAlphaPixels, 0xFF0000, 0xFF00, 0xFF, 0xFF000000));
    bgra.flags |= kFlagPitch;
    bgra.pitch = 4;
    const Bytes pixels = patternBytes(24);
    Faces four;
    ASSERT_TRUE(loadCube(ddsBytes(bgra, pixels), four));
    for (int slot = 0; slot < 6; ++slot) {
        const uint8_t* stored = pixels.data() + 4 * slot;
        EXPECT_EQ(imageBytes(*four.slots[slot], 4),
                  (Bytes{stored[2], stored[1], stored[0], stored[3]}));
    }

    Header bgr =
        cube(uncompressedHeader(3, 1, 24, kPfRgb, 0xFF0000, 0xFF00, 0xFF, 0), 0x400 | 0x8000);
    bgr.flags |= kFlagPitch;
    bgr.pitch = 9;
    bgr.mipMapCount = 2;
    const Bytes data = patternBytes(24);
    Faces three;
    ASSERT_TRUE(loadCube(ddsBytes(bgr, data), three));
    ASSERT_NE(three.slots[5], nullptr);
    // A face takes 9 + 3 = 12 bytes, so slot 5, stored second, starts at byte 12, and its first
    // red is the third byte there. Padding the small level to 4 bytes would move the face to 13.
    EXPECT_EQ(three.slots[5]->getData()[0], data[12 + 2]);
}

struct RefusedCase {
    const char* name;
    ImageRefusal reason;
    Header header;
    size_t dataBytes;
};

// GoogleTest finds this through argument-dependent lookup, so it must stay in the namespace of
// RefusedCase.
void PrintTo(const RefusedCase& c, std::ostream* out) { *out << c.name; }

class DdsCubeRefused : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(DdsCubeRefused, FalseWithTheSlotsUntouched) {
    const RefusedCase& c = GetParam();
    Faces faces;
    const Bytes bytes = ddsBytes(c.header, patternBytes(c.dataBytes));
    // Both entry points run on the same slots and the markers are checked after each, so a partial
    // write by either is noticed.
    EXPECT_FALSE(loadCube(bytes, faces));
    EXPECT_TRUE(faces.untouched());
    EXPECT_EQ(cubeRefusal(bytes, faces), c.reason) << refusalText(cubeRefusal(bytes, faces));
    EXPECT_TRUE(faces.untouched());
}

Header without(Header header, uint32_t flagsOff, uint32_t capsOff, uint32_t caps2Off) {
    header.flags &= ~flagsOff;
    header.caps &= ~capsOff;
    header.caps2 &= ~caps2Off;
    return header;
}

const Header kDxt1Cube = cube(compressedHeader(kDxt1, 4, 4, 8, 1));
const Header kBgraCube =
    cube(uncompressedHeader(1, 1, 32, kPfRgb | kPfAlphaPixels, 0xFF0000, 0xFF00, 0xFF, 0xFF000000));

// UnknownFourCC has 96 bytes, room for six 16-byte blocks, so its length cannot be the reason. The
// cut rows are one byte short of 6 * 8 = 48 and 6 * 4 = 24. In LargestSizeInATinyFile one face
// needs 16384 * 16384 blocks of 8 bytes, 2147483648 in all, one more than a signed 32-bit integer
// holds, and it must still come out as too short.
INSTANTIATE_TEST_SUITE_P(Files, DdsCubeRefused, ::testing::Values(
    RefusedCase{"Ordinary2DFile", ImageRefusal::notCubeMap, compressedHeader(kDxt1, 4, 4, 8, 1), 48},
    RefusedCase{"NoCapsFlag", ImageRefusal::notCubeMap, without(kDxt1Cube, 0x1, 0, 0), 48},
    RefusedCase{"NoComplexCaps", ImageRefusal::notCubeMap, without(kDxt1Cube, 0, 0x8, 0), 48},
    RefusedCase{"NoTextureCaps", ImageRefusal::notCubeMap, without(kDxt1Cube, 0, 0x1000, 0), 48},
    RefusedCase{"NoCubeMapBit", ImageRefusal::notCubeMap, without(kDxt1Cube, 0, 0, 0x200), 48},
    RefusedCase{"WrongMagic", ImageRefusal::notThisFormat, [] { Header h = kDxt1Cube; h.magic[3] = '!'; return h; }(), 48},
    RefusedCase{"UnknownFourCC", ImageRefusal::unsupportedVariant, [] { Header h = kDxt1Cube; h.fourCC = kDxt2; return h; }(), 96},
    RefusedCase{"LastFaceTopLevelCut", ImageRefusal::dataTooShort, kDxt1Cube, 47},
    RefusedCase{"UncompressedLastFaceCut", ImageRefusal::dataTooShort, kBgraCube, 23},
    RefusedCase{"Bgr16Faces", ImageRefusal::unsupportedVariant,
                cube(uncompressedHeader(1, 1, 16, kPfRgb, 0xF800, 0x07E0, 0x1F, 0)), 12},
    RefusedCase{"BgrxFaces", ImageRefusal::unsupportedVariant,
                cube(uncompressedHeader(1, 1, 32, kPfRgb, 0xFF0000, 0xFF00, 0xFF, 0)), 24},
    RefusedCase{"Bgr24WithAlphaFlag", ImageRefusal::unsupportedVariant,
                cube(uncompressedHeader(1, 1, 24, kPfRgb | kPfAlphaPixels, 0xFF0000, 0xFF00,
                                        0xFF, 0)),
                24},
    RefusedCase{"EightBitFaces", ImageRefusal::unsupportedVariant, cube(uncompressedHeader(1, 1, 8, kPfRgb, 0xFF, 0, 0, 0)), 24},
    RefusedCase{"LargestSizeInATinyFile", ImageRefusal::dataTooShort,
                [] { Header h = kDxt1Cube; h.width = h.height = 65535; return h; }(), 48}),
    RowName());

TEST(DdsCubeMap, SmallerLevelsMissingFromTheLastFaceStayZero) {
    // 8 x 8 DXT1 faces of 4 levels: 32 + 8 + 8 + 8 bytes; the file ends after the last top level.
    const Header header = cube(compressedHeader(kDxt1, 8, 8, 32, 4), 0x400 | 0x800);
    const Bytes data = patternBytes(56 + 32);
    Faces faces;
    ASSERT_TRUE(loadCube(ddsBytes(header, data), faces));
    const Bytes last = imageBytes(*faces.slots[1], 56);
    EXPECT_EQ(Bytes(last.begin(), last.begin() + 32), Bytes(data.begin() + 56, data.end()));
    // The three missing levels, 8 bytes each, must be present in the buffer and read as zero.
    EXPECT_EQ(Bytes(last.begin() + 32, last.end()), Bytes(24, 0));
}

TEST(DdsCubeMap, TruncationAtEveryLength) {
    const Header header = cube(compressedHeader(kDxt3, 8, 4, 32, 3));
    constexpr size_t faceBytes = 32 + 16 + 16;
    const Bytes file = ddsBytes(header, patternBytes(6 * faceBytes));
    for (size_t length = 0; length <= file.size(); ++length) {
        Faces faces;
        const bool ok = loadCube(Bytes(file.begin(), file.begin() + length), faces);
        // Only the last face may lack its smaller levels: the first accepted length is 128 + 5 *
        // 64 + 32 = 480 of 512.
        EXPECT_EQ(ok, length >= 128 + 5 * faceBytes + 32) << "length " << length;
        EXPECT_EQ(faces.untouched(), !ok);
        if (ok) continue;
        const ImageRefusal expected = length == 0    ? ImageRefusal::noData
                                      : length < 128 ? ImageRefusal::truncatedHeader
                                                     : ImageRefusal::dataTooShort;
        EXPECT_EQ(cubeRefusal(Bytes(file.begin(), file.begin() + length), faces), expected) << "length " << length;
    }
}

TEST(DdsCubeMap, NullArguments) {
    DdsLoader loader;
    Texture* slots[6] = {};
    EXPECT_FALSE(loader.loadCubeMap(nullptr, slots));
    EXPECT_EQ(loader.decodeCubeMap(nullptr, slots), ImageRefusal::noData);
    auto file = fileData(ddsBytes(kDxt1Cube, patternBytes(48)));
    // This file is complete, six blocks of 8 bytes, so only the null slot array can cause the
    // refusal.
    EXPECT_FALSE(loader.loadCubeMap(file.get(), nullptr));
}

} // namespace
