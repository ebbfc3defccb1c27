/*
 * Checks how a file's bytes become either an image or a stated reason for refusal. The decoding
 * tests feed one tiny BMP, whole or with a changed signature, through a loader object or an
 * extension lookup, and read both halves of the result: an image goes with the reason none, a null
 * image with some other reason. The last tests call the image maker directly for its zero fill and
 * its size limits.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>
#include <string>

#include "loaders/BmpLoader.h"
#include "loaders/ImageDecoding.h"
#include "loaders/ImageRefusal.h"
#include "loaders/internal/ImageMaker.h"
#include "support/BmpFixture.h"
#include "texture/LoaderRegistry.h"

using fixture::BmpFile;
using fixture::Bytes;

namespace {

// Kept by hand: a reason added to the enum is checked for a text of its own once it is listed here
// too.
constexpr ImageRefusal kEveryRefusal[] = {
    ImageRefusal::none,          ImageRefusal::noData,        ImageRefusal::notThisFormat,
    ImageRefusal::truncatedHeader, ImageRefusal::invalidHeader, ImageRefusal::unsupportedVariant,
    ImageRefusal::badDimensions, ImageRefusal::imageTooLarge, ImageRefusal::dataTooShort,
    ImageRefusal::truncatedData, ImageRefusal::corruptData,   ImageRefusal::notCubeMap,
    ImageRefusal::decodingLimit, ImageRefusal::outOfMemory,   ImageRefusal::noLoader,
    ImageRefusal::refusedByLoader,
};

TEST(ImageRefusal, EveryReasonHasItsOwnText) {
    std::set<std::string> texts;
    for (ImageRefusal refusal : kEveryRefusal) {
        const std::string text = refusalText(refusal);
        EXPECT_FALSE(text.empty());
        // insert().second is false when the text is already in the set, so two reasons sharing a
        // text fail here and the shared text is printed.
        EXPECT_TRUE(texts.insert(text).second) << text;
    }
    EXPECT_STREQ(refusalText(ImageRefusal::notThisFormat), "not a file of this format");
    // A value outside the listed reasons must still give a printable string, not null.
    EXPECT_STREQ(refusalText(static_cast<ImageRefusal>(-1)), "unknown reason");
}

Bytes smallBmp() {
    BmpFile file;
    // BMP rows take a multiple of four bytes, so these four are one whole row of the
    // one-pixel-wide image.
    file.pixels = {1, 2, 3, 0};
    return file.bytes();
}

// An application's loader that gives no reasons.
class NothingLoader : public TextureLoader {
public:
    Texture* load(FileData*) override { return nullptr; }
};

// Derived from a kit loader but loading differently: asked through its own load.
class FlippedBmpLoader : public BmpLoader {
public:
    Texture* load(FileData*) override { return nullptr; }
};

TEST(ImageDecoding, KitLoadersGiveTheImageOrTheirReason) {
    BmpLoader loader;
    auto file = fixture::fileOf(smallBmp(), smallBmp().size());
    DecodeResult result = decodeWith(loader, file.get());
    ASSERT_NE(result.image, nullptr);
    EXPECT_EQ(result.refusal, ImageRefusal::none);
    EXPECT_EQ(result.image->getWidth(), 1);

    Bytes notBmp = smallBmp();
    // Spoils just the first byte of the "BM" signature; the rest stays valid, so the refusal can
    // come from nothing but the signature.
    notBmp[0] = 'X';
    auto other = fixture::fileOf(notBmp, notBmp.size());
    result = decodeWith(loader, other.get());
    EXPECT_EQ(result.image, nullptr);
    EXPECT_EQ(result.refusal, ImageRefusal::notThisFormat);
}

TEST(ImageDecoding, OtherLoadersAreAskedThroughLoad) {
    auto file = fixture::fileOf(smallBmp(), smallBmp().size());
    NothingLoader nothing;
    EXPECT_EQ(decodeWith(nothing, file.get()).refusal, ImageRefusal::refusedByLoader);
    // The bytes are a valid BMP, so treating this object as a plain BmpLoader would give an image;
    // the refusal shows that the override was called.
    FlippedBmpLoader flipped;
    EXPECT_EQ(decodeWith(flipped, file.get()).refusal, ImageRefusal::refusedByLoader);
}

TEST(ImageDecoding, ByExtensionUsesTheRegisteredLoader) {
    auto file = fixture::fileOf(smallBmp(), smallBmp().size());
    DecodeResult result = decodeImage("BMP", file.get());
    ASSERT_NE(result.image, nullptr);
    EXPECT_EQ(result.refusal, ImageRefusal::none);
    // BMP bytes under another known extension: notThisFormat shows that a loader was found and
    // looked at them, unlike the noLoader cases below. "BMP" above and "bmp" below show that the
    // lookup ignores case.
    EXPECT_EQ(decodeImage("tga", file.get()).refusal, ImageRefusal::notThisFormat);
    EXPECT_EQ(decodeImage("xyz", file.get()).refusal, ImageRefusal::noLoader);
    EXPECT_EQ(decodeImage(nullptr, file.get()).refusal, ImageRefusal::noLoader);
    EXPECT_EQ(decodeImage("bmp", nullptr).refusal, ImageRefusal::noData);
}

} // namespace

namespace {

TEST(ImageMaker, MakesAZeroFilledImageWithinTheLimits) {
    for (PixelWrites writes : {PixelWrites::whole, PixelWrites::sparse}) {
        DecodeResult made = makeImage(3, 2, 4, writes);
        ASSERT_NE(made.image, nullptr);
        EXPECT_EQ(made.refusal, ImageRefusal::none);
        EXPECT_EQ(made.image->getWidth(), 3);
        EXPECT_EQ(made.image->getHeight(), 2);
        EXPECT_EQ(made.image->getNumComponents(), 4);
        const uint8_t* data = made.image->getData();
        // 3 x 2 pixels of 4 components are 24 bytes, and each must be zero in both write modes.
        EXPECT_EQ(std::vector<uint8_t>(data, data + 24), std::vector<uint8_t>(24, 0));
    }
}

TEST(ImageMaker, RefusesSizesBeyondTheLimits) {
    struct Case { int64_t width, height; int components; ImageRefusal reason; };
    // A side of 65535 passes the side check, so 65535 x 65535 fails on its total instead. The last
    // case has allowed sides too: 32768 x 16385 x 2 is 1,073,774,592 bytes, 65,536 more than 1
    // GiB.
    const Case cases[] = {
        {0, 1, 3, ImageRefusal::badDimensions},     {1, 0, 3, ImageRefusal::badDimensions},
        {-1, 1, 3, ImageRefusal::badDimensions},    {65536, 1, 3, ImageRefusal::badDimensions},
        {1, 65536, 1, ImageRefusal::badDimensions}, {65535, 65535, 1, ImageRefusal::imageTooLarge},
        {32768, 16385, 2, ImageRefusal::imageTooLarge},
    };
    for (const Case& c : cases) {
        const DecodeResult made = makeImage(c.width, c.height, c.components, PixelWrites::whole);
        EXPECT_EQ(made.image, nullptr) << c.width << " x " << c.height;
        EXPECT_EQ(made.refusal, c.reason) << c.width << " x " << c.height;
    }
}

} // namespace
