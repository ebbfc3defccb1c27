#pragma once
// The two surface images of the scene, read relative to the working directory.

#include <string>

// Makes floorTexture and torusTexture; a texture that cannot be made stays 0 and its surface
// is drawn untextured. Needs the window's context and the loaded entry points.
void loadSceneTextures();

// The same from FOLDER/oak.bmp and FOLDER/Oxidated.jpg.
void loadSceneTexturesFrom(const std::string& folder);
// The two textures from FOLDER into floor and torus, for a scene of its own; 0 for one that
// cannot be made.
void makeSceneTextures(const std::string& folder, unsigned int& floor, unsigned int& torus);

// Where the two images are for a program started from anywhere: "../../Textures", the demo's
// own folder relative to the working directory, when both images are there; otherwise the
// installed share/shadowkit/Textures found relative to the running program's file (so an
// installation can be moved). Empty when neither holds both, with whyNone set to
// "oak.bmp and Oxidated.jpg are in none of ../../Textures, DIR" (the folders looked in, in order).
std::string findSceneTextureFolder(std::string& whyNone);

// Whether FOLDER holds both images as files that can be read.
bool holdsSceneTextures(const std::string& folder);
