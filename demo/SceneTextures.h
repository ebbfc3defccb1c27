#pragma once
// The two surface images of the scene, read relative to the working directory.

// Makes floorTexture and torusTexture; a texture that cannot be made stays 0 and its surface
// is drawn untextured. Needs the window's context and the loaded entry points.
void loadSceneTextures();
