// Finds the two demo images under a folder source and decodes them with the installed loaders.
#include <cstdio>
#include <memory>

#include "files/FileData.h"
#include "files/FileSources.h"
#include "loaders/BmpLoader.h"
#include "loaders/JpegLoader.h"
#include "texture/Texture.h"

namespace {

// Looks the name up in the sources registered so far, so a source must be added first. False means
// either not found or not decoded; file and image are freed on return.
bool describe(const char* name, TextureLoader& loader) {
    std::unique_ptr<FileData> file(findFile(name));
    if (!file) return false;
    std::unique_ptr<Texture> image(loader.load(file.get()));
    if (!image) return false;
    std::printf("%s: %dx%d, %d components\n", name, image->getWidth(), image->getHeight(),
                image->getNumComponents());
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: texture-consumer TEXTURES_FOLDER\n");
        return 2;
    }
    addFolderSource(argv[1]);
    BmpLoader bmp;
    JpegLoader jpeg;
    // The second image is tried only if the first succeeded; the exit code is 0 when both decode.
    return describe("oak.bmp", bmp) && describe("Oxidated.jpg", jpeg) ? 0 : 1;
}
