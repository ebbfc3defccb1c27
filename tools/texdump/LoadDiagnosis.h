#pragma once
// Why the texture library gave no image for a path, in words for a user: the file's problem on
// disk, a missing loader, content of another format than the extension says, or the loader's
// own refusal.

#include <string>

#include "loaders/ImageRefusal.h"

// The reason for a path that loadTextureImage's decoding refused for refusal; the file's bytes
// are looked at again (its signature, the header's variant), never decoded again.
std::string whyNotLoaded(const std::string& path, ImageRefusal refusal);
