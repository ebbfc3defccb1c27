#include "loaders/JpegLoader.h"

Texture* JpegLoader::load(FileData*) { return nullptr; }

