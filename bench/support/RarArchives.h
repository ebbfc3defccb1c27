#pragma once
// RAR benchmark inputs, written byte by byte (stored members, RAR 1.5-4.x layout): 100 small
// members, one 1 KB member, one 64 MiB member. Compressed RAR data can only come from real
// archives (no RAR encoder here): the corpus's largest compressed members, when it is present.
// Made once per process under /tmp and removed at exit.

#include <filesystem>
#include <string>
#include <vector>

#include "bench/support/ByteFiles.h"
#include "bench/support/ZipArchives.h"
#include "support/RarFixture.h"

namespace benchsupport {

constexpr int kRarListedMembers = 100;
constexpr size_t kRarSmallMemberBytes = 1024;

struct RarArchives {
    std::filesystem::path folder;
    std::string listed;  // 100 members of 1 KB
    std::string large;   // "member.bin", 64 MiB stored
};

inline RarArchives makeRarArchives() {
    RarArchives archives;
    archives.folder = std::filesystem::temp_directory_path() / ("shadowkit-bench-rar-" + std::to_string(::getpid()));
    std::filesystem::create_directories(archives.folder);
    std::vector<rarfixture::Member> members;
    for (int i = 0; i < kRarListedMembers; ++i) {
        members.push_back(rarfixture::file("textures/tile" + std::to_string(i) + ".tga", sampleBytes(kRarSmallMemberBytes)));
    }
    archives.listed = (archives.folder / "listed.rar").string();
    writeFile(archives.listed, rarfixture::archive(members));
    archives.large = (archives.folder / "large.rar").string();
    writeFile(archives.large, rarfixture::archive({rarfixture::file("member.bin", sampleBytes(kMemberBytes))}));
    return archives;
}

inline const RarArchives& rarArchives() {
    static const RarArchives archives = makeRarArchives();
    static const int cleanup = std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(rarArchives().folder, ignored);
    });
    (void)cleanup;
    return archives;
}

} // namespace benchsupport
