#pragma once
// listArchive and extractFile with the helper and its deadline given, for the tests of what a
// misbehaving helper makes of them; the kit's own calls use the found helper and the default.

#include <cstdint>
#include <string>

#include "files/internal/RarHelperProcess.h"
#include "files/internal/RarKit.h"

struct RarHelperOptions {
    std::string program;  // empty: the kit's own helper, by the rule of RarHelperStart.h
    int timeoutMilliseconds = kRarHelperTimeoutMilliseconds;  // for the whole call
    // false: the kit's own helper as if the built-in copy could not be started, for this call
    // alone (not from the pool, not kept).
    bool builtInCopy = true;
};

// Ends the helpers the kit keeps between calls, so that the next call starts one by the rule.
void stopKeptRarHelper();
// The process id of the helper the kit's next call in this process takes, or -1.
pid_t keptRarHelperProcessId();

int listArchiveWith(const RarHelperOptions& options, const char* archivePath, RarListItem** head);
int extractFileWith(const RarHelperOptions& options, unsigned char** buffer, uint32_t* size,
                    const char* memberName, const char* archivePath);
