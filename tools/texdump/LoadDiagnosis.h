#pragma once
// Why the texture library gave no image for a path, in words for a user: the file's problem on
// disk, a missing loader, content of another format than the extension says, or the loader's
// own refusal.

#include <string>

// The reason for a path that loadTextureImage did not load; call it after that failure.
std::string whyNotLoaded(const std::string& path);
