// The whole-load peer of `texdump FILE.png`: reads the file and decodes it with libpng's
// simplified API into a buffer in the file's own channel layout. Exit status 0 when decoded.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <png.h>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE.png\n", argv[0]);
        return 2;
    }
    FILE* file = std::fopen(argv[1], "rb");
    if (file == nullptr) return 1;
    std::vector<unsigned char> bytes;
    unsigned char chunk[1 << 16];
    size_t count;
    while ((count = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.insert(bytes.end(), chunk, chunk + count);
    std::fclose(file);

    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return 1;
    image.format = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0 ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    void* pixels = std::malloc(PNG_IMAGE_SIZE(image));
    const int done = pixels != nullptr && png_image_finish_read(&image, nullptr, pixels, 0, nullptr);
    std::free(pixels);
    return done ? 0 : 1;
}
