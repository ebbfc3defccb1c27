#pragma once
/// @file
/// Decoding that tells a program why an image was refused, instead of a line on stderr: an
/// image file found as loadTextureImage finds it, or bytes the caller already holds in memory.
/// Both functions are safe from any number of threads at once, also as a process's first
/// decodes (the default loaders are registered once, by the first caller).

#include <cstddef>

#include "loaders/ImageDecoding.h"

/// Decodes the caller's bytes with the loader registered for @p extension (lower-cased as
/// registerLoader does, without the dot; the default loaders are registered first). Neither
/// the disk nor the file sources are touched, and nothing is printed: the lines of libpng and
/// libjpeg are in DecodeResult::libraryMessages. The bytes are copied, so the caller keeps them.
///
/// @return the image, or no image and the reason: ImageRefusal::noData for null or empty
///         bytes (or 2 GiB and more, which no FileData holds), ImageRefusal::noLoader when no
///         loader is registered for the extension, or the loader's own reason.
DecodeResult decodeImageFromMemory(const char* extension, const void* bytes, size_t size);

/// Decodes the file as loadTextureImage does (from disk when it is there, otherwise from the
/// first file source that has it, by the loader of the text after the path's last dot), but
/// prints nothing (the lines of libpng and libjpeg are in DecodeResult::libraryMessages) and
/// gives the reason of a refusal.
///
/// @return the image, or no image and the reason: ImageRefusal::noLoader for a path without
///         a usable extension or with an extension no loader is registered for,
///         ImageRefusal::noData for a file that is missing, empty or cannot be read, or the
///         loader's own reason.
DecodeResult decodeImageFile(const char* path);
