// An image from a ZIP or RAR archive: register the archive as a file source, then ask for the
// member by name as if it were a file.
#include <cstdio>
#include <cstring>
#include <memory>

#include "files/FileSources.h"
#include "files/RarFileSystem.h"
#include "files/ZipFileSystem.h"
#include "texture/Texture.h"
#include "texture/TextureObjects.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: image_from_archive ARCHIVE.zip|ARCHIVE.rar MEMBER\n");
        return 2;
    }
    const char* archive = argv[1];
    const bool rar = std::strlen(archive) > 4 && std::strcmp(archive + std::strlen(archive) - 4, ".rar") == 0;
    if (!(rar ? addRarSource(archive) : addZipSource(archive))) return 1;

    std::unique_ptr<Texture> image(loadTextureImage(argv[2])); // disk first, then the sources
    if (!image) return 1;
    std::printf("%s: %dx%d, %d components\n", argv[2], image->getWidth(), image->getHeight(),
                image->getNumComponents());
    return 0;
}
