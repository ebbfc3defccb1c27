// FileData's position-based readers and getString, driven by a script of operations taken from
// the end of the input over the bytes at its front (held in memory, or now and then read back
// from a file). Every result is checked against a model of the position and the contents.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <fuzzer/FuzzedDataProvider.h>

#include "FuzzSupport.h"
#include "files/FileData.h"

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

// Offsets near the interesting places: 0, the end, and anything the script asks for.
int32_t pickOffset(FuzzedDataProvider& script, int32_t length) {
    switch (script.ConsumeIntegralInRange<int>(0, 3)) {
    case 0: return script.ConsumeIntegral<int32_t>();
    case 1: return length + script.ConsumeIntegralInRange<int32_t>(-4, 4);
    case 2: return script.ConsumeIntegralInRange<int32_t>(-4, 4);
    default: return script.ConsumeIntegralInRange<int32_t>(-length - 8, length + 8);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    FuzzedDataProvider script(bytes, size);
    const size_t scriptBytes = script.ConsumeIntegralInRange<size_t>(0, std::min<size_t>(size, 64));
    if (scriptBytes > size) return 0;
    const size_t dataSize = size - scriptBytes;
    // The script is read from the back (FuzzedDataProvider's integers), the data is the front.
    FuzzedDataProvider ops(bytes + dataSize, scriptBytes);
    // One input in 16 goes through a file and the path constructor (a write and a read each).
    std::unique_ptr<FileData> file;
    if (ops.ConsumeIntegralInRange<int>(0, 15) == 15) {
        const std::string path = fuzzsupport::writeScratchFile("data.bin", bytes, dataSize);
        if (path.empty()) return 0;
        file = std::make_unique<FileData>(path.c_str());
        check(file->isOk() && file->getName() == path);
    } else {
        file = copyToFileData(bytes, dataSize);
    }
    if (!file) return 0;
    const int32_t length = file->getLength();
    check(length == int32_t(dataSize));

    int32_t position = 0;
    while (ops.remaining_bytes() > 0) {
        check(file->getPosition() == position);
        switch (ops.ConsumeIntegralInRange<int>(0, 5)) {
        case 0: {
            const int32_t offset = pickOffset(ops, length);
            const int32_t result = file->seek(offset);
            position = offset < 0 ? 0 : (offset > length ? length : offset);
            check(result == position);
            break;
        }
        case 1: {
            const int32_t delta = pickOffset(ops, length);
            file->skip(delta);
            const int64_t target = int64_t(position) + delta;
            position = int32_t(target < 0 ? 0 : (target > length ? length : target));
            break;
        }
        case 2: {
            const int value = file->getByte();
            if (position >= length) {
                check(value == -1);
            } else {
                check(value == bytes[position]);
                ++position;
            }
            break;
        }
        case 3: {
            const int32_t count = pickOffset(ops, length);
            // Room for exactly what may be copied: ASan reports any byte written beyond it.
            const int32_t room = count < 0 ? 0 : std::min(count, length - position);
            std::vector<uint8_t> destination(size_t(room) + 1);
            const int copied = file->getBytes(destination.data(), count);
            if (count < 0 || position >= length) {
                check(copied == -1);
            } else {
                check(copied == room);
                check(std::memcmp(destination.data(), bytes + position, size_t(room)) == 0);
                position += room;
            }
            break;
        }
        case 4: {
            const uint8_t delimiter = ops.ConsumeIntegral<uint8_t>();
            std::string line;
            const bool got = file->getString(line, delimiter);
            if (position >= length) {
                check(!got);
                break;
            }
            check(got);
            const uint8_t* start = bytes + position;
            const void* found = std::memchr(start, delimiter, size_t(length - position));
            const size_t expected = found ? size_t(static_cast<const uint8_t*>(found) - start)
                                          : size_t(length - position);
            check(line.size() == expected);
            check(std::memcmp(line.data(), start, expected) == 0);
            position += int32_t(expected);
            if (position < length) ++position;
            if (delimiter == '\r' && position < length && bytes[position] == '\n') ++position;
            break;
        }
        default: {
            const int32_t offset = pickOffset(ops, length);
            uint8_t* pointer = file->getPtr(offset);
            if (offset >= 0 && offset < length) {
                check(pointer != nullptr && *pointer == bytes[offset]);
            } else {
                check(pointer == nullptr);
            }
            if (position < length) check(*file->getCurrentPtr() == bytes[position]);
            break;
        }
        }
    }
    return 0;
}
