#pragma once
// The fixture of tests that register loaders or file sources, or rely on an empty table or
// list: each test starts with the loader table, the source list and the default loaders' flag
// as a fresh process has them, and leaves them so. With it a test program passes run whole,
// in any order, as well as one case per process.

#include <gtest/gtest.h>

#include "files/internal/FileSourcesTesting.h"
#include "texture/internal/LoaderRegistryTesting.h"

namespace testsupport {

inline void resetRegistries() {
    resetFileSourcesForTesting();
    resetLoaderTableForTesting();
}

class FreshRegistries : public ::testing::Test {
protected:
    void SetUp() override { resetRegistries(); }
    void TearDown() override { resetRegistries(); }
};

} // namespace testsupport
