// Members whose data libdeflate reads and zlib refuses (base/KnownInflateDifferences.h): getFile
// serves a closed kind only as zlib does (not at all), a listed kind as libdeflate reads it, and
// the sound streams they come from as both read them.

#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <zlib.h>

#include "base/KnownInflateDifferences.h"
#include "files/FileData.h"
#include "files/ZipFileSystem.h"
#include "support/InflateDifferenceCases.h"
#include "support/ZlibRefusal.h"
#include "support/TestPaths.h"

namespace {

TEST(ZipInflateDifferences, ClosedKindsAreRefusedAsZlibRefusesThemListedOnesAreServed) {
    testsupport::TempDir dir;
    int served = 0;
    for (const testsupport::InflateDifferenceCase& c : testsupport::inflateDifferenceCases()) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file("case.zip");
        ASSERT_TRUE(testsupport::writeFile(path, testsupport::zipOf(c)));
        testing::internal::CaptureStdout();
        ZipFileSystem zip(path);
        std::unique_ptr<FileData> data(zip.getFile("zeros.bin"));
        testing::internal::GetCapturedStdout();
        const bool expectServed = !c.closed();
        ASSERT_EQ(data != nullptr, expectServed);
        if (!data) continue;
        ++served;
        ASSERT_EQ(size_t(data->getLength()), c.outputBytes);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(data->getCurrentPtr()), c.outputBytes),
                  std::string(c.outputBytes, '\0'));
        if (c.zlibReadsIt) continue;
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(c.stream.data());
        const std::string refusal = testsupport::zlibRefusal(bytes, c.stream.size(), -MAX_WBITS);
        EXPECT_TRUE(inflateDifferencesAreListed(walkDeflateAsLibdeflate(bytes, c.stream.size()), refusal.c_str()));
    }
    EXPECT_EQ(served, 29);
}

} // namespace
