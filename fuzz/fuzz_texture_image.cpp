// The whole road of an image file: loadTextureImage finds the file (on disk, or through a
// folder source), picks the loader by extension and decodes it. No GL is involved.
//
// Input: the first byte chooses the extension and whether the file is asked for by its full
// path or by a bare name that only the folder source knows (TextureImageInput.h); the rest is
// the file's contents.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "TextureImageInput.h"
#include "files/FileSources.h"
#include "texture/TextureObjects.h"

using namespace textureimageinput;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    addFolderSource(fuzzsupport::scratchFolder().c_str());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    if (size < 1) return 0;
    const std::string name = std::string("shadowkit-fuzz-image.") + kExtensions[bytes[0] % kExtensionCount];
    const std::string path = fuzzsupport::writeScratchFile(name, bytes + 1, size - 1);
    if (path.empty()) return 0;
    const bool throughFolderSource = (bytes[0] & kThroughFolderSource) != 0;
    std::unique_ptr<Texture> image(loadTextureImage(throughFolderSource ? name.c_str() : path.c_str()));
    fuzzsupport::touchImage(image.get());
    return 0;
}
