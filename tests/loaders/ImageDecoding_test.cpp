#include <gtest/gtest.h>

#include <set>
#include <string>

#include "BmpFixture.h"
#include "loaders/BmpLoader.h"
#include "loaders/ImageDecoding.h"
#include "loaders/ImageRefusal.h"
#include "texture/LoaderRegistry.h"

using fixture::BmpFile;
using fixture::Bytes;

namespace {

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
        EXPECT_TRUE(texts.insert(text).second) << text;
    }
    EXPECT_STREQ(refusalText(ImageRefusal::notThisFormat), "not a file of this format");
    EXPECT_STREQ(refusalText(static_cast<ImageRefusal>(-1)), "unknown reason");
}

Bytes smallBmp() {
    BmpFile file;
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
    FlippedBmpLoader flipped;
    EXPECT_EQ(decodeWith(flipped, file.get()).refusal, ImageRefusal::refusedByLoader);
}

TEST(ImageDecoding, ByExtensionUsesTheRegisteredLoader) {
    auto file = fixture::fileOf(smallBmp(), smallBmp().size());
    DecodeResult result = decodeImage("BMP", file.get());
    ASSERT_NE(result.image, nullptr);
    EXPECT_EQ(result.refusal, ImageRefusal::none);
    EXPECT_EQ(decodeImage("tga", file.get()).refusal, ImageRefusal::notThisFormat);
    EXPECT_EQ(decodeImage("xyz", file.get()).refusal, ImageRefusal::noLoader);
    EXPECT_EQ(decodeImage(nullptr, file.get()).refusal, ImageRefusal::noLoader);
    EXPECT_EQ(decodeImage("bmp", nullptr).refusal, ImageRefusal::noData);
}

} // namespace
