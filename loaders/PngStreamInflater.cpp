#include "loaders/internal/PngStreamInflater.h"

#include <algorithm>
#include <new>
#include <utility>

#include <isa-l/igzip_lib.h>

#include "base/ByteReader.h"

namespace {

// ISA-L counts input and output in 32 bits: larger buffers are handed over in slices.
constexpr size_t kSlice = size_t(1) << 30;

} // namespace

PngStreamInflater::PngStreamInflater(const uint8_t* stream, size_t streamBytes)
    : PngStreamInflater(std::vector<Piece>{{stream, streamBytes}}) {}

PngStreamInflater::PngStreamInflater(std::vector<Piece> pieces, Checks checks)
    : state(new (std::nothrow) inflate_state), pieces(std::move(pieces)), checks(checks) {
    if (!state) {
        failed = true;
        return;
    }
    isal_inflate_init(state.get());
    state->avail_in = 0;
    if (checks == Checks::byIsal) {
        state->crc_flag = ISAL_ZLIB; // the header parsed, the Adler-32 of the output checked
        return;
    }
    // Raw deflate after the two header bytes, which may lie in more than one piece.
    state->crc_flag = ISAL_DEFLATE;
    for (size_t header = 2; header > 0;) {
        takeNextPiece();
        if (unfedBytes == 0) {
            failed = true;
            return;
        }
        const size_t skipped = std::min(unfedBytes, header);
        unfed += skipped;
        unfedBytes -= skipped;
        header -= skipped;
    }
}

PngStreamInflater::~PngStreamInflater() = default;

void PngStreamInflater::takeNextPiece() {
    while (unfedBytes == 0 && nextPiece < pieces.size()) {
        unfed = pieces[nextPiece].data;
        unfedBytes = pieces[nextPiece++].size;
    }
}

void PngStreamInflater::feedInput() {
    if (state->avail_in != 0) return;
    takeNextPiece();
    if (unfedBytes == 0) return;
    const size_t slice = std::min(unfedBytes, kSlice);
    state->next_in = const_cast<uint8_t*>(unfed);
    state->avail_in = uint32_t(slice);
    unfed += slice;
    unfedBytes -= slice;
}

bool PngStreamInflater::inflateNext(uint8_t* out, size_t bytes) {
    while (!failed && bytes > 0) {
        feedInput();
        const uint32_t slice = uint32_t(std::min(bytes, kSlice));
        state->next_out = out;
        state->avail_out = slice;
        const uint32_t offered = state->avail_in;
        const int status = isal_inflate(state.get());
        const size_t produced = slice - state->avail_out;
        out += produced;
        bytes -= produced;
        // Short of the bytes asked for, ISA-L has either used up its input (more may follow) or
        // reached the stream's end; a negative status or a dictionary request is damage, and a
        // call that neither takes nor gives a byte would only repeat.
        if (status < 0 || status == ISAL_NEED_DICT ||
            (produced < slice && (state->block_state == ISAL_BLOCK_FINISH || !inputLeft())) ||
            (produced == 0 && state->avail_in == offered && offered != 0))
            failed = true;
    }
    return !failed;
}

bool PngStreamInflater::endedCleanly(uint32_t* trailer) {
    if (checks == Checks::byCaller) {
        uint32_t value = 0;
        if (!takeTrailer(value)) failed = true;
        if (trailer != nullptr) *trailer = value;
        return !failed;
    }
    // Bytes after the trailer may wait in ISA-L's bit buffer (read_in_length counts its bits;
    // fewer than 8 are the last deflate byte's padding, kept when the trailer came in pieces) as
    // well as in its input.
    failed = failed || !runToStreamEnd() || state->read_in_length >= 8 || inputLeft();
    return !failed;
}

// One more byte asked for must not come, and the stream must run to its end (which may lie in
// pieces still unfed): output full alone does not show a missing final block or trailer.
bool PngStreamInflater::runToStreamEnd() {
    while (!failed) {
        feedInput();
        uint8_t beyond = 0;
        state->next_out = &beyond;
        state->avail_out = 1;
        const uint32_t offered = state->avail_in;
        const int status = isal_inflate(state.get());
        if (status != ISAL_DECOMP_OK || state->avail_out != 1) return false;
        if (state->block_state == ISAL_BLOCK_FINISH) return true;
        if (state->avail_in == offered) return false; // no input left, or none taken
    }
    return false;
}

// Raw deflate: the final block must end without one more output byte, and exactly the four
// trailer bytes follow it, unread by ISA-L: some may wait in its bit buffer (after the last
// deflate byte's padding bits, in stream order), the rest in its input and the pieces not yet fed.
bool PngStreamInflater::takeTrailer(uint32_t& trailer) {
    if (!runToStreamEnd() || state->read_in_length < 0) return false;
    uint8_t bytes[4];
    size_t count = 0;
    const uint32_t padding = uint32_t(state->read_in_length) % 8;
    uint64_t buffered = state->read_in >> padding;
    for (int32_t k = state->read_in_length / 8; k > 0; --k, buffered >>= 8) {
        if (count == 4) return false;
        bytes[count++] = uint8_t(buffered);
    }
    state->read_in_length = 0;
    while (count < 4) {
        if (state->avail_in == 0) feedInput();
        if (state->avail_in == 0) return false;
        bytes[count++] = *state->next_in++;
        --state->avail_in;
    }
    if (inputLeft()) return false;
    trailer = readU32be(bytes);
    return true;
}

bool PngStreamInflater::inputLeft() const {
    if (state->avail_in != 0 || unfedBytes != 0) return true;
    for (size_t p = nextPiece; p < pieces.size(); ++p)
        if (pieces[p].size != 0) return true;
    return false;
}
