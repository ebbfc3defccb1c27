/*
 * Registers loaders under extensions and checks which entries the shared loaderTable ends up with.
 * Keys are stored in lower case, and the first loader under a key stays. Ownership follows the
 * result of registerLoader: an accepted loader belongs to the table, a refused one remains with
 * the caller. That is why the tests pass raw pointers where they expect success and hold the
 * loader in a unique_ptr where they expect refusal.
 */
#include "texture/LoaderRegistry.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "loaders/BmpLoader.h"
#include "loaders/DdsLoader.h"
#include "loaders/JpegLoader.h"
#include "loaders/PngLoader.h"
#include "loaders/TgaLoader.h"
#include "support/FreshRegistries.h"

namespace {

class LoaderRegistry : public testsupport::FreshRegistries {};

class NullLoader : public TextureLoader {
public:
    // The registry tests only compare pointers and never decode, so a loader that yields no image
    // is enough.
    Texture* load(FileData*) override { return nullptr; }
};

TEST_F(LoaderRegistry, KeysAreLowerCasedAndFirstRegistrationWins) {
    auto* png = new NullLoader;
    ASSERT_TRUE(registerLoader("png", png));
    std::unique_ptr<NullLoader> refused(new NullLoader);
    EXPECT_FALSE(registerLoader("PNG", refused.get()));
    EXPECT_EQ(loaderTable.size(), 1u);
    EXPECT_EQ(loaderTable.at("png"), png);

    auto* mixed = new NullLoader;
    // A dot inside the extension is allowed and kept, and only the case of the letters changes.
    ASSERT_TRUE(registerLoader("TeX.Z", mixed));
    EXPECT_EQ(loaderTable.count("tex.z"), 1u);
    EXPECT_EQ(loaderTable.count("TeX.Z"), 0u);
}

TEST_F(LoaderRegistry, OnlyAsciiLettersAreLowerCased) {
    // The characters @ and [ stand right before A and right after Z in ASCII, and ` and { do the
    // same around a to z, so a range that is off by one would show here.
    EXPECT_EQ(lowerCaseKey("AZaz09@[`{"), "azaz09@[`{");
    // The byte 0xC4 is a capital letter in some 8-bit character sets. It must stay as it is,
    // whatever the locale.
    EXPECT_EQ(lowerCaseKey("\xC4X"), "\xC4x");
}

TEST_F(LoaderRegistry, ExtensionLengthLimit) {
    auto* loader = new NullLoader;
    EXPECT_TRUE(registerLoader(std::string(127, 'e').c_str(), loader));
    // One object serves all three refusals, since a refused loader is still the caller's.
    std::unique_ptr<NullLoader> tooLong(new NullLoader);
    EXPECT_FALSE(registerLoader(std::string(128, 'f').c_str(), tooLong.get()));
    EXPECT_FALSE(registerLoader(std::string(500, 'g').c_str(), tooLong.get()));
    EXPECT_FALSE(registerLoader(nullptr, tooLong.get()));
    EXPECT_EQ(loaderTable.size(), 1u);
}

TEST_F(LoaderRegistry, OneLoaderUnderSeveralExtensionsAndNullAccepted) {
    auto* shared = new NullLoader;
    EXPECT_TRUE(registerLoader("a", shared));
    // The table may hold the same pointer under several keys, so code that frees the loaders must
    // delete each object once and not once per entry.
    EXPECT_TRUE(registerLoader("b", shared));
    EXPECT_TRUE(registerLoader("nothing", nullptr));
    EXPECT_EQ(loaderTable.at("a"), loaderTable.at("b"));
    EXPECT_EQ(loaderTable.at("nothing"), nullptr);
}

TEST_F(LoaderRegistry, DefaultLoaders) {
    registerDefaultLoaders();
    // Fatal, so that a short table ends the test here instead of throwing from at() below.
    ASSERT_EQ(loaderTable.size(), 6u);
    EXPECT_NE(dynamic_cast<BmpLoader*>(loaderTable.at("bmp")), nullptr);
    EXPECT_NE(dynamic_cast<DdsLoader*>(loaderTable.at("dds")), nullptr);
    EXPECT_NE(dynamic_cast<JpegLoader*>(loaderTable.at("jpg")), nullptr);
    EXPECT_NE(dynamic_cast<JpegLoader*>(loaderTable.at("jpeg")), nullptr);
    EXPECT_NE(dynamic_cast<PngLoader*>(loaderTable.at("png")), nullptr);
    EXPECT_NE(dynamic_cast<TgaLoader*>(loaderTable.at("tga")), nullptr);
    // Both extensions use the same class but have separate objects.
    EXPECT_NE(loaderTable.at("jpg"), loaderTable.at("jpeg"));
}

TEST_F(LoaderRegistry, SecondDefaultRegistrationChangesNothing) {
    registerDefaultLoaders();
    // The copy holds the pointers, so the comparison would also notice a loader replaced by
    // another of the same class.
    const std::map<std::string, TextureLoader*> before = loaderTable;
    registerDefaultLoaders();
    EXPECT_EQ(loaderTable, before);
}

// The refused default TgaLoader is destroyed, not leaked (the sanitizer build checks that).
TEST_F(LoaderRegistry, ApplicationLoaderRegisteredFirstIsKept) {
    auto* own = new NullLoader;
    ASSERT_TRUE(registerLoader("TGA", own));
    registerDefaultLoaders();
    EXPECT_EQ(loaderTable.at("tga"), own);
    // Still six entries: the application's loader takes the place of the default for "tga", and
    // the other five are added.
    EXPECT_EQ(loaderTable.size(), 6u);
}

TEST_F(LoaderRegistry, ApplicationLoaderAfterDefaultsIsRefused) {
    registerDefaultLoaders();
    std::unique_ptr<NullLoader> late(new NullLoader);
    EXPECT_FALSE(registerLoader("Bmp", late.get()));
    EXPECT_NE(loaderTable.at("bmp"), late.get());
    // "gif" is not among the defaults, so the same loader is accepted now. The release hands it to
    // the table, and the unique_ptr no longer deletes it.
    EXPECT_TRUE(registerLoader("gif", late.release()));
}

} // namespace
