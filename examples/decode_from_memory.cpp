// Decoding bytes the program already holds (downloaded, embedded, unpacked by itself) with the
// loader of an extension, and learning why an image was refused without reading stderr.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "texture/DecodeImage.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: decode_from_memory EXTENSION FILE\n");
        return 2;
    }
    std::ifstream file(argv[2], std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());

    const DecodeResult result = decodeImageFromMemory(argv[1], bytes.data(), bytes.size());
    if (!result.image) {
        std::printf("refused: %s\n", refusalText(result.refusal));
        return 1;
    }
    std::printf("%dx%d, %d components\n", result.image->getWidth(), result.image->getHeight(),
                result.image->getNumComponents());
    return 0;
}
