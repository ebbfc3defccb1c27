// The entry-point tables as the extension layer documents them: groups and rows in lookup
// order, each with its entry points in order, and every entry writing its own named pointer.

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "glext/GlExtensions.h"
#include "glext/internal/EntryPointTable.h"

namespace {

// Holds the expected layout of three entry-point tables (GL, WGL and GLX) as plain text and
// compares the real tables with it, then checks the pointer behind each entry. In the layout test,
// expectTable gets a table's groups through groupsOf, flattens each group's entry names with
// namesOf, and compares the result with a Group row at the same index, so a changed order fails as
// surely as a changed name. The pointer test ignores the expected text: it writes marker values
// through the entries into the process-wide pointers, reads them back, and must leave them null.
struct Group {
    const char* name;
    const char* entryPoints; // separated by single spaces
};

// The expected text is split over several adjacent literals, which the compiler joins. A line that
// is not a group's last must therefore end in a space inside its quotes: without it two names fuse
// into one and the comparison in expectTable fails. The rows add up to 234 names, and their order
// is part of what is checked, so a new entry goes at the same position here as in the table.
const Group kGlGroups[] = {
    {"GL_ARB_multitexture",
     "glActiveTextureARB glClientActiveTextureARB glMultiTexCoord1fARB "
     "glMultiTexCoord1fvARB glMultiTexCoord2fARB glMultiTexCoord2fvARB "
     "glMultiTexCoord3fARB glMultiTexCoord3fvARB glMultiTexCoord4fARB "
     "glMultiTexCoord4fvARB"},
    {"GL_EXT_fog_coord",
     "glFogCoordfEXT"},
    {"GL_EXT_secondary_color",
     "glSecondaryColor3fEXT glSecondaryColor3fvEXT glSecondaryColorPointerEXT"},
    {"GL_NV_register_combiners",
     "glCombinerParameterfvNV glCombinerParameterivNV glCombinerParameterfNV "
     "glCombinerParameteriNV glCombinerInputNV glCombinerOutputNV "
     "glFinalCombinerInputNV"},
    {"GL_ARB_vertex_buffer_object",
     "glBindBufferARB glDeleteBuffersARB glGenBuffersARB glIsBufferARB "
     "glBufferDataARB glBufferSubDataARB glGetBufferSubDataARB glMapBufferARB "
     "glUnmapBufferARB glGetBufferParameterivARB glGetBufferPointervARB"},
    {"GL_NV_occlusion_query",
     "glGenOcclusionQueriesNV glBeginOcclusionQueryNV glEndOcclusionQueryNV "
     "glGetOcclusionQueryivNV"},
    {"GL_ARB_vertex_program",
     "glGenProgramsARB glDeleteProgramsARB glBindProgramARB glIsProgramARB "
     "glProgramStringARB glGetProgramivARB glVertexAttrib4fARB glVertexAttrib4fvARB "
     "glVertexAttrib3fARB glVertexAttrib3fvARB glVertexAttribPointerARB "
     "glEnableVertexAttribArrayARB glDisableVertexAttribArrayARB "
     "glProgramLocalParameter4fARB glProgramLocalParameter4fvARB "
     "glGetProgramLocalParameterfvARB glProgramEnvParameter4fARB "
     "glProgramEnvParameter4fvARB glGetProgramEnvParameterfvARB"},
    {"GL_EXT_texture3D",
     "glTexImage3DEXT"},
    {"GL_ARB_texture_compression",
     "glCompressedTexImage3DARB glCompressedTexImage2DARB glCompressedTexImage1DARB "
     "glCompressedTexSubImage3DARB glCompressedTexSubImage2DARB "
     "glCompressedTexSubImage1DARB glGetCompressedTexImageARB"},
    {"GL_ARB_point_parameters",
     "glPointParameterfARB glPointParameterfvARB"},
    {"GL_ARB_occlusion_query",
     "glGenQueriesARB glDeleteQueriesARB glIsQueryARB glBeginQueryARB glEndQueryARB "
     "glGetQueryivARB glGetQueryObjectivARB glGetQueryObjectuivARB"},
    {"GL_ARB_shader_objects",
     "glDeleteObjectARB glGetHandleARB glDetachObjectARB glCreateShaderObjectARB "
     "glShaderSourceARB glCompileShaderARB glCreateProgramObjectARB glAttachObjectARB "
     "glLinkProgramARB glUseProgramObjectARB glValidateProgramARB glUniform1fARB "
     "glUniform2fARB glUniform3fARB glUniform4fARB glUniform1iARB glUniform2iARB "
     "glUniform3iARB glUniform4iARB glUniform1fvARB glUniform2fvARB glUniform3fvARB "
     "glUniform4fvARB glUniform1ivARB glUniform2ivARB glUniform3ivARB glUniform4ivARB "
     "glUniformMatrix2fvARB glUniformMatrix3fvARB glUniformMatrix4fvARB "
     "glGetObjectParameterfvARB glGetObjectParameterivARB glGetInfoLogARB "
     "glGetAttachedObjectsARB glGetUniformLocationARB glGetActiveUniformARB "
     "glGetUniformfvARB glGetUniformivARB glGetShaderSourceARB"},
    {"GL_ARB_vertex_shader",
     "glBindAttribLocationARB glGetActiveAttribARB glGetAttribLocationARB "
     "glGetVertexAttribfvARB"},
    {"GL_EXT_stencil_two_side",
     "glActiveStencilFaceEXT"},
    {"GL_EXT_depth_bounds_test",
     "glDepthBoundsEXT"},
    {"GL_EXT_framebuffer_object",
     "glIsRenderbufferEXT glBindRenderbufferEXT glDeleteRenderbuffersEXT "
     "glGenRenderbuffersEXT glRenderbufferStorageEXT glGetRenderbufferParameterivEXT "
     "glIsFramebufferEXT glBindFramebufferEXT glDeleteFramebuffersEXT "
     "glGenFramebuffersEXT glCheckFramebufferStatusEXT glFramebufferTexture1DEXT "
     "glFramebufferTexture2DEXT glFramebufferTexture3DEXT "
     "glFramebufferRenderbufferEXT glGetFramebufferAttachmentParameterivEXT "
     "glGenerateMipmapEXT"},
    {"GL_ARB_color_buffer_float",
     "glClampColorARB"},
    {"OpenGL 2.0 separate stencil",
     "glStencilFuncSeparate glStencilOpSeparate glStencilMaskSeparate"},
    {"core blending (OpenGL 1.4 and 2.0)",
     "glBlendEquation glBlendEquationSeparate glBlendFuncSeparate glBlendColor"},
    {"multiple draw buffers (OpenGL 2.0, GL_ATI_draw_buffers)",
     "glDrawBuffers glDrawBuffersATI"},
    {"GL_EXT_texture_integer",
     "glTexParameterIivEXT glTexParameterIuivEXT glGetTexParameterIivEXT "
     "glGetTexParameterIuivEXT glClearColorIiEXT glClearColorIuiEXT"},
    {"GL_EXT_draw_instanced",
     "glDrawArraysInstancedEXT glDrawElementsInstancedEXT"},
    {"GL_EXT_texture_buffer_object",
     "glTexBufferEXT"},
    {"GL_EXT_gpu_shader4",
     "glBindFragDataLocationEXT glGetFragDataLocationEXT glUniform1uiEXT "
     "glUniform2uiEXT glUniform3uiEXT glUniform4uiEXT glUniform1uivEXT "
     "glUniform2uivEXT glUniform3uivEXT glUniform4uivEXT glVertexAttribI1iEXT "
     "glVertexAttribI2iEXT glVertexAttribI3iEXT glVertexAttribI4iEXT "
     "glVertexAttribI1uiEXT glVertexAttribI2uiEXT glVertexAttribI3uiEXT "
     "glVertexAttribI4uiEXT glVertexAttribI1ivEXT glVertexAttribI2ivEXT "
     "glVertexAttribI3ivEXT glVertexAttribI4ivEXT glVertexAttribI1uivEXT "
     "glVertexAttribI2uivEXT glVertexAttribI3uivEXT glVertexAttribI4uivEXT "
     "glVertexAttribI4bvEXT glVertexAttribI4svEXT glVertexAttribI4ubvEXT "
     "glVertexAttribI4usvEXT glVertexAttribIPointerEXT glGetVertexAttribIivEXT "
     "glGetVertexAttribIuivEXT"},
    {"GL_EXT_geometry_shader4",
     "glProgramParameteriEXT glFramebufferTextureEXT glFramebufferTextureLayerEXT "
     "glFramebufferTextureFaceEXT"},
    {"GL_EXT_bindable_uniform",
     "glUniformBufferEXT glGetUniformBufferSizeEXT glGetUniformOffsetEXT"},
    {"OpenGL 2.0 shading language",
     "glCompileShader glCreateProgram glCreateShader glDeleteProgram glDeleteShader "
     "glDetachShader glGetProgramInfoLog glGetShaderInfoLog glGetShaderSource "
     "glLinkProgram glShaderSource glUseProgram glValidateProgram glGetProgramiv "
     "glGetShaderiv glAttachShader glGetUniformLocation glGetAttribLocation "
     "glUniform4fv glUniform3fv glUniform2fv glUniform1f glUniform1i glGetUniformfv "
     "glVertexAttrib4fv glGetVertexAttribfv glUniformMatrix2fv glUniformMatrix3fv "
     "glUniformMatrix4fv"},
    {"core texture specification (OpenGL 1.3 and 3.0)",
     "glCompressedTexImage2D glGenerateMipmap"},
    {"core vertex arrays (OpenGL 1.5, 2.0 and 3.0)",
     "glGenBuffers glBindBuffer glBufferData glDeleteBuffers glVertexAttribPointer "
     "glEnableVertexAttribArray glGenVertexArrays glBindVertexArray glDeleteVertexArrays"},
};
// Kept apart from the GL groups because these rows come from a table function of their own,
// wglEntryPointRows. The four rows hold 5 + 1 + 3 + 2 = 11 names.
const Group kWglGroups[] = {
    {"WGL_ARB_pbuffer",
     "wglCreatePbufferARB wglGetPbufferDCARB wglReleasePbufferDCARB "
     "wglDestroyPbufferARB wglQueryPbufferARB"},
    {"WGL_ARB_pixel_format",
     "wglChoosePixelFormatARB"},
    {"WGL_ARB_render_texture",
     "wglBindTexImageARB wglReleaseTexImageARB wglSetPbufferAttribARB"},
    {"WGL_EXT_swap_control",
     "wglSwapIntervalEXT wglGetSwapIntervalEXT"},
};
// Also 11 names, in five rows. The pointer test visits this table last and expects
// glXSwapIntervalSGI to be its final entry, so a row added after this one also changes the name
// checked there.
const Group kGlxGroups[] = {
    {"GLX_SGIX_pbuffer",
     "glXCreateGLXPbufferSGIX glXDestroyGLXPbufferSGIX glXQueryGLXPbufferSGIX "
     "glXSelectEventSGIX glXGetSelectedEventSGIX"},
    {"GLX_SGIX_fbconfig",
     "glXChooseFBConfigSGIX glXGetFBConfigAttribSGIX"},
    {"GLX_EXT_swap_control",
     "glXSwapIntervalEXT"},
    {"GLX_MESA_swap_control",
     "glXSwapIntervalMESA glXGetSwapIntervalMESA"},
    {"GLX_SGI_swap_control",
     "glXSwapIntervalSGI"},
};

using Table = const glext::EntryPointGroup* (*)(std::size_t*);

// The table function returns the address of its first group and writes the number of groups
// through its argument. The groups are copied into a vector so that callers can take the size and
// loop over them. The copy covers the group records only; their entries are still reached through
// the copied member.
std::vector<glext::EntryPointGroup> groupsOf(Table table) {
    std::size_t count = 0;
    const glext::EntryPointGroup* groups = table(&count);
    return std::vector<glext::EntryPointGroup>(groups, groups + count);
}

// Joins the names with one space between neighbours and none at either end, the same form as
// Group::entryPoints. The second GLX row gives "glXChooseFBConfigSGIX glXGetFBConfigAttribSGIX".
// An empty group gives an empty string.
std::string namesOf(const glext::EntryPointGroup& group) {
    std::string names;
    for (std::size_t i = 0; i < group.count; ++i) {
        if (i > 0) names += ' ';
        names += group.entries[i].name;
    }
    return names;
}

// N is deduced from the array that is passed, so the expected number of groups follows the lists
// above without a constant to keep up to date. The function must return void, because the ASSERT
// macro below leaves it with a plain return.
template <std::size_t N>
void expectTable(Table table, const Group (&expected)[N]) {
    const std::vector<glext::EntryPointGroup> groups = groupsOf(table);
    // A difference in size has to stop here, since the loop indexes groups up to N and would read
    // past the end of a shorter table. It ends only this call: the test that called it goes on to
    // its next table.
    ASSERT_EQ(groups.size(), N);
    for (std::size_t i = 0; i < N; ++i) {
        EXPECT_STREQ(groups[i].name, expected[i].name);
        // The whole row is compared as one string, so a missing, extra or swapped entry shows up
        // in the failure output next to the full expected list.
        EXPECT_EQ(namesOf(groups[i]), expected[i].entryPoints) << expected[i].name;
    }
}

// The function chosen on each line must match its expected array: the three share one signature,
// so the compiler would accept a wrong pairing.
TEST(EntryPointTable, GroupsAndEntryPointsInLookupOrder) {
    expectTable(glext::glEntryPointGroups, kGlGroups);
    expectTable(glext::wglEntryPointRows, kWglGroups);
    expectTable(glext::glxEntryPointRows, kGlxGroups);
}

// Each entry stores into a pointer of its own, the one its name calls; all are null again after.
TEST(EntryPointTable, EveryEntryWritesItsOwnPointer) {
    // One flat list over the three tables, so that a pointer shared between two tables is noticed
    // as well as one shared inside a group. With the rows listed above it holds 234 + 11 + 11 =
    // 256 entries.
    std::vector<const glext::EntryPoint*> entries;
    for (Table table : {glext::glEntryPointGroups, glext::wglEntryPointRows, glext::glxEntryPointRows}) {
        for (const glext::EntryPointGroup& group : groupsOf(table)) {
            // The addresses are used after the vector returned by groupsOf is gone. That holds as
            // long as entries refers to the table's own storage and is not an array inside the
            // copied group.
            for (std::size_t i = 0; i < group.count; ++i) entries.push_back(&group.entries[i]);
        }
    }
    // Makes a different non-null value for each index: entry 0 gets 1 and entry 255 gets 256. The
    // added 1 matters, because index 0 would otherwise become a null pointer and look like an
    // entry that was not written. The values are markers and must not be called.
    auto fake = [](std::size_t i) { return reinterpret_cast<glext::GlProc>(std::uintptr_t(i + 1)); };
    // Every store is done before the first read. If entries 3 and 7 wrote to the same pointer, the
    // later store would win and entry 3 would read back 8 where 4 is expected; storing and reading
    // in one loop would not show that.
    for (std::size_t i = 0; i < entries.size(); ++i) entries[i]->store(fake(i));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i]->read(), fake(i)) << entries[i]->name;
    }
    // Reading back through the entries shows that their pointers are distinct, but not which
    // global variable each one is. These two checks tie the first and last entries to the
    // variables of those names, by reading the globals directly.
    EXPECT_EQ(reinterpret_cast<glext::GlProc>(glActiveTextureARB), fake(0));
    EXPECT_EQ(reinterpret_cast<glext::GlProc>(glXSwapIntervalSGI), fake(entries.size() - 1));
    // The pointers are globals of the whole process, so the markers must not outlive the test:
    // code that found one non-null could call address 1.
    for (const glext::EntryPoint* entry : entries) entry->store(nullptr);
    // Reads the global itself once more, to show that storing null through an entry reaches the
    // variable too.
    EXPECT_EQ(glActiveTextureARB, nullptr);
}

} // namespace
