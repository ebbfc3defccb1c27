#include "loaders/TgaLoader.h"

Texture* TgaLoader::load(FileData*) { return nullptr; }

