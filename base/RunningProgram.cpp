/*
 * Asks the kernel for this process's program path and cuts a path at its last slash.
 */
#include "base/RunningProgram.h"

#include <climits>

#include <unistd.h>

std::string runningProgramFileFromProc() {
    char path[PATH_MAX];
    // readlink writes no terminating null, so the string is built from the returned length.
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    return length > 0 ? std::string(path, static_cast<size_t>(length)) : std::string();
}

std::string folderOfFile(const std::string& file) {
    const size_t slash = file.rfind('/');
    return slash == std::string::npos ? std::string() : file.substr(0, slash);
}
