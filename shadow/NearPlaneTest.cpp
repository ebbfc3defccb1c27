#include "shadow/NearPlaneTest.h"

#include <algorithm>
#include <cmath>

#include <GL/glu.h>

#include "shadow/ShadowVolume.h"

namespace shadow {
namespace {

struct Plane {
    double x, y, z, d; // unit normal, positive inside the region
};

struct Point {
    double x, y, z;
};

Point toPoint(const Vector3& v) { return Point{v.x, v.y, v.z}; }

Point crossOf(const Point& a, const Point& b) {
    return Point{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

double distance(const Plane& p, const Point& q) { return p.x * q.x + p.y * q.y + p.z * q.z + p.d; }

// The plane with normal n through q, oriented so that inside is on its positive side; false
// when n is too short to give a plane.
bool makePlane(const Point& n, const Point& q, const Point& inside, Plane& out) {
    const double length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    if (!(length > 1e-12)) return false;
    out = Plane{n.x / length, n.y / length, n.z / length, 0};
    out.d = -(out.x * q.x + out.y * q.y + out.z * q.z);
    if (distance(out, inside) < 0) out = Plane{-out.x, -out.y, -out.z, -out.d};
    return true;
}

} // namespace

NearRectangle nearRectangleOf(const double modelView[16], const double projection[16]) {
    // A unit viewport maps window (0..1, 0..1, 0) onto the near plane's corners.
    const GLint viewport[4] = {0, 0, 1, 1};
    const double corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    NearRectangle r{};
    for (int i = 0; i < 4; ++i) {
        GLdouble x = 0, y = 0, z = 0;
        gluUnProject(corners[i][0], corners[i][1], 0, modelView, projection, viewport, &x, &y, &z);
        r.corner[i] = Vector3(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
    }
    return r;
}

NearRectangle currentNearRectangle() {
    GLdouble modelView[16], projection[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, modelView);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    return nearRectangleOf(modelView, projection);
}

bool nearPlaneMayBeShadowed(const Bounds& caster, const Vector4& rawLight, const NearRectangle& rectangle) {
    const Vector4 light = normalisedLight(rawLight);
    if (light.x == 0 && light.y == 0 && light.z == 0 && light.w == 0) return false;
    Point c[4];
    for (int i = 0; i < 4; ++i) c[i] = toPoint(rectangle.corner[i]);
    const Point l{light.x, light.y, light.z};
    const Point middle{(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2, (c[0].z + c[2].z) / 2};

    Plane planes[6];
    int numPlanes = 5;
    // The near plane, with the light on its inner side.
    const Point nearNormal = crossOf(Point{c[1].x - c[0].x, c[1].y - c[0].y, c[1].z - c[0].z},
                                     Point{c[3].x - c[0].x, c[3].y - c[0].y, c[3].z - c[0].z});
    if (!makePlane(nearNormal, c[0], c[0], planes[0])) return true;
    const double lightSide = planes[0].x * l.x + planes[0].y * l.y + planes[0].z * l.z + planes[0].d * light.w;
    if (std::fabs(lightSide) < 1e-9) return true;
    if (lightSide < 0) planes[0] = Plane{-planes[0].x, -planes[0].y, -planes[0].z, -planes[0].d};
    // One plane through each rectangle edge and the light, the rectangle's middle inside.
    for (int i = 0; i < 4; ++i) {
        const Point& a = c[i];
        const Point& b = c[(i + 1) % 4];
        const Point towardsLight{l.x - light.w * a.x, l.y - light.w * a.y, l.z - light.w * a.z};
        const Point n = crossOf(Point{b.x - a.x, b.y - a.y, b.z - a.z}, towardsLight);
        if (!makePlane(n, a, middle, planes[i + 1])) return true;
    }
    // Nothing behind a point light belongs to the pyramid: without this plane a sphere past the
    // apex would seem to meet it.
    if (light.w != 0) {
        const Point axis{middle.x - l.x, middle.y - l.y, middle.z - l.z};
        if (makePlane(axis, l, middle, planes[5])) {
            double lowest = 0;
            for (const Point& corner : c) lowest = std::min(lowest, distance(planes[5], corner));
            planes[5].d -= lowest;
            ++numPlanes;
        }
    }
    const Point centre = toPoint(caster.centre);
    for (int i = 0; i < numPlanes; ++i) {
        if (distance(planes[i], centre) < -caster.radius) return false;
    }
    return true;
}

} // namespace shadow
