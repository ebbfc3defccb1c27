#include "files/internal/RarKit.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "files/internal/ArchiveFile.h"
#include "files/internal/RarHelperCalls.h"
#include "files/internal/RarProtocol.h"

namespace {

// A helper serves this many requests at most before a new one is started.
constexpr int kRequestsPerHelper = 256;

// The kit's state between calls: the helper that answered the last call in full, kept for the
// next one, since starting a process costs more than a small member's whole extraction. A
// helper that fails a request is never asked again (it may have been harmed by the archive).
struct KeptHelper {
    std::unique_ptr<RarHelperProcess> process;
    int served = 0;
};

KeptHelper& keptHelper() {
    static KeptHelper kept;
    return kept;
}

// Runs one request: readReply(helper) gives the result, falsy on failure. A kept helper is
// asked only while it waits for a request; one that ends before answering (a limit it reached
// as the request came, say) is replaced once.
template <typename Result, typename ReadReply>
Result ask(const RarHelperOptions& options, uint8_t type, const std::string& name, const ArchiveFile& archive,
           ReadReply readReply) {
    const bool ownHelper = options.program.empty();
    KeptHelper& kept = keptHelper();
    // One deadline for the call, a replaced helper included.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(options.timeoutMilliseconds);
    for (int attempt = 0; attempt < 2; ++attempt) {
        std::unique_ptr<RarHelperProcess> helper;
        int served = 0;
        if (ownHelper && kept.process && kept.process->ownedHere() && kept.process->waitingForRequest()) {
            helper = std::move(kept.process);
            served = kept.served;
        }
        kept.process.reset();
        const bool fresh = !helper;
        if (fresh) {
            const std::string program = ownHelper ? findRarHelper() : options.program;
            if (program.empty()) return Result();
            helper = std::make_unique<RarHelperProcess>(program);
            if (!helper->started()) return Result();
        }
        Result result = Result();
        if (helper->request(type, name, archive.descriptor(), deadline)) result = readReply(*helper);
        if (result) {
            if (ownHelper && ++served < kRequestsPerHelper) {
                kept.process = std::move(helper);
                kept.served = served;
            }
            return result;
        }
        if (fresh || helper->answered()) return Result();
    }
    return Result();
}

} // namespace

void stopKeptRarHelper() { keptHelper().process.reset(); }

pid_t keptRarHelperProcessId() {
    const KeptHelper& kept = keptHelper();
    return kept.process && kept.process->ownedHere() ? kept.process->processId() : -1;
}

int listArchiveWith(const RarHelperOptions& options, const char* archivePath, RarListItem** head) {
    if (archivePath == nullptr || head == nullptr) return 0;
    ArchiveFile archive(archivePath);
    if (!archive.isOpen()) return 0;
    return ask<int>(options, rarprotocol::kListRequest, std::string(), archive,
                    [head](RarHelperProcess& helper) { return readListingReply(helper, head); });
}

int extractFileWith(const RarHelperOptions& options, unsigned char** buffer, uint32_t* size,
                    const char* memberName, const char* archivePath) {
    if (buffer != nullptr) *buffer = nullptr;
    if (size != nullptr) *size = 0;
    if (buffer == nullptr || size == nullptr || memberName == nullptr || archivePath == nullptr) return 0;
    // No member has a longer name, so the helper need not be asked.
    if (std::strlen(memberName) > rarprotocol::kMaxNameBytes) return 0;
    ArchiveFile archive(archivePath);
    if (!archive.isOpen()) return 0;
    const size_t likelyBytes = size_t(std::max<int64_t>(archive.length(), 0));
    uint32_t count = 0;
    unsigned char* data = ask<unsigned char*>(options, rarprotocol::kExtractRequest, memberName, archive,
                                              [&count, likelyBytes](RarHelperProcess& helper) {
                                                  return readMemberReply(helper, count, likelyBytes);
                                              });
    if (data == nullptr) return 0;
    *buffer = data;
    *size = count;
    return 1;
}

int listArchive(const char* archivePath, RarListItem** head) {
    return listArchiveWith(RarHelperOptions(), archivePath, head);
}

void freeArchiveList(RarListItem* head) {
    while (head != nullptr) {
        RarListItem* next = head->next;
        std::free(head->name);
        std::free(head);
        head = next;
    }
}

int extractFile(unsigned char** buffer, uint32_t* size, const char* memberName, const char* archivePath,
                const char* /*password*/) {
    return extractFileWith(RarHelperOptions(), buffer, size, memberName, archivePath);
}
