// shadowkit-rar-helper: the RAR kit's libarchive work in a process of its own, so that a fault
// of libarchive's on a hostile archive cannot reach the program that reads the archive.
//
//   shadowkit-rar-helper list             lists the archive on standard input
//   shadowkit-rar-helper extract NAME     extracts the member NAME (folded match)
//
// The reply goes to standard output in the framed form of files/RarProtocol.h; exit status 0
// when it is whole, 1 when the call failed, 2 for a usage error. It limits itself before it
// reads anything: address space, CPU time, no file writes, few descriptors, no core dump.

#include <cstdlib>
#include <cstring>
#include <string>

#include <sys/resource.h>

#include "files/rarhelper/RarReplyWriter.h"

namespace {

// libarchive's window for a real archive (RAR5 dictionaries up to 256 MiB, with its filter
// buffer of the same size) fits; the windows of 8 GB and more that damaged headers ask for do not.
constexpr rlim_t kAddressSpaceBytes = rlim_t(1) << 30;
constexpr rlim_t kCpuSeconds = 60;
constexpr rlim_t kOpenDescriptors = 32;

bool limit(int resource, rlim_t value) {
    const struct rlimit bound = {value, value};
    return setrlimit(resource, &bound) == 0;
}

bool limitSelf() {
    return limit(RLIMIT_AS, kAddressSpaceBytes) && limit(RLIMIT_CPU, kCpuSeconds) &&
           limit(RLIMIT_FSIZE, 0) && limit(RLIMIT_NOFILE, kOpenDescriptors) && limit(RLIMIT_CORE, 0);
}

} // namespace

int main(int argc, char** argv) {
    const bool list = argc == 2 && std::strcmp(argv[1], "list") == 0;
    const bool extract = argc == 3 && std::strcmp(argv[1], "extract") == 0;
    if (!list && !extract) return 2;
    if (!limitSelf()) return 1;
    const int archive = 0;
    RarReplyWriter reply(1);
    const bool whole = list ? reply.listing(archive) : reply.member(archive, argv[2]);
    return whole ? 0 : 1;
}
