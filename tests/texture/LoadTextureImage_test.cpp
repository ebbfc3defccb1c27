/*
 * Loads image files by path through loadTextureImage and checks both the image and the exact text
 * on stderr. The tests write small files into a temporary folder, most of them in a tiny format
 * whose loader the fixture registers, and load them through a helper that captures stderr. Three
 * failures are told apart: silence for a path without a usable extension, "Cannot load" for a file
 * that gives no data, and "No loader" when the extension has no loader or its loader refuses the
 * content. Loaders and file sources live in shared registries, so a registration has to come
 * before the load that relies on it.
 */
#include "texture/TextureObjects.h"

#include <memory>
#include <string>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "TinyImages.h"
#include "files/FileSources.h"
#include "support/FreshRegistries.h"
#include "support/TestPaths.h"

namespace {

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

// The two messages differ in form as well as in words: this one puts the path in quotes, the next
// does not. The tests compare the whole text, newline included.
std::string quotedCannotLoad(const std::string& path) { return "Cannot load \"" + path + "\"\n"; }
std::string noLoader(const std::string& path) { return "No loader for " + path + " !!!\n"; }

class LoadTextureImage : public testsupport::FreshRegistries {
protected:
    // The base set-up runs first, so that the tiny loader is added to the registries as the base
    // leaves them.
    void SetUp() override {
        FreshRegistries::SetUp();
        tiny::registerTinyLoader("tiny");
    }

    // Loads the path with stderr captured; the image is kept in `image`.
    std::string load(const std::string& path) {
        // Returns what was printed, not whether the load worked: an empty string also comes from a
        // silent failure, so tests check `image` too. The reset deletes the image of the previous
        // load, and leaves null when this one fails.
        CaptureStderr();
        image.reset(loadTextureImage(path.c_str()));
        return GetCapturedStderr();
    }
    std::string write(const std::string& name, const std::string& bytes) {
        std::string path = dir.file(name);
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and can only
        // stand in a void function.
        EXPECT_TRUE(testsupport::writeFile(path, bytes));
        return path;
    }

    testsupport::TempDir dir;
    std::unique_ptr<Texture> image;
    // One row of two RGB pixels, six bytes in all. Byte 5 is the last one, so checking it shows
    // that the data arrived to its end.
    const std::string tinyRgb = tiny::imageFile(2, 1, 3, {1, 2, 3, 4, 5, 6});
};

TEST_F(LoadTextureImage, DecodesThroughTheLoaderOfTheExtension) {
    EXPECT_EQ(load(write("a.tiny", tinyRgb)), "");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getWidth(), 2);
    EXPECT_EQ(image->getNumComponents(), 3);
    EXPECT_EQ(image->getData()[5], 6);
}

TEST_F(LoadTextureImage, RegistersTheDefaultLoaders) {
    // The load itself fails, and its result is ignored. What counts is that the call filled the
    // table, though this test registered no default loader.
    load(dir.file("x.none"));
    EXPECT_EQ(loaderTable.count("bmp"), 1u);
    EXPECT_EQ(loaderTable.count("jpeg"), 1u);
}

TEST_F(LoadTextureImage, UpperCaseExtensionUsesTheLowerCaseKey) {
    tiny::registerTinyLoader("bmp"); // before the defaults: it keeps "bmp"
    // The content is in the tiny format, so it decodes only if "BMP" is looked up as "bmp" and the
    // loader registered first is still there.
    EXPECT_EQ(load(write("picture.BMP", tinyRgb)), "");
    EXPECT_NE(image, nullptr);
}

TEST_F(LoadTextureImage, PathWithoutUsableExtensionFailsSilently) {
    // The file exists and has valid content, so the missing extension alone makes the load fail.
    const std::string noDot = write("nodot", tinyRgb);
    EXPECT_EQ(load(noDot), "");
    EXPECT_EQ(image, nullptr);
    // The helper takes a std::string, which cannot be built from a null pointer, so this call
    // captures stderr by itself.
    CaptureStderr();
    EXPECT_EQ(loadTextureImage(nullptr), nullptr);
    EXPECT_EQ(GetCapturedStderr(), "");
}

