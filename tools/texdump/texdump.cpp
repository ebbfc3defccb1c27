// texdump: loads one image as the texture library does, from disk or from the file sources
// named on the command line, prints what it holds and can write it out as a PAM file.

#include <cstdio>
#include <memory>
#include <string>

#include "files/FileSources.h"
#include "files/RarFileSystem.h"
#include "files/ZipFileSystem.h"
#include "texture/Texture.h"
#include "texture/TextureObjects.h"
#include "tools/texdump/CommandLine.h"
#include "tools/texdump/ImageSummary.h"
#include "tools/texdump/PamWriter.h"

namespace {

constexpr int kDone = 0;
constexpr int kFailed = 1;
constexpr int kUsageError = 2;

bool registerSource(const SourceOption& source) {
    switch (source.kind) {
    case SourceKind::Folder: return addFolderSource(source.path.c_str());
    case SourceKind::Zip: return addZipSource(source.path.c_str());
    case SourceKind::Rar: return addRarSource(source.path.c_str());
    }
    return false;
}

const char* sourceKindName(SourceKind kind) {
    switch (kind) {
    case SourceKind::Folder: return "folder";
    case SourceKind::Zip: return "ZIP archive";
    case SourceKind::Rar: return "RAR archive";
    }
    return "source";
}

} // namespace

int main(int argc, char** argv) {
    CommandLine line;
    std::string error;
    if (!parseCommandLine(argc, argv, line, error)) {
        std::fprintf(stderr, "texdump: %s\n%s", error.c_str(), kTexdumpUsage);
        return kUsageError;
    }
    if (line.help) {
        std::fputs(kTexdumpUsage, stdout);
        return kDone;
    }
    for (const SourceOption& source : line.sources) {
        if (!registerSource(source)) {
            std::fprintf(stderr, "texdump: cannot read the %s %s\n", sourceKindName(source.kind),
                         source.path.c_str());
            return kFailed;
        }
    }

    std::unique_ptr<Texture> image(loadTextureImage(line.imagePath.c_str()));
    if (!image) return kFailed; // the library has said why on stderr
    std::printf("%s\n", describeImage(line.imagePath, *image).c_str());
    std::fflush(stdout);

    if (line.pamPath.empty()) return kDone;
    if (image->isCompressed()) {
        std::fprintf(stderr, "texdump: %s not written: a compressed image has no PAM form\n",
                     line.pamPath.c_str());
        return kFailed;
    }
    if (!writePam(line.pamPath.c_str(), *image)) {
        std::fprintf(stderr, "texdump: cannot write %s\n", line.pamPath.c_str());
        return kFailed;
    }
    return kDone;
}
