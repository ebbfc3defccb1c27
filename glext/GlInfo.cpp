// The driver report on standard output.

#include "glext/GlInfo.h"

#include <cstdio>

#include "glext/GlExtensions.h"
#include "glext/internal/WindowSystem.h"

namespace {

// A row whose limit is 0 never has its limitText read, so that field may be null there.
struct ReportRow {
    const char* extension;
    GLenum limit; // 0: no limit is queried
    const char* message;
    const char* limitText;
};

// Rows are tested and printed in this order, and a row with a limit adds a second line below its
// message.
const ReportRow reportRows[] = {
    {"GL_ARB_multitexture", 0x84E2, "ARB_multitexture supported.\n", "Max texture units"},
    {"GL_NV_register_combiners", 0x854D, "NV_register_combiners supported.\n",
     "Max general combiners"},
    {"GL_ARB_vertex_buffer_object", 0, "VBO supported.\n", nullptr},
    {"GL_NV_occlusion_query", 0, "NV_occlusion_query extension supported.\n", nullptr},
    {"GL_SGIS_generate_mipmap", 0, "GL_SGIS_generate_mipmap extension supported.\n", nullptr},
    {"GL_ARB_vertex_program", 0, "GL_ARB_vertex_program extension supported.\n", nullptr},
};

// The null returned without a context reaches the report as "(unknown)" through orUnknown.
const char* glString(GLenum name) {
    if (!glext::hasCurrentContext()) return nullptr;
    return reinterpret_cast<const char*>(glGetString(name));
}

// Passing a null pointer to printf's %s is undefined, so each driver string goes through here
// first.
const char* orUnknown(const char* text) { return text != nullptr ? text : "(unknown)"; }

} // namespace

void printGlInfo() {
    const char* vendor = glString(GL_VENDOR);
    const char* renderer = glString(GL_RENDERER);
    const char* version = glString(GL_VERSION);
    std::printf("Graphics card and driver information:\n");
    std::printf("Vendor:   %s\nRenderer: %s\nVersion:  %s\n", orUnknown(vendor),
                orUnknown(renderer), orUnknown(version));
    for (const ReportRow& row : reportRows) {
        // The first such call also triggers the one-time entry-point lookup if nothing has done so
        // yet.
        if (!extensionSupported(row.extension)) continue;
        std::fputs(row.message, stdout);
        if (row.limit != 0) {
            // Starting at 0 gives the printf a defined number even if the query fails and writes
            // nothing.
            GLint value = 0;
            glGetIntegerv(row.limit, &value);
            std::printf("%s %d.\n", row.limitText, value);
        }
    }
}
