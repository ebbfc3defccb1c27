#include "shadow/MeshSurface.h"

#include <GL/gl.h>

namespace shadow {

static_assert(sizeof(Triangle) == 3 * sizeof(unsigned), "a Triangle is read as three GL indices");

void drawMeshSurface(const ClosedMesh& mesh) {
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(4, GL_FLOAT, 0, mesh.getPositions());
    // Triangle is three ints in a row, never negative: GL reads them as unsigned indices.
    glDrawElements(GL_TRIANGLES, 3 * mesh.getNumFaces(), GL_UNSIGNED_INT, mesh.getTriangles());
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisable(GL_CULL_FACE);
}

} // namespace shadow
