#pragma once
// Decoding that says why a file was refused. TextureLoader::load gives the same image, or null
// without a reason; these give the image or the reason. decodeImage (texture/LoaderRegistry.h)
// picks the loader by extension.

#include <memory>
#include <string>

#include "loaders/ImageRefusal.h"
#include "texture/Texture.h"

class FileData;
class TextureLoader;

// Where the lines of the decoding libraries go: libpng's "libpng error: ..." and "libpng
// warning: ...", libjpeg's warnings ("Premature end of JPEG file"). printed: on stderr, as the
// libraries' default handlers print them (TextureLoader::load). captured: nothing is printed;
// the same lines are kept in DecodeResult::libraryMessages.
enum class LibraryLines { printed, captured };

struct DecodeResult {
    std::unique_ptr<Texture> image; // null exactly when refusal is not none
    ImageRefusal refusal = ImageRefusal::none;
    // A captured decoding's library lines in order, each ending in '\n'; empty when there were
    // none or they were printed.
    std::string libraryMessages;

    static DecodeResult refused(ImageRefusal why) { return DecodeResult{nullptr, why, {}}; }
    static DecodeResult decoded(std::unique_ptr<Texture> made) {
        return DecodeResult{std::move(made), ImageRefusal::none, {}};
    }
};

// The kit's own loaders (BMP, TGA, DDS, JPEG, PNG) give their reason and, by default, print
// nothing; any other loader is asked through load (whatever it prints), and a null answer is
// refusedByLoader.
DecodeResult decodeWith(TextureLoader& loader, FileData* data, LibraryLines lines = LibraryLines::captured);
