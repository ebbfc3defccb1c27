#pragma once
// The exact shadow of the lab's casters, by casting rays: each caster is an analytic shape
// (torus, sphere or upright cylinder) that the faceted mesh lies between a shrunk and a grown copy of. A point is
// surely shadowed when its ray to the light meets a shrunk copy, surely lit when it meets no
// grown copy; between the two (near the silhouette edges) it is not judged.

#include <algorithm>
#include <cmath>
#include <vector>

#include "math/Vectors.h"
#include "tests/lab/LabRender.h"

namespace labtest {

struct Point {
    double x, y, z;
};

inline Point operator+(const Point& a, const Point& b) { return Point{a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Point operator-(const Point& a, const Point& b) { return Point{a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Point operator*(const Point& a, double s) { return Point{a.x * s, a.y * s, a.z * s}; }
inline double dot(const Point& a, const Point& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline double length(const Point& a) { return std::sqrt(dot(a, a)); }

struct Shape {
    enum Kind { torus, sphere, cylinder } kind;
    Point centre;
    double radius;          // tube radius of a torus (centre line 1.5), radius of a sphere or cylinder
    double shrunk, grown;   // the bracketing radii (a cylinder's half height grows and shrinks with them)
    double halfHeight = 0;  // of a cylinder, along z
};

// The demo's torus: its tube is a 30-gon inscribed in radius 0.6 (flats at about 0.597), its
// ring likewise; the margins also cover rasterisation at the edge.
inline Shape torusAt(const Vector3& c) { return Shape{Shape::torus, Point{c.x, c.y, c.z}, 0.6, 0.56, 0.62}; }
// shadow-meshgen's sphere: radius 0.8, 32 slices, 16 stacks, inscribed.
inline Shape sphereAt(const Vector3& c) { return Shape{Shape::sphere, Point{c.x, c.y, c.z}, 0.8, 0.76, 0.82}; }
// A cylinder of radius 0.8 and height 0.8 whose circles have so many corners that only the
// rasterisation margins are left.
inline Shape cylinderAt(const Vector3& c) {
    return Shape{Shape::cylinder, Point{c.x, c.y, c.z}, 0.8, 0.76, 0.82, 0.4};
}

// Signed distance bound to the shape's surface with the given radius (1-Lipschitz).
inline double shapeDistance(const Shape& s, const Point& p, double radius) {
    const Point q = p - s.centre;
    if (s.kind == Shape::sphere) return length(q) - radius;
    if (s.kind == Shape::cylinder) {
        const double side = std::hypot(q.x, q.y) - radius, cap = std::abs(q.z) - (s.halfHeight + radius - s.radius);
        return std::min(std::max(side, cap), 0.0) + std::hypot(std::max(side, 0.0), std::max(cap, 0.0));
    }
    return std::hypot(std::hypot(q.x, q.y) - 1.5, q.z) - radius;
}

inline Point shapeNormal(const Shape& s, const Point& p) {
    const Point q = p - s.centre;
    if (s.kind == Shape::sphere) return q * (1 / length(q));
    if (s.kind == Shape::cylinder) {
        const double ring = std::hypot(q.x, q.y);
        if (std::abs(q.z) - s.halfHeight > ring - s.radius) return Point{0, 0, q.z > 0 ? 1.0 : -1.0};
        return Point{q.x / ring, q.y / ring, 0};
    }
    const double ring = std::hypot(q.x, q.y);
    const Point onLine{q.x * 1.5 / ring, q.y * 1.5 / ring, 0};
    const Point n = q - onLine;
    return n * (1 / length(n));
}

enum class Verdict { lit, shadowed, unjudged };

class RayCaster {
public:
    RayCaster(std::vector<Shape> shapes, const Vector4& light) : shapes(std::move(shapes)), light(light) {}

    // Sphere tracing along from + t dir, t in [0, reach), against every shape grown or shrunk.
    bool hits(const Point& from, const Point& dir, double reach, bool grownCopies) const {
        double t = 0;
        while (t < reach) {
            const Point p = from + dir * t;
            double d = 1e9;
            for (const Shape& s : shapes) d = std::min(d, shapeDistance(s, p, grownCopies ? s.grown : s.shrunk));
            if (d < 1e-5) return true;
            t += d;
        }
        return false;
    }

    // Unit direction towards the light and the distance to it.
    void towardsLight(const Point& p, Point& dir, double& reach) const {
        if (light.w == 0) {
            dir = Point{light.x, light.y, light.z};
            reach = 100;
        } else {
            dir = Point{light.x / light.w, light.y / light.w, light.z / light.w} - p;
            reach = length(dir);
        }
        dir = dir * (1 / length(dir));
    }

    Verdict fromOpenSpace(const Point& p) const {
        Point dir{};
        double reach = 0;
        towardsLight(p, dir, reach);
        if (!hits(p, dir, reach, true)) return Verdict::lit;
        if (hits(p, dir, reach, false)) return Verdict::shadowed;
        return Verdict::unjudged;
    }

    // A point on shape s's surface: facing away from the light it is in its own shadow; facing
    // it, its ray is traced from where it has left the grown copy.
    Verdict fromSurface(const Shape& s, const Point& p) const {
        Point dir{};
        double reach = 0;
        towardsLight(p, dir, reach);
        const double facing = dot(shapeNormal(s, p), dir);
        if (facing < -0.25) return Verdict::shadowed;
        if (facing < 0.25) return Verdict::unjudged;
        double t = 0;
        while (shapeDistance(s, p + dir * t, s.grown) <= 1e-4) {
            t += 0.005;
            if (t > 0.5) return Verdict::unjudged;
        }
        if (reach <= t) return Verdict::unjudged;
        const Point start = p + dir * t;
        if (!hits(start, dir, reach - t, true)) return Verdict::lit;
        if (hits(start, dir, reach - t, false)) return Verdict::shadowed;
        return Verdict::unjudged;
    }

    const std::vector<Shape>& getShapes() const { return shapes; }

private:
    std::vector<Shape> shapes;
    Vector4 light;
};

// What one pixel of a frame shows, and what the rays say it should.
struct JudgedFrame {
    std::vector<signed char> expected; // per pixel: -1 not judged, 0 lit, 1 shadowed
    int lit = 0, shadowed = 0, unjudged = 0;
};

inline bool unproject(const RenderedFrame& f, double wx, double wy, double wz, Point& out) {
    return gluUnProject(wx, wy, wz, f.model, f.projection, f.viewport, &out.x, &out.y, &out.z) == GL_TRUE;
}

// Judges every visible floor and caster pixel of frame (colour and stencil are not looked at).
inline JudgedFrame judgeFrame(const RenderedFrame& f, const RayCaster& rays, const Vector4& light) {
    JudgedFrame judged;
    judged.expected.assign(kSize * kSize, -1);
    int markerX = -1000, markerY = -1000;
    if (light.w != 0) {
        GLdouble mx = 0, my = 0, mz = 0;
        gluProject(light.x / light.w, light.y / light.w, light.z / light.w, f.model, f.projection, f.viewport, &mx,
                   &my, &mz);
        markerX = static_cast<int>(mx);
        markerY = static_cast<int>(my);
    }
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const int i = y * kSize + x;
            if (f.depth[i] >= 1.0f) continue;
            if (std::hypot(x - markerX, y - markerY) < 14) continue;
            const double wx = x + 0.5, wy = y + 0.5;
            Point seen{};
            if (!unproject(f, wx, wy, f.depth[i], seen)) continue;
            Verdict verdict = Verdict::unjudged;
            bool known = false;
            if (std::abs(seen.z + 1) < 0.02 && std::abs(seen.x) < 8 && std::abs(seen.y) < 8) {
                // The floor point exactly on the view ray; the depth only said which surface it is.
                Point nearPoint{}, farPoint{};
                if (!unproject(f, wx, wy, 0, nearPoint) || !unproject(f, wx, wy, 0.5, farPoint)) continue;
                const double t = (-1 - nearPoint.z) / (farPoint.z - nearPoint.z);
                verdict = rays.fromOpenSpace(nearPoint + (farPoint - nearPoint) * t);
                known = true;
            } else {
                for (const Shape& s : rays.getShapes()) {
                    if (std::abs(shapeDistance(s, seen, s.radius)) < 0.02) {
                        verdict = rays.fromSurface(s, seen);
                        known = true;
                        break;
                    }
                }
            }
            if (!known) continue;
            if (verdict == Verdict::unjudged) {
                ++judged.unjudged;
                continue;
            }
            const bool shadowed = verdict == Verdict::shadowed;
            judged.expected[i] = shadowed ? 1 : 0;
            ++(shadowed ? judged.shadowed : judged.lit);
        }
    }
    return judged;
}

// Judged pixels whose stencil count or colour disagrees with the rays.
inline int countWrong(const RenderedFrame& f, const JudgedFrame& judged) {
    int wrong = 0;
    for (int i = 0; i < kSize * kSize; ++i) {
        if (judged.expected[i] < 0) continue;
        const unsigned char* colour = &f.rgba[i * 4];
        if (judged.expected[i] == 1) {
            if (f.stencil[i] == 0 || !isGrey(colour)) ++wrong;
        } else if (f.stencil[i] != 0 || !isWhite(colour)) {
            ++wrong;
        }
    }
    return wrong;
}

} // namespace labtest
