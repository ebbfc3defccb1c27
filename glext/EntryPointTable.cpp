// The lookup tables: every entry point with the extension or version that offers it.

#include "glext/EntryPointTable.h"

namespace glext {

// Pointer definitions; all start null and are written at most once.
PFNGLACTIVETEXTUREARBPROC glActiveTextureARB = nullptr;
PFNGLCLIENTACTIVETEXTUREARBPROC glClientActiveTextureARB = nullptr;
PFNGLMULTITEXCOORD1FARBPROC glMultiTexCoord1fARB = nullptr;
PFNGLMULTITEXCOORD1FVARBPROC glMultiTexCoord1fvARB = nullptr;
PFNGLMULTITEXCOORD2FARBPROC glMultiTexCoord2fARB = nullptr;
PFNGLMULTITEXCOORD2FVARBPROC glMultiTexCoord2fvARB = nullptr;
PFNGLMULTITEXCOORD3FARBPROC glMultiTexCoord3fARB = nullptr;
PFNGLMULTITEXCOORD3FVARBPROC glMultiTexCoord3fvARB = nullptr;
PFNGLMULTITEXCOORD4FARBPROC glMultiTexCoord4fARB = nullptr;
PFNGLMULTITEXCOORD4FVARBPROC glMultiTexCoord4fvARB = nullptr;
PFNGLFOGCOORDFEXTPROC glFogCoordfEXT = nullptr;
PFNGLSECONDARYCOLOR3FEXTPROC glSecondaryColor3fEXT = nullptr;
PFNGLSECONDARYCOLOR3FVEXTPROC glSecondaryColor3fvEXT = nullptr;
PFNGLSECONDARYCOLORPOINTEREXTPROC glSecondaryColorPointerEXT = nullptr;
PFNGLCOMBINERPARAMETERFVNVPROC glCombinerParameterfvNV = nullptr;
PFNGLCOMBINERPARAMETERIVNVPROC glCombinerParameterivNV = nullptr;
PFNGLCOMBINERPARAMETERFNVPROC glCombinerParameterfNV = nullptr;
PFNGLCOMBINERPARAMETERINVPROC glCombinerParameteriNV = nullptr;
PFNGLCOMBINERINPUTNVPROC glCombinerInputNV = nullptr;
PFNGLCOMBINEROUTPUTNVPROC glCombinerOutputNV = nullptr;
PFNGLFINALCOMBINERINPUTNVPROC glFinalCombinerInputNV = nullptr;
PFNGLBINDBUFFERARBPROC glBindBufferARB = nullptr;
PFNGLDELETEBUFFERSARBPROC glDeleteBuffersARB = nullptr;
PFNGLGENBUFFERSARBPROC glGenBuffersARB = nullptr;
PFNGLISBUFFERARBPROC glIsBufferARB = nullptr;
PFNGLBUFFERDATAARBPROC glBufferDataARB = nullptr;
PFNGLBUFFERSUBDATAARBPROC glBufferSubDataARB = nullptr;
PFNGLGETBUFFERSUBDATAARBPROC glGetBufferSubDataARB = nullptr;
PFNGLMAPBUFFERARBPROC glMapBufferARB = nullptr;
PFNGLUNMAPBUFFERARBPROC glUnmapBufferARB = nullptr;
PFNGLGETBUFFERPARAMETERIVARBPROC glGetBufferParameterivARB = nullptr;
PFNGLGETBUFFERPOINTERVARBPROC glGetBufferPointervARB = nullptr;
PFNGLGENOCCLUSIONQUERIESNVPROC glGenOcclusionQueriesNV = nullptr;
PFNGLBEGINOCCLUSIONQUERYNVPROC glBeginOcclusionQueryNV = nullptr;
PFNGLENDOCCLUSIONQUERYNVPROC glEndOcclusionQueryNV = nullptr;
PFNGLGETOCCLUSIONQUERYIVNVPROC glGetOcclusionQueryivNV = nullptr;
PFNGLGENPROGRAMSARBPROC glGenProgramsARB = nullptr;
PFNGLDELETEPROGRAMSARBPROC glDeleteProgramsARB = nullptr;
PFNGLBINDPROGRAMARBPROC glBindProgramARB = nullptr;
PFNGLISPROGRAMARBPROC glIsProgramARB = nullptr;
PFNGLPROGRAMSTRINGARBPROC glProgramStringARB = nullptr;
PFNGLGETPROGRAMIVARBPROC glGetProgramivARB = nullptr;
PFNGLVERTEXATTRIB4FARBPROC glVertexAttrib4fARB = nullptr;
PFNGLVERTEXATTRIB4FVARBPROC glVertexAttrib4fvARB = nullptr;
PFNGLVERTEXATTRIB3FARBPROC glVertexAttrib3fARB = nullptr;
PFNGLVERTEXATTRIB3FVARBPROC glVertexAttrib3fvARB = nullptr;
PFNGLVERTEXATTRIBPOINTERARBPROC glVertexAttribPointerARB = nullptr;
PFNGLENABLEVERTEXATTRIBARRAYARBPROC glEnableVertexAttribArrayARB = nullptr;
PFNGLDISABLEVERTEXATTRIBARRAYARBPROC glDisableVertexAttribArrayARB = nullptr;
PFNGLPROGRAMLOCALPARAMETER4FARBPROC glProgramLocalParameter4fARB = nullptr;
PFNGLPROGRAMLOCALPARAMETER4FVARBPROC glProgramLocalParameter4fvARB = nullptr;
PFNGLGETPROGRAMLOCALPARAMETERFVARBPROC glGetProgramLocalParameterfvARB = nullptr;
PFNGLPROGRAMENVPARAMETER4FARBPROC glProgramEnvParameter4fARB = nullptr;
PFNGLPROGRAMENVPARAMETER4FVARBPROC glProgramEnvParameter4fvARB = nullptr;
PFNGLGETPROGRAMENVPARAMETERFVARBPROC glGetProgramEnvParameterfvARB = nullptr;
PFNGLTEXIMAGE3DEXTPROC glTexImage3DEXT = nullptr;
PFNGLCOMPRESSEDTEXIMAGE3DARBPROC glCompressedTexImage3DARB = nullptr;
PFNGLCOMPRESSEDTEXIMAGE2DARBPROC glCompressedTexImage2DARB = nullptr;
PFNGLCOMPRESSEDTEXIMAGE1DARBPROC glCompressedTexImage1DARB = nullptr;
PFNGLCOMPRESSEDTEXSUBIMAGE3DARBPROC glCompressedTexSubImage3DARB = nullptr;
PFNGLCOMPRESSEDTEXSUBIMAGE2DARBPROC glCompressedTexSubImage2DARB = nullptr;
PFNGLCOMPRESSEDTEXSUBIMAGE1DARBPROC glCompressedTexSubImage1DARB = nullptr;
PFNGLGETCOMPRESSEDTEXIMAGEARBPROC glGetCompressedTexImageARB = nullptr;
PFNGLPOINTPARAMETERFARBPROC glPointParameterfARB = nullptr;
PFNGLPOINTPARAMETERFVARBPROC glPointParameterfvARB = nullptr;
PFNGLGENQUERIESARBPROC glGenQueriesARB = nullptr;
PFNGLDELETEQUERIESARBPROC glDeleteQueriesARB = nullptr;
PFNGLISQUERYARBPROC glIsQueryARB = nullptr;
PFNGLBEGINQUERYARBPROC glBeginQueryARB = nullptr;
PFNGLENDQUERYARBPROC glEndQueryARB = nullptr;
PFNGLGETQUERYIVARBPROC glGetQueryivARB = nullptr;
PFNGLGETQUERYOBJECTIVARBPROC glGetQueryObjectivARB = nullptr;
PFNGLGETQUERYOBJECTUIVARBPROC glGetQueryObjectuivARB = nullptr;
PFNGLDELETEOBJECTARBPROC glDeleteObjectARB = nullptr;
PFNGLGETHANDLEARBPROC glGetHandleARB = nullptr;
PFNGLDETACHOBJECTARBPROC glDetachObjectARB = nullptr;
PFNGLCREATESHADEROBJECTARBPROC glCreateShaderObjectARB = nullptr;
PFNGLSHADERSOURCEARBPROC glShaderSourceARB = nullptr;
PFNGLCOMPILESHADERARBPROC glCompileShaderARB = nullptr;
PFNGLCREATEPROGRAMOBJECTARBPROC glCreateProgramObjectARB = nullptr;
PFNGLATTACHOBJECTARBPROC glAttachObjectARB = nullptr;
PFNGLLINKPROGRAMARBPROC glLinkProgramARB = nullptr;
PFNGLUSEPROGRAMOBJECTARBPROC glUseProgramObjectARB = nullptr;
PFNGLVALIDATEPROGRAMARBPROC glValidateProgramARB = nullptr;
PFNGLUNIFORM1FARBPROC glUniform1fARB = nullptr;
PFNGLUNIFORM2FARBPROC glUniform2fARB = nullptr;
PFNGLUNIFORM3FARBPROC glUniform3fARB = nullptr;
PFNGLUNIFORM4FARBPROC glUniform4fARB = nullptr;
PFNGLUNIFORM1IARBPROC glUniform1iARB = nullptr;
PFNGLUNIFORM2IARBPROC glUniform2iARB = nullptr;
PFNGLUNIFORM3IARBPROC glUniform3iARB = nullptr;
PFNGLUNIFORM4IARBPROC glUniform4iARB = nullptr;
PFNGLUNIFORM1FVARBPROC glUniform1fvARB = nullptr;
PFNGLUNIFORM2FVARBPROC glUniform2fvARB = nullptr;
PFNGLUNIFORM3FVARBPROC glUniform3fvARB = nullptr;
PFNGLUNIFORM4FVARBPROC glUniform4fvARB = nullptr;
PFNGLUNIFORM1IVARBPROC glUniform1ivARB = nullptr;
PFNGLUNIFORM2IVARBPROC glUniform2ivARB = nullptr;
PFNGLUNIFORM3IVARBPROC glUniform3ivARB = nullptr;
PFNGLUNIFORM4IVARBPROC glUniform4ivARB = nullptr;
PFNGLUNIFORMMATRIX2FVARBPROC glUniformMatrix2fvARB = nullptr;
PFNGLUNIFORMMATRIX3FVARBPROC glUniformMatrix3fvARB = nullptr;
PFNGLUNIFORMMATRIX4FVARBPROC glUniformMatrix4fvARB = nullptr;
PFNGLGETOBJECTPARAMETERFVARBPROC glGetObjectParameterfvARB = nullptr;
PFNGLGETOBJECTPARAMETERIVARBPROC glGetObjectParameterivARB = nullptr;
PFNGLGETINFOLOGARBPROC glGetInfoLogARB = nullptr;
PFNGLGETATTACHEDOBJECTSARBPROC glGetAttachedObjectsARB = nullptr;
PFNGLGETUNIFORMLOCATIONARBPROC glGetUniformLocationARB = nullptr;
PFNGLGETACTIVEUNIFORMARBPROC glGetActiveUniformARB = nullptr;
PFNGLGETUNIFORMFVARBPROC glGetUniformfvARB = nullptr;
PFNGLGETUNIFORMIVARBPROC glGetUniformivARB = nullptr;
PFNGLGETSHADERSOURCEARBPROC glGetShaderSourceARB = nullptr;
PFNGLBINDATTRIBLOCATIONARBPROC glBindAttribLocationARB = nullptr;
PFNGLGETACTIVEATTRIBARBPROC glGetActiveAttribARB = nullptr;
PFNGLGETATTRIBLOCATIONARBPROC glGetAttribLocationARB = nullptr;
PFNGLGETVERTEXATTRIBFVARBPROC glGetVertexAttribfvARB = nullptr;
PFNGLACTIVESTENCILFACEEXTPROC glActiveStencilFaceEXT = nullptr;
PFNGLDEPTHBOUNDSEXTPROC glDepthBoundsEXT = nullptr;
PFNGLISRENDERBUFFEREXTPROC glIsRenderbufferEXT = nullptr;
PFNGLBINDRENDERBUFFEREXTPROC glBindRenderbufferEXT = nullptr;
PFNGLDELETERENDERBUFFERSEXTPROC glDeleteRenderbuffersEXT = nullptr;
PFNGLGENRENDERBUFFERSEXTPROC glGenRenderbuffersEXT = nullptr;
PFNGLRENDERBUFFERSTORAGEEXTPROC glRenderbufferStorageEXT = nullptr;
PFNGLGETRENDERBUFFERPARAMETERIVEXTPROC glGetRenderbufferParameterivEXT = nullptr;
PFNGLISFRAMEBUFFEREXTPROC glIsFramebufferEXT = nullptr;
PFNGLBINDFRAMEBUFFEREXTPROC glBindFramebufferEXT = nullptr;
PFNGLDELETEFRAMEBUFFERSEXTPROC glDeleteFramebuffersEXT = nullptr;
PFNGLGENFRAMEBUFFERSEXTPROC glGenFramebuffersEXT = nullptr;
PFNGLCHECKFRAMEBUFFERSTATUSEXTPROC glCheckFramebufferStatusEXT = nullptr;
PFNGLFRAMEBUFFERTEXTURE1DEXTPROC glFramebufferTexture1DEXT = nullptr;
PFNGLFRAMEBUFFERTEXTURE2DEXTPROC glFramebufferTexture2DEXT = nullptr;
PFNGLFRAMEBUFFERTEXTURE3DEXTPROC glFramebufferTexture3DEXT = nullptr;
PFNGLFRAMEBUFFERRENDERBUFFEREXTPROC glFramebufferRenderbufferEXT = nullptr;
PFNGLGETFRAMEBUFFERATTACHMENTPARAMETERIVEXTPROC glGetFramebufferAttachmentParameterivEXT = nullptr;
PFNGLGENERATEMIPMAPEXTPROC glGenerateMipmapEXT = nullptr;
PFNGLCLAMPCOLORARBPROC glClampColorARB = nullptr;
PFNGLSTENCILFUNCSEPARATEPROC glStencilFuncSeparate = nullptr;
PFNGLSTENCILOPSEPARATEPROC glStencilOpSeparate = nullptr;
PFNGLSTENCILMASKSEPARATEPROC glStencilMaskSeparate = nullptr;
PFNGLBLENDEQUATIONPROC glBlendEquation = nullptr;
PFNGLBLENDEQUATIONSEPARATEPROC glBlendEquationSeparate = nullptr;
PFNGLBLENDFUNCSEPARATEPROC glBlendFuncSeparate = nullptr;
PFNGLBLENDCOLORPROC glBlendColor = nullptr;
PFNGLDRAWBUFFERSPROC glDrawBuffers = nullptr;
PFNGLDRAWBUFFERSATIPROC glDrawBuffersATI = nullptr;
PFNGLTEXPARAMETERIIVEXTPROC glTexParameterIivEXT = nullptr;
PFNGLTEXPARAMETERIUIVEXTPROC glTexParameterIuivEXT = nullptr;
PFNGLGETTEXPARAMETERIIVEXTPROC glGetTexParameterIivEXT = nullptr;
PFNGLGETTEXPARAMETERIUIVEXTPROC glGetTexParameterIuivEXT = nullptr;
PFNGLCLEARCOLORIIEXTPROC glClearColorIiEXT = nullptr;
PFNGLCLEARCOLORIUIEXTPROC glClearColorIuiEXT = nullptr;
PFNGLDRAWARRAYSINSTANCEDEXTPROC glDrawArraysInstancedEXT = nullptr;
PFNGLDRAWELEMENTSINSTANCEDEXTPROC glDrawElementsInstancedEXT = nullptr;
PFNGLTEXBUFFEREXTPROC glTexBufferEXT = nullptr;
PFNGLBINDFRAGDATALOCATIONEXTPROC glBindFragDataLocationEXT = nullptr;
PFNGLGETFRAGDATALOCATIONEXTPROC glGetFragDataLocationEXT = nullptr;
PFNGLUNIFORM1UIEXTPROC glUniform1uiEXT = nullptr;
PFNGLUNIFORM2UIEXTPROC glUniform2uiEXT = nullptr;
PFNGLUNIFORM3UIEXTPROC glUniform3uiEXT = nullptr;
PFNGLUNIFORM4UIEXTPROC glUniform4uiEXT = nullptr;
PFNGLUNIFORM1UIVEXTPROC glUniform1uivEXT = nullptr;
PFNGLUNIFORM2UIVEXTPROC glUniform2uivEXT = nullptr;
PFNGLUNIFORM3UIVEXTPROC glUniform3uivEXT = nullptr;
PFNGLUNIFORM4UIVEXTPROC glUniform4uivEXT = nullptr;
PFNGLVERTEXATTRIBI1IEXTPROC glVertexAttribI1iEXT = nullptr;
PFNGLVERTEXATTRIBI2IEXTPROC glVertexAttribI2iEXT = nullptr;
PFNGLVERTEXATTRIBI3IEXTPROC glVertexAttribI3iEXT = nullptr;
PFNGLVERTEXATTRIBI4IEXTPROC glVertexAttribI4iEXT = nullptr;
PFNGLVERTEXATTRIBI1UIEXTPROC glVertexAttribI1uiEXT = nullptr;
PFNGLVERTEXATTRIBI2UIEXTPROC glVertexAttribI2uiEXT = nullptr;
PFNGLVERTEXATTRIBI3UIEXTPROC glVertexAttribI3uiEXT = nullptr;
PFNGLVERTEXATTRIBI4UIEXTPROC glVertexAttribI4uiEXT = nullptr;
PFNGLVERTEXATTRIBI1IVEXTPROC glVertexAttribI1ivEXT = nullptr;
PFNGLVERTEXATTRIBI2IVEXTPROC glVertexAttribI2ivEXT = nullptr;
PFNGLVERTEXATTRIBI3IVEXTPROC glVertexAttribI3ivEXT = nullptr;
PFNGLVERTEXATTRIBI4IVEXTPROC glVertexAttribI4ivEXT = nullptr;
PFNGLVERTEXATTRIBI1UIVEXTPROC glVertexAttribI1uivEXT = nullptr;
PFNGLVERTEXATTRIBI2UIVEXTPROC glVertexAttribI2uivEXT = nullptr;
PFNGLVERTEXATTRIBI3UIVEXTPROC glVertexAttribI3uivEXT = nullptr;
PFNGLVERTEXATTRIBI4UIVEXTPROC glVertexAttribI4uivEXT = nullptr;
PFNGLVERTEXATTRIBI4BVEXTPROC glVertexAttribI4bvEXT = nullptr;
PFNGLVERTEXATTRIBI4SVEXTPROC glVertexAttribI4svEXT = nullptr;
PFNGLVERTEXATTRIBI4UBVEXTPROC glVertexAttribI4ubvEXT = nullptr;
PFNGLVERTEXATTRIBI4USVEXTPROC glVertexAttribI4usvEXT = nullptr;
PFNGLVERTEXATTRIBIPOINTEREXTPROC glVertexAttribIPointerEXT = nullptr;
PFNGLGETVERTEXATTRIBIIVEXTPROC glGetVertexAttribIivEXT = nullptr;
PFNGLGETVERTEXATTRIBIUIVEXTPROC glGetVertexAttribIuivEXT = nullptr;
PFNGLPROGRAMPARAMETERIEXTPROC glProgramParameteriEXT = nullptr;
PFNGLFRAMEBUFFERTEXTUREEXTPROC glFramebufferTextureEXT = nullptr;
PFNGLFRAMEBUFFERTEXTURELAYEREXTPROC glFramebufferTextureLayerEXT = nullptr;
PFNGLFRAMEBUFFERTEXTUREFACEEXTPROC glFramebufferTextureFaceEXT = nullptr;
PFNGLUNIFORMBUFFEREXTPROC glUniformBufferEXT = nullptr;
PFNGLGETUNIFORMBUFFERSIZEEXTPROC glGetUniformBufferSizeEXT = nullptr;
PFNGLGETUNIFORMOFFSETEXTPROC glGetUniformOffsetEXT = nullptr;
PFNGLCOMPILESHADERPROC glCompileShader = nullptr;
PFNGLCREATEPROGRAMPROC glCreateProgram = nullptr;
PFNGLCREATESHADERPROC glCreateShader = nullptr;
PFNGLDELETEPROGRAMPROC glDeleteProgram = nullptr;
PFNGLDELETESHADERPROC glDeleteShader = nullptr;
PFNGLDETACHSHADERPROC glDetachShader = nullptr;
PFNGLGETPROGRAMINFOLOGPROC glGetProgramInfoLog = nullptr;
PFNGLGETSHADERINFOLOGPROC glGetShaderInfoLog = nullptr;
PFNGLGETSHADERSOURCEPROC glGetShaderSource = nullptr;
PFNGLLINKPROGRAMPROC glLinkProgram = nullptr;
PFNGLSHADERSOURCEPROC glShaderSource = nullptr;
PFNGLUSEPROGRAMPROC glUseProgram = nullptr;
PFNGLVALIDATEPROGRAMPROC glValidateProgram = nullptr;
PFNGLGETPROGRAMIVPROC glGetProgramiv = nullptr;
PFNGLGETSHADERIVPROC glGetShaderiv = nullptr;
PFNGLATTACHSHADERPROC glAttachShader = nullptr;
PFNGLGETUNIFORMLOCATIONPROC glGetUniformLocation = nullptr;
PFNGLGETATTRIBLOCATIONPROC glGetAttribLocation = nullptr;
PFNGLUNIFORM4FVPROC glUniform4fv = nullptr;
PFNGLUNIFORM3FVPROC glUniform3fv = nullptr;
PFNGLUNIFORM2FVPROC glUniform2fv = nullptr;
PFNGLUNIFORM1FPROC glUniform1f = nullptr;
PFNGLUNIFORM1IPROC glUniform1i = nullptr;
PFNGLGETUNIFORMFVPROC glGetUniformfv = nullptr;
PFNGLVERTEXATTRIB4FVPROC glVertexAttrib4fv = nullptr;
PFNGLGETVERTEXATTRIBFVPROC glGetVertexAttribfv = nullptr;
PFNGLUNIFORMMATRIX2FVPROC glUniformMatrix2fv = nullptr;
PFNGLUNIFORMMATRIX3FVPROC glUniformMatrix3fv = nullptr;
PFNGLUNIFORMMATRIX4FVPROC glUniformMatrix4fv = nullptr;
PFNWGLGETEXTENSIONSSTRINGARBPROC wglGetExtensionsStringARB = nullptr;
PFNWGLCREATEPBUFFERARBPROC wglCreatePbufferARB = nullptr;
PFNWGLGETPBUFFERDCARBPROC wglGetPbufferDCARB = nullptr;
PFNWGLRELEASEPBUFFERDCARBPROC wglReleasePbufferDCARB = nullptr;
PFNWGLDESTROYPBUFFERARBPROC wglDestroyPbufferARB = nullptr;
PFNWGLQUERYPBUFFERARBPROC wglQueryPbufferARB = nullptr;
PFNWGLCHOOSEPIXELFORMATARBPROC wglChoosePixelFormatARB = nullptr;
PFNWGLBINDTEXIMAGEARBPROC wglBindTexImageARB = nullptr;
PFNWGLRELEASETEXIMAGEARBPROC wglReleaseTexImageARB = nullptr;
PFNWGLSETPBUFFERATTRIBARBPROC wglSetPbufferAttribARB = nullptr;
PFNWGLSWAPINTERVALEXTPROC wglSwapIntervalEXT = nullptr;
PFNWGLGETSWAPINTERVALEXTPROC wglGetSwapIntervalEXT = nullptr;
PFNGLXCREATEGLXPBUFFERSGIXPROC glXCreateGLXPbufferSGIX = nullptr;
PFNGLXDESTROYGLXPBUFFERSGIXPROC glXDestroyGLXPbufferSGIX = nullptr;
PFNGLXQUERYGLXPBUFFERSGIXPROC glXQueryGLXPbufferSGIX = nullptr;
PFNGLXSELECTEVENTSGIXPROC glXSelectEventSGIX = nullptr;
PFNGLXGETSELECTEDEVENTSGIXPROC glXGetSelectedEventSGIX = nullptr;
PFNGLXCHOOSEFBCONFIGSGIXPROC glXChooseFBConfigSGIX = nullptr;
PFNGLXGETFBCONFIGATTRIBSGIXPROC glXGetFBConfigAttribSGIX = nullptr;
PFNGLXSWAPINTERVALEXTPROC glXSwapIntervalEXT = nullptr;
PFNGLXSWAPINTERVALMESAPROC glXSwapIntervalMESA = nullptr;
PFNGLXGETSWAPINTERVALMESAPROC glXGetSwapIntervalMESA = nullptr;
PFNGLXSWAPINTERVALSGIPROC glXSwapIntervalSGI = nullptr;

namespace {

#define SLOT(name) #name, &storeProc<decltype(name), &name>, &readProc<decltype(name), &name>
#define EXTENSION(name, extension) {SLOT(name), {extension, 0, 0, nullptr}}
#define EXTENSION_OR(name, extension, other) {SLOT(name), {extension, 0, 0, other}}
#define VERSION(name, major, minor) {SLOT(name), {nullptr, major, minor, nullptr}}
#define VERSION_OR(name, major, minor, other) {SLOT(name), {nullptr, major, minor, other}}

const EntryPoint group0[] = {
    EXTENSION(glActiveTextureARB, "GL_ARB_multitexture"),
    EXTENSION(glClientActiveTextureARB, "GL_ARB_multitexture"),
    EXTENSION(glMultiTexCoord1fARB, "GL_ARB_multitexture"),
    EXTENSION(glMultiTexCoord1fvARB, "GL_ARB_multitexture"),
    EXTENSION(glMultiTexCoord2fARB, "GL_ARB_multitexture"),
    EXTENSION(glMultiTexCoord2fvARB, "GL_ARB_multitexture"),
    EXTENSION(glMultiTexCoord3fARB, "GL_ARB_multitexture"),
    EXTENSION(glMultiTexCoord3fvARB, "GL_ARB_multitexture"),
    EXTENSION(glMultiTexCoord4fARB, "GL_ARB_multitexture"),
    EXTENSION(glMultiTexCoord4fvARB, "GL_ARB_multitexture"),
};
const EntryPoint group1[] = {
    EXTENSION(glFogCoordfEXT, "GL_EXT_fog_coord"),
};
const EntryPoint group2[] = {
    EXTENSION(glSecondaryColor3fEXT, "GL_EXT_secondary_color"),
    EXTENSION(glSecondaryColor3fvEXT, "GL_EXT_secondary_color"),
    EXTENSION(glSecondaryColorPointerEXT, "GL_EXT_secondary_color"),
};
const EntryPoint group3[] = {
    EXTENSION(glCombinerParameterfvNV, "GL_NV_register_combiners"),
    EXTENSION(glCombinerParameterivNV, "GL_NV_register_combiners"),
    EXTENSION(glCombinerParameterfNV, "GL_NV_register_combiners"),
    EXTENSION(glCombinerParameteriNV, "GL_NV_register_combiners"),
    EXTENSION(glCombinerInputNV, "GL_NV_register_combiners"),
    EXTENSION(glCombinerOutputNV, "GL_NV_register_combiners"),
    EXTENSION(glFinalCombinerInputNV, "GL_NV_register_combiners"),
};
const EntryPoint group4[] = {
    EXTENSION(glBindBufferARB, "GL_ARB_vertex_buffer_object"),
    EXTENSION(glDeleteBuffersARB, "GL_ARB_vertex_buffer_object"),
    EXTENSION(glGenBuffersARB, "GL_ARB_vertex_buffer_object"),
    EXTENSION(glIsBufferARB, "GL_ARB_vertex_buffer_object"),
    EXTENSION(glBufferDataARB, "GL_ARB_vertex_buffer_object"),
    EXTENSION(glBufferSubDataARB, "GL_ARB_vertex_buffer_object"),
    EXTENSION(glGetBufferSubDataARB, "GL_ARB_vertex_buffer_object"),
    EXTENSION(glMapBufferARB, "GL_ARB_vertex_buffer_object"),
    EXTENSION(glUnmapBufferARB, "GL_ARB_vertex_buffer_object"),
    EXTENSION(glGetBufferParameterivARB, "GL_ARB_vertex_buffer_object"),
    EXTENSION(glGetBufferPointervARB, "GL_ARB_vertex_buffer_object"),
};
const EntryPoint group5[] = {
    EXTENSION(glGenOcclusionQueriesNV, "GL_NV_occlusion_query"),
    EXTENSION(glBeginOcclusionQueryNV, "GL_NV_occlusion_query"),
    EXTENSION(glEndOcclusionQueryNV, "GL_NV_occlusion_query"),
    EXTENSION(glGetOcclusionQueryivNV, "GL_NV_occlusion_query"),
};
const EntryPoint group6[] = {
    EXTENSION_OR(glGenProgramsARB, "GL_ARB_vertex_program", "GL_ARB_fragment_program"),
    EXTENSION_OR(glDeleteProgramsARB, "GL_ARB_vertex_program", "GL_ARB_fragment_program"),
    EXTENSION_OR(glBindProgramARB, "GL_ARB_vertex_program", "GL_ARB_fragment_program"),
    EXTENSION_OR(glIsProgramARB, "GL_ARB_vertex_program", "GL_ARB_fragment_program"),
    EXTENSION_OR(glProgramStringARB, "GL_ARB_vertex_program", "GL_ARB_fragment_program"),
    EXTENSION_OR(glGetProgramivARB, "GL_ARB_vertex_program", "GL_ARB_fragment_program"),
    EXTENSION_OR(glVertexAttrib4fARB, "GL_ARB_vertex_program", "GL_ARB_vertex_shader"),
    EXTENSION_OR(glVertexAttrib4fvARB, "GL_ARB_vertex_program", "GL_ARB_vertex_shader"),
    EXTENSION_OR(glVertexAttrib3fARB, "GL_ARB_vertex_program", "GL_ARB_vertex_shader"),
    EXTENSION_OR(glVertexAttrib3fvARB, "GL_ARB_vertex_program", "GL_ARB_vertex_shader"),
    EXTENSION_OR(glVertexAttribPointerARB, "GL_ARB_vertex_program", "GL_ARB_vertex_shader"),
    EXTENSION_OR(glEnableVertexAttribArrayARB, "GL_ARB_vertex_program", "GL_ARB_vertex_shader"),
    EXTENSION_OR(glDisableVertexAttribArrayARB, "GL_ARB_vertex_program", "GL_ARB_vertex_shader"),
    EXTENSION_OR(glProgramLocalParameter4fARB, "GL_ARB_vertex_program", "GL_ARB_fragment_program"),
    EXTENSION_OR(glProgramLocalParameter4fvARB, "GL_ARB_vertex_program", "GL_ARB_fragment_program"),
    EXTENSION_OR(glGetProgramLocalParameterfvARB,
                 "GL_ARB_vertex_program", "GL_ARB_fragment_program"),
    EXTENSION_OR(glProgramEnvParameter4fARB, "GL_ARB_vertex_program", "GL_ARB_fragment_program"),
    EXTENSION_OR(glProgramEnvParameter4fvARB, "GL_ARB_vertex_program", "GL_ARB_fragment_program"),
    EXTENSION_OR(glGetProgramEnvParameterfvARB, "GL_ARB_vertex_program", "GL_ARB_fragment_program"),
};
const EntryPoint group7[] = {
    EXTENSION(glTexImage3DEXT, "GL_EXT_texture3D"),
};
const EntryPoint group8[] = {
    EXTENSION(glCompressedTexImage3DARB, "GL_ARB_texture_compression"),
    EXTENSION(glCompressedTexImage2DARB, "GL_ARB_texture_compression"),
    EXTENSION(glCompressedTexImage1DARB, "GL_ARB_texture_compression"),
    EXTENSION(glCompressedTexSubImage3DARB, "GL_ARB_texture_compression"),
    EXTENSION(glCompressedTexSubImage2DARB, "GL_ARB_texture_compression"),
    EXTENSION(glCompressedTexSubImage1DARB, "GL_ARB_texture_compression"),
    EXTENSION(glGetCompressedTexImageARB, "GL_ARB_texture_compression"),
};
const EntryPoint group9[] = {
    EXTENSION(glPointParameterfARB, "GL_ARB_point_parameters"),
    EXTENSION(glPointParameterfvARB, "GL_ARB_point_parameters"),
};
const EntryPoint group10[] = {
    EXTENSION(glGenQueriesARB, "GL_ARB_occlusion_query"),
    EXTENSION(glDeleteQueriesARB, "GL_ARB_occlusion_query"),
    EXTENSION(glIsQueryARB, "GL_ARB_occlusion_query"),
    EXTENSION(glBeginQueryARB, "GL_ARB_occlusion_query"),
    EXTENSION(glEndQueryARB, "GL_ARB_occlusion_query"),
    EXTENSION(glGetQueryivARB, "GL_ARB_occlusion_query"),
    EXTENSION(glGetQueryObjectivARB, "GL_ARB_occlusion_query"),
    EXTENSION(glGetQueryObjectuivARB, "GL_ARB_occlusion_query"),
};
const EntryPoint group11[] = {
    EXTENSION(glDeleteObjectARB, "GL_ARB_shader_objects"),
    EXTENSION(glGetHandleARB, "GL_ARB_shader_objects"),
    EXTENSION(glDetachObjectARB, "GL_ARB_shader_objects"),
    EXTENSION(glCreateShaderObjectARB, "GL_ARB_shader_objects"),
    EXTENSION(glShaderSourceARB, "GL_ARB_shader_objects"),
    EXTENSION(glCompileShaderARB, "GL_ARB_shader_objects"),
    EXTENSION(glCreateProgramObjectARB, "GL_ARB_shader_objects"),
    EXTENSION(glAttachObjectARB, "GL_ARB_shader_objects"),
    EXTENSION(glLinkProgramARB, "GL_ARB_shader_objects"),
    EXTENSION(glUseProgramObjectARB, "GL_ARB_shader_objects"),
    EXTENSION(glValidateProgramARB, "GL_ARB_shader_objects"),
    EXTENSION(glUniform1fARB, "GL_ARB_shader_objects"),
    EXTENSION(glUniform2fARB, "GL_ARB_shader_objects"),
    EXTENSION(glUniform3fARB, "GL_ARB_shader_objects"),
    EXTENSION(glUniform4fARB, "GL_ARB_shader_objects"),
    EXTENSION(glUniform1iARB, "GL_ARB_shader_objects"),
    EXTENSION(glUniform2iARB, "GL_ARB_shader_objects"),
    EXTENSION(glUniform3iARB, "GL_ARB_shader_objects"),
    EXTENSION(glUniform4iARB, "GL_ARB_shader_objects"),
    EXTENSION(glUniform1fvARB, "GL_ARB_shader_objects"),
    EXTENSION(glUniform2fvARB, "GL_ARB_shader_objects"),
    EXTENSION(glUniform3fvARB, "GL_ARB_shader_objects"),
    EXTENSION(glUniform4fvARB, "GL_ARB_shader_objects"),
    EXTENSION(glUniform1ivARB, "GL_ARB_shader_objects"),
    EXTENSION(glUniform2ivARB, "GL_ARB_shader_objects"),
    EXTENSION(glUniform3ivARB, "GL_ARB_shader_objects"),
    EXTENSION(glUniform4ivARB, "GL_ARB_shader_objects"),
    EXTENSION(glUniformMatrix2fvARB, "GL_ARB_shader_objects"),
    EXTENSION(glUniformMatrix3fvARB, "GL_ARB_shader_objects"),
    EXTENSION(glUniformMatrix4fvARB, "GL_ARB_shader_objects"),
    EXTENSION(glGetObjectParameterfvARB, "GL_ARB_shader_objects"),
    EXTENSION(glGetObjectParameterivARB, "GL_ARB_shader_objects"),
    EXTENSION(glGetInfoLogARB, "GL_ARB_shader_objects"),
    EXTENSION(glGetAttachedObjectsARB, "GL_ARB_shader_objects"),
    EXTENSION(glGetUniformLocationARB, "GL_ARB_shader_objects"),
    EXTENSION(glGetActiveUniformARB, "GL_ARB_shader_objects"),
    EXTENSION(glGetUniformfvARB, "GL_ARB_shader_objects"),
    EXTENSION(glGetUniformivARB, "GL_ARB_shader_objects"),
    EXTENSION(glGetShaderSourceARB, "GL_ARB_shader_objects"),
};
const EntryPoint group12[] = {
    EXTENSION(glBindAttribLocationARB, "GL_ARB_vertex_shader"),
    EXTENSION(glGetActiveAttribARB, "GL_ARB_vertex_shader"),
    EXTENSION(glGetAttribLocationARB, "GL_ARB_vertex_shader"),
    EXTENSION_OR(glGetVertexAttribfvARB, "GL_ARB_vertex_shader", "GL_ARB_vertex_program"),
};
const EntryPoint group13[] = {
    EXTENSION(glActiveStencilFaceEXT, "GL_EXT_stencil_two_side"),
};
const EntryPoint group14[] = {
    EXTENSION(glDepthBoundsEXT, "GL_EXT_depth_bounds_test"),
};
const EntryPoint group15[] = {
    EXTENSION(glIsRenderbufferEXT, "GL_EXT_framebuffer_object"),
    EXTENSION(glBindRenderbufferEXT, "GL_EXT_framebuffer_object"),
    EXTENSION(glDeleteRenderbuffersEXT, "GL_EXT_framebuffer_object"),
    EXTENSION(glGenRenderbuffersEXT, "GL_EXT_framebuffer_object"),
    EXTENSION(glRenderbufferStorageEXT, "GL_EXT_framebuffer_object"),
    EXTENSION(glGetRenderbufferParameterivEXT, "GL_EXT_framebuffer_object"),
    EXTENSION(glIsFramebufferEXT, "GL_EXT_framebuffer_object"),
    EXTENSION(glBindFramebufferEXT, "GL_EXT_framebuffer_object"),
    EXTENSION(glDeleteFramebuffersEXT, "GL_EXT_framebuffer_object"),
    EXTENSION(glGenFramebuffersEXT, "GL_EXT_framebuffer_object"),
    EXTENSION(glCheckFramebufferStatusEXT, "GL_EXT_framebuffer_object"),
    EXTENSION(glFramebufferTexture1DEXT, "GL_EXT_framebuffer_object"),
    EXTENSION(glFramebufferTexture2DEXT, "GL_EXT_framebuffer_object"),
    EXTENSION(glFramebufferTexture3DEXT, "GL_EXT_framebuffer_object"),
    EXTENSION(glFramebufferRenderbufferEXT, "GL_EXT_framebuffer_object"),
    EXTENSION(glGetFramebufferAttachmentParameterivEXT, "GL_EXT_framebuffer_object"),
    EXTENSION(glGenerateMipmapEXT, "GL_EXT_framebuffer_object"),
};
const EntryPoint group16[] = {
    EXTENSION(glClampColorARB, "GL_ARB_color_buffer_float"),
};
const EntryPoint group17[] = {
    VERSION(glStencilFuncSeparate, 2, 0),
    VERSION(glStencilOpSeparate, 2, 0),
    VERSION(glStencilMaskSeparate, 2, 0),
};
const EntryPoint group18[] = {
    VERSION_OR(glBlendEquation, 1, 4, "GL_ARB_imaging"),
    VERSION(glBlendEquationSeparate, 2, 0),
    VERSION(glBlendFuncSeparate, 1, 4),
    VERSION_OR(glBlendColor, 1, 4, "GL_ARB_imaging"),
};
const EntryPoint group19[] = {
    VERSION(glDrawBuffers, 2, 0),
    EXTENSION(glDrawBuffersATI, "GL_ATI_draw_buffers"),
};
const EntryPoint group20[] = {
    EXTENSION(glTexParameterIivEXT, "GL_EXT_texture_integer"),
    EXTENSION(glTexParameterIuivEXT, "GL_EXT_texture_integer"),
    EXTENSION(glGetTexParameterIivEXT, "GL_EXT_texture_integer"),
    EXTENSION(glGetTexParameterIuivEXT, "GL_EXT_texture_integer"),
    EXTENSION(glClearColorIiEXT, "GL_EXT_texture_integer"),
    EXTENSION(glClearColorIuiEXT, "GL_EXT_texture_integer"),
};
const EntryPoint group21[] = {
    EXTENSION(glDrawArraysInstancedEXT, "GL_EXT_draw_instanced"),
    EXTENSION(glDrawElementsInstancedEXT, "GL_EXT_draw_instanced"),
};
const EntryPoint group22[] = {
    EXTENSION(glTexBufferEXT, "GL_EXT_texture_buffer_object"),
};
const EntryPoint group23[] = {
    EXTENSION(glBindFragDataLocationEXT, "GL_EXT_gpu_shader4"),
    EXTENSION(glGetFragDataLocationEXT, "GL_EXT_gpu_shader4"),
    EXTENSION(glUniform1uiEXT, "GL_EXT_gpu_shader4"),
    EXTENSION(glUniform2uiEXT, "GL_EXT_gpu_shader4"),
    EXTENSION(glUniform3uiEXT, "GL_EXT_gpu_shader4"),
    EXTENSION(glUniform4uiEXT, "GL_EXT_gpu_shader4"),
    EXTENSION(glUniform1uivEXT, "GL_EXT_gpu_shader4"),
    EXTENSION(glUniform2uivEXT, "GL_EXT_gpu_shader4"),
    EXTENSION(glUniform3uivEXT, "GL_EXT_gpu_shader4"),
    EXTENSION(glUniform4uivEXT, "GL_EXT_gpu_shader4"),
    EXTENSION(glVertexAttribI1iEXT, "GL_EXT_gpu_shader4"),
    EXTENSION(glVertexAttribI2iEXT, "GL_EXT_gpu_shader4"),
    EXTENSION(glVertexAttribI3iEXT, "GL_EXT_gpu_shader4"),
    EXTENSION(glVertexAttribI4iEXT, "GL_EXT_gpu_shader4"),
    EXTENSION(glVertexAttribI1uiEXT, "GL_EXT_gpu_shader4"),
    EXTENSION(glVertexAttribI2uiEXT, "GL_EXT_gpu_shader4"),
    EXTENSION(glVertexAttribI3uiEXT, "GL_EXT_gpu_shader4"),
    EXTENSION(glVertexAttribI4uiEXT, "GL_EXT_gpu_shader4"),
    EXTENSION(glVertexAttribI1ivEXT, "GL_EXT_gpu_shader4"),
    EXTENSION(glVertexAttribI2ivEXT, "GL_EXT_gpu_shader4"),
    EXTENSION(glVertexAttribI3ivEXT, "GL_EXT_gpu_shader4"),
    EXTENSION(glVertexAttribI4ivEXT, "GL_EXT_gpu_shader4"),
    EXTENSION(glVertexAttribI1uivEXT, "GL_EXT_gpu_shader4"),
    EXTENSION(glVertexAttribI2uivEXT, "GL_EXT_gpu_shader4"),
    EXTENSION(glVertexAttribI3uivEXT, "GL_EXT_gpu_shader4"),
    EXTENSION(glVertexAttribI4uivEXT, "GL_EXT_gpu_shader4"),
    EXTENSION(glVertexAttribI4bvEXT, "GL_EXT_gpu_shader4"),
    EXTENSION(glVertexAttribI4svEXT, "GL_EXT_gpu_shader4"),
    EXTENSION(glVertexAttribI4ubvEXT, "GL_EXT_gpu_shader4"),
    EXTENSION(glVertexAttribI4usvEXT, "GL_EXT_gpu_shader4"),
    EXTENSION(glVertexAttribIPointerEXT, "GL_EXT_gpu_shader4"),
    EXTENSION(glGetVertexAttribIivEXT, "GL_EXT_gpu_shader4"),
    EXTENSION(glGetVertexAttribIuivEXT, "GL_EXT_gpu_shader4"),
};
const EntryPoint group24[] = {
    EXTENSION(glProgramParameteriEXT, "GL_EXT_geometry_shader4"),
    EXTENSION(glFramebufferTextureEXT, "GL_EXT_geometry_shader4"),
    EXTENSION_OR(glFramebufferTextureLayerEXT, "GL_EXT_geometry_shader4", "GL_EXT_texture_array"),
    EXTENSION(glFramebufferTextureFaceEXT, "GL_EXT_geometry_shader4"),
};
const EntryPoint group25[] = {
    EXTENSION(glUniformBufferEXT, "GL_EXT_bindable_uniform"),
    EXTENSION(glGetUniformBufferSizeEXT, "GL_EXT_bindable_uniform"),
    EXTENSION(glGetUniformOffsetEXT, "GL_EXT_bindable_uniform"),
};
const EntryPoint group26[] = {
    VERSION(glCompileShader, 2, 0),
    VERSION(glCreateProgram, 2, 0),
    VERSION(glCreateShader, 2, 0),
    VERSION(glDeleteProgram, 2, 0),
    VERSION(glDeleteShader, 2, 0),
    VERSION(glDetachShader, 2, 0),
    VERSION(glGetProgramInfoLog, 2, 0),
    VERSION(glGetShaderInfoLog, 2, 0),
    VERSION(glGetShaderSource, 2, 0),
    VERSION(glLinkProgram, 2, 0),
    VERSION(glShaderSource, 2, 0),
    VERSION(glUseProgram, 2, 0),
    VERSION(glValidateProgram, 2, 0),
    VERSION(glGetProgramiv, 2, 0),
    VERSION(glGetShaderiv, 2, 0),
    VERSION(glAttachShader, 2, 0),
    VERSION(glGetUniformLocation, 2, 0),
    VERSION(glGetAttribLocation, 2, 0),
    VERSION(glUniform4fv, 2, 0),
    VERSION(glUniform3fv, 2, 0),
    VERSION(glUniform2fv, 2, 0),
    VERSION(glUniform1f, 2, 0),
    VERSION(glUniform1i, 2, 0),
    VERSION(glGetUniformfv, 2, 0),
    VERSION(glVertexAttrib4fv, 2, 0),
    VERSION(glGetVertexAttribfv, 2, 0),
    VERSION(glUniformMatrix2fv, 2, 0),
    VERSION(glUniformMatrix3fv, 2, 0),
    VERSION(glUniformMatrix4fv, 2, 0),
};
const EntryPoint wglRow0[] = {
    EXTENSION(wglCreatePbufferARB, "WGL_ARB_pbuffer"),
    EXTENSION(wglGetPbufferDCARB, "WGL_ARB_pbuffer"),
    EXTENSION(wglReleasePbufferDCARB, "WGL_ARB_pbuffer"),
    EXTENSION(wglDestroyPbufferARB, "WGL_ARB_pbuffer"),
    EXTENSION(wglQueryPbufferARB, "WGL_ARB_pbuffer"),
};
const EntryPoint wglRow1[] = {
    EXTENSION(wglChoosePixelFormatARB, "WGL_ARB_pixel_format"),
};
const EntryPoint wglRow2[] = {
    EXTENSION(wglBindTexImageARB, "WGL_ARB_render_texture"),
    EXTENSION(wglReleaseTexImageARB, "WGL_ARB_render_texture"),
    EXTENSION(wglSetPbufferAttribARB, "WGL_ARB_render_texture"),
};
const EntryPoint wglRow3[] = {
    EXTENSION(wglSwapIntervalEXT, "WGL_EXT_swap_control"),
    EXTENSION(wglGetSwapIntervalEXT, "WGL_EXT_swap_control"),
};
const EntryPoint glxRow0[] = {
    EXTENSION(glXCreateGLXPbufferSGIX, "GLX_SGIX_pbuffer"),
    EXTENSION(glXDestroyGLXPbufferSGIX, "GLX_SGIX_pbuffer"),
    EXTENSION(glXQueryGLXPbufferSGIX, "GLX_SGIX_pbuffer"),
    EXTENSION(glXSelectEventSGIX, "GLX_SGIX_pbuffer"),
    EXTENSION(glXGetSelectedEventSGIX, "GLX_SGIX_pbuffer"),
};
const EntryPoint glxRow1[] = {
    EXTENSION(glXChooseFBConfigSGIX, "GLX_SGIX_fbconfig"),
    EXTENSION(glXGetFBConfigAttribSGIX, "GLX_SGIX_fbconfig"),
};
const EntryPoint glxRow2[] = {
    EXTENSION(glXSwapIntervalEXT, "GLX_EXT_swap_control"),
};
const EntryPoint glxRow3[] = {
    EXTENSION(glXSwapIntervalMESA, "GLX_MESA_swap_control"),
    EXTENSION(glXGetSwapIntervalMESA, "GLX_MESA_swap_control"),
};
const EntryPoint glxRow4[] = {
    EXTENSION(glXSwapIntervalSGI, "GLX_SGI_swap_control"),
};

#undef SLOT
#undef EXTENSION
#undef EXTENSION_OR
#undef VERSION
#undef VERSION_OR

template <std::size_t N>
constexpr EntryPointGroup group(const char* title, const EntryPoint (&entries)[N]) {
    return {title, entries, N};
}

const EntryPointGroup glGroups[] = {
    group("GL_ARB_multitexture", group0),
    group("GL_EXT_fog_coord", group1),
    group("GL_EXT_secondary_color", group2),
    group("GL_NV_register_combiners", group3),
    group("GL_ARB_vertex_buffer_object", group4),
    group("GL_NV_occlusion_query", group5),
    group("GL_ARB_vertex_program", group6),
    group("GL_EXT_texture3D", group7),
    group("GL_ARB_texture_compression", group8),
    group("GL_ARB_point_parameters", group9),
    group("GL_ARB_occlusion_query", group10),
    group("GL_ARB_shader_objects", group11),
    group("GL_ARB_vertex_shader", group12),
    group("GL_EXT_stencil_two_side", group13),
    group("GL_EXT_depth_bounds_test", group14),
    group("GL_EXT_framebuffer_object", group15),
    group("GL_ARB_color_buffer_float", group16),
    group("OpenGL 2.0 separate stencil", group17),
    group("core blending (OpenGL 1.4 and 2.0)", group18),
    group("multiple draw buffers (OpenGL 2.0, GL_ATI_draw_buffers)", group19),
    group("GL_EXT_texture_integer", group20),
    group("GL_EXT_draw_instanced", group21),
    group("GL_EXT_texture_buffer_object", group22),
    group("GL_EXT_gpu_shader4", group23),
    group("GL_EXT_geometry_shader4", group24),
    group("GL_EXT_bindable_uniform", group25),
    group("OpenGL 2.0 shading language", group26),
};

const EntryPointGroup wglRows[] = {
    group("WGL_ARB_pbuffer", wglRow0),
    group("WGL_ARB_pixel_format", wglRow1),
    group("WGL_ARB_render_texture", wglRow2),
    group("WGL_EXT_swap_control", wglRow3),
};

const EntryPointGroup glxRows[] = {
    group("GLX_SGIX_pbuffer", glxRow0),
    group("GLX_SGIX_fbconfig", glxRow1),
    group("GLX_EXT_swap_control", glxRow2),
    group("GLX_MESA_swap_control", glxRow3),
    group("GLX_SGI_swap_control", glxRow4),
};

} // namespace

const EntryPointGroup* glEntryPointGroups(std::size_t* count) {
    *count = sizeof glGroups / sizeof glGroups[0];
    return glGroups;
}

const EntryPointGroup* wglEntryPointRows(std::size_t* count) {
    *count = sizeof wglRows / sizeof wglRows[0];
    return wglRows;
}

const EntryPointGroup* glxEntryPointRows(std::size_t* count) {
    *count = sizeof glxRows / sizeof glxRows[0];
    return glxRows;
}

} // namespace glext
