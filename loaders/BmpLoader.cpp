#include "loaders/BmpLoader.h"

Texture* BmpLoader::load(FileData*) { return nullptr; }

