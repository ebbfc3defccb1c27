#pragma once
// The table that picks an image loader by file extension, and the default loaders.
//
// Threads: every function here is safe from any number of threads at once. Lookups share the
// table's lock and registration takes it alone (a registration waits for the lookups in
// progress); the default loaders are registered exactly once, by whichever call comes first.
// loaderTable itself is not locked: read it directly only while no thread registers.

#include <map>
#include <string>

#include "loaders/ImageDecoding.h"
#include "texture/TextureLoader.h"

// Extension (lower case, without the dot) -> loader. Entries are only ever added; the table
// holds its loaders until the process ends. The table is made on first use, so registerLoader
// may be called from a static initialiser of any translation unit; this name refers to it once
// the library's own static initialisation has run (before main, use the functions below).
extern std::map<std::string, TextureLoader*>& loaderTable;

// Extensions of this many characters or more are refused.
constexpr size_t kMaxExtensionLength = 128;

// The key registerLoader stores an extension under: A-Z lowered, every other byte kept.
std::string lowerCaseKey(const std::string& extension);

// Stores the loader under the lower-cased extension and takes it over; false (the loader stays
// with the caller) when the extension is too long or already registered.
bool registerLoader(const char* extension, TextureLoader* loader);
// Registers the BMP, DDS, JPEG (jpg and jpeg), PNG and TGA loaders, once.
void registerDefaultLoaders();
// The loader stored under the lower-cased extension, or null.
TextureLoader* findLoader(const char* extension);

// The registered loader of the extension (lower-cased as registerLoader does, without the dot),
// asked through decodeWith after the default loaders are registered, as loadTextureImage does;
// noLoader when none is registered. Prints nothing: the image libraries' lines are in the
// result's libraryMessages.
DecodeResult decodeImage(const char* extension, FileData* data);
