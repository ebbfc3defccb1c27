// texdump: loads images as the texture library does, from disk or from the file sources named
// on the command line, prints what they hold and can write one out as a PAM or PNG file; lists
// the members of archives.

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/AsciiCase.h"
#include "files/FileSources.h"
#include "files/RarFileSystem.h"
#include "files/ZipFileSystem.h"
#include "files/internal/RarKit.h"
#include "loaders/DdsLoader.h"
#include "texture/ImageBatch.h"
#include "texture/LoaderRegistry.h"
#include "texture/Texture.h"
#include "texture/internal/TextureImageDecoding.h"
#include "tools/common/ToolCli.h"
#include "tools/texdump/ArchiveListing.h"
#include "tools/texdump/CommandLine.h"
#include "tools/texdump/ImageSummary.h"
#include "tools/texdump/JsonText.h"
#include "tools/texdump/LoadDiagnosis.h"
#include "tools/texdump/PamWriter.h"
#include "tools/texdump/PictureRows.h"
#include "tools/texdump/PngWriter.h"

namespace {

constexpr const char* kProgram = "texdump";

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// Where the tool's own results go. With --json the library's stdout lines ("Added zip
// source: ...") are sent to stderr, so that stdout holds nothing but JSON lines.
class ResultStream {
public:
    explicit ResultStream(bool json) {
        if (!json) return;
        // Flushed first so that text already buffered goes to the original stdout, not to stderr
        // after the switch.
        std::fflush(stdout);
        // Keeps a second descriptor for the original stdout, since dup2 below replaces
        // STDOUT_FILENO itself.
        const int results = ::dup(STDOUT_FILENO);
        if (results < 0) return;
        results_.reset(::fdopen(results, "w"));
        // Redirects only once the results have a stream of their own; if that failed, they stay on
        // the unredirected stdout.
        if (results_) ::dup2(STDERR_FILENO, STDOUT_FILENO);
    }
    std::FILE* get() const { return results_ ? results_.get() : stdout; }
    void line(const std::string& text) const {
        std::fprintf(get(), "%s\n", text.c_str());
        // Flushing per line keeps the results in step with what the library and the error reports
        // print.
        std::fflush(get());
    }

private:
    std::unique_ptr<std::FILE, FileCloser> results_;
};

// A file given with --zip that holds no ZIP directory is registered, as addZipSource does, and
// serves nothing; the tool says so.
constexpr const char* kNoZipDirectory = "no ZIP directory (not a ZIP archive?)";

// As addZipSource, keeping sight of the source to learn whether it found a directory, and why
// it refused the archive.
bool registerZipSource(const std::string& path, ZipFindings& findings) {
    auto* zip = new ZipFileSystem(path);
    findings.overlongName = zip->hasOverlongName();
    findings.noDirectory = !zip->hasDirectory();
    return addFileSystem(zip);
}

bool registerSource(const SourceOption& source, ZipFindings& findings) {
    switch (source.kind) {
    case SourceKind::Folder: return addFolderSource(source.path.c_str());
    case SourceKind::Zip: return registerZipSource(source.path, findings);
    case SourceKind::Rar: return addRarSource(source.path.c_str());
    }
    return false;
}

std::string archiveProblem(const SourceOption& source, const ZipFindings& findings) {
    const std::string reason = toolcli::inputFileProblem(source.path);
    if (!reason.empty()) return reason;
    if (source.kind != SourceKind::Rar && findings.overlongName) {
        return "a member name of 1,024 bytes or more: the ZIP source refuses the whole archive";
    }
    if (source.kind != SourceKind::Rar) return "not a ZIP archive that can be read";
    // A sound archive fails too when the helper that reads RAR archives cannot run.
    const std::string helper = rarHelperProblem();
    return helper.empty() ? "not a RAR archive that can be read" : helper;
}

void reportFailure(const ResultStream& results, bool json, const std::string& what,
                   const std::string& reason) {
    toolcli::reportFailure(kProgram, what, reason);
    if (json) results.line("{" + jsonNameMember("path", what) + ",\"error\":" + jsonString(reason) + "}");
}

int listArchives(const CommandLine& line, const ResultStream& results) {
    int status = toolcli::kExitOk;
    for (const SourceOption& source : line.sources) {
        if (source.kind == SourceKind::Folder) continue;
        std::vector<ArchiveMember> members;
        ZipFindings findings;
        const bool listed = source.kind == SourceKind::Zip ? listZipMembers(source.path, members, findings)
                                                           : listRarMembers(source.path, members);
        if (!listed || findings.noDirectory) {
            reportFailure(results, line.json, source.path, listed ? kNoZipDirectory : archiveProblem(source, findings));
            status = toolcli::kExitFailure;
            continue;
        }
        for (const ArchiveMember& member : members) {
            if (line.json) {
                results.line("{" + jsonNameMember("archive", source.path) + "," +
                             jsonNameMember("name", member.name) + ",\"size\":" + std::to_string(member.size) +
                             "}");
            } else {
                results.line(source.path + ": " + member.name + ", " + std::to_string(member.size) +
                             " bytes");
            }
        }
    }
    return status;
}

// Asks which loader is registered for the extension instead of comparing it with "dds", so another
// extension served by a DdsLoader is also top first.
RowOrder rowOrderOf(const std::string& path) {
    const size_t dot = path.rfind('.');
    const auto loader = loaderTable.find(lowerCaseKey(path.substr(dot + 1)));
    if (loader != loaderTable.end() && dynamic_cast<DdsLoader*>(loader->second) != nullptr) {
        return RowOrder::TopFirst;
    }
    return RowOrder::BottomFirst;
}

// Writes the picture; the reason of the failure otherwise.
std::string writePicture(const std::string& output, const std::string& path, const Texture& image) {
    // Checked here because a compressed image would otherwise end in the vaguer "cannot be
    // written".
    if (image.isCompressed()) return "a compressed image has no PAM or PNG form";
    std::string reason = toolcli::outputFileProblem(output);
    if (!reason.empty()) return reason;
    const PictureRows rows(image, rowOrderOf(path));
    // parseCommandLine lets through only outputs longer than 4 characters, so the subtraction
    // cannot wrap; what is not .png is .pam.
    const bool png = lowerAscii(output.substr(output.size() - 4)) == ".png";
    // Cleared so that a value left by an earlier call is not reported as the reason for this
    // failure.
    errno = 0;
    const bool written = png ? writePng(output.c_str(), rows, image.getWidth(), image.getHeight())
                             : writePam(output.c_str(), rows, image.getWidth(), image.getHeight());
    if (written) return {};
    return errno != 0 ? std::strerror(errno) : "cannot be written";
}

// The image's line, and its picture when one is asked for; the failure's line, from the one
// decoding's refusal, when there is no image (after loadTextureImage's own lines, printed by the
// caller).
bool reportImage(const CommandLine& line, const std::string& path, const Texture* image, ImageRefusal refusal,
                 const ResultStream& results) {
    if (image == nullptr) {
        reportFailure(results, line.json, path, whyNotLoaded(path, refusal));
        return false;
    }
    results.line(line.json ? describeImageJson(path, *image) : describeImage(path, *image));
    if (line.outputPath.empty()) return true;
    const std::string reason = writePicture(line.outputPath, path, *image);
    if (reason.empty()) return true;
    toolcli::reportFailure(kProgram, line.outputPath, reason);
    return false;
}

// Decodes once, as loadTextureImage does, printing its lines (the image libraries' among them).
bool dumpImage(const CommandLine& line, const std::string& path, const ResultStream& results) {
    const TextureImageDecoding decoding = decodeTextureImage(path.c_str());
    std::fputs(decoding.message.c_str(), stderr);
    return reportImage(line, path, decoding.image.get(), decoding.refusal, results);
}

// -j: the images are decoded on worker threads, and reported in the order of the paths. An image
// that arrives early waits as its line only, so memory holds no more than the batch's bound of
// images.
bool dumpImagesInParallel(const CommandLine& line, const ResultStream& results) {
    struct Arrived {
        bool done = false;
        std::string message;     // loadTextureImage's lines
        std::string description; // empty: no image
        ImageRefusal refusal = ImageRefusal::none;
    };
    std::vector<Arrived> arrived(line.imagePaths.size());
    size_t reported = 0;
    bool allDone = true;
    ImageBatch batch(line.imagePaths, BatchOptions{line.jobs, 0});
    BatchImage outcome;
    while (batch.next(outcome)) {
        Arrived& slot = arrived[outcome.index];
        slot.done = true;
        slot.message = std::move(outcome.message);
        slot.refusal = outcome.refusal;
        if (outcome.image) {
            slot.description = line.json ? describeImageJson(outcome.path, *outcome.image)
                                         : describeImage(outcome.path, *outcome.image);
        }
        outcome.image.reset();
        for (; reported < arrived.size() && arrived[reported].done; ++reported) {
            Arrived& next = arrived[reported];
            std::fputs(next.message.c_str(), stderr);
            if (next.description.empty()) {
                allDone &= reportImage(line, line.imagePaths[reported], nullptr, next.refusal, results);
            } else {
                results.line(next.description);
            }
            next = Arrived{true, {}, {}, ImageRefusal::none};
        }
    }
    return allDone;
}

} // namespace

