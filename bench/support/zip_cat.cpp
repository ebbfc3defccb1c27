// zip-cat: the whole-process side of the ZIP benchmarks, set against unzip -p. Writes members of
// a ZIP archive, read through ZipFileSystem, to standard output.
//
//   zip-cat ARCHIVE MEMBER   the member's bytes
//   zip-cat ARCHIVE          every member, each looked up by its name, in directory order

#include <cstdio>
#include <cstring>
#include <memory>

#include "base/FileDescriptor.h"
#include "files/FileData.h"
#include "files/ZipFileSystem.h"
#include "tools/common/ToolCli.h"

namespace {

constexpr const char* kProgram = "zip-cat";
constexpr const char* kUsage = "usage: zip-cat ARCHIVE [MEMBER]\n";

bool writeMember(ZipFileSystem& zip, const std::string& name) {
    std::unique_ptr<FileData> data(zip.getFile(name));
    if (!data) {
        toolcli::reportFailure(kProgram, name, "not a member that can be read");
        return false;
    }
    return writeFully(1, data->getPtr(0), size_t(data->getLength()));
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 2 && toolcli::isHelpOption(argv[1])) {
        std::fputs(kUsage, stdout);
        return toolcli::kExitOk;
    }
    if (argc < 2 || argc > 3) return toolcli::usageError(kProgram, "one archive and at most one member", kUsage);
    ZipFileSystem zip(argv[1]); // its "Added zip source" line goes out ahead of the data
    std::fflush(stdout);
    if (!zip.isOk()) {
        toolcli::reportFailure(kProgram, argv[1], "not a ZIP archive that can be read");
        return toolcli::kExitFailure;
    }
    if (argc == 3) return writeMember(zip, argv[2]) ? toolcli::kExitOk : toolcli::kExitFailure;
    for (const ZipEntry& entry : zip.getEntries()) {
        if (!writeMember(zip, entry.name)) return toolcli::kExitFailure;
    }
    return toolcli::kExitOk;
}
