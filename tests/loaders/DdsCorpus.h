/*
 * Records the expected outcome for each corpus file in one table and turns a table row into the
 * inputs of a test. corpusFiles() supplies the rows as GoogleTest parameters; a test opens path,
 * picks its checks by load, and compares the loader's answers with refusal and cubeFaces. Where
 * hasReference is set, referencePath gives the location of the PNG and readPng its pixels.
 * testName and PrintTo identify the row in the test output. Table and corpus directory have to
 * agree both ways: a row without its file fails on opening, and a .dds file without a row fails
 * the listing test.
 */
#pragma once
// What the loader makes of each DDS file of the shared corpus, and the few helpers the plain
// and the GL conformance tests share.

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include <png.h>

#include "support/RefusalPrinting.h"

namespace ddscorpus {

// Speaks of load() only; the cube-map result is kept apart in cubeFaces. A file can therefore be
// Pixels and still kNotACube, as Pretoria_Gardens_DX9.dds is: its first face loads while
// loadCubeMap refuses it.
enum class Expect {
    Pixels,     // uncompressed: decodes; pixels equal an independent decode (and the reference)
    Compressed, // DXT: all levels as stored
    Refused,    // null
};

// Cube-map slots present after loadCubeMap (bit i = slot i), or kNotACube when it returns false.
constexpr int kNotACube = -1;
// Six set bits, one for each slot. The incomplete cube's 0x1F has bits 0 to 4 set, so slot 5 must
// be null. kNotACube is negative and so cannot be mistaken for a mask; test for it before reading
// single bits, since -1 has all of them set.
constexpr int kAllFaces = 0x3F;

// The table fills this struct by position, so a new or moved field shifts the meaning of its rows.
// refusal comes last and has a default, which lets rows for files that load leave it out; a
// Refused row has to name its reason, or the test would expect none.
struct CorpusFile {
    const char* path; // under corpus/dds
    Expect load;
    int cubeFaces;
    bool hasReference; // the corpus holds a reference decode of the top level (PNG)
    const char* note;  // why the result differs from what a reader of MANIFEST.md expects
    ImageRefusal refusal = ImageRefusal::none; // for Refused: the loader's reason
};

// Every DDS file of the corpus. Notes mark the exceptions to "valid files decode, invalid ones
// are refused".
inline const std::vector<CorpusFile>& corpusFiles() {
    // Built on the first call, so it is ready whenever the parameter lists ask for it, whatever
    // the order in which static objects are initialised. A new corpus file needs one row here; its
    // path is relative to corpus/dds with forward slashes.
    static const std::vector<CorpusFile> files = {
        {"image-dds/bc/DX10_BC1_UNORM.dds", Expect::Refused, kNotACube, false,
         "DX10 extended header not read", ImageRefusal::unsupportedVariant},
        {"image-dds/bc/DX9_BC1_UNORM.dds", Expect::Compressed, kNotACube, true, ""},
        {"image-dds/bc/DX9_BC2_UNORM.dds", Expect::Compressed, kNotACube, true, ""},
        {"image-dds/bc/DX9_BC3_UNORM.dds", Expect::Compressed, kNotACube, true, ""},
        {"image-dds/bc/DX9_DXT2.dds", Expect::Refused, kNotACube, false,
         "premultiplied DXT2: unknown FourCC", ImageRefusal::unsupportedVariant},
        {"image-dds/bc/DX9_DXT4.dds", Expect::Refused, kNotACube, false,
         "premultiplied DXT4: unknown FourCC", ImageRefusal::unsupportedVariant},
        {"image-dds/bc/dxt1-alpha.dds", Expect::Compressed, kNotACube, true, ""},
        {"image-dds/bc/dxt1-simple.dds", Expect::Compressed, kNotACube, true, ""},
        {"image-dds/bc/dxt1.dds", Expect::Compressed, kNotACube, true, ""},
        {"image-dds/bc/dxt3-simple.dds", Expect::Compressed, kNotACube, true, ""},
        {"image-dds/bc/dxt3.dds", Expect::Compressed, kNotACube, true, ""},
        {"image-dds/bc/dxt5-simple.dds", Expect::Compressed, kNotACube, true, ""},
        {"image-dds/bc/dxt5.dds", Expect::Compressed, kNotACube, true, ""},
        {"image-dds/cube/BC1_Pretoria_Gardens_DX10.dds", Expect::Refused, kNotACube, false,
         "DX10 extended header not read", ImageRefusal::unsupportedVariant},
        {"image-dds/cube/DXT1_Pretoria_Gardens_DX9.dds", Expect::Compressed, kAllFaces, false, ""},
        {"image-dds/cube/Pretoria_Gardens_DX9.dds", Expect::Pixels, kNotACube, false,
         "16-bit cube faces are refused; load() reads the first face"},
        {"image-dds/nvtt/8.8.8.8_BGRA.dds", Expect::Pixels, kNotACube, true, ""},
        {"image-dds/nvtt/8.8.8.X_BGRX.dds", Expect::Pixels, kNotACube, true, ""},
        {"image-dds/nvtt/8.8.8_BGR.dds", Expect::Pixels, kNotACube, true, ""},
        {"image-dds/nvtt/8.8.8_RGB.dds", Expect::Pixels, kNotACube, true, ""},
        {"image-dds/nvtt/8_A.dds", Expect::Pixels, kNotACube, true, ""},
        {"image-dds/nvtt/8_L.dds", Expect::Pixels, kNotACube, true, ""},
        {"image-dds/nvtt/BC1_RGB.dds", Expect::Compressed, kNotACube, true, ""},
        {"image-dds/nvtt/BC1a_RGBA.dds", Expect::Compressed, kNotACube, true, ""},
        {"image-dds/nvtt/BC2_RGBA.dds", Expect::Compressed, kNotACube, true, ""},
        {"image-dds/nvtt/BC3_RGBA.dds", Expect::Compressed, kNotACube, true, ""},
        {"image-dds/other/24-bit-uncompressed-odd.dds", Expect::Pixels, kNotACube, true, ""},
        {"image-dds/other/32-bit-uncompressed-odd.dds", Expect::Pixels, kNotACube, true, ""},
        {"image-dds/other/32-bit-uncompressed.dds", Expect::Pixels, kNotACube, true, ""},
        {"image-dds/other/dxt5-simple-1x1.dds", Expect::Compressed, kNotACube, true, ""},
        {"image-dds/other/dxt5-simple-odd.dds", Expect::Compressed, kNotACube, true, ""},
        {"image-dds/other/non-standard_header_flag.dds", Expect::Pixels, kNotACube, true, ""},
        {"image-dds/other/restricted-header.dds", Expect::Pixels, kNotACube, false,
         "no pitch flag: rows are taken as padded to 4 bytes, the writer did not pad them"},
        {"image-dds/permissive/BC1_Pretoria_Gardens_DX10_-_array_size=6_issue4.dds",
         Expect::Refused, kNotACube, false, "DX10 extended header not read", ImageRefusal::unsupportedVariant},
        {"image-dds/permissive/array_size_0.dds", Expect::Refused, kNotACube, false,
         "DX10 extended header not read", ImageRefusal::unsupportedVariant},
        {"image-dds/permissive/dds_header_size_24.dds", Expect::Compressed, kNotACube, true, ""},
        {"image-dds/permissive/dds_pixel_format_size_0.dds", Expect::Compressed, kNotACube, true,
         ""},
        {"image-dds/permissive/dds_pixel_format_size_24.dds", Expect::Compressed, kNotACube, true,
         ""},
        {"image-dds/permissive/no_pixel_format_flags.dds", Expect::Refused, kNotACube, false,
         "no FourCC flag and no bit count: no reader fits", ImageRefusal::unsupportedVariant},
        {"image-dds/permissive/wrong_mipmap_count_1.dds", Expect::Compressed, kNotACube, true, ""},
        {"image-dds/permissive/wrong_mipmap_count_2.dds", Expect::Compressed, kNotACube, true, ""},
        {"image-dds/permissive/wrong_mipmap_count_3.dds", Expect::Compressed, kNotACube, true,
         "count cut to the full chain; levels the file lacks are zero"},
        {"image-dds/permissive/wrong_mipmap_count_4.dds", Expect::Compressed, kNotACube, true,
         "count cut to the full chain"},
        {"image-dds/permissive/wrong_mipmap_count_5.dds", Expect::Compressed, kNotACube, true,
         "levels the file lacks are zero"},
        {"image-dds/permissive/wrong_mipmap_count_6.dds", Expect::Compressed, kNotACube, true, ""},
        {"image-dds/uncompressed/DX9_B4G4R4A4_UNORM.dds", Expect::Pixels, kNotACube, true, ""},
        {"image-dds/uncompressed/DX9_B5G5R5A1_UNORM.dds", Expect::Pixels, kNotACube, true, ""},
        {"image-dds/uncompressed/DX9_B5G6R5_UNORM.dds", Expect::Pixels, kNotACube, true, ""},
        {"image-dds/uncompressed/DX9_R8G8B8A8_UNORM.dds", Expect::Pixels, kNotACube, true, ""},
        {"magnum/bgr8unorm-mips.dds", Expect::Pixels, kNotACube, false, ""},
        {"magnum/bgr8unorm.dds", Expect::Pixels, kNotACube, false, ""},
        {"magnum/bgrx8unorm.dds", Expect::Pixels, kNotACube, false, ""},
        {"magnum/dxt1-cube-mips.dds", Expect::Compressed, kAllFaces, false, ""},
        {"magnum/dxt1.dds", Expect::Compressed, kNotACube, false, ""},
        {"magnum/dxt3-incomplete-blocks.dds", Expect::Compressed, kNotACube, false, ""},
        {"magnum/dxt3.dds", Expect::Compressed, kNotACube, false, ""},
        {"magnum/dxt5.dds", Expect::Compressed, kNotACube, false, ""},
        {"magnum/reject/fourcc-114.dds", Expect::Refused, kNotACube, false, "", ImageRefusal::unsupportedVariant},
        {"magnum/reject/rgba8unorm-cube-incomplete.dds", Expect::Pixels, 0x1F, false,
         "a cube map may lack faces: five faces and a null slot"},
        {"magnum/reject/unknown-format-rgb.dds", Expect::Refused, kNotACube, false, "", ImageRefusal::unsupportedVariant},
        {"magnum/reject/unknown-format-rgba.dds", Expect::Refused, kNotACube, false, "", ImageRefusal::unsupportedVariant},
        {"magnum/reject/unknown-format.dds", Expect::Refused, kNotACube, false, "", ImageRefusal::unsupportedVariant},
        {"magnum/reject/wrong-signature.dds", Expect::Refused, kNotACube, false, "", ImageRefusal::notThisFormat},
        {"magnum/rgb8unorm.dds", Expect::Pixels, kNotACube, false, ""},
        {"magnum/rgba8unorm-cube.dds", Expect::Pixels, kAllFaces, false, ""},
        {"magnum/rgbx8unorm.dds", Expect::Pixels, kNotACube, false, ""},
        {"pillow/bgr15.dds", Expect::Pixels, kNotACube, true, ""},
        {"pillow/dxt1-rgb-4bbp-noalpha_MipMaps-1.dds", Expect::Compressed, kNotACube, true, ""},
        {"pillow/dxt3-argb-8bbp-explicitalpha_MipMaps-1.dds", Expect::Compressed, kNotACube, true,
         ""},
        {"pillow/dxt5-argb-8bbp-interpolatedalpha_MipMaps-1.dds", Expect::Compressed, kNotACube,
         true, ""},
        {"pillow/dxt5-colorblock-alpha-issue-4142.dds", Expect::Compressed, kNotACube, false, ""},
        {"pillow/hopper.dds", Expect::Pixels, kNotACube, false, ""},
        {"pillow/reject/timeout-041dd17dfde800360a47a172269df127af138c6b.dds", Expect::Refused,
         kNotACube, false, "", ImageRefusal::badDimensions},
        {"pillow/reject/timeout-52d106579505547091ef69b58341351a37c23e31.dds", Expect::Refused,
         kNotACube, false, "", ImageRefusal::badDimensions},
        {"pillow/reject/timeout-755a4d204f4208e3597ac3391edebee196462bd0.dds", Expect::Refused,
         kNotACube, false, "", ImageRefusal::badDimensions},
        {"pillow/reject/timeout-c60a3d7314213624607bfb3e38d551a8b24a7435.dds", Expect::Refused,
         kNotACube, false, "", ImageRefusal::badDimensions},
        {"pillow/reject/unimplemented_pfflags.dds", Expect::Refused, kNotACube, false, "", ImageRefusal::unsupportedVariant},
        {"pillow/reject/unimplemented_pixel_format.dds", Expect::Refused, kNotACube, false, "", ImageRefusal::unsupportedVariant},
        {"pillow/reject/unsupported_bitcount.dds", Expect::Refused, kNotACube, false, "", ImageRefusal::unsupportedVariant},
        {"pillow/reject/zero_mask_totals.dds", Expect::Pixels, kNotACube, false,
         "24 bits without masks: read as stored blue, green, red"},
    };
    // The reference stays valid until the program ends, so callers may loop over it or keep
    // pointers to rows.
    return files;
}

// A PNG as 8-bit R, G, B, A pixels, top row first; empty when it cannot be read.
struct RgbaImage {
    // The sizes stay 0 unless a decode succeeds. Pixels are packed without row padding.
    // independentDecode also returns its result in this type, but with 1, 3 or 4 bytes per pixel,
    // so do not assume four for every instance.
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> pixels;
};

// Works in libpng's two steps: the first reads the PNG header and gives the size, the second
// decodes into a buffer of that size. A failure is not reported separately; callers notice it when
// the width and height they compare turn out to be 0.
inline RgbaImage readPng(const std::string& path) {
    RgbaImage result;
    // libpng wants the structure zeroed and its version set before the first call.
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    // Fills in width, height and the file's own format, so the wanted output format can be set
    // only after this call.
    if (!png_image_begin_read_from_file(&image, path.c_str())) return result;
    // Asks libpng to convert whatever the file holds to four 8-bit channels. It must precede
    // PNG_IMAGE_SIZE, which computes from the format: 3 x 2 pixels give 3 * 4 * 2 = 24 bytes.
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    // The null background is allowed because alpha is kept, stride 0 means tightly packed rows
    // from the top, and the last null is the colour map, which RGBA output does not use.
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        // Releases the read state libpng attached to the structure; it does nothing if that state
        // is already gone.
        png_image_free(&image);
        return result;
    }
    // Set only after the decode has succeeded, so a file that breaks off midway gives an empty
    // result instead of a size with unfinished pixels.
    result.width = image.width;
    result.height = image.height;
    result.pixels = std::move(pixels);
    return result;
}

