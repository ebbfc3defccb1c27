/*
 * Turns the results of listMembers and extractMember into frames on the output descriptor, with
 * the magic bytes first. A listing is gathered in memory and sent in batches, while a member's
 * data goes out chunk by chunk through PipeSink. The closing frame follows only when the work
 * before it succeeded, so a reply that failed midway ends without one.
 */
#include "files/rarhelper/RarReplyWriter.h"

#include <memory>

#include "base/FileDescriptor.h"
#include "files/internal/RarProtocol.h"
#include "files/rarhelper/RarReading.h"

namespace {

using namespace rarprotocol;

constexpr size_t kChunkBytes = 256 * 1024;
// Member frames are gathered and written in batches of about this size.
constexpr size_t kListingBatchBytes = 64 * 1024;

// The explicit size copies the whole constant instead of stopping at a zero byte.
std::string magic() { return std::string(kMagic, sizeof kMagic); }

// Sends the data frame, then the member's bytes as they come, through one reused chunk.
class PipeSink : public ExtractionSink {
public:
    explicit PipeSink(int output) : output_(output), chunk_(new uint8_t[kChunkBytes]) {}

    bool begin(const MemberStart& start) override {
        std::string frame = magic();
        putFrameHeader(frame, kDataFrame, kDataPayloadSize);
        put32(frame, start.size);
        put8(frame, start.hasCrc ? kDataHasCrc : 0);
        put32(frame, start.crc);
        return writeFully(output_, frame.data(), frame.size());
    }
    uint8_t* reserve(size_t wanted, size_t& room) override {
        // The room offered never exceeds the chunk, so a larger request needs several rounds of
        // reserve and commit.
        room = wanted < kChunkBytes ? wanted : kChunkBytes;
        return chunk_.get();
    }
    bool commit(size_t count) override { return writeFully(output_, chunk_.get(), count); }

private:
    int output_;
    std::unique_ptr<uint8_t[]> chunk_;
};

} // namespace

bool RarReplyWriter::listing(int archive) {
    std::string pending = magic();
    bool written = true;
    int count = listMembers(archive, [&](const RarListItem& fields, const std::string& name) {
        putFrameHeader(pending, kMemberFrame, uint32_t(kMemberFixedSize + name.size()));
        put32(pending, fields.packedSize);
        put32(pending, fields.unpackedSize);
        put8(pending, fields.hostSystem);
        put32(pending, fields.fileCrc);
        put32(pending, fields.fileTime);
        put8(pending, fields.unpackVersion);
        put8(pending, fields.method);
        put32(pending, fields.attributes);
        pending += name;
        if (pending.size() >= kListingBatchBytes) {
            // The result is kept outside the visitor because the returned count alone would not
            // show that a write failed.
            written = writeFully(output_, pending.data(), pending.size());
            pending.clear();
        }
        return written;
    });
    // For an empty listing only the magic bytes are pending, and they are dropped unsent.
    if (!written || count == 0) return false;
    // The end frame joins what is left of the last batch, so one call sends both.
    putFrameHeader(pending, kListEndFrame, kCountPayloadSize);
    put32(pending, uint32_t(count));
    return writeFully(output_, pending.data(), pending.size());
}

bool RarReplyWriter::member(int archive, const std::string& name) {
    PipeSink sink(output_);
    if (!extractMember(archive, name, sink)) return false;
    std::string end;
    putFrameHeader(end, kDataEndFrame, 0);
    return writeFully(output_, end.data(), end.size());
}
