/*
 * Translates a refusal reason into a fixed text through one switch. The texts are string literals,
 * so a caller may keep the pointer and must not free it.
 */
#include "loaders/ImageRefusal.h"

const char* refusalText(ImageRefusal refusal) {
    // There is no default label, so compilers that check enum switches can report a reason added
    // without a text.
    switch (refusal) {
    case ImageRefusal::none: return "no refusal";
    case ImageRefusal::noData: return "no data";
    case ImageRefusal::notThisFormat: return "not a file of this format";
    case ImageRefusal::truncatedHeader: return "the file ends inside its header";
    case ImageRefusal::invalidHeader: return "invalid header";
    case ImageRefusal::unsupportedVariant: return "a variant of the format that is not decoded";
    case ImageRefusal::badDimensions: return "width or height out of range";
    case ImageRefusal::imageTooLarge: return "image larger than the 1 GiB limit";
    case ImageRefusal::dataTooShort: return "the file is too short for the image it announces";
    case ImageRefusal::truncatedData: return "the image data ends early";
    case ImageRefusal::corruptData: return "damaged image data";
    case ImageRefusal::notCubeMap: return "not a cube map";
    case ImageRefusal::decodingLimit: return "decoding would exceed what the file can justify";
    case ImageRefusal::outOfMemory: return "not enough memory for the image";
    case ImageRefusal::noLoader: return "no loader for the extension";
    case ImageRefusal::refusedByLoader: return "refused by the loader";
    }
    // Reached only by a value outside the enumerators, such as one made by a cast; it keeps the
    // result non-null.
    return "unknown reason";
}
