#include "demo/SceneTextures.h"

#include "demo/Scene.h"

void loadSceneTextures() {
    // The texture makers are not part of the build yet: both surfaces stay untextured.
}
