/*
 * Lists a RAR archive or extracts one member by running the reading code directly in the caller's
 * process. Both functions open the archive for the one call and hand its descriptor to listMembers
 * or extractMember. Listed members arrive through a callback that links them into a list,
 * extracted data through HeapSink, which fills a C-heap buffer. The caller's outputs receive a
 * result only once the whole operation has succeeded.
 */
#include "files/rarhelper/InProcessRarKit.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "files/internal/ArchiveFile.h"
#include "files/internal/MemberBuffer.h"
#include "files/rarhelper/RarReading.h"

namespace {

// The member into a growing C-heap buffer, checked against its stored CRC-32 at the end.
class HeapSink : public ExtractionSink {
public:
    explicit HeapSink(size_t likelyBytes) : likelyBytes_(likelyBytes) {}
    bool begin(const MemberStart& start) override {
        start_ = start;
        return buffer_.start(start.size, likelyBytes_);
    }
    // Caps the room at what is still wanted: with 100 bytes to come and 4096 free, the reader is
    // offered 100.
    uint8_t* reserve(size_t wanted, size_t& room) override {
        uint8_t* destination = buffer_.room(room);
        if (room > wanted) room = wanted;
        return destination;
    }
    bool commit(size_t count) override {
        buffer_.filled(count);
        return true;
    }
    uint32_t size() const { return start_.size; }
    unsigned char* release() { return buffer_.finish(start_.hasCrc, start_.crc); }

private:
    size_t likelyBytes_;
    MemberStart start_;
    MemberBuffer buffer_;
};

} // namespace

int listArchiveInProcess(const char* archivePath, RarListItem** head) {
    if (archivePath == nullptr || head == nullptr) return 0;
    ArchiveFile file(archivePath);
    if (!file.isOpen()) return 0;
    std::unique_ptr<RarListItem, RarListDeleter> first;
    RarListItem** tail = nullptr;
    bool outOfMemory = false;
    int count = listMembers(file.descriptor(), [&](const RarListItem& fields, const std::string& name) {
        std::unique_ptr<RarListItem, RarListDeleter> item(static_cast<RarListItem*>(std::calloc(1, sizeof(RarListItem))));
        if (item) {
            *item = fields;
            // The struct copy also brought over the two pointers in fields; both are replaced
            // before any return lets the deleter free what the item does not own.
            item->next = nullptr;
            item->name = static_cast<char*>(std::malloc(name.size() + 1));
        }
        if (!item || item->name == nullptr) {
            outOfMemory = true;
            return false;
        }
        std::memcpy(item->name, name.c_str(), name.size() + 1);
        RarListItem* added = item.release();
        if (tail == nullptr) first.reset(added);
        else *tail = added;
        tail = &added->next;
        return true;
    });
    // On this return first frees a partial list, and the flag makes running out of memory a
    // failure whatever the count says.
    if (count == 0 || outOfMemory) return 0;
    *head = first.release();
    return count;
}

int extractFileInProcess(unsigned char** buffer, uint32_t* size, const char* memberName,
                         const char* archivePath) {
    // Cleared before the arguments are checked, so a call refused for a null name still leaves its
    // outputs empty.
    if (buffer != nullptr) *buffer = nullptr;
    if (size != nullptr) *size = 0;
    if (buffer == nullptr || size == nullptr || memberName == nullptr || archivePath == nullptr) return 0;
    ArchiveFile file(archivePath);
    if (!file.isOpen()) return 0;
    HeapSink sink(size_t(std::max<int64_t>(file.length(), 0)));
    if (!extractMember(file.descriptor(), memberName, sink)) return 0;
    unsigned char* data = sink.release();
    if (data == nullptr) return 0;
    *buffer = data;
    *size = sink.size();
    return 1;
}
