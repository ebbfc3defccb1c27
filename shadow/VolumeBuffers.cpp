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
    glBufferDataARB(GL_ELEMENT_ARRAY_BUFFER_ARB, bytesOf(capacity, sizeof(unsigned)), nullptr,
                    GL_STREAM_DRAW_ARB);
    glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
    glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
}

VolumeBuffers::~VolumeBuffers() {
    if (vertexBuffer != 0) glDeleteBuffersARB(1, &vertexBuffer);
    if (indexBuffer != 0) glDeleteBuffersARB(1, &indexBuffer);
}

void VolumeBuffers::upload() {
    if (submission != Submission::bufferObjects) return;
    const int half = volume.getNumVertices() / 2;
    glBindBufferARB(GL_ARRAY_BUFFER_ARB, vertexBuffer);
    glBufferSubDataARB(GL_ARRAY_BUFFER_ARB, bytesOf(half, sizeof(Vector4)), bytesOf(half, sizeof(Vector4)),
                       volume.getVertices() + half);
    glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, indexBuffer);
    glBufferSubDataARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0,
                       bytesOf(volume.getNumSideIndices() + volume.getNumCapIndices(), sizeof(unsigned)),
                       volume.getIndices());
    glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
    glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
}

void VolumeBuffers::draw(int first, int count) const {
    if (count <= 0) return;
    const unsigned* indices = volume.getIndices() + first;
    if (submission == Submission::immediate) {
        const Vector4* vertices = volume.getVertices();
        glBegin(GL_TRIANGLES);
        for (int i = 0; i < count; ++i) glVertex4fv(vertices[indices[i]]);
        glEnd();
        return;
    }
    glEnableClientState(GL_VERTEX_ARRAY);
    if (submission == Submission::bufferObjects) {
        glBindBufferARB(GL_ARRAY_BUFFER_ARB, vertexBuffer);
        glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, indexBuffer);
        glVertexPointer(4, GL_FLOAT, 0, nullptr);
        const std::uintptr_t offset = static_cast<std::uintptr_t>(first) * sizeof(unsigned);
        glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, reinterpret_cast<const void*>(offset));
        glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
        glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
    } else {
        glVertexPointer(4, GL_FLOAT, 0, volume.getVertices());
        glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, indices);
    }
    glDisableClientState(GL_VERTEX_ARRAY);
}

} // namespace shadow
