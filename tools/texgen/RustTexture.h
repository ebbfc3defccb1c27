#pragma once
// Oxidised steel: brushed grey metal broken by patches of flaking rust; tiles in both directions.

#include "tools/texgen/RgbImage.h"

RgbImage makeOxidatedImage(int size);
