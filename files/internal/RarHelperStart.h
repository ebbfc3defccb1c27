#pragma once
// Where the kit's own RAR helper comes from, in this order:
// 1. the program named by the environment variable SHADOWKIT_RAR_HELPER, when it is set and
//    the running program is not privileged (read with secure_getenv: ignored in a set-user-ID
//    or set-group-ID program, or one with file capabilities);
// 2. the copy built into the library, started from a sealed memory file, so that it is there
//    wherever the library was built, installed or moved to;
// 3. shadowkit-rar-helper on disk: beside the running program, in libexec/shadowkit/ next to
//    the running program's folder (an installed bin/), in the configured prefix's
//    libexec/shadowkit/ (for a system that refuses to run a memory file).
// A helper named by the variable that cannot be started fails the call (it was asked for); the
// built-in copy that cannot be started gives way to a copy on disk.

#include <functional>
#include <memory>
#include <string>

#include "files/internal/RarHelperProcess.h"

// The variable's value where it may be used; null when it is unset, empty or not to be trusted.
const char* namedRarHelper();
// shadowkit-rar-helper beside or above a program in programFolder (step 3); empty when none.
std::string rarHelperOnDisk(const std::string& programFolder);
// The folder of the running program (without /proc, from the absolute path it was started by,
// except in a privileged program); empty when neither says.
std::string runningProgramFolder();

// Gives the built-in copy's descriptor, or -1 with the reason (BuiltInRarHelper::descriptor).
using BuiltInDescriptor = std::function<int(std::string& reason)>;

// A started helper by the rule (builtIn empty: as if the built-in copy could not be started);
// null, with problem set to one line without an end of line ("cannot read RAR archives: ...",
// saying what to do), when none could be started.
std::unique_ptr<RarHelperProcess> startOwnRarHelper(const BuiltInDescriptor& builtIn, std::string& problem);
// The line for a program named by the caller that could not be started.
std::string notStartedProblem(const std::string& program, int error);
