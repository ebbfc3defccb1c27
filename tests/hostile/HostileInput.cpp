/*
 * Runs one file through the loader or archive source chosen by its Entry and judges what that
 * cost. feed does the reading and is meant to run inside a child; measure and measureEach wrap it
 * in childrun and hand back the figures. evaluate turns those figures into test failures, with
 * brokenBounds deciding which limits were passed and describe putting the numbers into words.
 * check joins the steps for a single file, while a caller with many files pairs measureEach with
 * evaluate itself.
 */
#include "HostileInput.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include "base/ImageLimits.h"
#include "files/FileData.h"
#include "files/RarFileSystem.h"
#include "files/internal/RarHelperCalls.h"
#include "files/ZipFileSystem.h"
#include "loaders/BmpLoader.h"
#include "loaders/DdsLoader.h"
#include "loaders/JpegLoader.h"
#include "loaders/PngLoader.h"
#include "loaders/TgaLoader.h"
#include "texture/Texture.h"

namespace hostile {
namespace {

// The image limit, with room for a decoder's own row buffers beside the largest image.
constexpr size_t kLargestRequest = size_t(kMaxImageBytes) + (size_t(16) << 20);
// The largest image and the working buffers beside it (the file, a decoder's own memory).
constexpr size_t kHeldAtOnce = size_t(kMaxImageBytes) + (size_t(64) << 20);

// The result is owned here and freed at once, so a decoded image is not counted as a leak at the
// child's end. A null result passes as well: refusing a file is an acceptable outcome.
template <typename Loader> void loadWith(FileData& data) {
    Loader loader;
    std::unique_ptr<Texture> image(loader.load(&data));
}

// After a successful load the six faces belong to this function and are deleted one by one; after
// a refusal the array is not looked at.
void loadCubeMap(FileData& data) {
    DdsLoader loader;
    Texture* faces[6] = {};
    if (!loader.loadCubeMap(&data, faces)) return;
    for (Texture* face : faces) delete face;
}

// Decimal megabytes, the unit of kSmallFileMemory: 300000000 bytes read "300.0 MB".
std::string megabytes(size_t bytes) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f MB", double(bytes) / 1e6);
    return text;
}

} // namespace

void feed(Entry entry, const std::string& path) {
    if (entry == Entry::Zip) {
        ZipFileSystem zip(path);
        // Each member is freed before the next is read, so the heap peak reflects single members
        // rather than their sum.
        for (const ZipEntry& member : zip.getEntries()) std::unique_ptr<FileData> data(zip.getFile(member.name));
        return;
    }
    if (entry == Entry::Rar) {
        {
            // The inner block destroys the source before the helper is stopped.
            RarFileSystem rar(path);
            for (const RarEntry& member : rar.getEntries()) std::unique_ptr<FileData> data(rar.getFile(member.name));
        }
        // The helper is reaped, so that its resident peak counts among the child's.
        stopKeptRarHelper();
        return;
    }
    FileData data(path.c_str());
    switch (entry) {
    case Entry::Bmp: loadWith<BmpLoader>(data); break;
    case Entry::Tga: loadWith<TgaLoader>(data); break;
    case Entry::Jpeg: loadWith<JpegLoader>(data); break;
    case Entry::Png: loadWith<PngLoader>(data); break;
    case Entry::Dds:
        loadWith<DdsLoader>(data);
        loadCubeMap(data);
        break;
    // Both returned above; they are listed so that the switch names every Entry.
    case Entry::Zip:
    case Entry::Rar: break;
    }
}

childrun::Figures measure(Entry entry, const std::string& path) {
    return childrun::run([&] { feed(entry, path); }, kCpuGuardSeconds);
}

std::vector<childrun::Figures> measureEach(Entry entry, const std::vector<std::string>& paths) {
    // The RAR source decodes in a helper process, measured only when its piece has the child alone.
    const size_t piecesPerChild = entry == Entry::Rar ? 1 : 0;
    // The piece number is the index into paths, so result i belongs to paths[i].
    return childrun::runEach(paths.size(), [&](size_t index) { feed(entry, paths[index]); }, kCpuGuardSeconds,
                             piecesPerChild);
}

std::string describe(const childrun::Figures& figures) {
    char text[200];
    std::snprintf(text, sizeof text, "heap peak %s, largest block %s, resident +%s, CPU %.2f s",
                  megabytes(figures.heapPeak).c_str(), megabytes(figures.largestRequest).c_str(),
                  megabytes(figures.residentGrowth).c_str(), figures.cpuSeconds);
    if (figures.helperResident > 0) {
        const size_t used = std::strlen(text);
        // Appended over the terminating null; snprintf cuts the text short if the buffer runs out.
        std::snprintf(text + used, sizeof text - used, ", helper resident %s", megabytes(figures.helperResident).c_str());
    }
    return text;
}

// A figure equal to its limit passes. The heap bounds come first because they hold for every file
// and build; the rest apply to plain builds and small files, so 65536 bytes is still judged by
// them and 65537 is not.
std::string brokenBounds(const childrun::Figures& figures, size_t fileBytes) {
    std::string broken;
    if (figures.largestRequest > kLargestRequest) broken += " a block beyond the image limit;";
    if (figures.heapPeak > kHeldAtOnce) broken += " more held at once than the largest image allows;";
    if (fileBytes > kSmallFileBytes || kSanitized) return broken;
    if (figures.residentGrowth > kSmallFileMemory) broken += " resident over 300 MB;";
    if (figures.helperResident > kSmallFileMemory) broken += " helper resident over 300 MB;";
    if (figures.cpuSeconds > kSmallFileCpuSeconds) broken += " CPU over 2 s;";
    return broken;
}

// Both failures are non-fatal, so a caller looping over files goes on to the next. The bounds are
// skipped for an unfinished run, whose child never reported its figures.
void evaluate(const std::string& label, size_t fileBytes, const childrun::Figures& figures) {
    const std::string line = label + " (" + std::to_string(fileBytes) + " bytes): ";
    if (!figures.finished) {
        ADD_FAILURE() << line << childrun::failureOf(figures);
        return;
    }
    const std::string broken = brokenBounds(figures, fileBytes);
    EXPECT_TRUE(broken.empty()) << line << describe(figures) << ":" << broken;
}

childrun::Figures check(const std::string& label, Entry entry, const std::string& path) {
    std::error_code error;
    // If the size cannot be read, file_size returns the largest value instead of throwing, and
    // only the heap bounds are then judged.
    const size_t bytes = size_t(std::filesystem::file_size(path, error));
    const childrun::Figures figures = measure(entry, path);
    evaluate(label, bytes, figures);
    return figures;
}

} // namespace hostile
