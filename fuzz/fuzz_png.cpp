// PngLoader over arbitrary bytes, as given and with every chunk's CRC made right (so that the
// mutations get past the CRC checks to the chunk and image data checks): the usual decode (fast
// path first) and the libpng path alone must give the same image, the same refusal and the same
// standard error. The fast path is also made to stream every input through ISA-L (as it streams
// photo-like files of 64 KiB of rows or more, which mutations seldom keep): what it serves must be
// libpng's image, read without a word. A difference aborts; so does a crash, a leak or a sanitizer
// report. The differences of the one list are let through (base/KnownInflateDifferences.h,
// docs/loaders.md), each only from the inflater that the list names for it and that ran: image
// data that libdeflate or ISA-L reads and zlib refuses, as zlib's own message and the walk of the
// stream as that inflater reads it agree, with nothing of it closed. A single flipped bit turns
// length code 285 into 287 in a fixed-code block, a later block's code-length repeat into one
// that runs past the end, or a code into an incomplete one, without changing the output, so the
// fuzzer meets these often. With SHADOWKIT_FUZZ_PNG_COUNTS naming a file, each process appends
// to it at exit how often ISA-L ran and served, to show that the fuzzer reaches it.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>
#include <zlib.h>

#include "FuzzSupport.h"
#include "base/ByteReader.h"
#include "base/KnownInflateDifferences.h"
#include "files/FileData.h"
#include "loaders/PngLoader.h"
#include "loaders/internal/PngFastDecoder.h"
#include "support/ZlibRefusal.h"

namespace {

struct Outcome {
    std::vector<uint8_t> pixels;
    int32_t width = -1, height = -1;
    int components = -1;
    ImageRefusal refusal = ImageRefusal::none;
    std::string printed;

