#include "files/internal/RarBuiltInHelper.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Asks for an executable memory file (Linux 6.3 and later): where vm.memfd_noexec is 1, one made
// without it is sealed against execution, and where it is 2 none may be run.
#ifndef MFD_EXEC
#define MFD_EXEC 0x0010U
#endif

std::string because(const char* what, int error) { return std::string(what) + ": " + std::strerror(error); }

int executableMemoryFile(const char* name) {
    const int made = ::memfd_create(name, MFD_CLOEXEC | MFD_ALLOW_SEALING | MFD_EXEC);
    // A kernel before 6.3 knows no such flag; its memory files may all be run.
    if (made < 0 && errno == EINVAL) return ::memfd_create(name, MFD_CLOEXEC | MFD_ALLOW_SEALING);
    return made;
}

} // namespace

bool BuiltInRarHelper::stillOurs() const {
    struct stat now = {};
    return file_.isOpen() && ::fstat(file_.get(), &now) == 0 && now.st_dev == device_ && now.st_ino == inode_;
}

int BuiltInRarHelper::descriptor(std::string& problem) {
    if (stillOurs()) return file_.get();
    // Closed by the program (and its number perhaps given to another file): forgotten, not closed.
    if (file_.isOpen()) (void)file_.release();
    const int made = executableMemoryFile("shadowkit-rar-helper");
    if (made < 0) {
        problem = errno == EACCES ? "memory files may not be run here: vm.memfd_noexec is 2"
                                  : because("no memory file for it", errno);
        return -1;
    }
    FileDescriptor memory(made);
    // Never 0, 1 or 2, which the helper's start gives other files: a program that closed its
    // standard input would otherwise get the memory file there.
    static_assert(kBuiltInHelperDescriptor == STDERR_FILENO + 1, "the built-in copy's number is the first above them");
    if (!moveAboveStandardDescriptors(memory)) {
        problem = because("no descriptor for it", errno);
        return -1;
    }
    struct stat status = {};
    if (!writeFully(memory.get(), kBuiltInRarHelper, kBuiltInRarHelperSize) ||
        ::fchmod(memory.get(), 0500) != 0 ||
        ::fcntl(memory.get(), F_ADD_SEALS, F_SEAL_SEAL | F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE) != 0 ||
        ::fstat(memory.get(), &status) != 0) {
        problem = because("its memory file cannot be written", errno);
        return -1;
    }
    file_.reset(memory.release());
    device_ = status.st_dev;
    inode_ = status.st_ino;
    return file_.get();
}
