#pragma once
// The GL extension string of the current context, for the queries and the entry-point lookup.

namespace glext {

// The context's GL_EXTENSIONS string as the driver gives it; for a context that has none (a
// core profile, a forward-compatible or a 3.1 context), its extensions as glGetStringi lists
// them, joined by single spaces and kept for the life of the process. Null without a context.
const char* currentExtensionString();

} // namespace glext
