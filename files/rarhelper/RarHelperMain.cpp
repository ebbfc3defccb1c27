// shadowkit-rar-helper: the RAR kit's libarchive work in a process of its own, so that a fault
// of libarchive's on a hostile archive cannot reach the program that reads the archive.
//
//   shadowkit-rar-helper serve
//
// serves the requests that come on standard input (a socket: one message per request, the
// archive's descriptor attached) one at a time, each reply on standard output in the framed
// form of files/RarProtocol.h. It ends at the end of the requests (status 0) or after the first
// request that fails (status 1), as it is not to be trusted after a hostile archive, or, without
// answering, at a request that could not have its share of CPU time (status 0; the kit starts
// another helper for it, so that a helper never ends between two calls and waits unreaped); status
// 2 is a usage error. It limits itself before it reads anything: address space, CPU time, no
// file writes, few descriptors, no core dump. Built with a sanitizer (flags the including
// project gave), it keeps every limit but the address space, in which the sanitizer's shadow
// memory and allocator could not be mapped; the sanitizer's allocator then refuses what the
// limit would have.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "base/FileDescriptor.h"
#include "files/internal/RarProtocol.h"
#include "files/rarhelper/RarReplyWriter.h"

// Defined by the runtime of every sanitizer that brings its own allocator (address, thread,
// leak, memory), which reserves terabytes of address space at start; absent otherwise.
extern "C" size_t __sanitizer_get_allocated_size(const volatile void* pointer) __attribute__((weak));

// What the address-space limit does for a plain helper, for a sanitized one: an allocation the
// limit would refuse fails (null), as libarchive expects, instead of ending the helper.
extern "C" const char* __asan_default_options() {
    return "allocator_may_return_null=1:max_allocation_size_mb=512:detect_leaks=0";
}
extern "C" const char* __lsan_default_options() { return "allocator_may_return_null=1:max_allocation_size_mb=512"; }
extern "C" const char* __tsan_default_options() { return "allocator_may_return_null=1:max_allocation_size_mb=512"; }
extern "C" const char* __msan_default_options() { return "allocator_may_return_null=1:max_allocation_size_mb=512"; }

namespace {

// What libarchive 3.6.2 takes for a real archive fits: a RAR5 window of up to 64 MiB (the most
// it accepts) with its filter buffer of the same size, a RAR 2.9 PPMd model of up to 256 MiB,
// the program and its libraries; the 2.7 to 25 GB that damaged headers ask for do not.
constexpr rlim_t kAddressSpaceBytes = rlim_t(512) << 20;
// CPU time each request may use. The kernel counts the whole life of a process, so the limit
// is moved on before each request, and a helper that has used a request's worth in all ends
// after its answer (the kit starts another), so no request gets less than its share.
constexpr rlim_t kCpuSecondsPerRequest = 60;
constexpr rlim_t kCpuSecondsInAll = 2 * kCpuSecondsPerRequest;
constexpr rlim_t kOpenDescriptors = 32;

// An unprivileged process cannot raise its hard limit, and one started under a stricter limit
// than ours must still serve: the lower of the two.
rlim_t withinHardLimit(rlim_t wanted, rlim_t hard) { return hard == RLIM_INFINITY || wanted < hard ? wanted : hard; }

// Sets a limit (soft and hard) to value, or leaves the lower hard limit the process was given.
bool limit(int resource, rlim_t value) {
    struct rlimit given = {};
    if (getrlimit(resource, &given) != 0) return false;
    const rlim_t bound = withinHardLimit(value, given.rlim_max);
    const struct rlimit lowered = {bound, bound};
    return setrlimit(resource, &lowered) == 0;
}

bool sanitized() { return &__sanitizer_get_allocated_size != nullptr; }

bool limitSelf() {
    return (sanitized() || limit(RLIMIT_AS, kAddressSpaceBytes)) && limit(RLIMIT_CPU, kCpuSecondsInAll) &&
           limit(RLIMIT_FSIZE, 0) && limit(RLIMIT_NOFILE, kOpenDescriptors) && limit(RLIMIT_CORE, 0);
}

rlim_t cpuSecondsUsed() {
    struct rusage usage = {};
    getrusage(RUSAGE_SELF, &usage);
    const int64_t micro = int64_t(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000000 +
                            usage.ru_utime.tv_usec + usage.ru_stime.tv_usec;
    return rlim_t((micro + 999999) / 1000000);
}

// The next request may use kCpuSecondsPerRequest from now (within the hard limit).
void allowOneRequestOfCpu() {
    struct rlimit cpu = {};
    if (getrlimit(RLIMIT_CPU, &cpu) != 0) return;
    cpu.rlim_cur = withinHardLimit(cpuSecondsUsed() + kCpuSecondsPerRequest, cpu.rlim_max);
    setrlimit(RLIMIT_CPU, &cpu);
}

struct Request {
    uint8_t type = 0;
    std::string name;
    FileDescriptor archive;
};

// The next request; false at the end of the requests or when one is malformed.
bool receive(int requests, Request& request) {
    std::string bytes(1 + rarprotocol::kMaxNameBytes + 1, '\0');
    struct iovec into = {bytes.data(), bytes.size()};
    alignas(struct cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    struct msghdr header = {};
    header.msg_iov = &into;
    header.msg_iovlen = 1;
    header.msg_control = control;
    header.msg_controllen = sizeof control;
    const ssize_t got = ::recvmsg(requests, &header, MSG_CMSG_CLOEXEC);
    struct cmsghdr* attached = CMSG_FIRSTHDR(&header);
    if (attached != nullptr && attached->cmsg_level == SOL_SOCKET && attached->cmsg_type == SCM_RIGHTS &&
        attached->cmsg_len == CMSG_LEN(sizeof(int))) {
        int descriptor = -1;
        std::memcpy(&descriptor, CMSG_DATA(attached), sizeof descriptor);
        request.archive.reset(descriptor);
    }
    if (got < 1 || size_t(got) > 1 + rarprotocol::kMaxNameBytes || (header.msg_flags & (MSG_TRUNC | MSG_CTRUNC)) ||
        !request.archive.isOpen())
        return false;
    request.type = uint8_t(bytes[0]);
    request.name.assign(bytes.data() + 1, size_t(got) - 1);
    return request.type == rarprotocol::kListRequest || request.type == rarprotocol::kExtractRequest;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2 || std::strcmp(argv[1], "serve") != 0) return 2;
    // Started from the library's built-in copy, it holds that copy's descriptor (3) and runs
    // under the descriptor's number as its name.
    ::syscall(SYS_close_range, 3u, ~0u, 0u);
    ::prctl(PR_SET_NAME, "shadowkit-rar", 0, 0, 0);
    if (!limitSelf()) return 1;
    RarReplyWriter reply(1);
    for (;;) {
        Request request;
        if (!receive(0, request)) return request.archive.isOpen() ? 1 : 0;
        if (cpuSecondsUsed() > kCpuSecondsInAll - kCpuSecondsPerRequest) return 0;
        allowOneRequestOfCpu();
        const bool whole = request.type == rarprotocol::kListRequest
                               ? reply.listing(request.archive.get())
                               : reply.member(request.archive.get(), request.name);
        if (!whole) return 1;
    }
}
