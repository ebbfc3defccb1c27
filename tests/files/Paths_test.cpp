/*
 * Checks, table by table, how a folder and a name are joined and how a path is split, with slash,
 * backslash and a drive's colon all ending the directory part.
 */
#include "files/Paths.h"

#include <string>

#include <gtest/gtest.h>

namespace {

struct JoinCase {
    const char* folder;
    const char* name;
    const char* joined;
};

// A slash is inserted only when the folder does not already end in a separator or colon: "dir"
// gains one, "C:" does not.
TEST(Paths, BuildPathJoinsWithSlash) {
    const JoinCase cases[] = {
        {"dir", "a/b.txt", "dir/a/b.txt"},
        {"dir/", "a", "dir/a"},
        {"dir\\", "a", "dir/a"},
        {"C:", "a", "C:a"},
        {"dir", "a\\b.txt", "dir/a/b.txt"},
        {"d\\e", "f", "d/e/f"},
        {"", "x/y", "x/y"},
        {"", "x\\y", "x\\y"}, // an empty folder leaves the name as it is
        {"dir", "", "dir/"},
    };
    for (const JoinCase& c : cases) {
        EXPECT_EQ(buildPath(c.folder, c.name), c.joined) << c.folder << " + " << c.name;
    }
}

struct SplitCase {
    const char* path;
    const char* directory;
    const char* fileName;
    const char* baseName;
};

// Directory and file name together always give back the path. The base name stops at the first
// dot, so "archive.tar.gz" gives "archive" and ".hidden" gives "".
TEST(Paths, SplitAtTheLastSeparator) {
    const SplitCase cases[] = {
        {"a/b\\c.txt", "a/b\\", "c.txt", "c"},
        {"c.txt", "", "c.txt", "c"},
        {"dir/archive.tar.gz", "dir/", "archive.tar.gz", "archive"},
        {"dir/readme", "dir/", "readme", "readme"},
        {"dir/", "dir/", "", ""},
        {"C:x.bmp", "C:", "x.bmp", "x"},
        {"../up.dir/file", "../up.dir/", "file", "file"},
        {".hidden", "", ".hidden", ""},
        {"", "", "", ""},
    };
    for (const SplitCase& c : cases) {
        EXPECT_EQ(getPath(c.path), c.directory) << c.path;
        EXPECT_EQ(getFileName(c.path), c.fileName) << c.path;
        EXPECT_EQ(getBaseName(c.path), c.baseName) << c.path;
    }
}

} // namespace