int main(int argc, char** argv) {
    CommandLine line;
    std::string error;
    if (!parseCommandLine(argc, argv, line, error)) {
        return toolcli::usageError(kProgram, error, kTexdumpShortUsage);
    }
    if (line.help) {
        std::fputs(kTexdumpUsage, stdout);
        return toolcli::kExitOk;
    }
    if (line.version) {
        toolcli::printVersion(kProgram);
        return toolcli::kExitOk;
    }
    const ResultStream results(line.json);
    if (line.list) return listArchives(line, results);

    for (const SourceOption& source : line.sources) {
        ZipFindings findings;
        if (!registerSource(source, findings)) {
            reportFailure(results, line.json, source.path, archiveProblem(source, findings));
            return toolcli::kExitFailure;
        }
        if (findings.noDirectory) reportFailure(results, line.json, source.path, kNoZipDirectory);
        // A --folder that is no folder is registered, as addFolderSource does, and serves
        // nothing; the tool says so, as for a ZIP file without a directory.
        if (source.kind == SourceKind::Folder) {
            const std::string problem = toolcli::inputFolderProblem(source.path);
            if (!problem.empty()) reportFailure(results, line.json, source.path, problem);
        }
    }
    bool allDone = true;
    // An output picture takes one path: it is written by the one-path form.
    if (line.jobs > 0 && line.outputPath.empty()) {
        allDone = dumpImagesInParallel(line, results);
    } else {
        for (const std::string& path : line.imagePaths) allDone &= dumpImage(line, path, results);
    }
    return allDone ? toolcli::kExitOk : toolcli::kExitFailure;
}
