#include "demo/SceneTextures.h"

#include <unistd.h>

#include <vector>

#include "base/RunningProgram.h"
#include "demo/Scene.h"
#include "texture/TextureObjects.h"

namespace {

constexpr const char* kFloorImage = "oak.bmp";
constexpr const char* kTorusImage = "Oxidated.jpg";

// The folder of the running program's file, empty when the system does not say (no /proc).
std::string programFolder() { return folderOfFile(runningProgramFileFromProc()); }

bool isReadableFile(const std::string& path) { return ::access(path.c_str(), R_OK) == 0; }

} // namespace

void loadSceneTextures() {
    // Floor first; a texture that cannot be made comes back as 0 and is stored as it is.
    floorTexture = createTexture2D(true, "../../Textures/oak.bmp");
    torusTexture = createTexture2D(true, "../../Textures/Oxidated.jpg");
}

void makeSceneTextures(const std::string& folder, unsigned int& floor, unsigned int& torus) {
    floor = createTexture2D(true, (folder + "/" + kFloorImage).c_str());
    torus = createTexture2D(true, (folder + "/" + kTorusImage).c_str());
}

void loadSceneTexturesFrom(const std::string& folder) { makeSceneTextures(folder, floorTexture, torusTexture); }

bool holdsSceneTextures(const std::string& folder) {
    return isReadableFile(folder + "/" + kFloorImage) && isReadableFile(folder + "/" + kTorusImage);
}

std::string findSceneTextureFolder(std::string& whyNone) {
    std::vector<std::string> searched{"../../Textures"};
    if (holdsSceneTextures(searched.back())) return searched.back();
    const std::string programs = programFolder();
    if (!programs.empty()) {
        // The path from the installed bin/ to the installed images, set by the build; its leading
        // "../" steps are taken here, so that the folder is named plainly.
        std::string folder = programs;
        std::string rest = SHADOWKIT_PROGRAMS_TO_TEXTURES;
        while (rest.compare(0, 3, "../") == 0 && folder.find('/', 1) != std::string::npos) {
            folder.erase(folder.find_last_of('/'));
            rest.erase(0, 3);
        }
        searched.push_back(folder + "/" + rest);
        if (holdsSceneTextures(searched.back())) return searched.back();
    }
    whyNone = std::string(kFloorImage) + " and " + kTorusImage + " are in none of ";
    for (size_t i = 0; i < searched.size(); ++i) whyNone += (i == 0 ? "" : ", ") + searched[i];
    return {};
}
