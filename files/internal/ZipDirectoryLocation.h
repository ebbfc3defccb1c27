#pragma once
// Where a ZIP archive's central directory lies: found from the end record nearest to the end of
// the file and, when a locator stands before it, from the ZIP64 end record; and how far the
// archive's own offsets are to be moved when data the archive does not count stands before it
// (a self-extractor's stub, or any prefix whose length the offsets were not adjusted for).

#include <cstdint>

class ArchiveFile;

struct ZipDirectoryLocation {
    // An end record lies in the last 22 + 65535 bytes; without one the archive has no entries.
    bool found = false;
    // The file offset the walk over the central directory starts at (beyond the file: damaged).
    uint64_t directoryOffset = 0;
    // Added to every local header offset of the directory: the length of the data before the
    // archive that its offsets leave out, 0 when they count everything before them.
    uint64_t shift = 0;
    // The directory is followed by a ZIP64 end record, whose signature ends the walk too.
    bool zip64 = false;
    // No end record was found but the file starts with one: an archive of no members, whose
    // end record the search leaves out (it never looks at a window's first byte).
    bool emptyArchive = false;
};

// The directory offset is the stored one (the end record's, or the ZIP64 end record's) whenever
// a central record or the end of the directory stands there. Otherwise, as unzip and Python's
// zipfile find it, the directory really starts its stored size before the end record (the ZIP64
// one, when present); the difference to the stored offset is the shift, taken when a central
// record (or the end of an empty directory) stands there and the first member's local header is
// where the shifted offset puts it.
ZipDirectoryLocation locateZipDirectory(const ArchiveFile& archive);
