#pragma once
// Refusal reasons printed by their text in test failures.

#include <ostream>

#include "loaders/ImageRefusal.h"

inline void PrintTo(ImageRefusal refusal, std::ostream* out) { *out << refusalText(refusal); }
