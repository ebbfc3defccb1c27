/*
 * Loads the named casters, lays them out in a row and draws them with the floor. prepareCasters
 * does the part that needs no GL context: it reads, checks and places the meshes. The LabScene
 * constructor then turns each mesh into a shadow caster, so casters[i], owned[i] and
 * shadowCasters[i] stand for the same object. Both surface passes go through drawCasters and so
 * use the same translations.
 */
#include "lab/LabScene.h"

#include <algorithm>
#include <cmath>

#include "demo/Floor.h"
#include "glext/GlExtensions.h"
#include "lab/ObjMesh.h"
#include "shadow/MeshSurface.h"
#include "shadow/TorusMesh.h"

namespace lab {
namespace {

// The demo's torus: tube 0.6, centre line 1.5, 30 rings, 30 sides.
std::unique_ptr<Torus> demoTorus() { return std::unique_ptr<Torus>(new Torus(0.6f, 1.5f, 30, 30)); }

void bindSurfaceTexture(unsigned name) {
    glActiveTextureARB(GL_TEXTURE0_ARB);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, name);
}

} // namespace

// One turn takes 2 pi / 0.004, about 1571 ms, while the height swings between 2.1 and 3.9 at a
// third of that rate. At 0 ms the light stands at (2, 0, 3).
Vector4 orbitLight(int elapsedMs) {
    // The demo's orbit, rounded as it rounds it.
    const float angle = static_cast<float>(elapsedMs * 0.004);
    const float cosine = std::cos(angle);
    const float sine = std::sin(angle);
    const float heightSine = std::sin(angle / 3);
    return Vector4(2 * cosine, 2 * sine, static_cast<float>(3 + 0.9 * heightSine), 1);
}

// bounds[i] belongs to casters[i], which the placement loop depends on. On failure the casters
// accepted so far stay in the output, so use it only when true is returned.
bool prepareCasters(const std::vector<std::string>& names, std::vector<PreparedCaster>& casters,
                    std::string& error) {
    casters.clear();
    std::vector<shadow::Bounds> bounds;
    const std::unique_ptr<Torus> torus = demoTorus();
    for (const std::string& name : names) {
        PreparedCaster caster;
        caster.name = name;
        caster.torus = name == "torus";
        shadow::TriangleMesh mesh;
        std::string reason;
        if (caster.torus) {
            mesh = shadow::triangleMeshFromTorus(*torus);
        } else if (!readObjMesh(name, mesh, reason)) {
            error = name + ": " + reason;
            return false;
        }
        shadow::MeshCheck check;
        std::unique_ptr<shadow::ClosedMesh> closed = shadow::ClosedMesh::build(mesh, &check);
        if (!closed) {
            error = name + ": " + shadow::describeMeshCheck(check);
            return false;
        }
        bounds.push_back(closed->getBounds());
        caster.mesh = std::move(closed);
        casters.push_back(std::move(caster));
    }
    // Side by side along x, each centred on its slot in x and y, one unit apart.
    float widest = 0;
    for (const shadow::Bounds& b : bounds) widest = std::max(widest, b.max.x - b.min.x);
    const float spacing = widest + 1;
    const int n = static_cast<int>(casters.size());
    for (int i = 0; i < n; ++i) {
        // Slots are symmetric about x = 0. With a widest caster of 4 the spacing is 5: two casters
        // go to -2.5 and 2.5, three to -5, 0 and 5, and a single one to 0.
        const float slot = (i - (n - 1) / 2.0f) * spacing;
        // The torus is centred by construction: at the origin it stays exactly the demo's.
        const Vector3 offset = casters[i].torus ? Vector3(slot, 0, 0)
                                                : Vector3(slot - bounds[i].centre.x, -bounds[i].centre.y, 0);
        casters[i].offset = offset;
    }
    return true;
}

LabScene::LabScene(std::vector<PreparedCaster> prepared, const shadow::ShadowGlSupport& support,
                   shadow::Submission submission)
    : casters(std::move(prepared)), torus(demoTorus()) {
    for (PreparedCaster& caster : casters) {
        // The mesh is handed over to the ShadowCaster, so drawing reaches it through
        // owned[i]->getMesh() and no longer through caster.mesh.
        owned.emplace_back(new shadow::ShadowCaster(std::move(caster.mesh), support, submission));
        owned.back()->setTranslation(caster.offset);
        // These point at heap objects, so they stay valid when the owned vector grows.
        shadowCasters.push_back(owned.back().get());
    }
}

void LabScene::drawCasters(bool lit) const {
    for (std::size_t i = 0; i < casters.size(); ++i) {
        const PreparedCaster& caster = casters[i];
        // Through the caster's own translation, as its volume is drawn: same depth values.
        const bool moved = owned[i]->isTranslated();
        if (moved) {
            glPushMatrix();
            glTranslatef(caster.offset.x, caster.offset.y, caster.offset.z);
        }
        if (!caster.torus) {
            glActiveTextureARB(GL_TEXTURE0_ARB);
            // OBJ casters are drawn without a texture, so texturing goes off; the next torus or
            // floor turns it on again through bindSurfaceTexture.
            glDisable(GL_TEXTURE_2D);
            shadow::drawMeshSurface(owned[i]->getMesh());
        } else {
            bindSurfaceTexture(torusTexture);
            if (lit)
                torus->draw();
            else
                torus->drawBasic();
        }
        if (moved) glPopMatrix();
    }
}

void LabScene::drawAmbientSurfaces() const {
    drawCasters(false);
    bindSurfaceTexture(floorTexture);
    drawFloor();
}

void LabScene::drawLitSurfaces() const {
    bindSurfaceTexture(floorTexture);
    drawFloor();
    drawCasters(true);
}

} // namespace lab
