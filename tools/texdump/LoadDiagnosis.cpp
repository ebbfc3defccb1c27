/*
 * Finds the one reason to show for a path that gave no image. The checks run from the outside in:
 * the path on disk, its extension, finding and reading the file, the loader for it, and last the
 * content. The first that fails supplies the answer, so the loader's refusal is used only once the
 * others have passed.
 */
#include "tools/texdump/LoadDiagnosis.h"

#include <memory>

#include "files/FileData.h"
#include "files/FileSources.h"
#include "loaders/ImageRefusal.h"
#include "texture/LoaderRegistry.h"
#include "tools/common/ToolCli.h"
#include "tools/texdump/ContentSignature.h"
#include "tools/texdump/FormatVariant.h"

namespace {

std::string missingFileReason(const std::string& path) {
    std::string reason = toolcli::inputFileProblem(path);
    if (reason.empty()) reason = "cannot be read";
    // The sources are mentioned only when some are registered and the path is not on disk either.
    if (!fileSources.empty() && !fileExists(path.c_str())) reason += ", nor found in the sources";
    return reason;
}

// The signature names the other format even where the loader only sees a bad header (TGA
// has no signature to miss); a variant or header value the loader refuses is named in words.
std::string refusalReason(const std::string& extension, const FileData& file, ImageRefusal refusal) {
    const std::string expected = formatOfExtension(lowerCaseKey(extension));
    const std::string found =
        formatOfContent(file.getPtr(0), static_cast<size_t>(file.getLength()));
    // Both formats must be known for a mismatch to be claimed; an empty name on either side proves
    // nothing and falls through to the refusal.
    if (!expected.empty() && !found.empty() && found != expected) {
        return "not a " + expected + " file (its content looks like " + found + ")";
    }
    if (!expected.empty() && refusal == ImageRefusal::notThisFormat) {
        return "not a " + expected + " file";
    }
    // An extension without a format name is shown as it was written, with its dot.
    const std::string loader = expected.empty() ? "." + extension : expected;
    std::string reason = loader + ": " + refusalText(refusal);
    if (refusal == ImageRefusal::unsupportedVariant || refusal == ImageRefusal::invalidHeader) {
        const std::string variant =
            describeFormatVariant(expected, file.getPtr(0), static_cast<size_t>(file.getLength()));
        if (!variant.empty()) reason += ": " + variant;
    }
    return reason;
}

} // namespace

std::string whyNotLoaded(const std::string& path, ImageRefusal refusal) {
    // A directory or device on disk is what a user needs to hear of first.
    if (fileExists(path.c_str())) {
        const std::string reason = toolcli::inputFileProblem(path);
        if (!reason.empty()) return reason;
    }
    const size_t dot = path.rfind('.');
    // A slash after the last dot means the dot belongs to a directory, as in "maps.d/wood", and
    // the file itself has no extension.
    if (dot == std::string::npos || path.find('/', dot) != std::string::npos) {
        return "no extension to choose a loader by";
    }
    const std::string extension = path.substr(dot + 1);
    // The longest extension let through is kMaxExtensionLength - 2 characters.
    if (extension.size() + 1 >= kMaxExtensionLength) return "the extension is too long";

    const std::unique_ptr<FileData> file(findFile(path.c_str()));
    if (!file) return missingFileReason(path);
    // Has to come before refusalReason, which takes a pointer to the first byte and casts the
    // length to size_t, where a negative one would turn huge.
    if (file->getLength() < 1) {
        return "empty file";
    }
    // The table is searched with the lower-cased key, while the message keeps the user's spelling.
    if (loaderTable.find(lowerCaseKey(extension)) == loaderTable.end()) {
        return "no loader for the extension ." + extension;
    }
    return refusalReason(extension, *file, refusal);
}
