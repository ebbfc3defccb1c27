/*
 * Puts into words which variant of its format an image file is, from the header fields in its
 * leading bytes, and adds what the loaders decode. describeFormatVariant picks one describer by
 * format name; the describer checks the size, reads fields at the format's offsets, has the small
 * naming functions translate the codes, and joins the parts. An empty string means that nothing
 * can be said, usually because the bytes end too early. The format name is believed: no describer
 * checks the file's signature. The closing "decoded" phrases are fixed text and have to follow the
 * loaders by hand.
 */
#include "tools/texdump/FormatVariant.h"

#include <cstdio>

#include "base/ByteReader.h"

namespace {

// The longest result, "0xFFFFFFFF", takes 11 bytes with its terminator, so 16 are enough.
std::string hex(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", value);
    return text;
}

std::string bmpHeaderName(uint32_t size) {
    switch (size) {
    case 12: return "BITMAPCOREHEADER, OS/2 1.x";
    case 16:
    case 64: return "OS/2 2.x BITMAPINFOHEADER2";
    case 40: return "BITMAPINFOHEADER";
    case 52: return "BITMAPV2INFOHEADER";
    case 56: return "BITMAPV3INFOHEADER";
    case 108: return "BITMAPV4HEADER";
    case 124: return "BITMAPV5HEADER, ImageMagick's default";
    default: return "a size no BMP version defines";
    }
}

std::string bmpCompressionName(uint32_t compression) {
    switch (compression) {
    case 0: return "no compression";
    case 1: return "RLE8 compression";
    case 2: return "RLE4 compression";
    case 3: return "bit-field masks (BI_BITFIELDS)";
    case 4: return "an embedded JPEG (BI_JPEG)";
    case 5: return "an embedded PNG (BI_PNG)";
    case 6: return "alpha bit-field masks (BI_ALPHABITFIELDS)";
    // The number is part of the text here because describeBmp does not print it separately, as it
    // does the header size.
    default: return "compression " + std::to_string(compression) + " (undefined)";
    }
}

const char* const kBmpDecoded =
    "decoded is the 40-byte BITMAPINFOHEADER (ImageMagick writes it for BMP3:FILE.bmp) with 1, 2, "
    "4, 8, 24 or 32 bits per pixel, uncompressed, or RLE8 at 8 bits and RLE4 at 4";

std::string describeBmp(const uint8_t* bytes, size_t size) {
    // 18 bytes are the 14-byte file header and the 4-byte size field that opens the information
    // header.
    if (size < 18) return {};
    const uint32_t headerSize = readU32le(bytes + 14);
    std::string words = "a " + std::to_string(headerSize) + "-byte information header (" +
                        bmpHeaderName(headerSize) + ")";
    // The offsets below hold only for headers of 40 bytes or more; the 12-byte one has 16-bit
    // width and height, which moves the later fields. 34 is where the compression field ends (30 +
    // 4). Otherwise the header size is described alone. For example, size 40 with 8 bits and
    // compression 1 gives "8 bits per pixel, RLE8 compression".
    if (headerSize >= 40 && size >= 34) {
        const uint16_t planes = readU16le(bytes + 26);
        words += ", " + std::to_string(readU16le(bytes + 28)) + " bits per pixel, " +
                 bmpCompressionName(readU32le(bytes + 30));
        if (planes != 1) words += ", " + std::to_string(planes) + " planes (1 is defined)";
    }
    return words + "; " + kBmpDecoded;
}

// A FourCC in quotes when its four bytes are printable, otherwise its value.
std::string fourCcText(const uint8_t* code) {
    // One unprintable byte turns the whole code into a number: the bytes 74 00 00 00 (hex) give
    // 0x74.
    for (int i = 0; i < 4; ++i)
        if (code[i] < 0x20 || code[i] > 0x7E) return hex(readU32le(code));
    // The length is passed because the four bytes have no terminator.
    return "'" + std::string(reinterpret_cast<const char*>(code), 4) + "'";
}

std::string describeDds(const uint8_t* bytes, size_t size) {
    constexpr size_t kPixelFormat = 4 + 72; // the magic, then the header's pixel format
    // The magic and the full 124-byte header make 128 bytes. The last field read, the alpha mask,
    // ends at byte 108, so this one test covers every read below.
    if (size < 4 + 124) return {};
    const uint32_t flags = readU32le(bytes + kPixelFormat + 4);
    const uint32_t bits = readU32le(bytes + kPixelFormat + 12);
    std::string words;
    // Bit 0x4 says that the FourCC field is in use; without it the bit count and the masks
    // describe the pixels instead.
    if ((flags & 0x4) != 0) {
        words = "FourCC " + fourCcText(bytes + kPixelFormat + 8);
        // The constant is "DX10" read as a little-endian number: 0x44 'D' is the lowest byte, then
        // 0x58 'X', 0x31 '1' and 0x30 '0'.
        if (readU32le(bytes + kPixelFormat + 8) == 0x30315844) words += " (the DX10 extended header)";
    } else {
        words = "uncompressed, " + std::to_string(bits) + " bits per pixel" +
                ((flags & 0x1) != 0 ? " with alpha" : "") + ", masks R " +
                hex(readU32le(bytes + kPixelFormat + 16)) + " G " + hex(readU32le(bytes + kPixelFormat + 20)) +
                " B " + hex(readU32le(bytes + kPixelFormat + 24)) + " A " +
                hex(readU32le(bytes + kPixelFormat + 28));
    }
    return words + "; decoded are the FourCCs 'DXT1', 'DXT3' and 'DXT5', and uncompressed pixels of "
                   "8 bits (one channel), 16 bits (any masks), 24 bits and 32 bits (byte-aligned masks)";
}

std::string pngColourTypeName(int type) {
    switch (type) {
    case 0: return "grey";
    case 2: return "RGB";
    case 3: return "palette";
    case 4: return "grey with alpha";
    case 6: return "RGBA";
    default: return "undefined";
    }
}

std::string describePng(const uint8_t* bytes, size_t size) {
    // 8 bytes of signature, 8 of chunk length and type, and the 13 data bytes of IHDR, which PNG
    // requires to be the first chunk. Width and height fill bytes 16 to 23, so the fields start at
    // 24 and the last one is byte 28.
    if (size < 8 + 8 + 13) return {};
    const uint8_t* fields = bytes + 24; // bit depth, colour type, compression, filter, interlace
    std::string words = "colour type " + std::to_string(fields[1]) + " (" + pngColourTypeName(fields[1]) +
                        "), bit depth " + std::to_string(fields[0]);
    // These three are mentioned only when they hold an undefined value, so an ordinary file gets
    // just its colour type and depth.
    if (fields[2] != 0) words += ", compression method " + std::to_string(fields[2]) + " (0 is defined)";
    if (fields[3] != 0) words += ", filter method " + std::to_string(fields[3]) + " (0 is defined)";
    if (fields[4] > 1) words += ", interlace method " + std::to_string(fields[4]) + " (0 and 1 are defined)";
    return words + "; decoded are grey of 1, 2, 4, 8 or 16 bits, palette of 1, 2, 4 or 8, and RGB, "
                   "grey with alpha and RGBA of 8 or 16";
}

// An empty result means that the marker does not start a frame. C4, C8 and CC lie within the range
// but are left out for that reason: C4 holds Huffman tables, C8 is reserved and CC holds
// arithmetic-coding conditioning. describeJpeg then steps over them like other segments.
std::string jpegProcessName(uint8_t marker) {
    switch (marker) {
    case 0xC0: return "baseline";
    case 0xC1: return "extended sequential, Huffman coding";
    case 0xC2: return "progressive, Huffman coding";
    case 0xC3: return "lossless, Huffman coding";
    case 0xC5: return "differential sequential (hierarchical), Huffman coding";
    case 0xC6: return "differential progressive (hierarchical), Huffman coding";
    case 0xC7: return "differential lossless (hierarchical), Huffman coding";
    case 0xC9: return "extended sequential, arithmetic coding";
    case 0xCA: return "progressive, arithmetic coding";
    case 0xCB: return "lossless, arithmetic coding";
    case 0xCD: return "differential sequential (hierarchical), arithmetic coding";
    case 0xCE: return "differential progressive (hierarchical), arithmetic coding";
    case 0xCF: return "differential lossless (hierarchical), arithmetic coding";
    default: return {};
    }
}

// The first start-of-frame segment: the process, the sample precision and the components.
std::string describeJpeg(const uint8_t* bytes, size_t size) {
    // Skips the two-byte start-of-image marker. From here on, at stands on the FF that opens a
    // marker, and every pass either returns or moves forward, so the loop ends.
    size_t at = 2;
    while (at + 4 <= size) {
        if (bytes[at] != 0xFF) return {};
        const uint8_t marker = bytes[at + 1];
        if (marker == 0xFF) {
            // Moves by one byte only, as the second FF may itself open the marker: FF FF C0 is
            // read as FF C0 on the next pass.
            ++at; // fill byte
            continue;
        }
        // These markers (restart, start and end of image, and TEM) have no length field; reading
        // one would take the following marker for a length.
        if ((marker >= 0xD0 && marker <= 0xD9) || marker == 0x01) {
            at += 2; // a marker without a segment
            continue;
        }
        // The length is big-endian and counts its own two bytes but not the marker. 00 10 means
        // 16, so the next marker is 18 bytes further on.
        const size_t length = size_t(bytes[at + 2]) << 8 | bytes[at + 3];
        const std::string process = jpegProcessName(marker);
        if (!process.empty()) {
            std::string words = "the " + process + " process (SOF" + std::to_string(marker - 0xC0) + ")";
            // The sample precision is at offset 4, height and width follow, and the component
            // count is at offset 9. If the bytes end before that, the process is still named.
            // Marker C2 with 8 bits and 3 components gives "progressive, Huffman coding", SOF2,
            // "8-bit samples, 3 components".
            if (at + 10 <= size) {
                words += ", " + std::to_string(bytes[at + 4]) + "-bit samples, " + std::to_string(bytes[at + 9]) +
                         " components";
            }
            return words + "; decoded are 8-bit baseline, extended sequential and progressive files, "
                           "Huffman or arithmetic coding, of 1 or 3 components";
        }
        // A length below 2 cannot be valid, since it includes its own two bytes.
        if (marker == 0xDA || length < 2) return {}; // scan data before any frame: nothing to say
        at += 2 + length;
    }
    // Reached when the bytes run out before a frame, for instance behind long metadata segments.
    return {};
}

// The run-length types are the plain ones plus 8: 1, 2 and 3 become 9, 10 and 11.
std::string tgaTypeName(uint8_t type) {
    switch (type) {
    case 0: return "no image data";
    case 1: return "colour-mapped";
    case 2: return "true colour";
    case 3: return "greyscale";
    case 9: return "run-length colour-mapped";
    case 10: return "run-length true colour";
    case 11: return "run-length greyscale";
    case 32:
    case 33: return "Huffman/delta compressed";
    default: return "undefined";
    }
}

std::string describeTga(const uint8_t* bytes, size_t size) {
    // 18 bytes are the fixed TGA header. The format has no signature at its start, so any 18 bytes
    // passed as TGA get a description, and "undefined" may mean the file is something else.
    if (size < 18) return {};
    std::string words = "image type " + std::to_string(bytes[2]) + " (" + tgaTypeName(bytes[2]) + "), " +
                        std::to_string(bytes[16]) + " bits per pixel";
    // Byte 1 tells whether a colour map is present; the entry size in byte 7 has no meaning
    // without one.
    if (bytes[1] != 0) words += ", colour-map entries of " + std::to_string(bytes[7]) + " bits";
    return words + "; decoded are types 1 and 9 (8-bit indices into 15-, 16-, 24- or 32-bit entries), "
                   "2 and 10 (15, 16, 24 or 32 bits) and 3 and 11 (8 bits)";
}

} // namespace

// format must match exactly, in the spelling that formatOfExtension returns; another name gives an
// empty string. A size of 0 needs no test here, because each describer checks the size before it
// reads.
std::string describeFormatVariant(const std::string& format, const uint8_t* bytes, size_t size) {
    if (bytes == nullptr) return {};
    if (format == "BMP") return describeBmp(bytes, size);
    if (format == "DDS") return describeDds(bytes, size);
    if (format == "JPEG") return describeJpeg(bytes, size);
    if (format == "PNG") return describePng(bytes, size);
    if (format == "TGA") return describeTga(bytes, size);
    return {};
}
