// A texture drawn by a shader in an OpenGL 3.3 core-profile context: the makers work there as
// in the default context, with sized formats and glGenerateMipmap chains.
#include <cstdio>

#include <GL/freeglut.h>

#include "glext/GlExtensions.h"
#include "texture/TextureObjects.h"

namespace {

const char* const kVertexShader = R"(#version 330 core
layout(location = 0) in vec2 corner;
out vec2 uv;
void main() {
    uv = corner * 0.5 + 0.5;
    gl_Position = vec4(corner, 0.0, 1.0);
})";

const char* const kFragmentShader = R"(#version 330 core
in vec2 uv;
uniform sampler2D image;
out vec4 colour;
void main() { colour = texture(image, uv); })";

GLuint compile(GLenum kind, const char* source) {
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
}

} // namespace

int main(int argc, char** argv) {
    glutInit(&argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: core_profile_quad IMAGE\n");
        return 2;
    }
    glutInitContextVersion(3, 3);
    glutInitContextProfile(GLUT_CORE_PROFILE);
    glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE);
    glutInitWindowSize(64, 64);
    glutCreateWindow("core profile");
    loadGlEntryPoints(); // shaders and vertex arrays are entry points of the extension layer

    const GLuint texture = createTexture2D(true, argv[1]); // sized format, generated chain
    if (texture == 0) return 1;

    const GLuint program = glCreateProgram();
    glAttachShader(program, compile(GL_VERTEX_SHADER, kVertexShader));
    glAttachShader(program, compile(GL_FRAGMENT_SHADER, kFragmentShader));
    glLinkProgram(program);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) return 1;

    const GLfloat corners[] = {-1, -1, 1, -1, -1, 1, 1, 1}; // the whole window
    GLuint vertexArray = 0, buffer = 0;
    glGenVertexArrays(1, &vertexArray);
    glBindVertexArray(vertexArray);
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glEnableVertexAttribArray(0);

    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glUseProgram(program);
    glUniform1i(glGetUniformLocation(program, "image"), 0); // texture unit 0, where it is bound
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);

    unsigned char centre[4] = {};
    glReadPixels(32, 32, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, centre);
    if (glGetError() != GL_NO_ERROR || centre[0] + centre[1] + centre[2] == 0) return 1;
    std::printf("texture %u drawn in a core profile, centre pixel %d %d %d\n", texture, centre[0],
                centre[1], centre[2]);
    return 0;
}
