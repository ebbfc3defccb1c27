#include "lab/internal/PolygonSplit.h"

#include <algorithm>
#include <cmath>

namespace lab {
namespace {

struct Point {
    double x, y, z;
};

Point at(const std::vector<Vector3>& positions, int index) {
    const Vector3& p = positions[static_cast<std::size_t>(index)];
    return Point{p.x, p.y, p.z};
}

Point minus(const Point& a, const Point& b) { return Point{a.x - b.x, a.y - b.y, a.z - b.z}; }
Point cross(const Point& a, const Point& b) {
    return Point{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double dot(const Point& a, const Point& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
double length(const Point& a) { return std::sqrt(dot(a, a)); }
double largestMagnitude(const Point& a) { return std::max(std::abs(a.x), std::max(std::abs(a.y), std::abs(a.z))); }

void add(std::vector<shadow::Triangle>& out, int a, int b, int c) { out.push_back(shadow::Triangle{{a, b, c}}); }

// tinyobjloader's choice, in float as it makes it.
void splitQuad(const std::vector<Vector3>& positions, const int* c, std::vector<shadow::Triangle>& out) {
    const Vector3& p0 = positions[c[0]];
    const Vector3& p1 = positions[c[1]];
    const Vector3& p2 = positions[c[2]];
    const Vector3& p3 = positions[c[3]];
    const float e02x = p2.x - p0.x, e02y = p2.y - p0.y, e02z = p2.z - p0.z;
    const float e13x = p3.x - p1.x, e13y = p3.y - p1.y, e13z = p3.z - p1.z;
    if (e02x * e02x + e02y * e02y + e02z * e02z < e13x * e13x + e13y * e13y + e13z * e13z) {
        add(out, c[0], c[1], c[2]);
        add(out, c[0], c[2], c[3]);
    } else {
        add(out, c[0], c[1], c[3]);
        add(out, c[1], c[2], c[3]);
    }
}

// The unit normal of the polygon's best plane (Newell's method), zero when it has no area.
Point polygonNormal(const std::vector<Vector3>& positions, const int* corners, int count) {
    const Point origin = at(positions, corners[0]);
    Point n{0, 0, 0};
    for (int i = 1; i + 1 < count; ++i) {
        const Point c = cross(minus(at(positions, corners[i]), origin), minus(at(positions, corners[i + 1]), origin));
        n = Point{n.x + c.x, n.y + c.y, n.z + c.z};
    }
    const double size = length(n);
    return size > 0 ? Point{n.x / size, n.y / size, n.z / size} : Point{0, 0, 0};
}

// Convex, up to the rounding of the file's coordinates to float: no corner lies on the inner
// side of the line through its neighbours by more than a few units in the last place (a
// circle of 100,000 corners written as floats has such dents), and the corners turn once round.
bool isConvex(const std::vector<Vector3>& positions, const int* corners, int count, const Point& normal) {
    const double pi = 3.14159265358979323846;
    double turning = 0;
    for (int i = 0; i < count; ++i) {
        const Point prev = at(positions, corners[(i + count - 1) % count]);
        const Point here = at(positions, corners[i]);
        const Point next = at(positions, corners[(i + 1) % count]);
        const Point in = minus(here, prev), out = minus(next, here);
        const double turn = dot(cross(in, out), normal);
        const double chord = length(minus(next, prev));
        const double ulp = std::ldexp(std::max(largestMagnitude(prev), std::max(largestMagnitude(here),
                                                                                 largestMagnitude(next))), -23);
        if (chord > 0 && turn / chord < -4 * ulp) return false;
        turning += std::atan2(turn, dot(in, out));
    }
    return std::abs(turning - 2 * pi) < pi;
}

// Whether the fan from corner apex has every triangle turned as the polygon, with area: the
// float corners of a fine circle are not quite convex, and next to its apex a fan then holds
// triangles so thin that they turn over, which casts stray slivers of shadow. The triangles
// next to the apex, where they turn over, are tried first; budget counts the triangles tried.
bool isSoundFan(const std::vector<Vector3>& positions, const int* corners, int count, int apex, const Point& normal,
                long long& budget) {
    const Point origin = at(positions, corners[apex]);
    for (int tried = 0; tried < count - 2; ++tried) {
        if (--budget < 0) return false;
        const int k = tried % 2 == 0 ? 1 + tried / 2 : count - 2 - tried / 2;
        const Point a = minus(at(positions, corners[(apex + k) % count]), origin);
        const Point b = minus(at(positions, corners[(apex + k + 1) % count]), origin);
        if (!(dot(cross(a, b), normal) > 0)) return false;
    }
    return true;
}

// A corner whose fan is sound, tried round the polygon within a budget of a few times its
// corners; -1 when none is.
int soundApex(const std::vector<Vector3>& positions, const int* corners, int count, const Point& normal) {
    long long budget = 4LL * count + 4096;
    const int step = std::max(1, count / 4096);
    for (int apex = 0; apex < count && budget > 0; apex += step) {
        if (isSoundFan(positions, corners, count, apex, normal, budget)) return apex;
    }
    return -1;
}

// Ear clipping over a ring of at most kMaxNonConvexCorners corners, each ear found again only
// for the two neighbours of the one cut off.
class EarClipper {
public:
    EarClipper(const std::vector<Vector3>& positions, const int* corners, int count, const Point& normal)
        : positions(positions), corners(corners), count(count), normal(normal) {
        for (int i = 0; i < count; ++i) {
            prev[i] = (i + count - 1) % count;
            next[i] = (i + 1) % count;
        }
        for (int i = 0; i < count; ++i) ear[i] = isEar(i);
    }

    bool clip(std::vector<shadow::Triangle>& out) {
        int remaining = count, cursor = 0;
        while (remaining > 3) {
            if (!findEar(cursor, remaining)) {
                // A corner that turned convex may have stopped blocking an ear elsewhere.
                for (int i = cursor, k = 0; k < remaining; ++k, i = next[i]) ear[i] = isEar(i);
                if (!findEar(cursor, remaining)) return false;
            }
            const int a = prev[cursor], c = next[cursor];
            add(out, corners[a], corners[cursor], corners[c]);
            next[a] = c, prev[c] = a;
            --remaining;
            ear[a] = isEar(a);
            ear[c] = isEar(c);
            cursor = c;
        }
        add(out, corners[prev[cursor]], corners[cursor], corners[next[cursor]]);
        return true;
    }

private:
    bool findEar(int& cursor, int remaining) const {
        for (int steps = 0; steps < remaining; ++steps, cursor = next[cursor]) {
            if (ear[cursor]) return true;
        }
        return false;
    }

    Point point(int i) const { return at(positions, corners[i]); }

    bool strictlyConvex(int a, int b, int c) const {
        return dot(cross(minus(point(b), point(a)), minus(point(c), point(b))), normal) > 0;
    }

    // On the triangle or inside it, seen along the normal.
    bool within(const Point& q, int a, int b, int c) const {
        const Point pa = point(a), pb = point(b), pc = point(c);
        return dot(cross(minus(pb, pa), minus(q, pa)), normal) >= 0 && dot(cross(minus(pc, pb), minus(q, pb)), normal) >= 0 &&
               dot(cross(minus(pa, pc), minus(q, pc)), normal) >= 0;
    }

    // Only a reflex corner can lie in a convex corner's triangle.
    bool isEar(int i) const {
        const int a = prev[i], c = next[i];
        if (!strictlyConvex(a, i, c)) return false;
        for (int j = next[c]; j != a; j = next[j]) {
            if (strictlyConvex(prev[j], j, next[j])) continue;
            if (within(point(j), a, i, c)) return false;
        }
        return true;
    }

    const std::vector<Vector3>& positions;
    const int* corners;
    int count;
    Point normal;
    int prev[kMaxNonConvexCorners], next[kMaxNonConvexCorners];
    bool ear[kMaxNonConvexCorners];
};

} // namespace

PolygonSplit splitPolygon(const std::vector<Vector3>& positions, const int* corners, int count,
                          std::vector<shadow::Triangle>& out) {
    if (count == 3) {
        add(out, corners[0], corners[1], corners[2]);
        return PolygonSplit::done;
    }
    if (count == 4) {
        splitQuad(positions, corners, out);
        return PolygonSplit::done;
    }
    const Point normal = polygonNormal(positions, corners, count);
    // Without area every split is as flat as the polygon: the fan is as good as any.
    if (normal.x == 0 && normal.y == 0 && normal.z == 0) {
        for (int i = 1; i + 1 < count; ++i) add(out, corners[0], corners[i], corners[i + 1]);
        return PolygonSplit::done;
    }
    if (isConvex(positions, corners, count, normal)) {
        const int apex = soundApex(positions, corners, count, normal);
        if (apex >= 0) {
            for (int k = 1; k + 1 < count; ++k)
                add(out, corners[apex], corners[(apex + k) % count], corners[(apex + k + 1) % count]);
            return PolygonSplit::done;
        }
    }
    if (count > kMaxNonConvexCorners) return PolygonSplit::nonConvexTooLarge;
    const std::size_t before = out.size();
    if (EarClipper(positions, corners, count, normal).clip(out)) return PolygonSplit::done;
    out.resize(before);
    return PolygonSplit::noEar;
}

} // namespace lab
