// Reads one member of a RAR archive through the installed library, whose helper program does
// the decoding: prints the member's size and bytes.
#include <cstdio>
#include <memory>

#include "files/FileData.h"
#include "files/FileSources.h"
#include "files/RarFileSystem.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: rar-consumer ARCHIVE MEMBER\n");
        return 2;
    }
    if (!addRarSource(argv[1])) return 1;
    std::unique_ptr<FileData> member(findFile(argv[2]));
    if (!member) return 1;
    std::printf("%s: %d bytes: %.*s", argv[2], int(member->getLength()), int(member->getLength()),
                reinterpret_cast<const char*>(member->getCurrentPtr()));
    return 0;
}
