/*
 * Makes the sides of a shadow volume in three steps that share the vertex and face arrays.
 * Extrusion and face marking can run in either order, but both come before drawing, which reads
 * ext and lit.
 */
#include "demo/ShadowVolume.h"

#include <GL/gl.h>

#include "demo/internal/SilhouetteEdges.h"

void extrudeVertices(Vertex* vertices, int count, const Vector4& light) {
    for (int i = 0; i < count; ++i) {
        const Vector4& p = vertices[i].pos;
        // Light (5, 0, 4, 1) and vertex (1, 0, 0, 1) give (-4, 0, -4, 0).
        vertices[i].ext = Vector4(p.x * light.w - p.w * light.x, p.y * light.w - p.w * light.y,
                                  p.z * light.w - p.w * light.z, 0);
    }
}

void markLitFaces(const Vertex* vertices, Face* faces, int count, const Vector4& light) {
    const Vector4 l = light / light.w;
    for (int i = 0; i < count; ++i) {
        // One corner is enough: the sign is the same from every point of the plane.
        const Vector4& corner = vertices[faces[i].index[0]].pos;
        const Vector4 d = l - corner / corner.w;
        // NaN compares false, so an undefined direction leaves the face unlit.
        faces[i].lit = (Vector3(d.x, d.y, d.z) & faces[i].n) > 0;
    }
}

void drawSilhouetteQuads(const Face* faces, const Edge* edges, int numEdges, const Vertex* vertices) {
    glBegin(GL_QUADS);
    forEachSilhouetteQuad(faces, edges, numEdges, [vertices](const SilhouetteQuad& quad) {
        glVertex4fv(vertices[quad.b].pos);
        glVertex4fv(vertices[quad.a].pos);
        glVertex4fv(vertices[quad.a].ext);
        glVertex4fv(vertices[quad.b].ext);
    });
    glEnd();
}
