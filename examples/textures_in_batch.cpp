// Many textures at once: the files are decoded on worker threads, and each texture is made on
// this thread, whose GL context is current, as soon as its image is there.
#include <cstdio>
#include <string>
#include <vector>

#include <GL/freeglut.h>

#include "texture/TextureBatch.h"

int main(int argc, char** argv) {
    glutInit(&argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: textures_in_batch IMAGE...\n");
        return 2;
    }
    glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE | GLUT_DEPTH);
    glutCreateWindow("textures");

    const std::vector<std::string> paths(argv + 1, argv + argc);
    BatchOptions options;   // workers: as many as the hardware has
    options.maxWaiting = 8; // at most 8 decoded images wait for this thread
    TextureBatch batch(paths, FlatTextureKind::texture2D, true, options);
    BatchTexture made;
    int failures = 0;
    while (batch.next(made)) { // in the order the decodes finish
        if (made.name == 0) {
            ++failures; // with createTexture2D's message on stderr
            continue;
        }
        std::printf("%s: texture %u\n", made.path.c_str(), made.name);
    }
    return failures == 0 ? 0 : 1;
}
