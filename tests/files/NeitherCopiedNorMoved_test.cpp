// The files classes that own a handle or point into themselves can be neither copied nor moved
// (a compile-time test: this file does not build otherwise).

#include "files/FileData.h"
#include "files/ZipFileSystem.h"
#include "files/internal/ArchiveFile.h"
#include "files/rarhelper/RarArchiveReader.h"
#include "support/NeitherCopiedNorMoved.h"

// Its name index holds views of its own entry list.
STATIC_ASSERT_NEITHER_COPIED_NOR_MOVED(ZipFileSystem);
STATIC_ASSERT_NEITHER_COPIED_NOR_MOVED(FileData);
STATIC_ASSERT_NEITHER_COPIED_NOR_MOVED(ArchiveFile);
STATIC_ASSERT_NEITHER_COPIED_NOR_MOVED(RarArchiveReader);
STATIC_ASSERT_NEITHER_COPIED_NOR_MOVED(Utf8LocaleScope);