    bool operator==(const Outcome& other) const {
        return pixels == other.pixels && width == other.width && height == other.height &&
               components == other.components && refusal == other.refusal && printed == other.printed;
    }
};

// Standard error, sent to a scratch file while the loader runs.
int scratchDescriptor() {
    static FILE* scratch = std::tmpfile();
    if (scratch == nullptr) std::abort();
    return fileno(scratch);
}

Outcome decode(const uint8_t* bytes, size_t size, bool libpngOnly) {
    Outcome outcome;
    std::unique_ptr<FileData> file = copyToFileData(bytes, size);
    if (!file) std::abort();
    const int scratch = scratchDescriptor();
    if (ftruncate(scratch, 0) != 0) std::abort();
    lseek(scratch, 0, SEEK_SET);
    std::fflush(stderr);
    const int saved = dup(2);
    dup2(scratch, 2);
    PngLoader loader;
    DecodeResult result = libpngOnly ? loader.decodeWithLibpng(file.get()) : loader.decode(file.get());
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    const off_t printed = lseek(scratch, 0, SEEK_END);
    outcome.printed.resize(size_t(printed));
    if (printed > 0 && pread(scratch, &outcome.printed[0], size_t(printed), 0) != printed) std::abort();
    outcome.refusal = result.refusal;
    if (const Texture* image = result.image.get()) {
        fuzzsupport::touchImage(image);
        outcome.width = image->getWidth();
        outcome.height = image->getHeight();
        outcome.components = image->getNumComponents();
        outcome.pixels.assign(image->getData(),
                              image->getData() + size_t(outcome.width) * outcome.height * outcome.components);
    }
    return outcome;
}

// Calls visit(offset, length) for each whole chunk after the signature, in file order, as far
// as the bytes reach.
template <typename Visit>
void forEachChunk(const uint8_t* bytes, size_t size, Visit visit) {
    size_t offset = 8;
    while (size >= 12 && offset <= size - 12) {
        const uint32_t length = readU32be(bytes + offset);
        if (length > size - offset - 12) break;
        visit(offset, length);
        offset += 12 + size_t(length);
    }
}

// The image data chunks joined.
std::vector<uint8_t> imageData(const uint8_t* bytes, size_t size) {
    std::vector<uint8_t> joined;
    forEachChunk(bytes, size, [&](size_t offset, uint32_t length) {
        if (std::memcmp(bytes + offset + 4, "IDAT", 4) == 0)
            joined.insert(joined.end(), bytes + offset + 8, bytes + offset + 8 + length);
    });
    return joined;
}

// Whether the image data's stream is one of the listed differences of the inflater that read it:
// zlib refuses it, and that inflater reads it through past only what the list holds for it.
bool listedInflateDifference(const uint8_t* bytes, size_t size, PngInflater used) {
    constexpr size_t kHeader = 2, kTrailer = 4;
    if (used != PngInflater::libdeflate && used != PngInflater::isal) return false;
    const std::vector<uint8_t> stream = imageData(bytes, size);
    if (stream.size() < kHeader + kTrailer) return false;
    const std::string refusal = testsupport::zlibRefusal(stream.data(), stream.size(), MAX_WBITS);
    const DeflateWalk walk = walkDeflate(used == PngInflater::isal ? Inflater::isal : Inflater::libdeflate,
                                         stream.data() + kHeader, stream.size() - kHeader - kTrailer);
    return inflateDifferencesAreListed(walk, refusal.c_str());
}

// How often the forced stream went to ISA-L, how often ISA-L served, and how often a listed
// difference of each inflater was let through, in this process.
struct IsalCounts {
    unsigned long inputs = 0, streamed = 0, served = 0, listedLibdeflate = 0, listedIsal = 0;
    ~IsalCounts() {
        const char* path = std::getenv("SHADOWKIT_FUZZ_PNG_COUNTS");
        if (path == nullptr || inputs == 0) return;
        if (FILE* out = std::fopen(path, "a")) {
            std::fprintf(out,
                         "inputs %lu, streamed through ISA-L %lu, served by ISA-L %lu, listed differences let "
                         "through: libdeflate's %lu, ISA-L's %lu\n",
                         inputs, streamed, served, listedLibdeflate, listedIsal);
            std::fclose(out);
        }
    }
} isalCounts;

void compareBothPaths(const uint8_t* bytes, size_t size) {
    ++isalCounts.inputs;
    const Outcome usual = decode(bytes, size, false);
    const Outcome reference = decode(bytes, size, true);
    if (!(usual == reference)) {
        PngInflater used = PngInflater::none;
        decodePngFast(bytes, size, {}, &used);
        const bool knownDifference =
            usual.width >= 0 && reference.width < 0 && listedInflateDifference(bytes, size, used);
        if (!knownDifference) std::abort();
        ++(used == PngInflater::isal ? isalCounts.listedIsal : isalCounts.listedLibdeflate);
    }
    PngFastOptions streamed;
    streamed.choice = PngFastOptions::Choice::streamed;
    PngInflater used = PngInflater::none;
    const std::unique_ptr<Texture> image = decodePngFast(bytes, size, streamed, &used);
    isalCounts.streamed += used == PngInflater::isal;
    if (!image) return;
    fuzzsupport::touchImage(image.get());
    isalCounts.served += used == PngInflater::isal;
    if (reference.width < 0) {
        if (!listedInflateDifference(bytes, size, used)) std::abort();
        ++(used == PngInflater::isal ? isalCounts.listedIsal : isalCounts.listedLibdeflate);
        return;
    }
    const size_t pixelBytes = size_t(reference.width) * size_t(reference.height) * size_t(reference.components);
    if (image->getWidth() != reference.width || image->getHeight() != reference.height ||
        image->getNumComponents() != reference.components || !reference.printed.empty() ||
        std::memcmp(image->getData(), reference.pixels.data(), pixelBytes) != 0)
        std::abort();
}

// The chunks after the signature, each CRC recomputed as far as the bytes reach; false when
// there was nothing to change.
bool fixCrcs(std::vector<uint8_t>& file) {
    bool changed = false;
    forEachChunk(file.data(), file.size(), [&](size_t offset, uint32_t length) {
        uint8_t* crc = &file[offset + 8 + length];
        const uint32_t value = uint32_t(crc32(0, &file[offset + 4], uInt(4 + length)));
        const uint8_t wanted[4] = {uint8_t(value >> 24), uint8_t(value >> 16), uint8_t(value >> 8), uint8_t(value)};
        changed = changed || std::memcmp(crc, wanted, 4) != 0;
        std::memcpy(crc, wanted, 4);
    });
    return changed;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    compareBothPaths(bytes, size);
    std::vector<uint8_t> fixed(bytes, bytes + size);
    if (fixCrcs(fixed)) compareBothPaths(fixed.data(), fixed.size());
    return 0;
}
