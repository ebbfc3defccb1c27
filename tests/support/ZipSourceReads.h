#pragma once
// What the ZIP source's tests share: a source opened without its line on standard output, and a
// served member's bytes as a string.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "files/FileData.h"
#include "files/ZipFileSystem.h"

namespace zipsource {

inline std::unique_ptr<ZipFileSystem> openQuietly(const std::string& path) {
    testing::internal::CaptureStdout();
    auto zip = std::make_unique<ZipFileSystem>(path);
    testing::internal::GetCapturedStdout();
    return zip;
}

inline std::string contentsOf(const FileData& data) {
    return std::string(reinterpret_cast<const char*>(data.getCurrentPtr()), size_t(data.getLength()));
}

} // namespace zipsource
