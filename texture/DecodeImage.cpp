/*
 * Wraps caller bytes or a file in a FileData and passes it to decodeImage with the extension that
 * picks the loader; early failures come back as a refused DecodeResult, and the FileData lives
 * only until decoding returns.
 */
#include "texture/DecodeImage.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "files/FileData.h"
#include "files/FileSources.h"
#include "texture/LoaderRegistry.h"

DecodeResult decodeImageFromMemory(const char* extension, const void* bytes, size_t size) {
    registerDefaultLoaders();
    // Checked before the bytes, so an unknown extension costs no copy and wins over noData when
    // both apply.
    if (extension == nullptr || findLoader(extension) == nullptr) {
        return DecodeResult::refused(ImageRefusal::noLoader);
    }
    // A FileData counts its bytes in a signed 32-bit integer.
    if (bytes == nullptr || size == 0 || size > static_cast<size_t>(INT32_MAX)) {
        return DecodeResult::refused(ImageRefusal::noData);
    }
    const std::unique_ptr<FileData> data = copyToFileData(bytes, size);
    if (!data) return DecodeResult::refused(ImageRefusal::outOfMemory);
    return decodeImage(extension, data.get());
}

DecodeResult decodeImageFile(const char* path) {
    registerDefaultLoaders();
    if (path == nullptr) return DecodeResult::refused(ImageRefusal::noData);
    const char* dot = std::strrchr(path, '.');
    if (dot == nullptr || std::strlen(dot) >= kMaxExtensionLength) {
        return DecodeResult::refused(ImageRefusal::noLoader);
    }
    std::unique_ptr<FileData> file(findFile(path));
    if (!file || file->getLength() < 1) return DecodeResult::refused(ImageRefusal::noData);
    // Skips the dot itself: "img/a.b.png" is decoded by the loader for "png".
    return decodeImage(dot + 1, file.get());
}
