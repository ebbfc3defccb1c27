/*
 * Makes one temporary folder on first use, writes inputs into it and deletes it at normal exit.
 * The folder's path is a function-local static that the writing and the clean-up share.
 */
#include "FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <fcntl.h>
#include <unistd.h>

namespace fuzzsupport {

namespace {

std::string makeScratchFolder() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/shadowkit-fuzz-XXXXXX";
    // mkdtemp replaces the six X's in the string's own buffer, so pattern holds the real path
    // afterwards.
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::perror("mkdtemp");
        std::abort();
    }
    return pattern;
}

void removeScratchFolder() {
    // Taking the error code keeps a failed removal from throwing during exit.
    std::error_code ignored;
    std::filesystem::remove_all(scratchFolder(), ignored);
}

} // namespace

const std::string& scratchFolder() {
    static const std::string folder = makeScratchFolder();
    // Registered after the folder's construction, so it runs before the folder is destroyed.
    static const int cleanup = std::atexit(removeScratchFolder);
    (void)cleanup;
    return folder;
}

std::string writeScratchFile(const std::string& name, const uint8_t* bytes, size_t size) {
    const std::string path = scratchFolder() + "/" + name;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return std::string();
    size_t written = 0;
    // write may take fewer bytes than asked, so the loop resumes at the first unwritten one.
    while (written < size) {
        const ssize_t count = ::write(fd, bytes + written, size - written);
        if (count <= 0) break;
        written += size_t(count);
    }
    ::close(fd);
    return written == size ? path : std::string();
}

} // namespace fuzzsupport
