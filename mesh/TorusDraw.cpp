// The torus's two immediate-mode drawings. Both send the same positions in the same order, so
// a pass drawn with one and a pass drawn with the other produce identical depth values.
#include "mesh/Torus.h"

#include "glext/GlExtensions.h"

void Torus::draw() {
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glBegin(GL_TRIANGLES);
    for (int f = 0; f < numFaces; ++f) {
        for (int corner = 0; corner < 3; ++corner) {
            const Vertex& v = vertices[faces[f].index[corner]];
            glMultiTexCoord2fvARB(GL_TEXTURE0_ARB, v.tex);
            glMultiTexCoord3fvARB(GL_TEXTURE1_ARB, v.t);
            glMultiTexCoord3fvARB(GL_TEXTURE2_ARB, v.b);
            glNormal3fv(v.n);
            glVertex4fv(v.pos);
        }
    }
    glEnd();
}

void Torus::drawBasic() {
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glBegin(GL_TRIANGLES);
    for (int f = 0; f < numFaces; ++f) {
        for (int corner = 0; corner < 3; ++corner) {
            const Vertex& v = vertices[faces[f].index[corner]];
            glMultiTexCoord2fvARB(GL_TEXTURE0_ARB, v.tex);
            glVertex4fv(v.pos);
        }
    }
    glEnd();
    glDisable(GL_CULL_FACE);
}
