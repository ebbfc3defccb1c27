#include "files/internal/RarKit.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "files/internal/ArchiveFile.h"
#include "files/internal/RarHelperCalls.h"
#include "files/internal/RarHelperPool.h"
#include "files/internal/RarHelperStart.h"
#include "files/internal/RarProtocol.h"

namespace {

void report(const std::string& problem) { std::fprintf(stderr, "shadowkit: %s\n", problem.c_str()); }

// One request through a helper: readReply(helper) gives the result, falsy on failure.
template <typename Result, typename ReadReply>
Result askOnce(RarHelperProcess& helper, uint8_t type, const std::string& name, const ArchiveFile& archive,
               std::chrono::steady_clock::time_point deadline, ReadReply& readReply) {
    if (!helper.request(type, name, archive.descriptor(), deadline)) return Result();
    return readReply(helper);
}

// Runs one request on a helper of the pool. A kept helper is asked only while it waits for a
// request; one that ends before answering (a limit it reached as the request came, say) is
// replaced once. A helper that fails a request is never asked again (it may have been harmed
// by the archive).
template <typename Result, typename ReadReply>
Result askThePool(uint8_t type, const std::string& name, const ArchiveFile& archive,
                  std::chrono::steady_clock::time_point deadline, ReadReply& readReply) {
    RarHelperLease lease;
    for (int attempt = 0; attempt < 2; ++attempt) {
        const bool fresh = attempt > 0 || !lease.helper() || !lease.helper()->ownedHere() ||
                           !lease.helper()->waitingForRequest();
        if (fresh) {
            std::string problem;
            if (!lease.start(problem)) {
                report(problem);
                return Result();
            }
        }
        const Result result = askOnce<Result>(*lease.helper(), type, name, archive, deadline, readReply);
        if (result) {
            lease.served();
            return result;
        }
        if (fresh || lease.helper()->answered()) return Result();
    }
    return Result();
}

// Runs one request: on a helper of the pool, or one started for this call alone.
template <typename Result, typename ReadReply>
Result ask(const RarHelperOptions& options, uint8_t type, const std::string& name, const ArchiveFile& archive,
           ReadReply readReply) {
    // One deadline for the call, a replaced helper included.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(options.timeoutMilliseconds);
    if (options.program.empty() && options.builtInCopy) {
        return askThePool<Result>(type, name, archive, deadline, readReply);
    }
    std::string problem;
    std::unique_ptr<RarHelperProcess> helper;
    if (!options.program.empty()) {
        helper = std::make_unique<RarHelperProcess>(options.program);
        if (!helper->started()) problem = notStartedProblem(options.program, helper->startError());
    } else {
        helper = startOwnRarHelper(BuiltInDescriptor(), problem);
    }
    if (!helper || !helper->started()) {
        report(problem);
        return Result();
    }
    return askOnce<Result>(*helper, type, name, archive, deadline, readReply);
}

} // namespace

void stopKeptRarHelper() { stopKeptRarHelpers(); }

pid_t keptRarHelperProcessId() { return nextRarHelperProcessId(); }

std::string rarHelperProblem() {
    RarHelperLease lease;
    if (lease.helper() && lease.helper()->ownedHere() && lease.helper()->waitingForRequest()) {
        lease.keepAsItWas();
        return std::string();
    }
    std::string problem;
    if (lease.start(problem)) lease.keepAsItWas();
    return problem;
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
