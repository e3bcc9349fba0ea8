#pragma once

// The OpenGL helpers of the 3-D views: the surface format, the rendering context as the helpers see it, the
// floating-point guard around GL, blending and smoothing, texture names, bitmap-font display lists and 3-D text,
// the small axis cross, colour and vertex shortcuts.  Every helper draws through the GlApi it is handed; GL is
// "ready" once a context was created and its function table resolved.  GUI thread only.

#include <QFont>
#include <QSurfaceFormat>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>

#include "GlApi.h"
#include "W_OpenGL.h"
#include "W_Utils.h"

class QOpenGLContext;

namespace platform::gl {

// The format of every GL surface: compatibility profile 2.1, RGBA 8/8/8 without an alpha buffer, depth 24,
// stencil 8, double buffered.
QSurfaceFormat GL_SurfaceFormat();
// Makes GL_SurfaceFormat the default format; called before the application object is created.
void GL_InstallDefaultSurfaceFormat();

class GlFontListCache;

// A rendering context as the helpers see it: a QOpenGLContext, the GlApi over its functions and the font lists
// kept for it (none for a recording fake: its frames build and delete their own).  Empty = none.
struct GlRenderContext {
  QOpenGLContext* context = nullptr;
  std::shared_ptr<GlApi> api;
  std::shared_ptr<GlFontListCache> fontLists;
  explicit operator bool() const { return api != nullptr; }
};

// True once a context was created and its function table resolved (process-wide, false at start-up).
bool GL_IsReady();

// True when the platform can show GL widgets: not the offscreen or minimal platforms (whose backing stores cannot
// compose a GL widget: showing one there would crash), and a context of GL_SurfaceFormat can be created.  Probed
// once per program run, after the application object exists.
bool GL_WindowContextsSupported();

// Floating-point state around GL: clears pending exceptions.
void FPU_ClearStatus();

// Takes a context created by the window system (the widget's, current at the time of the call): without one
// nothing happens, RC is not written and the floating-point environment is not touched; else, inside an
// FpEnvGuard, the compatibility-profile functions are resolved and RC receives them.  False when RC was not
// written (no context, or a context without the 2.1 functions).
bool GL_CreateWindowContext(QOpenGLContext* current, GlRenderContext& RC);

// glEnable(GL_BLEND); glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA); glHint(GL_POLYGON_SMOOTH_HINT,
// GL_NICEST); glEnable(GL_LINE_SMOOTH); glEnable(GL_POINT_SMOOTH).
void GL_SetupBlendAndSmooth(GlApi& gl);

// Texture names in use: at most kGLMaxTextures.  N above that (or below 0) raises EMTSystem 1118 and changes
// nothing; while GL is not ready (gl null) nothing happens.  Otherwise the old names are deleted and, for N > 0,
// N new ones generated.
inline constexpr int kGLMaxTextures = 11;
void GL_SetTextureCount(GlApi* gl, int N);
int GL_TextureCount();

// The font of a bitmap-font list: pixel height |Height|, weight 700 for Style bit 0 else 400, italic = bit 1,
// underline = bit 2, no strike-out, glyphs without antialiasing.
QFont GL_MakeFont(int Height, int Style, const std::string& FaceName);

// 256 display lists: glyphs of the bytes 0 .. 254 (read as Windows-1252) rasterised from GL_MakeFont into glBitmap
// lists Base .. Base+254; list Base+255 stays empty.  Returns Base.  The rasterised glyphs are kept per (face,
// height, style) for the program run, so only the lists are rebuilt per frame.
GLuint GL_CreateFontLists(GlApi& gl, int Height, int Style, const std::string& FaceName);
// glDeleteLists(Base, 256); nothing for Base 0.
void GL_DeleteFontLists(GlApi& gl, GLuint Base);

// Font lists of one context, built once per (face, height, style) and kept as long as the context: the lists are
// the same as those a frame would build for itself, so the pictures are identical; compiling 255 bitmap lists
// per font and frame costs more than the frame's drawing on a software renderer.  The lists die with their
// context.
class GlFontListCache {
 public:
  GLuint Get(GlApi& gl, int Height, int Style, const std::string& FaceName);
  int Count() const { return static_cast<int>(lists_.size()); }

 private:
  std::map<std::tuple<std::string, int, int>, GLuint> lists_;
};

// The UTF-8 text as Windows-1252 bytes ('?' for characters outside it; "°" is 0xB0) at the raster position
// (x, y, z) through the lists from Base; Base 0 issues no call.
void GL_DrawText3D(GlApi& gl, GLuint Base, std::string_view Text, double x, double y, double z);
void GL_DrawText3D_Vec(GlApi& gl, const T3Vector& P, GLuint Base, std::string_view Text);

// The small axis cross: its own orthographic box (-1..1, -1..1, -2..2), the model view translated to Origin and
// turned by Matrix, red, green and blue axes of length L and the labels "X", "Y", "Z" in Colour at 1.01 L.
void GL_DrawAxisCross(
    GlApi& gl, const TOpenGLMatrix4& Matrix, GLuint Base, const TGLRGB& Colour, double L, const T3Vector& Origin);

void GL_Color_RGBVec(GlApi& gl, const TGLRGB& RGB, double Alpha);
void GL_Color_TColor(GlApi& gl, TColor Colour, double Alpha);
void GL_Color_Gray(GlApi& gl, double v, double Alpha);
void GL_Color_Red(GlApi& gl, double v, double Alpha);
void GL_Color_Green(GlApi& gl, double v, double Alpha);
void GL_Color_Blue(GlApi& gl, double v, double Alpha);
// glVertex3f of the coordinates rounded to single precision.
void GL_Vertex_Vec(GlApi& gl, const T3Vector& P);
void GL_Vertex_Line(GlApi& gl, const T3Vector& P, const T3Vector& Q);
void GL_Vertex_Tri(GlApi& gl, const TTriRec& T);

}  // namespace platform::gl