// image-dds keeps its decodes under reference/, Pillow next to the file.
inline std::string referencePath(const CorpusFile& file) {
    // Meaningful only for rows with hasReference; for others the resulting path need not exist.
    std::string path = file.path;
    // Swaps the last four characters, so the path must end in a three-letter extension, as the
    // rows of the table do.
    path.replace(path.size() - 4, 4, ".png");
    const std::string imageDds = "image-dds/";
    // The folder goes in directly after the prefix: image-dds/bc/dxt1.dds becomes
    // image-dds/reference/bc/dxt1.png, while pillow/bgr15.dds merely becomes pillow/bgr15.png.
    if (path.compare(0, imageDds.size(), imageDds) == 0) path.insert(imageDds.size(), "reference/");
    return path;
}

// Lets GoogleTest show the path for a failing row instead of the struct's raw bytes; it is found
// through the namespace of CorpusFile.
inline void PrintTo(const CorpusFile& file, std::ostream* out) { *out << file.path; }

// GoogleTest accepts only ASCII letters, digits and underscores in parameter names, and they must
// be unique within a suite. magnum/dxt1.dds becomes magnum_dxt1_dds; the folder is kept because
// file names alone could repeat. Two paths that differ only in punctuation would collide.
inline std::string testName(const CorpusFile& file) {
    std::string name = file.path;
    // Replaces characters in place, so the length stays the same. The explicit ranges make the
    // result independent of the locale.
    for (char& c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) c = '_';
    return name;
}

} // namespace ddscorpus
