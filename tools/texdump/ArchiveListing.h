#pragma once
// The members of a ZIP or RAR archive, listed from its directory without decoding any of them.

#include <cstdint>
#include <string>
#include <vector>

struct ArchiveMember {
    std::string name; // ZIP: as the source looks it up (ASCII capitals lowered)
    uint64_t size;    // bytes once extracted
};

// What the ZIP source found about an archive that texdump names: no directory at all (the source
// serves nothing), or a member name of 1,024 bytes or more (the archive is refused whole).
struct ZipFindings {
    bool noDirectory = false;
    bool overlongName = false;
};

// False when the archive cannot be read as one. A ZIP file without a directory lists nothing,
// as the ZIP source then serves nothing.
bool listZipMembers(const std::string& archive, std::vector<ArchiveMember>& members, ZipFindings& findings);
bool listRarMembers(const std::string& archive, std::vector<ArchiveMember>& members);
