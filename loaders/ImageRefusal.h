#pragma once
// Why a loader refused a file: one reason per refusal, with a short text a program can show.

enum class ImageRefusal {
    none,               // the image was decoded
    noData,             // no file data, or an empty file
    notThisFormat,      // the bytes do not begin as a file of the loader's format does
    truncatedHeader,    // the file ends inside its headers
    invalidHeader,      // a header field holds a value the format does not define
    unsupportedVariant, // a defined variant of the format that the loader does not decode
    badDimensions,      // a width or height of 0, negative, above 65535 or above the decoding
                        // library's own maximum (65500 for JPEG)
    imageTooLarge,      // the image would exceed the 1 GiB pixel limit
    dataTooShort,       // the file is too short to hold the image its header announces
    truncatedData,      // the image data ends before the image is complete
    corruptData,        // the image data is damaged
    notCubeMap,         // a DDS file that holds no cube map, given to the cube-map loader
    decodingLimit,      // decoding would take more memory or work than the file can justify
    outOfMemory,        // the image could not be allocated
    noLoader,           // no loader is registered for the extension
    refusedByLoader,    // a loader that gives no reasons returned no image
};

// A short lower-case text for the reason, e.g. "not a file of this format"; never null.
const char* refusalText(ImageRefusal refusal);
