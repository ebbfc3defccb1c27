#pragma once
// Runs a loader over a folder of third-party files and checks each against what is expected
// of it: the pixels of ImageMagick's decode, the pixels of another reference file, a clean
// load without a reference, or a refusal. Exceptions to a folder's rule are listed, with the
// reason, in a table of the calling test.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "MagickReference.h"
#include "files/FileData.h"
#include "loaders/ImageDecoding.h"
#include "support/RefusalPrinting.h"
#include "support/TestPaths.h"
#include "texture/Texture.h"
#include "texture/TextureLoader.h"

namespace corpus {

enum class Expect {
    MatchesMagick,    // the same pixels as convert gives for the file itself
    MatchesReference, // the same pixels as convert gives for `reference`, the same picture
    Loads,            // an image of the header's size; no reference to compare with
    Refused,          // null
};

struct Exception {
    const char* file; // relative to the corpus folder
    Expect expect;
    const char* reason;
    const char* reference = nullptr; // for MatchesReference, relative to the corpus folder
    int tolerance = 0;
    magick::CompareMode compare = {}; // a known difference that the comparison leaves out
    ImageRefusal refusal = ImageRefusal::none; // for Refused: the loader's reason, when listed
};

// A file the loader refuses, with the reason in words and the one the loader gives.
inline Exception refused(const char* file, const char* reason, ImageRefusal refusal) {
    Exception exception{file, Expect::Refused, reason};
    exception.refusal = refusal;
    return exception;
}

inline std::string lowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// Files under folder (relative to the corpus) with the extension, in name order, relative.
inline std::vector<std::string> filesIn(const std::string& folder, const std::string& extension) {
    const std::string root = testsupport::corpusDir();
    std::vector<std::string> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root + "/" + folder, error)) {
        if (!entry.is_regular_file()) continue;
        if (lowerCase(entry.path().extension().string()) != extension) continue;
        files.push_back(std::filesystem::relative(entry.path(), root).string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

template <size_t N> const Exception* findException(const Exception (&table)[N], const std::string& file) {
    for (const Exception& exception : table)
        if (file == exception.file) return &exception;
    return nullptr;
}

inline void checkFile(TextureLoader& loader, const std::string& file, const Exception& rule) {
    SCOPED_TRACE(file + (rule.reason ? std::string(": ") + rule.reason : std::string()));
    const std::string root = testsupport::corpusDir() + "/";
    FileData data((root + file).c_str());
    ASSERT_TRUE(data.isOk());
    std::unique_ptr<Texture> image(loader.load(&data));
    if (rule.expect == Expect::Refused) {
        EXPECT_EQ(image, nullptr);
        if (rule.refusal != ImageRefusal::none) {
            const ImageRefusal given = decodeWith(loader, &data).refusal;
            EXPECT_EQ(given, rule.refusal) << refusalText(given);
        }
        return;
    }
    ASSERT_NE(image, nullptr);
    ASSERT_NE(image->getData(), nullptr);
    if (rule.expect == Expect::Loads) return;
    magick::Reference reference;
    const std::string referenceFile = rule.expect == Expect::MatchesReference ? rule.reference : file;
    ASSERT_TRUE(magick::decode(root + referenceFile, reference, rule.compare.storedOrientation))
        << "convert cannot read " << referenceFile;
    EXPECT_EQ(magick::compare(*image, reference, rule.tolerance, rule.compare), "");
}

// Every file of the folder: its exception when the table has one, otherwise the folder's rule.
template <size_t N>
void checkFolder(TextureLoader& loader, const std::string& folder, const std::string& extension,
                 Expect folderRule, const Exception (&table)[N]) {
    const std::vector<std::string> files = filesIn(folder, extension);
    ASSERT_FALSE(files.empty()) << folder;
    for (const std::string& file : files) {
        const Exception* exception = findException(table, file);
        checkFile(loader, file, exception ? *exception : Exception{file.c_str(), folderRule, nullptr});
    }
}

// Every exception names a file of the corpus, so that a renamed file cannot hide a case.
template <size_t N> void expectExceptionsExist(const Exception (&table)[N]) {
    const std::string root = testsupport::corpusDir() + "/";
    for (const Exception& exception : table) {
        EXPECT_TRUE(std::filesystem::is_regular_file(root + exception.file)) << exception.file;
        if (exception.reference) {
            EXPECT_TRUE(std::filesystem::is_regular_file(root + exception.reference)) << exception.reference;
        }
    }
}

} // namespace corpus
