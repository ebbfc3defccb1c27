// A plug-in's registration: it runs in a static initialiser, before main.

#include "StaticRegistrant.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "files/FileData.h"
#include "files/FileSources.h"
#include "files/FileSystem.h"
#include "texture/LoaderRegistry.h"
#include "texture/Texture.h"

namespace staticregistrant {
namespace {

// A 1 x 1 RGBA image from the first four bytes.
class FourByteLoader : public TextureLoader {
public:
    Texture* load(FileData* data) override {
        // Any other length is declined with null before four bytes are read.
        if (data->getLength() != 4) return nullptr;
        auto* image = new Texture(1, 1, 4, 1);
        if (image->getData() != nullptr) std::memcpy(image->getData(), data->getPtr(0), 4);
        return image;
    }
};

class StaticSource : public FileSystem {
public:
    bool isOk() override { return true; }
    FileData* getFile(const std::string& name) override {
        const std::string suffix(kServedSuffix);
        // The length test comes first because the subtraction after it is unsigned and would wrap
        // for a shorter name. For "a.static" the comparison starts at 8 - 7 = 1.
        if (name.size() < suffix.size() ||
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
            return nullptr;
        // The fifth byte stays zero and ends the data, while the length passed on is 4.
        auto* bytes = static_cast<unsigned char*>(std::calloc(5, 1));
        if (bytes == nullptr) return nullptr;
        std::memcpy(bytes, "\x0A\x14\x1E\x28", 4);
        return new FileData(bytes, 4);
    }
};

// The order matters: the source goes in before the folder, and the test expects the folder last.
// The loader's pointer is kept so the test can recognise it in the table.
Registered registerBeforeMain() {
    Registered result;
    result.loaderRegistered = new FourByteLoader;
    result.loader = registerLoader("STATIC", result.loaderRegistered);
    result.source = addFileSystem(new StaticSource);
    result.folder = addFolderSource(registeredFolder());
    return result;
}

} // namespace

const char* registeredFolder() { return SHADOWKIT_SOURCE_DIR "/Textures"; }

// Initialisation order between translation units is unspecified, so these calls may come before
// another file's globals are constructed.
const Registered registered = registerBeforeMain();

} // namespace staticregistrant
