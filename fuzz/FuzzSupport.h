#pragma once
// Small helpers shared by the fuzz targets: a check of the images they make, and a private
// scratch folder for the targets that go through the file system.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "texture/Texture.h"

namespace fuzzsupport {

// Reads every byte an uncompressed image claims to hold, so a buffer smaller than its
// width x height x components shows up under ASan.
inline void touchImage(const Texture* image) {
    if (image == nullptr || image->isCompressed() || image->getData() == nullptr) return;
    const size_t bytes = size_t(image->getWidth()) * size_t(image->getHeight()) *
                         size_t(image->getNumComponents());
    const volatile uint8_t* data = image->getData();
    uint8_t sum = 0;
    for (size_t i = 0; i < bytes; ++i) sum = uint8_t(sum + data[i]);
    (void)sum;
}

// A folder of this process's own under TMPDIR (or /tmp), removed with its files at exit.
// Parallel fuzzing jobs each get their own.
const std::string& scratchFolder();

// Writes the bytes to scratchFolder()/name and returns the full path; empty on failure.
std::string writeScratchFile(const std::string& name, const uint8_t* bytes, size_t size);

} // namespace fuzzsupport
