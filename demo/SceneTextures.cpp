#include "demo/SceneTextures.h"

#include "demo/Scene.h"
#include "texture/TextureObjects.h"

void loadSceneTextures() {
    // Floor first; a texture that cannot be made comes back as 0 and is stored as it is.
    floorTexture = createTexture2D(true, "../../Textures/oak.bmp");
    torusTexture = createTexture2D(true, "../../Textures/Oxidated.jpg");
}
