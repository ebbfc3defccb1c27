// A loader of one's own: binary PPM files (P6, maxval 255), registered for ".ppm". Once
// registered, every function that loads by extension reads them.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "files/FileData.h"
#include "texture/LoaderRegistry.h"
#include "texture/Texture.h"
#include "texture/TextureLoader.h"
#include "texture/TextureObjects.h"

class PpmLoader : public TextureLoader {
public:
    Texture* load(FileData* data) override {
        std::string magic, width, height, maxval;
        if (!data->getString(magic, '\n') || magic != "P6" || !data->getString(width, ' ') ||
            !data->getString(height, '\n') || !data->getString(maxval, '\n') || maxval != "255") {
            return nullptr;
        }
        const int w = std::atoi(width.c_str()), h = std::atoi(height.c_str());
        if (w < 1 || h < 1 || w > 4096 || h > 4096) return nullptr;
        const int32_t rowBytes = w * 3;
        if (data->getLength() - data->getPosition() < rowBytes * h) return nullptr;
        auto image = std::make_unique<Texture>(w, h, 3, 1);
        if (image->getData() == nullptr) return nullptr;
        // PPM rows run top down; image row 0 is the bottom of the picture, as GL takes it.
        for (int y = h - 1; y >= 0; --y) data->getBytes(image->getData() + y * rowBytes, rowBytes);
        return image.release();
    }
};

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: custom_loader IMAGE.ppm\n");
        return 2;
    }
    registerLoader("ppm", new PpmLoader); // the table owns the loader from now on
    std::unique_ptr<Texture> image(loadTextureImage(argv[1]));
    if (!image) return 1;
    std::printf("%s: %dx%d\n", argv[1], image->getWidth(), image->getHeight());
    return 0;
}
