#include "loaders/PngLoader.h"

Texture* PngLoader::load(FileData*) { return nullptr; }

