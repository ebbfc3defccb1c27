/*
 * Hands a volume's arrays to GL by one of three routes: immediate calls, client vertex arrays or
 * buffer objects. With buffer objects, storage is reserved once and upload must run after each
 * build, before draw; the other routes read the volume's arrays directly. All routes draw the same
 * index list, first the side quads, then the cap triangles.
 */
#include "shadow/VolumeBuffers.h"

#include <cstdint>

#include "glext/GlExtensions.h"

namespace shadow {
namespace {

GLsizeiptrARB bytesOf(int count, std::size_t size) { return static_cast<GLsizeiptrARB>(count) * size; }

} // namespace

VolumeBuffers::VolumeBuffers(const ShadowVolume& volume, Submission submission)
    : volume(volume), submission(submission) {
    if (submission != Submission::bufferObjects) return;
    const int capacity = volume.getIndexCapacity();
    glGenBuffersARB(1, &vertexBuffer);
    glGenBuffersARB(1, &indexBuffer);
    glBindBufferARB(GL_ARRAY_BUFFER_ARB, vertexBuffer);
    // The near half never changes: it goes up once, with the storage.
    glBufferDataARB(GL_ARRAY_BUFFER_ARB, bytesOf(volume.getNumVertices(), sizeof(Vector4)),
                    volume.getVertices(), GL_STREAM_DRAW_ARB);
    glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, indexBuffer);
    // Reserves room for the largest index list, without data, so that later uploads fit.
    glBufferDataARB(GL_ELEMENT_ARRAY_BUFFER_ARB, bytesOf(capacity, sizeof(unsigned)), nullptr,
                    GL_STREAM_DRAW_ARB);
    // Unbound again, since a bound buffer would make GL take client pointers as offsets into it.
    glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
    glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
}

// Deleting buffers needs the context they belong to to be current.
VolumeBuffers::~VolumeBuffers() {
    if (vertexBuffer != 0) glDeleteBuffersARB(1, &vertexBuffer);
    if (indexBuffer != 0) glDeleteBuffersARB(1, &indexBuffer);
}

void VolumeBuffers::upload() {
    if (submission != Submission::bufferObjects) return;
    // The far vertices start halfway: with 8 mesh vertices, elements 8 to 15 are replaced and 0 to
    // 7 stay.
    const int half = volume.getNumVertices() / 2;
    glBindBufferARB(GL_ARRAY_BUFFER_ARB, vertexBuffer);
    glBufferSubDataARB(GL_ARRAY_BUFFER_ARB, bytesOf(half, sizeof(Vector4)), bytesOf(half, sizeof(Vector4)),
                       volume.getVertices() + half);
    glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, indexBuffer);
    // Sends only the indices in use; whatever lies behind them is stale and is not drawn.
    glBufferSubDataARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0,
                       bytesOf(volume.getNumSideIndices() + volume.getNumCapIndices(), sizeof(unsigned)),
                       volume.getIndices());
    glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
    glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
}

void VolumeBuffers::draw() const {
    const int sides = volume.getNumSideIndices();
    const int caps = volume.getNumCapIndices();
    if (submission == Submission::immediate) {
        drawRange(GL_QUADS, 0, sides);
        drawRange(GL_TRIANGLES, sides, caps);
        return;
    }
    glEnableClientState(GL_VERTEX_ARRAY);
    if (submission == Submission::bufferObjects) {
        glBindBufferARB(GL_ARRAY_BUFFER_ARB, vertexBuffer);
        glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, indexBuffer);
        // With a buffer bound, the null pointer means offset 0 in it.
        glVertexPointer(4, GL_FLOAT, 0, nullptr);
    } else {
        glVertexPointer(4, GL_FLOAT, 0, volume.getVertices());
    }
    drawRange(GL_QUADS, 0, sides);
    drawRange(GL_TRIANGLES, sides, caps);
    // Both bindings are cleared so that later client-array drawing, such as the mesh surface's,
    // reads its own memory.
    if (submission == Submission::bufferObjects) {
        glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
        glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
    }
    glDisableClientState(GL_VERTEX_ARRAY);
}

void VolumeBuffers::drawRange(GLenum mode, int first, int count) const {
    // Without caps the second range is empty and no GL call is made for it.
    if (count <= 0) return;
    if (submission == Submission::immediate) {
        const Vector4* vertices = volume.getVertices();
        const unsigned* indices = volume.getIndices() + first;
        glBegin(mode);
        for (int i = 0; i < count; ++i) glVertex4fv(vertices[indices[i]]);
        glEnd();
    } else if (submission == Submission::bufferObjects) {
        // Buffer objects take a byte offset: with 4-byte indices, first = 12 becomes 48.
        const std::uintptr_t offset = static_cast<std::uintptr_t>(first) * sizeof(unsigned);
        glDrawElements(mode, count, GL_UNSIGNED_INT, reinterpret_cast<const void*>(offset));
    } else {
        glDrawElements(mode, count, GL_UNSIGNED_INT, volume.getIndices() + first);
    }
}

} // namespace shadow
