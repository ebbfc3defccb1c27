// Every file of the shared corpus's hostile/ folder (fuzzing corpora, decoders' crash and
// regression files, bombs) is fed to what its kind folder names, each in a child process:
// the loader of that format (DDS also as a cube map), or the ZIP or RAR source with every
// member. No file may crash it or draw a sanitizer report or a leak, or break the bounds of
// HostileInput.h (in plain builds: at most 300 MB resident and 2 s of CPU time for a file of
// 64 KiB or less); and a JPEG or PNG loader given a file without its format's signature refuses
// it without a message.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "HostileInput.h"
#include "support/TestPaths.h"

namespace {

using hostile::Entry;

struct Kind {
    const char* folder;
    Entry entry;
    // A file that does not begin so is not of the format: the loader refuses it without a
    // message (the image libraries' own messages are for files of their format).
    std::string signature = {};
};

void PrintTo(const Kind& kind, std::ostream* out) { *out << kind.folder; }

const Kind kKinds[] = {
    {"bmp", Entry::Bmp},
    {"tga", Entry::Tga},
    {"dds", Entry::Dds},
    {"jpeg", Entry::Jpeg, std::string("\xFF\xD8", 2)},
    {"png", Entry::Png, std::string("\x89PNG\r\n\x1A\n", 8)},
    {"zip", Entry::Zip},
    {"rar", Entry::Rar},
};

// Whether the file begins with the signature; a file shorter than the signature counts when
// it holds the signature's start and shortFileCounts (libpng's png_sig_cmp over the bytes there
// are, as the PNG loader asks it).
bool beginsWith(const std::string& path, const std::string& signature, bool shortFileCounts) {
    std::ifstream in(path, std::ios::binary);
    std::string start(signature.size(), '\0');
    in.read(start.data(), std::streamsize(start.size()));
    const size_t got = size_t(in.gcount());
    if (got < signature.size() && !(shortFileCounts && got > 0)) return false;
    return start.compare(0, got, signature, 0, got) == 0;
}

// A file of another format is refused without a message.
void expectSilentWhenForeign(const Kind& kind, const std::string& file, const std::string& path,
                             const childrun::Figures& figures) {
    if (kind.signature.empty() || !figures.finished || figures.firstMessage.empty()) return;
    if (beginsWith(path, kind.signature, kind.entry == Entry::Png)) return;
    ADD_FAILURE() << file << ": not a " << kind.folder << " file, yet it printed: " << figures.firstMessage;
}

// The files of hostile/<folder>, relative to hostile/, in name order.
std::vector<std::string> hostileFiles(const std::string& folder) {
    const std::filesystem::path root = testsupport::corpusDir() + "/hostile";
    std::vector<std::string> files;
    std::error_code error;
    for (const auto& item : std::filesystem::recursive_directory_iterator(root / folder, error)) {
        if (item.is_regular_file()) files.push_back(std::filesystem::relative(item.path(), root).string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

class HostileCorpus : public testing::TestWithParam<Kind> {};

TEST_P(HostileCorpus, EveryFileIsReadWithinTheLimits) {
    SKIP_WITHOUT_CORPUS();
    const Kind kind = GetParam();
    const std::string root = testsupport::corpusDir() + "/hostile/";
    if (!std::filesystem::is_directory(root + kind.folder)) GTEST_SKIP() << "no hostile/" << kind.folder;
    const std::vector<std::string> files = hostileFiles(kind.folder);
    ASSERT_FALSE(files.empty());

    struct Costly {
        double cpuSeconds;
        size_t memory; // the larger of heap peak and resident growth
        std::string line;
    };
    std::vector<Costly> costly;
    std::vector<std::string> paths;
    for (const std::string& file : files) paths.push_back(root + file);
    const std::vector<childrun::Figures> measured = hostile::measureEach(kind.entry, paths);
    for (size_t i = 0; i < files.size(); ++i) {
        const childrun::Figures& figures = measured[i];
        hostile::evaluate(files[i], size_t(std::filesystem::file_size(paths[i])), figures);
        expectSilentWhenForeign(kind, files[i], paths[i], figures);
        if (!figures.finished) continue;
        costly.push_back({figures.cpuSeconds, std::max(figures.residentGrowth, figures.heapPeak),
                          files[i] + ": " + hostile::describe(figures)});
    }
    // The costliest files, for the record.
    std::sort(costly.begin(), costly.end(),
              [](const Costly& a, const Costly& b) { return a.memory > b.memory; });
    for (size_t i = 0; i < costly.size() && i < 3; ++i) std::printf("most memory: %s\n", costly[i].line.c_str());
    std::sort(costly.begin(), costly.end(), [](const Costly& a, const Costly& b) { return a.cpuSeconds > b.cpuSeconds; });
    for (size_t i = 0; i < costly.size() && i < 3; ++i) std::printf("most CPU: %s\n", costly[i].line.c_str());
}

INSTANTIATE_TEST_SUITE_P(Kinds, HostileCorpus, testing::ValuesIn(kKinds),
                         [](const testing::TestParamInfo<Kind>& info) { return std::string(info.param.folder); });

} // namespace
