#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lab/ObjMesh.h"
#include "shadow/MeshShapes.h"
#include "support/GlTestMain.h"
#include "support/TestPaths.h"
#include "tests/lab/RayCast.h"

// The whole-frame check of the lab's untextured frame against rays cast to the light, for
// cameras outside every volume, inside the torus's shadow and on its edge (the near plane
// crossing it), point and directional lights, several casters, a light inside a caster's
// bounds and a caster behind the eye. z-fail and auto must agree with the rays on at least
// 99.99% of the judged pixels; z-pass must too wherever the eye is outside, and where it is
// not the test records how much of the frame z-pass gets wrong.

namespace {

using namespace labtest;

const Vector4 kOrbitStart(2, 0, 3, 1);
const Vector4 kOrbitLater(-1.3073f, -1.5136f, 3.8747f, 1); // the orbit at 1000 ms
const Vector4 kSunSlanted(1, -1, 2, 0);
const Vector4 kSunHigh(0.2f, 0.1f, 1, 0);

enum class EyePlace { outside, insideShadow, onShadowEdge };

struct RayCase {
    const char* name;
    // "torus", "sphere" for shadow-meshgen's sphere, or "cylinder": an OBJ file whose two caps
    // are polygons of 2000 corners
    std::vector<std::string> meshes;
    Vector3 eye;
    Vector4 light;
    EyePlace place;
    float farPlane = 0; // 0: at infinity
    bool depthClamp = false;
};

// In a folder of this process's own: CTest runs the cases side by side.
std::string sphereObjPath() {
    static const testsupport::TempDir folder;
    static const std::string path = [] {
        const std::string file = folder.file("sphere.obj");
        lab::writeObjMesh(file, shadow::makeSphere(0.8f, 32, 16));
        return file;
    }();
    return path;
}

// Radius 0.8 and height 0.8 round the origin: the caps counter-clockwise seen from outside,
// the sides quads.
std::string cylinderObjPath() {
    static const testsupport::TempDir folder;
    static const std::string path = [] {
        const int n = 2000;
        std::string text;
        char line[96];
        for (int ring = 0; ring < 2; ++ring) {
            for (int i = 0; i < n; ++i) {
                const double angle = 2 * 3.14159265358979323846 * i / n;
                std::snprintf(line, sizeof line, "v %.9g %.9g %g\n", 0.8 * std::cos(angle), 0.8 * std::sin(angle),
                              ring == 0 ? -0.4 : 0.4);
                text += line;
            }
        }
        std::string top = "f", bottom = "f";
        for (int i = 1; i <= n; ++i) top += ' ' + std::to_string(n + i), bottom += ' ' + std::to_string(n + 1 - i);
        text += top + "\n" + bottom + "\n";
        for (int i = 1; i <= n; ++i) {
            const int next = i % n + 1;
            std::snprintf(line, sizeof line, "f %d %d %d %d\n", i, next, n + next, n + i);
            text += line;
        }
        const std::string file = folder.file("cylinder.obj");
        testsupport::writeFile(file, text.data(), text.size());
        return file;
    }();
    return path;
}

std::string meshPath(const std::string& name) {
    if (name == "sphere") return sphereObjPath();
    if (name == "cylinder") return cylinderObjPath();
    return name;
}

// The centre of the near-plane rectangle of an eye looking at the origin.
Point nearCentre(const Point& eye) { return eye - eye * (0.1 / length(eye)); }

// An eye whose near-plane rectangle the edge of the torus's shadow runs through: bisection
// between a place under the tube (in the shadow) and one beside it, on the faceted torus's
// inscribed bracket so that the centre lies just inside the mesh's own volume.
Vector3 eyeOnShadowEdge(const Vector4& light) {
    RayCaster bracket({Shape{Shape::torus, Point{0, 0, 0}, 0.6, 0.595, 0.595}}, light);
    double inside = 1.5, outside = 3.5;
    for (int i = 0; i < 40; ++i) {
        const double x = (inside + outside) / 2;
        const Verdict v = bracket.fromOpenSpace(nearCentre(Point{x, 0.3, -0.75}));
        (v == Verdict::shadowed ? inside : outside) = x;
    }
    return Vector3(static_cast<float>(inside), 0.3f, -0.75f);
}

class ShadowRayCastTest : public ::testing::TestWithParam<RayCase> {
protected:
    void SetUp() override {
        ASSERT_NE(testsupport::glTestWindow(), 0);
        loadGlEntryPoints();
        ASSERT_NE(glActiveTextureARB, nullptr);
        support = shadow::queryShadowGlSupport();
        std::vector<std::string> names;
        for (const std::string& m : GetParam().meshes) names.push_back(meshPath(m));
        std::vector<lab::PreparedCaster> casters = prepared(names);
        ASSERT_EQ(casters.size(), names.size());
        std::vector<Shape> shapes;
        for (std::size_t i = 0; i < casters.size(); ++i) {
            const lab::PreparedCaster& c = casters[i];
            const shadow::Bounds& b = c.mesh->getBounds();
            const Vector3 centre(b.centre.x + c.offset.x, b.centre.y + c.offset.y, b.centre.z + c.offset.z);
            shapes.push_back(c.torus ? torusAt(c.offset)
                                     : GetParam().meshes[i] == "cylinder" ? cylinderAt(centre) : sphereAt(centre));
        }
        scene.reset(new lab::LabScene(std::move(casters), support));
        eye = GetParam().place == EyePlace::onShadowEdge ? eyeOnShadowEdge(GetParam().light) : GetParam().eye;
        rays.reset(new RayCaster(shapes, GetParam().light));
    }

