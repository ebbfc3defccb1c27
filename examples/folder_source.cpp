// A folder as a file source: names that are not found on disk are looked up under it.
#include <cstdio>
#include <memory>

#include "files/FileSources.h"
#include "texture/Texture.h"
#include "texture/TextureObjects.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: folder_source FOLDER NAME\n");
        return 2;
    }
    addFolderSource(argv[1]);
    std::unique_ptr<Texture> image(loadTextureImage(argv[2]));
    if (!image) return 1;
    std::printf("%s: %dx%d\n", argv[2], image->getWidth(), image->getHeight());
    return 0;
}
