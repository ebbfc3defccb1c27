#include "loaders/DdsLoader.h"

Texture* DdsLoader::load(FileData*) { return nullptr; }

bool DdsLoader::loadCubeMap(FileData*, Texture* faces[6]) {
    for (int i = 0; i < 6; ++i) faces[i] = nullptr;
    return false;
}
