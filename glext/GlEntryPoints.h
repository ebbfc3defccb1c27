#pragma once
// The entry-point pointers of the extension layer, one per entry point, each named after it.
// They live in namespace glext because <GL/gl.h> and <GL/glx.h> declare prototypes under some
// of the same names; include "glext/GlExtensions.h" to call them by their bare names.

#include <GL/gl.h>
#include <GL/glext.h>

struct _XDisplay;
struct __GLXFBConfigRec;

namespace glext {

// Window-system types of the WGL and GLX tables, ABI-equal to Xlib's and GLX's own, declared
// here so that callers do not get Xlib's macros (None, Bool, Status) with this header.
// On this platform a WGL device context is the GLX connection of the current context.
typedef struct _XDisplay Display;
typedef unsigned long GLXDrawable;
typedef unsigned long GLXPbufferSGIX;
typedef struct __GLXFBConfigRec* GLXFBConfigSGIX;
typedef Display* HDC;
typedef struct HPBUFFERARB__* HPBUFFERARB;
typedef int BOOL;
typedef unsigned int UINT;
typedef float FLOAT;

// What a lookup by name yields.
typedef void (*GlProc)();

// Types of the WGL and GLX entry points, which no system header declares here.
typedef const char* (*PFNWGLGETEXTENSIONSSTRINGARBPROC)(HDC hdc);
typedef HPBUFFERARB (*PFNWGLCREATEPBUFFERARBPROC)(
    HDC hDC, int iPixelFormat, int iWidth, int iHeight, const int* piAttribList);
typedef HDC (*PFNWGLGETPBUFFERDCARBPROC)(HPBUFFERARB hPbuffer);
typedef int (*PFNWGLRELEASEPBUFFERDCARBPROC)(HPBUFFERARB hPbuffer, HDC hDC);
typedef BOOL (*PFNWGLDESTROYPBUFFERARBPROC)(HPBUFFERARB hPbuffer);
typedef BOOL (*PFNWGLQUERYPBUFFERARBPROC)(HPBUFFERARB hPbuffer, int iAttribute, int* piValue);
typedef BOOL (*PFNWGLCHOOSEPIXELFORMATARBPROC)(
    HDC hdc, const int* piAttribIList, const FLOAT* pfAttribFList, UINT nMaxFormats,
    int* piFormats, UINT* nNumFormats);
typedef BOOL (*PFNWGLBINDTEXIMAGEARBPROC)(HPBUFFERARB hPbuffer, int iBuffer);
typedef BOOL (*PFNWGLRELEASETEXIMAGEARBPROC)(HPBUFFERARB hPbuffer, int iBuffer);
typedef BOOL (*PFNWGLSETPBUFFERATTRIBARBPROC)(HPBUFFERARB hPbuffer, const int* piAttribList);
typedef BOOL (*PFNWGLSWAPINTERVALEXTPROC)(int interval);
typedef int (*PFNWGLGETSWAPINTERVALEXTPROC)(void);

typedef GLXPbufferSGIX (*PFNGLXCREATEGLXPBUFFERSGIXPROC)(
    Display* dpy, GLXFBConfigSGIX config, unsigned int width, unsigned int height,
    int* attrib_list);
typedef void (*PFNGLXDESTROYGLXPBUFFERSGIXPROC)(Display* dpy, GLXPbufferSGIX pbuf);
typedef void (*PFNGLXQUERYGLXPBUFFERSGIXPROC)(
    Display* dpy, GLXPbufferSGIX pbuf, int attribute, unsigned int* value);
typedef void (*PFNGLXSELECTEVENTSGIXPROC)(Display* dpy, GLXDrawable drawable, unsigned long mask);
typedef void (*PFNGLXGETSELECTEDEVENTSGIXPROC)(
    Display* dpy, GLXDrawable drawable, unsigned long* mask);
typedef GLXFBConfigSGIX* (*PFNGLXCHOOSEFBCONFIGSGIXPROC)(
    Display* dpy, int screen, int* attrib_list, int* nelements);
typedef int (*PFNGLXGETFBCONFIGATTRIBSGIXPROC)(
    Display* dpy, GLXFBConfigSGIX config, int attribute, int* value);
typedef void (*PFNGLXSWAPINTERVALEXTPROC)(Display* dpy, GLXDrawable drawable, int interval);
typedef int (*PFNGLXSWAPINTERVALMESAPROC)(unsigned int interval);
typedef int (*PFNGLXGETSWAPINTERVALMESAPROC)(void);
typedef int (*PFNGLXSWAPINTERVALSGIPROC)(int interval);

// Every pointer of the list; all start null and are written at most once.
#define ENTRY(type, name) extern type name;
#include "glext/EntryPointList.def"

} // namespace glext
