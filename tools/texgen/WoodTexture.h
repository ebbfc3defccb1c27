#pragma once
// Flat-sawn oak: growth rings cut at a slant, bent by noise, with fine grain along the boards.

#include "tools/texgen/RgbImage.h"

RgbImage makeOakImage(int size);
