// TGA conformance: the valid samples that the loader decodes give ImageMagick's pixels (with
// the picture's orientation applied); the fuzzer regressions and the truncated file are
// refused; every exception is listed with its reason.

#include "CorpusConformance.h"
#include "loaders/TgaLoader.h"

using corpus::Exception;
using corpus::Expect;

namespace {

constexpr const char* kGreyAlpha = "16-bit grey with alpha is not an accepted combination";

const Exception kValid[] = {
    {"tga/pillow/common/200x32_la_bl_raw.tga", Expect::Refused, kGreyAlpha},
    {"tga/pillow/common/200x32_la_bl_rle.tga", Expect::Refused, kGreyAlpha},
    {"tga/pillow/common/200x32_la_tl_raw.tga", Expect::Refused, kGreyAlpha},
    {"tga/pillow/common/200x32_la_tl_rle.tga", Expect::Refused, kGreyAlpha},
    {"tga/pillow/la.tga", Expect::Refused, kGreyAlpha},
    {"tga/image-rs/testsuite/b5-unused-cmap.tga", Expect::MatchesReference,
     "convert refuses a true-colour file that stores a colour map; the same picture without one",
     "tga/image-rs/testsuite/b5-noattrib.tga"},
};

const Exception kInvalid[] = {
    {"tga/pillow/cross_scan_line_truncated.tga", Expect::Refused, "packets end before the last pixel"},
};

TEST(TgaCorpus, ValidFilesMatchImageMagick) {
    SKIP_WITHOUT_CORPUS();
    TgaLoader loader;
    for (const char* folder : {"tga/truevision", "tga/image-rs/testsuite", "tga/pillow"}) {
        SCOPED_TRACE(folder);
        std::vector<std::string> files = corpus::filesIn(folder, ".tga");
        for (const std::string& file : files) {
            if (corpus::findException(kInvalid, file)) continue;
            const Exception* exception = corpus::findException(kValid, file);
            corpus::checkFile(loader, file, exception ? *exception : Exception{file.c_str(), Expect::MatchesMagick, nullptr});
        }
    }
    corpus::checkFile(loader, "tga/image-rs/black_white.tga", {"", Expect::MatchesMagick, nullptr});
}

TEST(TgaCorpus, InvalidFilesAreRefusedWithoutACrash) {
    SKIP_WITHOUT_CORPUS();
    TgaLoader loader;
    corpus::checkFolder(loader, "tga/image-rs/regression", ".tga", Expect::Refused, kInvalid);
    for (const Exception& exception : kInvalid) corpus::checkFile(loader, exception.file, exception);
}

TEST(TgaCorpus, ExceptionsNameCorpusFiles) {
    SKIP_WITHOUT_CORPUS();
    corpus::expectExceptionsExist(kValid);
    corpus::expectExceptionsExist(kInvalid);
}

} // namespace
