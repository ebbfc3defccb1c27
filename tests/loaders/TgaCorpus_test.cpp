// TGA conformance: the valid samples that the loader decodes give ImageMagick's pixels (with
// the picture's bottom or top origin applied); the fuzzer regressions and the truncated file
// are refused; every exception is listed with its reason.

#include "CorpusConformance.h"
#include "loaders/TgaLoader.h"

using corpus::Exception;
using corpus::Expect;

namespace {

// Shared by the five refused files, which differ only in origin, compression and folder; the pixel
// layout decides, not how it is stored.
constexpr const char* kGreyAlpha = "16-bit grey with alpha is not an accepted combination";
constexpr const char* kRightToLeft =
    "descriptor bit 4 (right-to-left) is not honoured: rows keep their stored order; "
    "compared with convert's rows mirrored back";
// Only the horizontal order needs a flag. The vertical origin is applied by the loader, so
// bottom-right and top-right files share this mode.
constexpr magick::CompareMode kMirrored = {false, true};

// The fourth field names the file whose picture is expected when convert can't supply one, as for
// b5-unused-cmap.tga. The cmap_offset.tga row asks only that the file loads, because a shifted
// index changes the colours beyond any tolerance.
const Exception kValid[] = {
    corpus::refused("tga/pillow/common/200x32_la_bl_raw.tga", kGreyAlpha, ImageRefusal::unsupportedVariant),
    corpus::refused("tga/pillow/common/200x32_la_bl_rle.tga", kGreyAlpha, ImageRefusal::unsupportedVariant),
    corpus::refused("tga/pillow/common/200x32_la_tl_raw.tga", kGreyAlpha, ImageRefusal::unsupportedVariant),
    corpus::refused("tga/pillow/common/200x32_la_tl_rle.tga", kGreyAlpha, ImageRefusal::unsupportedVariant),
    corpus::refused("tga/pillow/la.tga", kGreyAlpha, ImageRefusal::unsupportedVariant),
    {"tga/image-rs/testsuite/b5-unused-cmap.tga", Expect::MatchesReference,
     "convert refuses a true-colour file that stores a colour map; the same picture without one",
     "tga/image-rs/testsuite/b5-noattrib.tga"},
    {"tga/image-rs/testsuite/bottom_right.tga", Expect::MatchesMagick, kRightToLeft, nullptr, 0, kMirrored},
    {"tga/image-rs/testsuite/top_right.tga", Expect::MatchesMagick, kRightToLeft, nullptr, 0, kMirrored},
    {"tga/pillow/rgb32rle_bottom_right.tga", Expect::MatchesMagick, kRightToLeft, nullptr, 0, kMirrored},
    {"tga/pillow/rgb32rle_top_right.tga", Expect::MatchesMagick, kRightToLeft, nullptr, 0, kMirrored},
    {"tga/image-rs/testsuite/cmap_offset.tga", Expect::Loads,
     "the first colour-map entry index (39) is not read: value v selects the v-th stored entry, "
     "so the colours are not convert's"},
};

// This file lies in tga/pillow among valid samples, so both tests below depend on the row: the
// first skips the file, the second checks its refusal.
const Exception kInvalid[] = {
    corpus::refused("tga/pillow/cross_scan_line_truncated.tga", "packets end before the last pixel", ImageRefusal::truncatedData),
};

TEST(TgaCorpus, ValidFilesMatchImageMagick) {
    SKIP_WITHOUT_CORPUS();
    TgaLoader loader;
    for (const char* folder : {"tga/truevision", "tga/image-rs/testsuite", "tga/pillow"}) {
        SCOPED_TRACE(folder);
        std::vector<std::string> files = corpus::filesIn(folder, ".tga");
        for (const std::string& file : files) {
            // Must come before the kValid lookup. Otherwise the truncated file would fall through
            // to the default rule and be expected to match ImageMagick.
            if (corpus::findException(kInvalid, file)) continue;
            const Exception* exception = corpus::findException(kValid, file);
            corpus::checkFile(loader, file, exception ? *exception : Exception{file.c_str(), Expect::MatchesMagick, nullptr});
        }
    }
    // Named on its own because it sits directly in tga/image-rs, outside the three folders listed
    // above.
    corpus::checkFile(loader, "tga/image-rs/black_white.tga", {"", Expect::MatchesMagick, nullptr});
}

TEST(TgaCorpus, InvalidFilesAreRefusedWithoutACrash) {
    SKIP_WITHOUT_CORPUS();
    TgaLoader loader;
    // Here the default is reversed: a file without a row must be refused, whatever the reason.
    corpus::checkFolder(loader, "tga/image-rs/regression", ".tga", Expect::Refused, kInvalid);
    // The listed file is outside the regression folder, so checkFolder does not reach it.
    for (const Exception& exception : kInvalid) corpus::checkFile(loader, exception.file, exception);
}

TEST(TgaCorpus, ExceptionsNameCorpusFiles) {
    SKIP_WITHOUT_CORPUS();
    corpus::expectExceptionsExist(kValid);
    corpus::expectExceptionsExist(kInvalid);
}

} // namespace
