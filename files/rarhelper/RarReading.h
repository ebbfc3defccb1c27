#pragma once
// The libarchive work behind the RAR kit: list the members of the archive open on a
// descriptor, or extract one member into a sink. The helper program runs it, away from the
// program that asked; the fuzz target and the benchmark also run it in their own process.

#include <cstdint>
#include <functional>
#include <string>

#include "files/internal/RarKit.h"
#include "files/rarhelper/RarArchiveReader.h"

// One member's listed fields (name and next unused) and its name in UTF-8; false stops.
using MemberVisitor = std::function<bool(const RarListItem& fields, const std::string& name)>;

// Visits the members in archive order and returns how many were visited: 0 when the archive
// cannot be read or holds none. A damaged header ends the listing (the members before it stay
// listed), and so does a name longer than the listing's 16-bit name size or the kit's member limit.
int listMembers(int descriptor, const MemberVisitor& visit);

// A member's size and, when its header stores one, the CRC-32 its data must have.
struct MemberStart {
    uint32_t size = 0;
    bool hasCrc = false;
    uint32_t crc = 0;
};

class ExtractionSink : public MemberSink {
public:
    // Called once before any data; false stops.
    virtual bool begin(const MemberStart& start) = 0;
};

// Extracts the first member whose name matches (foldRarName on both sides) into the sink:
// true when all its bytes came and libarchive's own checks passed. Only regular files extract;
// an encrypted member, one larger than the kit's limit and one without its stored header fail.
// The CRC-32 is the sink's to check.
bool extractMember(int descriptor, const std::string& name, ExtractionSink& sink);
