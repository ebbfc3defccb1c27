// A mipmapped GL texture from an image file, in one call, in a GLUT window's context.
#include <cstdio>

#include <GL/freeglut.h>

#include "texture/TextureObjects.h"

int main(int argc, char** argv) {
    glutInit(&argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: texture_from_file IMAGE\n");
        return 2;
    }
    glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE | GLUT_DEPTH);
    glutCreateWindow("texture");

    const unsigned texture = createTexture2D(true, argv[1]); // 0 when the file cannot be had
    if (texture == 0) return 1;
    std::printf("texture %u made from %s\n", texture, argv[1]);
    return 0;
}
