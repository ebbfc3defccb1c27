// SHADOWKIT_RAR_HELPER in a set-group-ID program: ignored, so that a user cannot have a
// privileged program run a program of theirs; the library's own helper reads the archive. The
// same program without the bit runs the named one (the control).
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/TestPaths.h"
#include "support/ToolRun.h"

namespace {

using tooltest::quoted;

// A group the program may give a file of its own that is not its group: the set-group-ID bit
// then changes the group at exec, which makes the program secure. -1 when there is none.
gid_t anotherGroup() {
    if (::geteuid() == 0) return ::getgid() == 65534 ? 65533 : 65534;
    std::vector<gid_t> groups(size_t(::getgroups(0, nullptr)) + 1);
    const int count = ::getgroups(int(groups.size()), groups.data());
    for (int i = 0; i < count; ++i) {
        if (groups[size_t(i)] != ::getgid()) return groups[size_t(i)];
    }
    return gid_t(-1);
}

bool copyProgram(const std::string& from, const std::string& to) {
    std::ifstream in(from, std::ios::binary);
    std::ofstream out(to, std::ios::binary);
    out << in.rdbuf();
    return bool(out) && ::chmod(to.c_str(), 0755) == 0;
}

TEST(RarHelperVariable, IsIgnoredInASetGroupIdProgram) {
    const gid_t group = anotherGroup();
    if (group == gid_t(-1)) GTEST_SKIP() << "no group other than the program's own to give a set-group-ID file";
    testsupport::TempDir dir;
    const std::string marker = dir.file("ran");
    const std::string named = dir.file("named-helper");
    ASSERT_TRUE(testsupport::writeFile(named, "#!/bin/sh\n: > '" + marker + "'\nexit 1\n"));
    ASSERT_EQ(::chmod(named.c_str(), 0755), 0);
    const std::string plain = dir.file("plain-probe");
    const std::string privileged = dir.file("setgid-probe");
    ASSERT_TRUE(copyProgram(SECURE_PROBE_PATH, plain));
    ASSERT_TRUE(copyProgram(SECURE_PROBE_PATH, privileged));
    ASSERT_EQ(::chown(privileged.c_str(), ::geteuid(), group), 0);
    ASSERT_EQ(::chmod(privileged.c_str(), 02755), 0);
    const std::string arguments = "SHADOWKIT_RAR_HELPER=" + quoted(named) + " ";
    const std::string member = quoted(testsupport::sourceDir() + "/tests/install/hello.rar") + " 'notes\\hello.txt'";

    // The control: the named program runs (and fails the call).
    tooltest::ToolRun run = tooltest::runTool("/usr/bin/env", arguments + quoted(plain) + " " + member, dir.path());
    EXPECT_EQ(run.out, "secure 0\nfailed\n") << run.err;
    EXPECT_EQ(::access(marker.c_str(), F_OK), 0);
    ASSERT_EQ(::unlink(marker.c_str()), 0);

    run = tooltest::runTool("/usr/bin/env", arguments + quoted(privileged) + " " + member, dir.path());
    if (run.out.rfind("secure 0", 0) == 0) GTEST_SKIP() << "the file system ignores set-group-ID bits";
    EXPECT_EQ(run.out, "secure 1\nserved hello from a RAR archive\n") << run.err;
    EXPECT_NE(::access(marker.c_str(), F_OK), 0) << "the named program ran";
}

// A program of the build tree reads a member of the committed archive with no variable set.
TEST(RarHelperVariable, UnsetInAProgramOfTheBuildTree) {
    const tooltest::ToolRun run = tooltest::runTool(
        "/usr/bin/env",
        "-u SHADOWKIT_RAR_HELPER " + quoted(SECURE_PROBE_PATH) + " " +
            quoted(testsupport::sourceDir() + "/tests/install/hello.rar") + " 'notes\\hello.txt'",
        testsupport::binaryDir());
    EXPECT_EQ(run.out, "secure 0\nserved hello from a RAR archive\n") << run.err;
    EXPECT_EQ(run.err, "");
}

} // namespace
