// The caller's side of the RAR helper's reply: the input is what a helper might send. Its first
// byte picks a listing or a member reply, the rest is the reply, handed over in pieces whose
// sizes the input's second byte sets (as a pipe may cut it anywhere).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "files/internal/RarKit.h"
#include "files/internal/RarReply.h"

namespace {

class PiecewiseSource : public ReplySource {
public:
    PiecewiseSource(const uint8_t* bytes, size_t size, size_t piece) : bytes_(bytes), size_(size), piece_(piece) {}
    int64_t read(void* destination, size_t count) override {
        size_t take = count < piece_ ? count : piece_;
        if (take > size_ - position_) take = size_ - position_;
        if (take > 0) std::memcpy(destination, bytes_ + position_, take);
        position_ += take;
        return int64_t(take);
    }

private:
    const uint8_t* bytes_;
    size_t size_;
    size_t piece_;
    size_t position_ = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    if (size < 2) return 0;
    PiecewiseSource source(bytes + 2, size - 2, size_t(bytes[1]) + 1);
    if (bytes[0] & 1) {
        uint32_t memberSize = 12345;
        unsigned char* data = readMemberReply(source, memberSize, size);
        if (data == nullptr && memberSize != 0) std::abort();
        if (data != nullptr) {
            const volatile unsigned char* end = data + memberSize;
            if (*end != 0) std::abort();
            std::free(data);
        }
        return 0;
    }
    RarListItem sentinel{};
    RarListItem* head = &sentinel;
    const int count = readListingReply(source, &head);
    if (count == 0) {
        if (head != &sentinel) std::abort();
        return 0;
    }
    int listed = 0;
    for (const RarListItem* item = head; item != nullptr; item = item->next) {
        if (item->name == nullptr || std::strlen(item->name) != item->nameSize) std::abort();
        ++listed;
    }
    if (listed != count) std::abort();
    freeArchiveList(head);
    return 0;
}
