#pragma once
// The members of a ZIP or RAR archive, listed from its directory without decoding any of them.

#include <cstdint>
#include <string>
#include <vector>

struct ArchiveMember {
    std::string name; // ZIP: as the source looks it up (ASCII capitals lowered)
    uint64_t size;    // bytes once extracted
};

// False when the archive cannot be read as one. A ZIP file without a directory lists nothing,
// as the ZIP source then serves nothing, and sets noDirectory.
bool listZipMembers(const std::string& archive, std::vector<ArchiveMember>& members, bool& noDirectory);
bool listRarMembers(const std::string& archive, std::vector<ArchiveMember>& members);
