// Registrations made by a static initialiser of another translation unit are kept, in order,
// and serve lookups once main runs.

#include <memory>

#include <gtest/gtest.h>

#include "StaticRegistrant.h"
#include "files/FileSources.h"
#include "files/Folder.h"
#include "texture/LoaderRegistry.h"
#include "texture/Texture.h"
#include "texture/TextureObjects.h"

namespace {

using staticregistrant::registered;

TEST(StaticRegistration, RegistrationsBeforeMainAreKept) {
    EXPECT_TRUE(registered.loader);
    EXPECT_TRUE(registered.source);
    EXPECT_TRUE(registered.folder);
    ASSERT_EQ(loaderTable.count("static"), 1u);
    EXPECT_EQ(loaderTable.at("static"), registered.loaderRegistered);
    ASSERT_EQ(fileSources.size(), 2u);
    EXPECT_NE(dynamic_cast<Folder*>(fileSources.back().get()), nullptr);
}

TEST(StaticRegistration, EarlySourcesAndLoaderServeLookups) {
    std::unique_ptr<Texture> image(loadTextureImage("anything.static"));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getData()[3], 0x28);
    // Served by the folder: the default BMP loader joins the table next to the early one.
    std::unique_ptr<Texture> oak(loadTextureImage("oak.bmp"));
    ASSERT_NE(oak, nullptr);
    EXPECT_EQ(oak->getWidth(), 256);
    EXPECT_EQ(loaderTable.size(), 7u);
    EXPECT_EQ(loaderTable.at("static"), registered.loaderRegistered);
}

} // namespace
