/*
 * Chooses a RAR helper program and starts it, going through the sources in a fixed order: the
 * program named by the environment variable, the built-in copy behind a descriptor, then the first
 * executable candidate on disk. A named program is final: when it fails to start, the others are
 * not tried. A failing built-in copy only leaves its reason behind, which the later messages
 * quote. The caller gets a started helper, or null with one line of text in problem.
 */
#include "files/internal/RarHelperStart.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include <sys/auxv.h>
#include <unistd.h>

#include "base/RunningProgram.h"

namespace {

constexpr const char* kProblem = "cannot read RAR archives: ";

bool isExecutable(const std::string& path) { return !path.empty() && ::access(path.c_str(), X_OK) == 0; }

// The running program's file: as /proc gives it, or without /proc the absolute path it was
// started by, resolved. A privileged program's user chooses that path (a link to the program in a
// folder of theirs), so it is not taken there.
std::string runningProgramPath() {
    std::string fromProc = runningProgramFileFromProc();
    if (!fromProc.empty()) return fromProc;
    if (::getauxval(AT_SECURE) != 0) return std::string();
    const char* started = reinterpret_cast<const char*>(::getauxval(AT_EXECFN));
    // A relative path is refused, since it would resolve against the current folder, which may
    // have changed since the start.
    if (started == nullptr || started[0] != '/') return std::string();
    // Given a null buffer, realpath allocates the result with malloc, hence std::free as the
    // deleter.
    std::unique_ptr<char, void (*)(void*)> resolved(::realpath(started, nullptr), std::free);
    return resolved ? std::string(resolved.get()) : std::string();
}

} // namespace

const char* namedRarHelper() {
    // secure_getenv gives null in a privileged program, so its user cannot choose the helper; an
    // empty value counts as unset.
    const char* named = ::secure_getenv(kRarHelperVariable);
    return named != nullptr && *named != '\0' ? named : nullptr;
}

std::string runningProgramFolder() { return folderOfFile(runningProgramPath()); }

std::string rarHelperOnDisk(const std::string& programFolder) {
    std::vector<std::string> candidates;
    // With an empty folder the first candidate would become /shadowkit-rar-helper, in the root
    // folder. For /opt/app/bin the second one is
    // /opt/app/bin/../libexec/shadowkit/shadowkit-rar-helper.
    if (!programFolder.empty()) {
        candidates.push_back(programFolder + "/" + kRarHelperName);
        candidates.push_back(programFolder + "/../libexec/shadowkit/" + kRarHelperName);
    }
    candidates.push_back(std::string(SHADOWKIT_INSTALLED_LIBEXEC "/shadowkit/") + kRarHelperName);
    for (const std::string& candidate : candidates) {
        if (isExecutable(candidate)) return candidate;
    }
    return std::string();
}

std::string notStartedProblem(const std::string& program, int error) {
    return std::string(kProblem) + "the helper " + program + " cannot be started: " + std::strerror(error);
}

std::unique_ptr<RarHelperProcess> startOwnRarHelper(const BuiltInDescriptor& builtIn, std::string& problem) {
    if (const char* named = namedRarHelper()) {
        auto helper = std::make_unique<RarHelperProcess>(named);
        if (helper->started()) return helper;
        problem = notStartedProblem(named, helper->startError()) + " (it is named by " + kRarHelperVariable +
                  "); set " + kRarHelperVariable + " to the helper's path, or unset it to use the library's own";
        return nullptr;
    }
    std::string builtInProblem = "not built in";
    if (builtIn) {
        // A negative result comes with its reason in builtInProblem. The descriptor stays the
        // giver's and is not closed here.
        const int descriptor = builtIn(builtInProblem);
        if (descriptor >= 0) {
            // With a descriptor the name serves only as the helper's argv[0]; the program run is
            // /proc/self/fd/3.
            auto helper = std::make_unique<RarHelperProcess>(kRarHelperName, descriptor);
            if (helper->started()) return helper;
            builtInProblem = std::strerror(helper->startError());
        }
    }
    const std::string onDisk = rarHelperOnDisk(runningProgramFolder());
    if (!onDisk.empty()) {
        auto helper = std::make_unique<RarHelperProcess>(onDisk);
        if (helper->started()) return helper;
        problem = std::string(kProblem) + "the library's helper cannot be started (" + builtInProblem + "), nor " +
                  onDisk + " (" + std::strerror(helper->startError()) + "); set " + kRarHelperVariable +
                  " to the path of a " + kRarHelperName + " that runs here";
        return nullptr;
    }
    problem = std::string(kProblem) + "the library's helper cannot be started (" + builtInProblem + ") and " +
              kRarHelperName + " is neither beside the program nor in ../libexec/shadowkit or " +
              SHADOWKIT_INSTALLED_LIBEXEC "/shadowkit; set " + kRarHelperVariable + " to its path";
    return nullptr;
}
