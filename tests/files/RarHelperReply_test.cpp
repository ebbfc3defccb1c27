// The caller's side of the RAR helper: replies read as outside input (memory replies, cut
// anywhere), and helpers that die, hang, send too much or cannot be started.

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <cerrno>
#include <csignal>
#include <unistd.h>

#include "files/internal/RarHelperCalls.h"
#include "files/internal/RarHelperStart.h"
#include "files/internal/RarReply.h"
#include "support/RarFixture.h"
#include "support/RarReplyFixture.h"
#include "support/TestPaths.h"

namespace {

using namespace replyfixture;

class MemorySource : public ReplySource {
public:
    MemorySource(const std::string& bytes, size_t piece) : bytes_(bytes), piece_(piece) {}
    int64_t read(void* destination, size_t count) override {
        size_t take = std::min({count, piece_, bytes_.size() - position_});
        std::memcpy(destination, bytes_.data() + position_, take);
        position_ += take;
        return int64_t(take);
    }

private:
    const std::string& bytes_;
    size_t piece_;
    size_t position_ = 0;
};

// The listed count, the same for a reply read whole and read a byte or 7 bytes at a time.
int listedCount(const std::string& reply) {
    int counts[3] = {};
    const size_t pieces[3] = {reply.size() + 1, 1, 7};
    for (int i = 0; i < 3; ++i) {
        MemorySource source(reply, pieces[i]);
        RarListItem* head = nullptr;
        counts[i] = readListingReply(source, &head);
        EXPECT_EQ(counts[i] == 0, head == nullptr);
        freeArchiveList(head);
    }
    EXPECT_EQ(counts[0], counts[1]);
    EXPECT_EQ(counts[0], counts[2]);
    return counts[0];
}

std::string memberOf(const std::string& reply) {
    MemorySource source(reply, 3);
    uint32_t size = 777;
    unsigned char* data = readMemberReply(source, size, reply.size());
    if (data == nullptr) {
        EXPECT_EQ(size, 0u);
        return "<failed>";
    }
    std::string bytes(reinterpret_cast<char*>(data), size);
    EXPECT_EQ(data[size], 0);
    std::free(data);
    return bytes;
}

std::string frameOfType(uint8_t type, uint32_t payloadSize) {
    std::string frame;
    putFrameHeader(frame, type, payloadSize);
    return frame;
}

TEST(RarHelperReply, ListingsBrokenAnywhereFail) {
    const std::string whole = listing({"Textures/oak.bmp", "readme.txt"});
    std::string withZero = magic() + memberFrame(std::string("a\0b", 3)) + listEnd(1);
    struct Case {
        const char* what;
        std::string reply;
        int count;
    };
    const Case cases[] = {
        {"whole", whole, 2},
        {"empty", "", 0},
        {"another magic", "SKR0" + whole.substr(4), 0},
        {"cut in a frame", whole.substr(0, whole.size() - 30), 0},
        {"cut in the end frame", whole.substr(0, whole.size() - 2), 0},
        {"no end frame", magic() + memberFrame("a"), 0},
        {"end count too small", magic() + memberFrame("a") + memberFrame("b") + listEnd(1), 0},
        {"end count too large", magic() + memberFrame("a") + listEnd(2), 0},
        {"no member", magic() + listEnd(0), 0},
        {"name holding a zero byte", withZero, 0},
        {"payload shorter than the fields", magic() + frameOfType(kMemberFrame, 22) + std::string(22, 'x') + listEnd(1), 0},
        {"name over 65535 bytes", magic() + frameOfType(kMemberFrame, kMemberFixedSize + 65536), 0},
        {"unknown frame", magic() + memberFrame("a") + frameOfType('X', 0) + listEnd(1), 0},
        {"data frame in a listing", magic() + dataFrame(0, false, 0) + listEnd(1), 0},
    };
    for (const Case& c : cases) EXPECT_EQ(listedCount(c.reply), c.count) << c.what;
}

TEST(RarHelperReply, ListedFieldsAndNamesAreKept) {
    const std::string longName(65535, 'n');
    const std::string reply = listing({"Textures/Oak.BMP", "", longName});
    MemorySource source(reply, 1000);
    RarListItem* head = nullptr;
    ASSERT_EQ(readListingReply(source, &head), 3);
    EXPECT_STREQ(head->name, "Textures/Oak.BMP");
    EXPECT_EQ(head->nameSize, 16);
    EXPECT_EQ(head->unpackedSize, 16u);
    EXPECT_EQ(head->fileCrc, 0x12345678u);
    EXPECT_EQ(head->fileTime, 0x5A8C6B21u);
    EXPECT_EQ(head->unpackVersion, 29);
    EXPECT_EQ(head->method, 0x33);
    EXPECT_EQ(head->attributes, 0100644u);
    EXPECT_STREQ(head->next->name, "");
    EXPECT_EQ(head->next->next->name, longName);
    EXPECT_EQ(head->next->next->nameSize, 65535);
    freeArchiveList(head);
}

TEST(RarHelperReply, MoreMembersThanTheLimitFail) {
    std::string reply = magic();
    const std::string frame = memberFrame("");
    reply.reserve(reply.size() + frame.size() * (size_t(kMaxMembers) + 1) + 16);
    for (uint32_t i = 0; i <= kMaxMembers; ++i) reply += frame;
    reply += listEnd(kMaxMembers + 1);
    MemorySource source(reply, reply.size());
    RarListItem* head = nullptr;
    EXPECT_EQ(readListingReply(source, &head), 0);
    EXPECT_EQ(head, nullptr);
}

TEST(RarHelperReply, MembersAreServedOnlyWholeAndWithTheirCrc) {
    const std::string data = "member bytes";
    const uint32_t crc = rarfixture::crc32Of(data);
    struct Case {
        const char* what;
        std::string reply;
        std::string served;
    };
    const Case cases[] = {
        {"whole", member(data), data},
        {"empty member", member(""), ""},
        {"no CRC stored", magic() + dataFrame(12, false, 0) + data + dataEnd(), data},
        {"CRC mismatch", magic() + dataFrame(12, true, crc ^ 1) + data + dataEnd(), "<failed>"},
        {"size larger than its data", magic() + dataFrame(1000, true, crc) + data + dataEnd(), "<failed>"},
        {"size of 2^31 - 2 on 12 bytes", magic() + dataFrame(kMaxMemberBytes, true, crc) + data, "<failed>"},
        {"size beyond the limit", magic() + dataFrame(kMaxMemberBytes + 1, true, crc) + data, "<failed>"},
        {"no end frame", magic() + dataFrame(12, true, crc) + data, "<failed>"},
        {"another frame at the end", magic() + dataFrame(12, true, crc) + data + listEnd(1), "<failed>"},
        {"cut in the data frame", (magic() + dataFrame(12, true, crc)).substr(0, 9), "<failed>"},
        {"no magic", member(data).substr(4), "<failed>"},
        {"listing instead", listing({"a"}), "<failed>"},
    };
    for (const Case& c : cases) EXPECT_EQ(memberOf(c.reply), c.served) << c.what;
}

// Sets the helper's variable for one test and puts the old value back.
class HelperVariable {
public:
    explicit HelperVariable(const std::string& value) {
        if (const char* old = std::getenv("SHADOWKIT_RAR_HELPER")) saved_ = old;
        ::setenv("SHADOWKIT_RAR_HELPER", value.c_str(), 1);
    }
    ~HelperVariable() { ::setenv("SHADOWKIT_RAR_HELPER", saved_.c_str(), 1); }
    HelperVariable(const HelperVariable&) = delete;
    HelperVariable& operator=(const HelperVariable&) = delete;

private:
    std::string saved_;
};

// A stand-in for the helper: a script that takes one request (one message of the socket on its
// standard input), sends the given bytes, then does `then`. Like the real helper it answers only
// once asked: a script that sent and ended at once could end before the kit's request, which
// then fails whatever came.
class FakeHelper {
public:
    FakeHelper(const std::string& reply, const std::string& then) {
        EXPECT_TRUE(testsupport::writeFile(dir_.file("reply"), reply));
        EXPECT_TRUE(testsupport::writeFile(program(), "#!/bin/sh\ndd bs=65536 count=1 of=/dev/null 2>/dev/null\ncat '" +
                                                          dir_.file("reply") + "'\n" + then + "\n"));
        ::chmod(program().c_str(), 0755);
        EXPECT_TRUE(testsupport::writeFile(archive(), rarfixture::archive({rarfixture::file("a.txt", "abc")})));
    }
    std::string program() const { return dir_.file("helper"); }
    std::string archive() const { return dir_.file("a.rar"); }

private:
    testsupport::TempDir dir_;
};

// Far beyond what a fake helper takes on a loaded machine; only the hanging ones wait for it.
constexpr int kAmpleMilliseconds = 60 * 1000;

// Whether every helper this process started has been reaped (none is kept).
bool noChildLeft() {
    stopKeptRarHelper();
    return ::waitpid(-1, nullptr, WNOHANG) == -1 && errno == ECHILD;
}

int listThrough(const FakeHelper& helper, int timeoutMilliseconds = kAmpleMilliseconds) {
    RarListItem* head = nullptr;
    const int count = listArchiveWith({helper.program(), timeoutMilliseconds}, helper.archive().c_str(), &head);
    EXPECT_EQ(count == 0, head == nullptr);
    freeArchiveList(head);
    return count;
}

bool extractThrough(const FakeHelper& helper, int timeoutMilliseconds = kAmpleMilliseconds) {
    unsigned char* buffer = nullptr;
    uint32_t size = 0;
    const int served = extractFileWith({helper.program(), timeoutMilliseconds}, &buffer, &size, "a.txt",
                                       helper.archive().c_str());
    std::free(buffer);
    return served != 0;
}

TEST(RarHelperProcess, HelpersThatMisbehaveFailTheCallQuietly) {
    const std::string listed = listing({"a.txt"});
    const std::string served = member("abc");
    struct Case {
        const char* what;
        std::string reply;
        std::string then;
        bool listing;
        bool succeeds;
    };
    const Case cases[] = {
        {"listing, then exits", listed, "exit 0", true, true},
        {"member, then exits", served, "exit 0", false, true},
        {"whole listing, then crashes", listed, "kill -SEGV $$", true, true},
        {"dies in a member frame", listed.substr(0, 12), "kill -KILL $$", true, false},
        {"dies in the member's data", served.substr(0, served.size() - 7), "kill -KILL $$", false, false},
        {"exits with a part sent", served.substr(0, 10), "exit 0", false, false},
        {"sends a size larger than its data", magic() + dataFrame(100, false, 0) + "abc" + dataEnd(), "exit 0", false, false},
        {"sends garbage", std::string(100, 'x'), "exit 1", true, false},
        {"sends nothing", "", "exit 0", true, false},
    };
    for (const Case& c : cases) {
        FakeHelper helper(c.reply, c.then);
        testing::internal::CaptureStderr();
        testing::internal::CaptureStdout();
        const bool succeeded = c.listing ? listThrough(helper) == 1 : extractThrough(helper);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << c.what;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << c.what;
        EXPECT_EQ(succeeded, c.succeeds) << c.what;
    }
    EXPECT_TRUE(noChildLeft());
}

TEST(RarHelperProcess, HelperThatNeverAnswersIsKilledAtTheDeadline) {
    // Each call waits 300 ms; a helper left to its sleep would hold it 60 s. The bound between
    // is wide for a loaded machine.
    for (const std::string& partial : {std::string(), listing({"a.txt"}).substr(0, 10)}) {
        FakeHelper helper(partial, "exec sleep 60");
        auto started = std::chrono::steady_clock::now();
        EXPECT_EQ(listThrough(helper, 300), 0);
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
        started = std::chrono::steady_clock::now();
        EXPECT_FALSE(extractThrough(helper, 300));
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
    }
    EXPECT_TRUE(noChildLeft());
}

// A helper that ends without its whole reply while another process still holds its standard
// output (a child it left behind here; a child the caller forked while the helper started, in a
// program): the call fails when the helper ends, not when the other process lets the pipe go.
TEST(RarHelperProcess, HelperThatEndsWhileAnotherProcessHoldsItsOutputFailsTheCallAtOnce) {
    testsupport::TempDir dir;
    const std::string holder = dir.file("holder.pid");
    for (const std::string& partial : {std::string(), member("abc").substr(0, 10)}) {
        FakeHelper helper(partial, "sleep 30 &\necho $! > '" + holder + "'\nexit 0");
        const auto started = std::chrono::steady_clock::now();
        EXPECT_FALSE(extractThrough(helper));
        const auto waited =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
        std::ifstream pidFile(holder);
        pid_t pid = 0;
        ASSERT_TRUE(pidFile >> pid); // the control: the pipe was held
        ::kill(pid, SIGKILL);
        EXPECT_LT(waited.count(), 15000);
    }
    EXPECT_TRUE(noChildLeft());
}

// a.txt through the kit's own helper, kept between calls (in some tests a fake named by the
// variable).
std::string servedByTheKit(const std::string& archive, int timeoutMilliseconds = kRarHelperTimeoutMilliseconds) {
    unsigned char* buffer = nullptr;
    uint32_t size = 0;
    if (extractFileWith({std::string(), timeoutMilliseconds}, &buffer, &size, "a.txt", archive.c_str()) == 0)
        return "<failed>";
    std::string bytes(reinterpret_cast<char*>(buffer), size);
    std::free(buffer);
    return bytes;
}

TEST(RarHelperProcess, KeptHelperThatSentMoreThanItsReplyIsNotAskedAgain) {
    // Answers its one request with a whole member and then a second one nobody asked for.
    FakeHelper helper(member("abc") + member("zzz"), "exec sleep 60");
    HelperVariable named(helper.program());
    stopKeptRarHelper();
    EXPECT_EQ(servedByTheKit(helper.archive()), "abc");
    EXPECT_EQ(servedByTheKit(helper.archive()), "abc");
    stopKeptRarHelper();
}

TEST(RarHelperProcess, KeptHelperThatEndedIsReplaced) {
    FakeHelper helper(member("abc"), "exit 0");
    HelperVariable named(helper.program());
    stopKeptRarHelper();
    for (int call = 0; call < 3; ++call) EXPECT_EQ(servedByTheKit(helper.archive()), "abc") << call;
    stopKeptRarHelper();
}

TEST(RarHelperProcess, ForkedChildStartsAHelperOfItsOwnAndLeavesTheParentsAlone) {
    testsupport::TempDir dir;
    ASSERT_TRUE(testsupport::writeFile(dir.file("a.rar"), rarfixture::archive({rarfixture::file("a.txt", "abc")})));
    stopKeptRarHelper();
    ASSERT_EQ(servedByTheKit(dir.file("a.rar")), "abc");
    const pid_t parents = keptRarHelperProcessId();
    ASSERT_GT(parents, 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const bool none = keptRarHelperProcessId() == -1;
        const bool served = servedByTheKit(dir.file("a.rar")) == "abc";
        const pid_t own = keptRarHelperProcessId();
        // exit, not _exit: the child's own helper is ended at exit, the parent's must not be.
        std::exit(none && served && own > 0 && own != parents ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(::waitpid(parents, nullptr, WNOHANG), 0);  // still running
    EXPECT_EQ(servedByTheKit(dir.file("a.rar")), "abc");
    EXPECT_EQ(keptRarHelperProcessId(), parents);
    EXPECT_TRUE(noChildLeft());
}

TEST(RarHelperProcess, KeptHelperThatTakesTheRequestAndHangsFailsTheCallAtItsDeadline) {
    // Answers its first request, takes the second and never answers it.
    FakeHelper helper(member("abc"), "dd bs=65536 count=1 of=/dev/null 2>/dev/null\nexec sleep 60");
    HelperVariable named(helper.program());
    stopKeptRarHelper();
    EXPECT_EQ(servedByTheKit(helper.archive()), "abc");
    EXPECT_GT(keptRarHelperProcessId(), 0);
    // Not tried again with another helper: the call's time is up.
    EXPECT_EQ(servedByTheKit(helper.archive(), 300), "<failed>");
    EXPECT_TRUE(noChildLeft());
}

// A kept helper that stopped taking requests but still runs: sending to it fails (EPIPE), and
// the caller, with SIGPIPE at its default action, gets no signal (the kit sends with
// MSG_NOSIGNAL, over a socket type that raises none on Linux either); the caller's signal
// handling and mask are as they were, and another helper serves the call.
[[noreturn]] void askAHelperThatClosedItsRequests(const FakeHelper& helper) {
    std::signal(SIGPIPE, SIG_DFL);
    bool served = servedByTheKit(helper.archive()) == "abc";
    const std::string requests = "/proc/" + std::to_string(keptRarHelperProcessId()) + "/fd/0";
    struct stat link = {};
    for (int wait = 0; wait < 2000 && ::lstat(requests.c_str(), &link) == 0; ++wait) ::usleep(10 * 1000);
    served = served && servedByTheKit(helper.archive()) == "abc";
    struct sigaction pipeAction = {};
    sigset_t blocked;
    ::sigaction(SIGPIPE, nullptr, &pipeAction);
    ::sigprocmask(SIG_BLOCK, nullptr, &blocked);
    const bool untouched = pipeAction.sa_handler == SIG_DFL && !sigismember(&blocked, SIGPIPE);
    stopKeptRarHelper();
    std::_Exit(served && untouched ? 0 : 1);
}

TEST(RarHelperProcess, KeptHelperThatClosedItsRequestsRaisesNoSigpipeInTheCaller) {
    FakeHelper helper(member("abc"), "exec 0<&-\nexec sleep 60");
    HelperVariable named(helper.program());
    stopKeptRarHelper();
    EXPECT_EXIT(askAHelperThatClosedItsRequests(helper), testing::ExitedWithCode(0), "");
}

// A program started under stricter limits than the helper's own (ulimit -t, ulimit -n) still
// reads RAR archives: the helper keeps the lower limits instead of failing to raise them.
[[noreturn]] void readUnderLowerHardLimits(const std::string& archive) {
    const struct rlimit cpu = {30, 30};
    const struct rlimit descriptors = {24, 24};
    const bool limited = ::setrlimit(RLIMIT_CPU, &cpu) == 0 && ::setrlimit(RLIMIT_NOFILE, &descriptors) == 0;
    RarListItem* head = nullptr;
    const int listed = listArchive(archive.c_str(), &head);
    freeArchiveList(head);
    const bool served = servedByTheKit(archive) == "abc";
    stopKeptRarHelper();
    std::_Exit(limited && listed == 1 && served ? 0 : 1);
}

TEST(RarHelperProcess, HelperServesUnderTheCallersLowerHardLimits) {
    testsupport::TempDir dir;
    ASSERT_TRUE(testsupport::writeFile(dir.file("a.rar"), rarfixture::archive({rarfixture::file("a.txt", "abc")})));
    EXPECT_EXIT(readUnderLowerHardLimits(dir.file("a.rar")), testing::ExitedWithCode(0), "");
}

TEST(RarHelperProcess, HelperThatCannotBeStartedSaysSoInOneLine) {
    testsupport::TempDir dir;
    ASSERT_TRUE(testsupport::writeFile(dir.file("a.rar"), rarfixture::archive({rarfixture::file("a.txt", "abc")})));
    ASSERT_TRUE(testsupport::writeFile(dir.file("not-executable"), "#!/bin/sh\n"));
    const std::string programs[] = {dir.file("absent"), dir.file("not-executable")};
    for (const std::string& program : programs) {
        testing::internal::CaptureStderr();
        RarListItem* head = nullptr;
        EXPECT_EQ(listArchiveWith({program, 1000}, dir.file("a.rar").c_str(), &head), 0);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(said.rfind("shadowkit: cannot read RAR archives: the helper " + program + " cannot be started: ", 0), 0u) << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    }
    // Named by the variable but absent: the same line, from the public call.
    HelperVariable named(dir.file("absent"));
    stopKeptRarHelper();
    testing::internal::CaptureStderr();
    RarListItem* head = nullptr;
    EXPECT_EQ(listArchive(dir.file("a.rar").c_str(), &head), 0);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("cannot be started: No such file or directory"), std::string::npos) << said;
    EXPECT_NE(said.find("; set SHADOWKIT_RAR_HELPER to the helper's path, or unset it"), std::string::npos) << said;
    EXPECT_EQ(rarHelperProblem() + "\n", said.substr(std::string("shadowkit: ").size()));
}

TEST(RarHelperProcess, NoHelperAnywhereSaysWhatToDo) {
    // As where the built-in copy cannot run (a system that runs no memory file): the test
    // programs are neither installed nor beside a helper.
    HelperVariable none("");
    testsupport::TempDir dir;
    ASSERT_TRUE(testsupport::writeFile(dir.file("a.rar"), rarfixture::archive({rarfixture::file("a.txt", "abc")})));
    if (::access((std::string(SHADOWKIT_INSTALLED_LIBEXEC_FOR_TESTS) + "/shadowkit/shadowkit-rar-helper").c_str(), X_OK) == 0)
        GTEST_SKIP() << "a helper is installed in the configured prefix";
    const RarHelperOptions withoutBuiltIn{std::string(), kAmpleMilliseconds, false};
    testing::internal::CaptureStderr();
    RarListItem* head = nullptr;
    EXPECT_EQ(listArchiveWith(withoutBuiltIn, dir.file("a.rar").c_str(), &head), 0);
    unsigned char* buffer = nullptr;
    uint32_t size = 0;
    EXPECT_EQ(extractFileWith(withoutBuiltIn, &buffer, &size, "a.txt", dir.file("a.rar").c_str()), 0);
    const std::string said = testing::internal::GetCapturedStderr();
    const std::string line = "shadowkit: cannot read RAR archives: the library's helper cannot be started (not built in) "
                             "and shadowkit-rar-helper is neither beside the program nor in ../libexec/shadowkit or " +
                             std::string(SHADOWKIT_INSTALLED_LIBEXEC_FOR_TESTS) +
                             "/shadowkit; set SHADOWKIT_RAR_HELPER to its path\n";
    EXPECT_EQ(said, line + line);  // one line per call
    // The control: the same call with the built-in copy.
    EXPECT_EQ(listArchiveWith(RarHelperOptions(), dir.file("a.rar").c_str(), &head), 1);
    freeArchiveList(head);
}

std::string wholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::string linkTarget(const std::string& path) {
    char target[4096];
    const ssize_t length = ::readlink(path.c_str(), target, sizeof target);
    return length > 0 ? std::string(target, size_t(length)) : std::string();
}

TEST(RarHelperProcess, BuiltInCopyServesWithoutTheVariableAndWithNoEnvironment) {
    HelperVariable none("");
    stopKeptRarHelper();
    testsupport::TempDir dir;
    ASSERT_TRUE(testsupport::writeFile(dir.file("a.rar"), rarfixture::archive({rarfixture::file("a.txt", "abc")})));
    EXPECT_EQ(servedByTheKit(dir.file("a.rar")), "abc");
    EXPECT_EQ(rarHelperProblem(), "");
    const pid_t helper = keptRarHelperProcessId();
    ASSERT_GT(helper, 0);
    const std::string proc = "/proc/" + std::to_string(helper);
    // Started from the library's memory file, not from a file on disk.
    EXPECT_EQ(linkTarget(proc + "/exe").rfind("/memfd:shadowkit-rar-helper", 0), 0u) << linkTarget(proc + "/exe");
    EXPECT_EQ(wholeFile(proc + "/environ"), "");
    EXPECT_EQ(wholeFile(proc + "/comm"), "shadowkit-rar\n");
    // Standard error goes nowhere, and the memory file it was started from is closed (the
    // request's archive may still be open a moment after the reply).
    EXPECT_EQ(linkTarget(proc + "/fd/2"), "/dev/null");
    for (int descriptor = 3; descriptor < 32; ++descriptor)
        EXPECT_EQ(linkTarget(proc + "/fd/" + std::to_string(descriptor)).rfind("/memfd:", 0), std::string::npos) << descriptor;
    stopKeptRarHelper();
}

TEST(RarHelperProcess, HelperOnDiskIsFoundBesideTheProgramOrInLibexec) {
    testsupport::TempDir dir;
    const std::string prefix = dir.path();
    ASSERT_EQ(::mkdir((prefix + "/bin").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir((prefix + "/libexec").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir((prefix + "/libexec/shadowkit").c_str(), 0755), 0);
    const std::string installed = std::string(SHADOWKIT_INSTALLED_LIBEXEC_FOR_TESTS) + "/shadowkit/shadowkit-rar-helper";
    const std::string elsewhere = ::access(installed.c_str(), X_OK) == 0 ? installed : std::string();
    EXPECT_EQ(rarHelperOnDisk(prefix + "/bin"), elsewhere);
    const std::string inLibexec = prefix + "/libexec/shadowkit/shadowkit-rar-helper";
    ASSERT_TRUE(testsupport::writeFile(inLibexec, "#!/bin/sh\n"));
    EXPECT_EQ(rarHelperOnDisk(prefix + "/bin"), elsewhere) << "not executable";
    ::chmod(inLibexec.c_str(), 0755);
    EXPECT_EQ(rarHelperOnDisk(prefix + "/bin"), prefix + "/bin/../libexec/shadowkit/shadowkit-rar-helper");
    const std::string beside = prefix + "/bin/shadowkit-rar-helper";
    ASSERT_TRUE(testsupport::writeFile(beside, "#!/bin/sh\n"));
    ::chmod(beside.c_str(), 0755);
    EXPECT_EQ(rarHelperOnDisk(prefix + "/bin"), beside);
}

} // namespace
