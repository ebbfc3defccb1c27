// rar_secure_probe ARCHIVE MEMBER: says whether it runs as a secure program (AT_SECURE: set-user-ID,
// set-group-ID, file capabilities) and whether the member was read: "secure 0|1", then
// "served " and the member's bytes, or "failed".
#include <cstdio>
#include <cstdlib>
#include <memory>

#include <sys/auxv.h>

#include "files/FileData.h"
#include "files/FileSources.h"
#include "files/RarFileSystem.h"

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    std::printf("secure %lu\n", ::getauxval(AT_SECURE));
    std::unique_ptr<FileData> member;
    if (addRarSource(argv[1])) member.reset(findFile(argv[2]));
    if (member)
        std::printf("served %.*s", int(member->getLength()), reinterpret_cast<const char*>(member->getPtr(0)));
    else
        std::printf("failed\n");
    std::fflush(stdout);
    // No exit-time leak check: the sanitizer's tracer cannot stop a set-group-ID program.
    std::_Exit(0);
}
