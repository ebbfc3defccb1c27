#pragma once
// The RAR kit's operations run in the calling process, without the helper: the same contract
// as listArchive and extractFile (RarKit.h). For the fuzz target, which runs the helper's
// libarchive work under the sanitizers, and the benchmark that weighs the helper's cost.

#include <cstdint>

#include "files/internal/RarKit.h"

int listArchiveInProcess(const char* archivePath, RarListItem** head);
int extractFileInProcess(unsigned char** buffer, uint32_t* size, const char* memberName,
                         const char* archivePath);
