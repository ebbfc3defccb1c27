// The torus's two immediate-mode drawings. Both send the same positions in the same order, so
// a pass drawn with one and a pass drawn with the other produce identical depth values.
#include "mesh/Torus.h"

#include "glext/GlExtensions.h"

namespace {

// Back faces culled, every face's corners in order; sendAttributes gives a corner's attributes
// before its position.
template <typename SendAttributes>
void drawCulledTriangles(const Face* faces, int numFaces, const Vertex* vertices,
                         SendAttributes sendAttributes) {
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glBegin(GL_TRIANGLES);
    for (int f = 0; f < numFaces; ++f) {
        for (int corner = 0; corner < 3; ++corner) {
            const Vertex& v = vertices[faces[f].index[corner]];
            sendAttributes(v);
            glVertex4fv(v.pos);
        }
    }
    glEnd();
}

} // namespace

void Torus::draw() {
    drawCulledTriangles(faces.get(), numFaces, vertices.get(), [](const Vertex& v) {
        glMultiTexCoord2fvARB(GL_TEXTURE0_ARB, v.tex);
        glMultiTexCoord3fvARB(GL_TEXTURE1_ARB, v.t);
        glMultiTexCoord3fvARB(GL_TEXTURE2_ARB, v.b);
        glNormal3fv(v.n);
    });
}

void Torus::drawBasic() {
    drawCulledTriangles(faces.get(), numFaces, vertices.get(), [](const Vertex& v) {
        glMultiTexCoord2fvARB(GL_TEXTURE0_ARB, v.tex);
    });
    glDisable(GL_CULL_FACE);
}
