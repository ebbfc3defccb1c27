#pragma once
// The first byte of a fuzz_texture_image input: its value modulo the table picks the file's
// extension, and bit 7 asks for the file through the folder source by its bare name.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace textureimageinput {

// The registered extensions in several spellings, and a few that no loader takes.
constexpr const char* kExtensions[] = {"bmp", "tga", "dds", "jpg", "jpeg", "png", "BMP", "Tga",
                                       "DDS", "JPG", "JpEg", "PNG", "txt", "", "png.bmp", "gif"};
constexpr size_t kExtensionCount = sizeof(kExtensions) / sizeof(kExtensions[0]);
constexpr uint8_t kThroughFolderSource = 0x80;

// The first byte that picks the extension, through the folder source or by its full path.
inline uint8_t selector(const char* extension, bool throughFolderSource) {
    size_t index = 0;
    while (index + 1 < kExtensionCount && std::strcmp(kExtensions[index], extension) != 0) ++index;
    return uint8_t(index | (throughFolderSource ? kThroughFolderSource : 0));
}

} // namespace textureimageinput
