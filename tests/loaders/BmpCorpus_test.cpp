// BMP Suite conformance: good/ and questionable/ files that the loader decodes give
// ImageMagick's pixels; bad/ and x/ files are refused; every exception is listed with its reason.

#include "CorpusConformance.h"
#include "loaders/BmpLoader.h"

using corpus::Exception;
using corpus::Expect;

namespace {

// These texts are shared by rows of the tables below. Each names a kind of file the loader does
// not take, so support for one of them means revisiting every row that uses its text.
constexpr const char* kOs2Header = "OS/2 information header (12, 16 or 64 bytes): only the 40-byte header is read";
constexpr const char* kLaterHeader = "v2 to v5 information header (52, 56, 108 or 124 bytes) stays refused";
constexpr const char* kSixteenBits = "16 bits per pixel stays refused";
constexpr const char* kBitFields = "bit-field compression (3) stays refused";
// A run-length file may leave pixels unset, and viewers differ on what to show there. The rows
// with this text point at the suite's "-b" pictures.
constexpr const char* kUndefinedPixels =
    "pixels that deltas and early ends of line skip are black here (zero-filled image); "
    "compared with the suite's rendering on black";

// The folder's default is a match with ImageMagick, so only files that depart from it are listed.
// A row gives the path, the expectation and the reason; refused() also takes the refusal that is
// expected. The rgb32 row still compares with ImageMagick but leaves alpha out, and has nullptr
// where other rows name a reference picture.
const Exception kGood[] = {
    corpus::refused("bmp/good/pal8os2.bmp", kOs2Header, ImageRefusal::unsupportedVariant),
    corpus::refused("bmp/good/pal8v4.bmp", kLaterHeader, ImageRefusal::unsupportedVariant),
    corpus::refused("bmp/good/pal8v5.bmp", kLaterHeader, ImageRefusal::unsupportedVariant),
    corpus::refused("bmp/good/rgb16.bmp", kSixteenBits, ImageRefusal::unsupportedVariant),
    corpus::refused("bmp/good/rgb16-565.bmp", kSixteenBits, ImageRefusal::unsupportedVariant),
    corpus::refused("bmp/good/rgb16-565pal.bmp", kSixteenBits, ImageRefusal::unsupportedVariant),
    corpus::refused("bmp/good/rgb16bfdef.bmp", kSixteenBits, ImageRefusal::unsupportedVariant),
    {"bmp/good/rgb32.bmp", Expect::MatchesMagick,
     "the fourth byte is taken as alpha as stored (0 here), convert makes the image opaque; "
     "compared on R, G, B", nullptr, 0, {true, false}},
    corpus::refused("bmp/good/rgb32bf.bmp", kBitFields, ImageRefusal::unsupportedVariant),
    corpus::refused("bmp/good/rgb32bfdef.bmp", kBitFields, ImageRefusal::unsupportedVariant),
};

// Rows with MatchesReference are files that load here but for which convert gives no usable
// picture, so they name another file to compare with: a rendering from the suite, or a file in
// good/ with the same picture. Compression 4 appears in two rows with different meanings, JPEG
// under a v5 header and RLE24 under the 64-byte OS/2 header, so the number says nothing without
// the header size.
const Exception kQuestionable[] = {
    corpus::refused("bmp/questionable/pal1huffmsb.bmp", kOs2Header, ImageRefusal::unsupportedVariant),
    {"bmp/questionable/pal2.bmp", Expect::MatchesReference, "convert cannot read 2 bits per pixel",
     "bmp/html/pal2.png"},
    {"bmp/questionable/pal2color.bmp", Expect::MatchesReference, "convert cannot read 2 bits per pixel",
     "bmp/html/pal2color.png"},
    {"bmp/questionable/pal4rlecut.bmp", Expect::MatchesReference, kUndefinedPixels, "bmp/html/pal4rlecut-b.png"},
    {"bmp/questionable/pal4rletrns.bmp", Expect::MatchesReference, kUndefinedPixels, "bmp/html/pal4rletrns-b.png"},
    {"bmp/questionable/pal8rlecut.bmp", Expect::MatchesReference, kUndefinedPixels, "bmp/html/pal8rlecut-b.png"},
    {"bmp/questionable/pal8rletrns.bmp", Expect::MatchesReference, kUndefinedPixels, "bmp/html/pal8rletrns-b.png"},
    corpus::refused("bmp/questionable/pal8os2-hs.bmp", kOs2Header, ImageRefusal::unsupportedVariant),
    corpus::refused("bmp/questionable/pal8os2-sz.bmp", kOs2Header, ImageRefusal::unsupportedVariant),
    corpus::refused("bmp/questionable/pal8os2sp.bmp", kOs2Header, ImageRefusal::unsupportedVariant),
    corpus::refused("bmp/questionable/pal8os2v2-16.bmp", kOs2Header, ImageRefusal::unsupportedVariant),
    corpus::refused("bmp/questionable/pal8os2v2-sz.bmp", kOs2Header, ImageRefusal::unsupportedVariant),
    corpus::refused("bmp/questionable/pal8os2v2.bmp", kOs2Header, ImageRefusal::unsupportedVariant),
    {"bmp/questionable/pal8os2v2-40sz.bmp", Expect::MatchesReference,
     "a Windows 3 header in all but the file size, which is not read; convert refuses it",
     "bmp/good/pal8.bmp"},
    {"bmp/questionable/pal8oversizepal.bmp", Expect::MatchesReference,
     "300 colours used: 256 entries are read, the count is not; convert refuses it", "bmp/good/pal8.bmp"},
    corpus::refused("bmp/questionable/rgb16-231.bmp", kSixteenBits, ImageRefusal::unsupportedVariant),
    corpus::refused("bmp/questionable/rgb16-3103.bmp", kSixteenBits, ImageRefusal::unsupportedVariant),
    corpus::refused("bmp/questionable/rgb16faketrns.bmp", kSixteenBits, ImageRefusal::unsupportedVariant),
    corpus::refused("bmp/questionable/rgba16-1924.bmp", kLaterHeader, ImageRefusal::unsupportedVariant),
    corpus::refused("bmp/questionable/rgba16-4444.bmp", kLaterHeader, ImageRefusal::unsupportedVariant),
    corpus::refused("bmp/questionable/rgba16-5551.bmp", kLaterHeader, ImageRefusal::unsupportedVariant),
    corpus::refused("bmp/questionable/rgb24jpeg.bmp", "embedded JPEG (compression 4, v5 header)", ImageRefusal::unsupportedVariant),
    corpus::refused("bmp/questionable/rgb24png.bmp", "embedded PNG (compression 5, v5 header)", ImageRefusal::unsupportedVariant),
    corpus::refused("bmp/questionable/rgb24lprof.bmp", kLaterHeader, ImageRefusal::unsupportedVariant),
    corpus::refused("bmp/questionable/rgb24prof.bmp", kLaterHeader, ImageRefusal::unsupportedVariant),
    corpus::refused("bmp/questionable/rgb24prof2.bmp", kLaterHeader, ImageRefusal::unsupportedVariant),
    corpus::refused("bmp/questionable/rgb24rle24.bmp", "OS/2 RLE24 (compression 4, 64-byte header)", ImageRefusal::unsupportedVariant),
    corpus::refused("bmp/questionable/rgb32-111110.bmp", kBitFields, ImageRefusal::unsupportedVariant),
    corpus::refused("bmp/questionable/rgb32-7187.bmp", kBitFields, ImageRefusal::unsupportedVariant),
    corpus::refused("bmp/questionable/rgb32-xbgr.bmp", kLaterHeader, ImageRefusal::unsupportedVariant),
    corpus::refused("bmp/questionable/rgb32h52.bmp", kLaterHeader, ImageRefusal::unsupportedVariant),
    corpus::refused("bmp/questionable/rgba32-1.bmp", kLaterHeader, ImageRefusal::unsupportedVariant),
    corpus::refused("bmp/questionable/rgba32-2.bmp", kLaterHeader, ImageRefusal::unsupportedVariant),
    corpus::refused("bmp/questionable/rgba32-1010102.bmp", kLaterHeader, ImageRefusal::unsupportedVariant),
    corpus::refused("bmp/questionable/rgba32-61754.bmp", kLaterHeader, ImageRefusal::unsupportedVariant),
    corpus::refused("bmp/questionable/rgba32-81284.bmp", kLaterHeader, ImageRefusal::unsupportedVariant),
    corpus::refused("bmp/questionable/rgba32abf.bmp", "alpha bit fields (compression 6)", ImageRefusal::unsupportedVariant),
    corpus::refused("bmp/questionable/rgba32h56.bmp", kLaterHeader, ImageRefusal::unsupportedVariant),
    corpus::refused("bmp/questionable/rgba64.bmp", "64 bits per pixel", ImageRefusal::unsupportedVariant),
};

// Used by the rows that ask only for a load: broken runs have no agreed picture to compare with.
constexpr const char* kRunsOutside =
    "runs past the row end and rows past the top are dropped, as the run-length rules say; "
    "nothing is written outside the image";

// Here the default is the other way round: files are expected to be refused, and the rows are
// those that load all the same. They ask for as much as can be known: ImageMagick's pixels where
// convert reads the file, a good/ file where it does not, and a bare load where the picture is
// undefined. In badpalettesize, for example, 8 bits give 2^8 = 256 entries whatever the header
// claims, which leads to the same picture as pal8.bmp.
const Exception kBad[] = {
    {"bmp/bad/badbitssize.bmp", Expect::MatchesMagick, "the image size field is not read"},
    {"bmp/bad/baddens1.bmp", Expect::MatchesMagick, "the resolution fields are not read"},
    {"bmp/bad/baddens2.bmp", Expect::MatchesMagick, "the resolution fields are not read"},
    {"bmp/bad/badfilesize.bmp", Expect::MatchesReference,
     "the file size field is not read; convert refuses it", "bmp/good/pal1.bmp"},
    {"bmp/bad/badpalettesize.bmp", Expect::MatchesReference,
     "the colours-used field is not read (2^bits entries are); convert refuses it", "bmp/good/pal8.bmp"},
    {"bmp/bad/pal8badindex.bmp", Expect::Loads,
     "indices past the stored colours take the bytes stored there, or black past the data"},
    {"bmp/bad/badrle.bmp", Expect::Loads, kRunsOutside},
    {"bmp/bad/badrlebis.bmp", Expect::Loads, kRunsOutside},
    {"bmp/bad/badrleter.bmp", Expect::Loads, kRunsOutside},
    {"bmp/bad/badrle4.bmp", Expect::Loads, kRunsOutside},
    {"bmp/bad/badrle4bis.bmp", Expect::Loads, kRunsOutside},
    {"bmp/bad/badrle4ter.bmp", Expect::Loads, kRunsOutside},
};

TEST(BmpCorpus, GoodFilesMatchImageMagick) {
    SKIP_WITHOUT_CORPUS();
    BmpLoader loader;
    // The fourth argument is what a file without a row in the table has to meet, so a file added
    // to the folder is held to ImageMagick's pixels until it gets a row.
    corpus::checkFolder(loader, "bmp/good", ".bmp", Expect::MatchesMagick, kGood);
}

// Has the same default as the good files, which is why each refusal in this folder needs a row
// with its reason.
TEST(BmpCorpus, QuestionableFilesMatchImageMagickOrAreRefused) {
    SKIP_WITHOUT_CORPUS();
    BmpLoader loader;
    corpus::checkFolder(loader, "bmp/questionable", ".bmp", Expect::MatchesMagick, kQuestionable);
}

TEST(BmpCorpus, BadFilesAreRefusedWithoutACrash) {
    SKIP_WITHOUT_CORPUS();
    BmpLoader loader;
    // Refused is the default, so a broken file that starts to load shows up here until a row
    // explains why that is right.
    corpus::checkFolder(loader, "bmp/bad", ".bmp", Expect::Refused, kBad);
    // Shares kBad, but its rows all name files in bmp/bad; for bmp/x the default stands for each
    // file.
    corpus::checkFolder(loader, "bmp/x", ".bmp", Expect::Refused, kBad);
}

// A row with a mistyped path, or one whose file has left the corpus, would match nothing and go
// unnoticed in the folder tests. Looking up each table's paths brings it to light; a new table
// needs its own line here.
TEST(BmpCorpus, ExceptionsNameCorpusFiles) {
    SKIP_WITHOUT_CORPUS();
    corpus::expectExceptionsExist(kGood);
    corpus::expectExceptionsExist(kQuestionable);
    corpus::expectExceptionsExist(kBad);
}

} // namespace
