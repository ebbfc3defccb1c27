// Archives written by real tools (Info-ZIP's zip, Python's zipfile) read back member by member
// and compared with the files they were made from.

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "files/FileData.h"
#include "files/ZipFileSystem.h"
#include "support/TestPaths.h"
#include "support/ZipFixture.h"
#include "support/ZipSourceReads.h"

namespace {

using zipsource::contentsOf;

using Files = std::vector<std::pair<std::string, std::string>>;

// The status is 0 only when the shell ran and its command succeeded, so a machine without the tool
// gets false and the test fails instead of being skipped.
bool run(const std::string& command) { return std::system(command.c_str()) == 0; }

// Text, incompressible bytes, an empty file, nested names; written under dir/src.
Files writeTree(const testsupport::TempDir& dir) {
    std::string noise(70000, '\0');
    unsigned state = 7;
    // The fixed seed gives the same bytes on every run, with the arithmetic wrapping modulo 2^32.
    // The top byte is taken because the low byte of such a generator repeats after at most 256
    // steps, which deflate would compress.
    for (char& c : noise) {
        state = state * 1664525u + 1013904223u;
        c = char(state >> 24);
    }
    Files files = {{"Readme.TXT", zipfixture::sampleText(3000)},
                   {"Textures/Oak.bmp", zipfixture::sampleText(200000, 3)},
                   {"Textures/noise.bin", noise},
                   {"empty.dat", ""}};
    std::filesystem::create_directories(dir.path() + "/src/Textures");
    for (auto& [name, bytes] : files) testsupport::writeFile(dir.path() + "/src/" + name, bytes);
    return files;
}

// An ASSERT that fails leaves this function only, so the caller goes on to its next archive.
void expectServes(const std::string& archive, const Files& files) {
    testing::internal::CaptureStdout();
    ZipFileSystem zip(archive);
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(zip.isOk()) << archive;
    for (const auto& [name, bytes] : files) {
        std::unique_ptr<FileData> data(zip.getFile(name));
        ASSERT_TRUE(data) << archive << ": " << name;
        EXPECT_EQ(contentsOf(*data), bytes) << archive << ": " << name;
        // The byte after the contents must be readable and zero; for empty.dat that is index 0, so
        // even an empty member needs a buffer.
        EXPECT_EQ(data->getCurrentPtr()[bytes.size()], 0);
    }
}

TEST(ZipTools, InfoZipArchives) {
    testsupport::TempDir dir;
    Files files = writeTree(dir);
    // Each command runs in a shell of its own, so each starts with the cd; ../ puts the archives
    // beside src, where zip -r does not pick them up.
    std::string src = "cd '" + dir.path() + "/src' && ";
    std::string names = "Readme.TXT Textures/Oak.bmp Textures/noise.bin empty.dat";
    struct Case {
        const char* what;
        std::string command;
    };
    const Case cases[] = {
        // Extra fields (UT, ux) in both headers, directory entries, deflate where it pays.
        {"default", src + "zip -q -r ../default.zip ."},
        {"stored", src + "zip -q -0 ../stored.zip " + names},
        {"best", src + "zip -q -9 ../best.zip " + names},
        {"without extra fields", src + "zip -q -X ../plain.zip " + names},
        // Written to a pipe: sizes and CRC follow the data in data descriptors.
        {"streamed", src + "zip -q - " + names + " | cat > ../streamed.zip"},
        {"archive comment", src + "zip -q ../comment.zip " + names + " && printf 'a comment\\n' | zip -q -z ../comment.zip"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(run(c.command)) << c.what;
    }
    // These are the names of the files written, not the labels above: "without extra fields" makes
    // plain.zip. A new case is read only if its archive is added here.
    for (const char* archive : {"default", "stored", "best", "plain", "streamed", "comment"})
        expectServes(dir.path() + "/" + archive + ".zip", files);
}

TEST(ZipTools, PythonArchivesWithCommentsAndExtras) {
    testsupport::TempDir dir;
    Files files = writeTree(dir);
    std::string script = dir.file("make.py");
    // The 65,535-byte comment is the longest its 16-bit length field allows, so the 22-byte end
    // record starts 65,557 bytes before the end of the file. Member comments grow from 15 to 60
    // bytes and extra blocks from 4 to 16, so a reader must step over each directory entry by its
    // own lengths. The extra block's length is one byte and a zero, which holds for up to 64
    // names.
    testsupport::writeFile(script,
        "import sys, zipfile\n"
        "src, names = sys.argv[1], sys.argv[3:]\n"
        "for suffix, method in (('stored', zipfile.ZIP_STORED), ('deflated', zipfile.ZIP_DEFLATED)):\n"
        "    with zipfile.ZipFile(sys.argv[2] + suffix + '.zip', 'w', method) as z:\n"
        "        z.comment = b'x' * 65535\n"
        "        for i, name in enumerate(names):\n"
        "            info = zipfile.ZipInfo(name)\n"
        "            info.compress_type = method\n"
        "            info.comment = b'member comment ' * (i + 1)\n"
        "            info.extra = b'\\xfe\\xca' + bytes([4 * i, 0]) + b'\\x00' * (4 * i)\n"
        "            z.writestr(info, open(src + '/' + name, 'rb').read())\n");
    // Arguments are the source folder, the output prefix and the names; the prefix py- becomes
    // py-stored.zip and py-deflated.zip.
    std::string command = "python3 '" + script + "' '" + dir.path() + "/src' '" + dir.path() + "/py-'";
    for (const auto& file : files) command += " '" + file.first + "'";
    ASSERT_TRUE(run(command));
    expectServes(dir.file("py-stored.zip"), files);
    expectServes(dir.file("py-deflated.zip"), files);
}

} // namespace