    RenderedFrame render(shadow::Technique technique) {
        shadow::ShadowSettings settings;
        settings.technique = technique;
        settings.depthClamp = GetParam().depthClamp;
        shadow::ShadowCounter counter(support);
        return renderLabFrame(*scene, counter, eye, GetParam().light, settings, GetParam().farPlane);
    }

    shadow::ShadowGlSupport support;
    std::unique_ptr<lab::LabScene> scene;
    std::unique_ptr<RayCaster> rays;
    Vector3 eye{0, 0, 0};
};

// Without depth clamping a finite far plane cuts off what lies beyond it, also the volume's
// faces behind the surfaces, which z-fail counts: a floor 10 to 20 units away loses its shadow.
TEST(ShadowRayCast, FiniteFarPlaneWithoutDepthClampBreaksZFail) {
    ASSERT_NE(testsupport::glTestWindow(), 0);
    loadGlEntryPoints();
    const shadow::ShadowGlSupport support = shadow::queryShadowGlSupport();
    lab::LabScene scene(prepared({"torus"}), support);
    const shadow::ShadowCounter counter(support);
    const Vector3 eye(7, 5, 7);
    shadow::ShadowSettings settings;
    settings.technique = shadow::Technique::zFail;
    const RenderedFrame clipped = renderLabFrame(scene, counter, eye, kOrbitStart, settings, 12);
    settings.depthClamp = true;
    const RenderedFrame clamped = renderLabFrame(scene, counter, eye, kOrbitStart, settings, 12);
    const RayCaster rays({torusAt(Vector3(0, 0, 0))}, kOrbitStart);
    const JudgedFrame judged = judgeFrame(clamped, rays, kOrbitStart);
    // Where the floor meets the far plane, its depth and the volume's round to the same value.
    EXPECT_LE(countWrong(clamped, judged), (judged.lit + judged.shadowed) / 2000);
    EXPECT_GT(countWrong(clipped, judged), judged.shadowed / 2);
}

TEST_P(ShadowRayCastTest, TechniquesAgainstTheRays) {
    const RayCase& c = GetParam();
    const RenderedFrame zFail = render(shadow::Technique::zFail);
    const JudgedFrame judged = judgeFrame(zFail, *rays, c.light);
    const int judgedCount = judged.lit + judged.shadowed;
    RecordProperty("lit", judged.lit);
    RecordProperty("shadowed", judged.shadowed);
    RecordProperty("unjudged", judged.unjudged);
    EXPECT_GT(judged.lit, 5000);
    EXPECT_GT(judged.shadowed, 2000);
    // Close up, much of the torus is seen at grazing angles to the light, which are not judged.
    EXPECT_LT(judged.unjudged, judgedCount / 4);
    const int allowed = judgedCount / 10000;

    const int zFailWrong = countWrong(zFail, judged);
    RecordProperty("zFailWrong", zFailWrong);
    EXPECT_LE(zFailWrong, allowed) << "z-fail, of " << judgedCount << " judged pixels";
    EXPECT_EQ(zFail.result.report.zFailCasters, scene->getNumCasters());

    const RenderedFrame automatic = render(shadow::Technique::automatic);
    const int autoWrong = countWrong(automatic, judged);
    RecordProperty("autoWrong", autoWrong);
    EXPECT_LE(autoWrong, allowed) << "auto, of " << judgedCount << " judged pixels";

    const RenderedFrame zPass = render(shadow::Technique::zPass);
    const int zPassWrong = countWrong(zPass, judged);
    RecordProperty("zPassWrong", zPassWrong);
    std::printf("%s: judged %d (lit %d, shadowed %d, unjudged %d); wrong: z-fail %d, auto %d, z-pass %d\n", c.name,
                judgedCount, judged.lit, judged.shadowed, judged.unjudged, zFailWrong, autoWrong, zPassWrong);
    switch (c.place) {
    case EyePlace::outside:
        EXPECT_LE(zPassWrong, allowed) << "z-pass with the eye outside, of " << judgedCount;
        break;
    case EyePlace::insideShadow:
        // The count starts one short everywhere: lit and shadowed trade places.
        EXPECT_GT(zPassWrong, judgedCount / 2) << "z-pass cannot be right with the eye in the shadow";
        EXPECT_GE(automatic.result.report.zFailCasters, 1) << "auto must see the eye in the volume";
        break;
    case EyePlace::onShadowEdge:
        // Part of the frame is counted from inside the volume, part from outside.
        EXPECT_GT(zPassWrong, 100) << "z-pass with the near plane crossing the volume";
        EXPECT_LT(zPassWrong, judgedCount - 100) << "the near plane should cross the volume, not lie in it";
        EXPECT_GE(automatic.result.report.zFailCasters, 1);
        break;
    }
}


INSTANTIATE_TEST_SUITE_P(
    Cameras, ShadowRayCastTest,
    ::testing::Values(
        RayCase{"demo_view_point_light", {"torus"}, Vector3(7, 5, 7), kOrbitStart, EyePlace::outside},
        RayCase{"demo_view_later_light", {"torus"}, Vector3(7, 5, 7), kOrbitLater, EyePlace::outside},
        RayCase{"demo_view_directional", {"torus"}, Vector3(7, 5, 7), kSunSlanted, EyePlace::outside},
        RayCase{"low_view_point_light", {"torus"}, Vector3(-6, 2, 1.5f), kOrbitStart, EyePlace::outside},
        RayCase{"under_the_torus_point_light", {"torus"}, Vector3(1.5f, 0.3f, -0.75f), kOrbitStart,
                EyePlace::insideShadow},
        RayCase{"under_the_torus_directional", {"torus"}, Vector3(1.5f, 0.3f, -0.75f), kSunHigh,
                EyePlace::insideShadow},
        RayCase{"near_plane_on_the_shadow_edge", {"torus"}, Vector3(0, 0, 0), kOrbitStart, EyePlace::onShadowEdge},
        RayCase{"light_inside_the_torus_bounds", {"torus"}, Vector3(7, 5, 7), Vector4(0.2f, 0.1f, 0.3f, 1),
                EyePlace::outside},
        // Read from an OBJ file whose caps are polygons of 2000 corners, split as fans.
        RayCase{"cylinder_with_2000_corner_caps", {"cylinder", "torus"}, Vector3(5, 9, 7), kOrbitStart,
                EyePlace::outside},
        RayCase{"two_tori_and_a_sphere", {"torus", "sphere", "torus"}, Vector3(4, 10, 8), Vector4(1, 2, 4, 1),
                EyePlace::outside},
        // The third sphere (x from 1.8 to 3.4) lies wholly behind the eye, and the eye in its
        // shadow, which falls ahead of the eye onto the floor and the middle sphere.
        RayCase{"caster_behind_the_eye", {"sphere", "sphere", "sphere"}, Vector3(1.4f, 0.2f, 0.5f),
                Vector4(6, 0, 1.2f, 1), EyePlace::insideShadow},
        RayCase{"finite_far_plane_with_depth_clamp", {"torus"}, Vector3(1.5f, 0.3f, -0.75f), kOrbitStart,
                EyePlace::insideShadow, 12, true}),
    [](const ::testing::TestParamInfo<RayCase>& info) { return std::string(info.param.name); });

} // namespace
