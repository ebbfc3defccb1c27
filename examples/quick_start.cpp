// The README's first program: an image read out of a ZIP archive; no GL context is needed.
#include <cstdio>
#include <memory>

#include "files/ZipFileSystem.h"
#include "texture/Texture.h"
#include "texture/TextureObjects.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: quick_start ARCHIVE.zip MEMBER\n");
        return 2;
    }
    if (!addZipSource(argv[1])) return 1;                      // its members are now files
    std::unique_ptr<Texture> image(loadTextureImage(argv[2])); // disk first, then the archive
    if (!image) return 1;                                      // the reason went to stderr
    std::printf("%s: %dx%d, %d components\n", argv[2], image->getWidth(), image->getHeight(),
                image->getNumComponents());
    return 0;
}
