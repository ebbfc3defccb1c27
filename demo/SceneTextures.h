#pragma once
// The two surface images of the scene, read relative to the working directory.

#include <string>
#include <vector>

// Makes floorTexture and torusTexture; a texture that cannot be made stays 0 and its surface
// is drawn untextured. Needs the window's context and the loaded entry points.
void loadSceneTextures();

// The same from FOLDER/oak.bmp and FOLDER/Oxidated.jpg.
void loadSceneTexturesFrom(const std::string& folder);

// Where the two images are for a program started from anywhere: "../../Textures", the demo's
// own folder relative to the working directory, when both images are there; otherwise the
// installed share/shadowkit/Textures found relative to the running program's file (so an
// installation can be moved); empty when neither holds both. The folders looked in, in order,
// are added to searched.
std::string findSceneTextureFolder(std::vector<std::string>& searched);

// Whether FOLDER holds both images as files that can be read.
bool holdsSceneTextures(const std::string& folder);

// Why no folder was found: "oak.bmp and Oxidated.jpg are in none of ../../Textures, DIR".
std::string missingSceneTexturesReason(const std::vector<std::string>& searched);
