#pragma once
// The running program's own file, as Linux names it in /proc. Callers choose what to do where
// /proc is missing (a mount namespace of its own, an early boot): the answer here is then empty.

#include <string>

// The running program's file as /proc/self/exe names it; empty when that cannot be read.
std::string runningProgramFileFromProc();
// The folder of a program's file: everything before its last '/'; empty when it has none.
std::string folderOfFile(const std::string& file);
