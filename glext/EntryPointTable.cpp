// The lookup tables: every entry point of the list with the extension or version that offers it.

#include "glext/internal/EntryPointTable.h"

namespace glext {

// Builds the lookup tables by including one list repeatedly under different macros: first to
// define the function pointers as null, then to make a namespace of entries per group, and last to
// gather those groups into the GL, WGL and GLX tables that the loader walks.
#define ENTRY(type, name) type name = nullptr;
#include "glext/EntryPointList.def"

namespace {

constexpr Requirement extension(const char* name) { return {name, 0, 0, nullptr}; }
constexpr Requirement version(int major, int minor) { return {nullptr, major, minor, nullptr}; }
// Works on a copy, so the group's shared needs stays unchanged for its other entries.
constexpr Requirement orElse(Requirement need, const char* alternative) {
    need.alternative = alternative;
    return need;
}

// One namespace per group, named after it, holding what the group needs and its entries.
#define OPEN_GROUP(id, need) \
    namespace id {           \
    constexpr Requirement needs = need; \
    const EntryPoint entries[] = {
#define GROUP(id, name) OPEN_GROUP(id, extension(name))
#define CORE_GROUP(id, title, major, minor) OPEN_GROUP(id, version(major, minor))
#define WGL_ROW GROUP
#define GLX_ROW GROUP
#define END_GROUP() \
    };              \
    }
// The pointer's type and address are template arguments, giving each entry its own store and read
// functions, so pointers of different types fit one table.
#define SLOT(name) #name, &storeProc<decltype(name), &name>, &readProc<decltype(name), &name>
#define ENTRY(type, name) {SLOT(name), needs},
#define ENTRY_OR(type, name, alternative) {SLOT(name), orElse(needs, alternative)},
#define ENTRY_EXTENSION(type, name, other) {SLOT(name), extension(other)},
#define ENTRY_VERSION(type, name, major, minor) {SLOT(name), version(major, minor)},
// Expands to nothing, so such a pointer gets no row and a walk over the tables neither fills nor
// clears it.
#define ALONE(type, name)
#include "glext/EntryPointList.def"
#undef OPEN_GROUP
#undef SLOT

template <std::size_t N>
constexpr EntryPointGroup group(const char* title, const EntryPoint (&entries)[N]) {
    return {title, entries, N};
}

// The trailing dots absorb CORE_GROUP's major and minor, which the entries already carry in needs.
#define TABLE_ROW(id, title, ...) group(title, id::entries),

const EntryPointGroup glGroups[] = {
#define GROUP TABLE_ROW
#define CORE_GROUP TABLE_ROW
#include "glext/EntryPointList.def"
};

const EntryPointGroup wglRows[] = {
#define WGL_ROW TABLE_ROW
#include "glext/EntryPointList.def"
};

const EntryPointGroup glxRows[] = {
#define GLX_ROW TABLE_ROW
#include "glext/EntryPointList.def"
};

#undef TABLE_ROW

} // namespace

const EntryPointGroup* glEntryPointGroups(std::size_t* count) {
    *count = sizeof glGroups / sizeof glGroups[0];
    return glGroups;
}

const EntryPointGroup* wglEntryPointRows(std::size_t* count) {
    *count = sizeof wglRows / sizeof wglRows[0];
    return wglRows;
}

const EntryPointGroup* glxEntryPointRows(std::size_t* count) {
    *count = sizeof glxRows / sizeof glxRows[0];
    return glxRows;
}

} // namespace glext
