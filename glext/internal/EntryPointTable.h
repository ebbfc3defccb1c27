#pragma once
// The tables behind loadGlEntryPoints and initWglExtensions: every entry point, in lookup
// order, with what must offer it before its pointer is kept.

#include <cstddef>

#include "glext/GlEntryPoints.h"

namespace glext {

// A context offers an entry point when its extension is listed, its GL version reaches
// major.minor, or the alternative extension (another one defining the same name) is listed.
struct Requirement {
    const char* extension;
    int major;
    int minor;
    const char* alternative;
};

struct EntryPoint {
    const char* name;
    void (*store)(GlProc proc);
    GlProc (*read)();
    Requirement requirement;
};

// One group of the GL table, or one row of the WGL or GLX table.
struct EntryPointGroup {
    const char* name;
    const EntryPoint* entries;
    std::size_t count;
};

template <typename Proc, Proc* Slot>
void storeProc(GlProc proc) {
    *Slot = reinterpret_cast<Proc>(proc);
}

template <typename Proc, Proc* Slot>
GlProc readProc() {
    return reinterpret_cast<GlProc>(*Slot);
}

const EntryPointGroup* glEntryPointGroups(std::size_t* count);
const EntryPointGroup* wglEntryPointRows(std::size_t* count);
const EntryPointGroup* glxEntryPointRows(std::size_t* count);

// How many pointers of the group are set.
std::size_t loadedEntryPoints(const EntryPointGroup& group);

} // namespace glext
