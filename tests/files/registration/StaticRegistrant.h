#pragma once
// What the static initialiser of StaticRegistrant.cpp registered, and what it got back.

#include "texture/TextureLoader.h"

namespace staticregistrant {

// Serves every name ending in ".static" as four bytes; answers null for the others.
constexpr const char* kServedSuffix = ".static";

struct Registered {
    bool loader = false;
    bool source = false;
    bool folder = false;
    TextureLoader* loaderRegistered = nullptr;
};

// Filled before main runs.
extern const Registered registered;

// The folder the initialiser registered.
const char* registeredFolder();

} // namespace staticregistrant