// 127 characters after the dot make 128 from the dot on: registrable, never loadable.
TEST_F(LoadTextureImage, ExtensionLengthLimit) {
    const std::string longest(127, 'e');
    tiny::registerTinyLoader(longest.c_str());
    EXPECT_EQ(loaderTable.count(longest), 1u);
    EXPECT_EQ(load(write("a." + longest, tinyRgb)), "");
    EXPECT_EQ(image, nullptr);

    // With 126 characters the extension and its dot make 127, the longest that can be loaded.
    const std::string shorter(126, 'e');
    tiny::registerTinyLoader(shorter.c_str());
    EXPECT_EQ(load(write("b." + shorter, tinyRgb)), "");
    EXPECT_NE(image, nullptr);
}

TEST_F(LoadTextureImage, MissingOrEmptyFileCannotBeLoaded) {
    const std::string missing = dir.file("missing.tiny");
    EXPECT_EQ(load(missing), quotedCannotLoad(missing));
    EXPECT_EQ(image, nullptr);
    const std::string empty = write("empty.tiny", "");
    EXPECT_EQ(load(empty), quotedCannotLoad(empty));
    EXPECT_EQ(image, nullptr);
    // A directory exists but cannot be read as a file.
    ASSERT_EQ(::mkdir(dir.file("folder.tiny").c_str(), 0755), 0);
    // The message is the same as for a missing file: a path that exists but gives no bytes is not
    // told apart.
    EXPECT_EQ(load(dir.file("folder.tiny")), quotedCannotLoad(dir.file("folder.tiny")));
}

TEST_F(LoadTextureImage, RejectedOrUnknownContentHasNoLoader) {
    // A loader that refuses the content and an extension without a loader give the same message.
    // In the third case the key is "gz", so the loader for "tiny" is not asked.
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"broken.tiny", "TI\x09"},       // the registered loader refuses it
        {"picture.xyz", "anything"},     // no loader for the extension
        {"upper.TINY.gz", "compressed"}, // the last dot decides
    };
    for (const auto& c : cases) {
        const std::string path = write(c.name, c.bytes);
        EXPECT_EQ(load(path), noLoader(path)) << c.name;
        EXPECT_EQ(image, nullptr) << c.name;
    }
}

// The dot of a directory name counts when the file name has none: the key holds a slash.
TEST_F(LoadTextureImage, DotInADirectoryNameMakesTheKey) {
    ASSERT_EQ(::mkdir(dir.file("dir.tiny").c_str(), 0755), 0);
    const std::string path = write("dir.tiny/image", tinyRgb);
    // The last dot of the whole path is the one in "dir.tiny", so the key is "tiny/image". The
    // loader for "tiny" does not match it, and the load works once a loader stands under that very
    // key.
    EXPECT_EQ(load(path), noLoader(path));
    EXPECT_EQ(image, nullptr);
    tiny::registerTinyLoader("tiny/image");
    EXPECT_EQ(load(path), "");
    EXPECT_NE(image, nullptr);
}

TEST_F(LoadTextureImage, NullLoaderEntryCountsAsNoLoader) {
    // The entry exists but holds null, so the lookup has to test the pointer as well as the key
    // before it calls the loader.
    registerLoader("hole", nullptr);
    const std::string path = write("a.hole", tinyRgb);
    EXPECT_EQ(load(path), noLoader(path));
}

TEST_F(LoadTextureImage, FileFromARegisteredFolder) {
    write("kept.tiny", tinyRgb);
    ASSERT_TRUE(addFolderSource(dir.path().c_str()));
    // The bare name carries no folder, so the file is found through the source registered above.
    EXPECT_EQ(load("kept.tiny"), "");
    EXPECT_NE(image, nullptr);
}

} // namespace
