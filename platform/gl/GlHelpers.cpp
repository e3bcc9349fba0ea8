/*
 * Holds the GL state shared by the 3-D views and issues their common drawing calls.
 * GL_CreateWindowContext comes first: it resolves the 2.1 functions of a current context, fills
 * the caller's GlRenderContext and marks GL ready, which GL_SetTextureCount depends on. Text
 * passes through several stages: a QFont is rasterised into 1-bit glyphs, these are cached for the
 * program run, compiled into display lists for a context, and finally called by byte value at a
 * raster position. The ready flag, texture names and glyph cache are process-wide, whereas font
 * lists belong to the GlFontListCache of one context.
 */
#include "GlHelpers.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QOpenGLContext>
#include <QOpenGLFunctions_2_1>
#include <QOpenGLVersionFunctionsFactory>
#include <QPainter>

#include <array>
#include <cfenv>
#include <map>
#include <tuple>
#include <vector>

#include "FpEnvGuard.h"
#include "TextCodec.h"

namespace platform::gl {

namespace {

// Set by the first successful GL_CreateWindowContext and not reset here afterwards.
bool gGLReady = false;
// The first gTextureCount entries are the generated names; the rest are 0.
std::array<GLuint, kGLMaxTextures> gTextureNames{};
int gTextureCount = 0;

// One glyph as glBitmap takes it: rows bottom-up, each row padded to whole bytes (unpack alignment 1), most
// significant bit leftmost.
struct GlyphBitmap {
  int w = 0;
  int h = 0;
  // The point inside the bitmap, from its lower left corner, that lands on the raster position.
  float xorig = 0;
  float yorig = 0;
  float advance = 0;
  std::vector<uint8_t> bits;
};
using GlyphSet = std::array<GlyphBitmap, 255>;

// Codes below 32 keep the default entry: no bits and no advance, so control characters neither
// draw nor move the text position.
GlyphSet RasteriseGlyphs(const QFont& font) {
  GlyphSet set;
  const QFontMetrics fm(font);
  const int ascent = fm.ascent(), descent = fm.descent();
  for (int code = 32; code < 255; ++code) {
    const char32_t cp = Windows1252ToCodePoint(static_cast<unsigned char>(code));
    const QString s = QString::fromUcs4(&cp, 1);
    GlyphBitmap& g = set[code];
    g.advance = static_cast<float>(fm.horizontalAdvance(s));
    const QRect br = fm.boundingRect(s);
    // The cell covers both the ink and the advance. With left -2, advance 8 and ink ending at 7,
    // it runs from -2 to 8: width 10, and 2 bytes a row.
    const int left = std::min(0, br.left());
    const int right = std::max(static_cast<int>(g.advance), br.right() + 1);
    g.w = right - left;
    g.h = ascent + descent;
    if (g.w <= 0 || g.h <= 0) {
      g.w = g.h = 0;
      continue;
    }
    QImage img(g.w, g.h, QImage::Format_Grayscale8);
    img.fill(0);
    {
      // The inner scope ends the painter before the pixels are read.
      QPainter p(&img);
      p.setFont(font);
      p.setPen(Qt::white);
      // Shifted right by -left so that overhanging ink stays inside the image, with the baseline
      // ascent rows below the top.
      p.drawText(-left, ascent, s);
    }
    const int rowBytes = (g.w + 7) / 8;
    g.bits.assign(static_cast<size_t>(rowBytes) * g.h, 0);
    for (int r = 0; r < g.h; ++r) {
      // QImage stores the top row first and glBitmap wants the bottom row first, so r = 0 reads
      // the last scan line.
      const uchar* line = img.constScanLine(g.h - 1 - r);
      for (int x = 0; x < g.w; ++x) {
        if (line[x] >= 128) {
          // Pixel x = 10 goes to byte 1 of its row with mask 0x80 >> 2 = 0x20.
          g.bits[static_cast<size_t>(r) * rowBytes + x / 8] |= static_cast<uint8_t>(0x80u >> (x % 8));
        }
      }
    }
    // Undoes the drawing shift, and descent puts the baseline on the raster position.
    g.xorig = static_cast<float>(-left);
    g.yorig = static_cast<float>(descent);
  }
  return set;
}

// Entries are never erased, so the returned reference stays valid. The key holds the signed
// Height: 12 and -12 give the same font but separate entries.
const GlyphSet& CachedGlyphs(int Height, int Style, const std::string& FaceName) {
  static std::map<std::tuple<std::string, int, int>, std::unique_ptr<GlyphSet>> cache;
  auto& slot = cache[{FaceName, Height, Style}];
  if (!slot) {
    slot = std::make_unique<GlyphSet>(RasteriseGlyphs(GL_MakeFont(Height, Style, FaceName)));
  }
  return *slot;
}

}  // namespace

QSurfaceFormat GL_SurfaceFormat() {
  QSurfaceFormat f;
  f.setRenderableType(QSurfaceFormat::OpenGL);
  f.setProfile(QSurfaceFormat::CompatibilityProfile);
  f.setVersion(2, 1);
  f.setRedBufferSize(8);
  f.setGreenBufferSize(8);
  f.setBlueBufferSize(8);
  f.setAlphaBufferSize(0);
  f.setDepthBufferSize(24);
  f.setStencilBufferSize(8);
  f.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
  return f;
}

void GL_InstallDefaultSurfaceFormat() { QSurfaceFormat::setDefaultFormat(GL_SurfaceFormat()); }

bool GL_IsReady() { return gGLReady; }

bool GL_WindowContextsSupported() {
  // Evaluated on the first call and then fixed. Before the application object exists the platform
  // name is empty, so a call that early would settle the answer as false.
  static const bool supported = [] {
    const QString platform = QGuiApplication::platformName();
    if (platform.isEmpty() || platform == QLatin1String("offscreen") || platform.startsWith(QLatin1String("minimal"))) {
      return false;
    }
    const FpEnvGuard guard;
    QOpenGLContext probe;
    probe.setFormat(GL_SurfaceFormat());
    return probe.create();
  }();
  return supported;
}

// Clears the sticky exception flags only; rounding mode and trap settings stay as they are.
void FPU_ClearStatus() { std::feclearexcept(FE_ALL_EXCEPT); }

bool GL_CreateWindowContext(QOpenGLContext* current, GlRenderContext& RC) {
  if (current == nullptr || !current->isValid()) {
    return false;
  }
  const FpEnvGuard guard;
  auto* f = QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_2_1>(current);
  if (f == nullptr || !f->initializeOpenGLFunctions()) {
    return false;
  }
  // Written only after the functions resolved, so a failure leaves RC as it was. The font cache is
  // new because list names mean nothing outside their context.
  RC.context = current;
  RC.api = std::make_shared<QtGlApi>(f);
  RC.fontLists = std::make_shared<GlFontListCache>();
  gGLReady = true;
  return true;
}

void GL_SetupBlendAndSmooth(GlApi& gl) {
  gl.Enable(GL_BLEND);
  gl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  gl.Hint(GL_POLYGON_SMOOTH_HINT, GL_NICEST);
  gl.Enable(GL_LINE_SMOOTH);
  gl.Enable(GL_POINT_SMOOTH);
}

void GL_SetTextureCount(GlApi* gl, int N) {
  // Checked before readiness, so a bad count raises even without GL.
  if (N < 0 || N > kGLMaxTextures) {
    throw EMTSystem(1118);
  }
  if (gl == nullptr || !gGLReady) {
    return;
  }
  // The old names must go before the array is overwritten. From 5 to 2 textures, five are deleted,
  // two generated and entries 2 to 10 are left at 0.
  if (gTextureCount > 0) {
    gl->DeleteTextures(gTextureCount, gTextureNames.data());
  }
  gTextureNames.fill(0);
  gTextureCount = N;
  if (N > 0) {
    gl->GenTextures(N, gTextureNames.data());
  }
}

int GL_TextureCount() { return gTextureCount; }

QFont GL_MakeFont(int Height, int Style, const std::string& FaceName) {
  QFont font(QString::fromStdString(FaceName));
  // Qt rejects pixel sizes of 0 or less, so Height 0 becomes 1; -13 becomes 13.
  font.setPixelSize(std::max(1, std::abs(Height)));
  font.setWeight((Style & 1) ? QFont::Bold : QFont::Normal);
  font.setItalic((Style & 2) != 0);
  font.setUnderline((Style & 4) != 0);
  font.setStrikeOut(false);
  font.setStyleStrategy(QFont::NoAntialias);
  return font;
}

GLuint GL_CreateFontLists(GlApi& gl, int Height, int Style, const std::string& FaceName) {
  const GlyphSet& glyphs = CachedGlyphs(Height, Style, FaceName);
  // Glyph rows are packed to whole bytes. With GL's default alignment of 4, a 2-byte row would be
  // read as 4 and the glyph would shear.
  gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  const GLuint base = gl.GenLists(256);
  if (base == 0) {
    return 0;
  }
  for (int code = 0; code < 255; ++code) {
    const GlyphBitmap& g = glyphs[code];
    gl.NewList(base + code, GL_COMPILE);
    // True for codes 0 to 31 and for cells without area. A space has a cell of clear bits and
    // takes the other branch.
    if (g.bits.empty()) {
      // An empty glyph as one clear pixel: Mesa refuses a 0 x 0 bitmap inside a list (GL_OUT_OF_MEMORY).
      static const uint8_t kClear = 0;
      gl.Bitmap(1, 1, 0, 0, g.advance, 0, &kClear);
    } else {
      gl.Bitmap(g.w, g.h, g.xorig, g.yorig, g.advance, 0, g.bits.data());
    }
    gl.EndList();
  }
  return base;
}

void GL_DeleteFontLists(GlApi& gl, GLuint Base) {
  if (Base != 0) {
    gl.DeleteLists(Base, 256);
  }
}

GLuint GlFontListCache::Get(GlApi& gl, int Height, int Style, const std::string& FaceName) {
  // A new key starts at 0, which is also what a failed creation stores, so the next call tries
  // again.
  GLuint& base = lists_[{FaceName, Height, Style}];
  if (base == 0) {
    base = GL_CreateFontLists(gl, Height, Style, FaceName);
  }
  return base;
}

void GL_DrawText3D(GlApi& gl, GLuint Base, std::string_view Text, double x, double y, double z) {
  if (Base == 0) {
    return;
  }
  // One byte per character: "A" is 65 and calls list Base + 65.
  const std::string bytes = Utf8ToWindows1252(Text);
  // Also latches the current colour for the bitmaps, so the colour must be set before this call. A
  // position outside the view volume makes GL drop the whole text.
  gl.RasterPos3d(x, y, z);
  // The list base belongs to this attribute group, so the pop gives the caller's value back.
  gl.PushAttrib(GL_LIST_BIT);
  gl.ListBase(Base);
  gl.CallLists(static_cast<int32_t>(bytes.size()), GL_UNSIGNED_BYTE, bytes.data());
  gl.PopAttrib();
}

void GL_DrawText3D_Vec(GlApi& gl, const T3Vector& P, GLuint Base, std::string_view Text) {
  GL_DrawText3D(gl, Base, Text, P.x, P.y, P.z);
}

// Overwrites the projection and model view matrices without saving them and leaves the model view
// mode selected. Base 0 draws the axes without labels.
void GL_DrawAxisCross(
    GlApi& gl, const TOpenGLMatrix4& Matrix, GLuint Base, const TGLRGB& Colour, double L, const T3Vector& Origin) {
  gl.MatrixMode(GL_PROJECTION);
  gl.LoadIdentity();
  gl.Ortho(-1, 1, -1, 1, -2, 2);
  gl.MatrixMode(GL_MODELVIEW);
  gl.LoadIdentity();
  gl.Translatef(static_cast<float>(Origin.x), static_cast<float>(Origin.y), static_cast<float>(Origin.z));
  // Multiplied after the translation, so vertices are turned about the cross's own centre and then
  // moved to Origin.
  gl.MultMatrixf(Matrix.data());
  gl.LineWidth(1.0f);
  gl.Begin(GL_LINES);
  gl.Color4d(1, 0, 0, 1);
  GL_Vertex_Line(gl, {0, 0, 0}, {L, 0, 0});
  gl.Color4d(0, 1, 0, 1);
  GL_Vertex_Line(gl, {0, 0, 0}, {0, L, 0});
  gl.Color4d(0, 0, 1, 1);
  GL_Vertex_Line(gl, {0, 0, 0}, {0, 0, L});
  gl.End();
  GL_Color_RGBVec(gl, Colour, 1.0);
  GL_DrawText3D(gl, Base, "X", 1.01 * L, 0, 0);
  GL_DrawText3D(gl, Base, "Y", 0, 1.01 * L, 0);
  GL_DrawText3D(gl, Base, "Z", 0, 0, 1.01 * L);
}

void GL_Color_RGBVec(GlApi& gl, const TGLRGB& RGB, double Alpha) { gl.Color4d(RGB.r, RGB.g, RGB.b, Alpha); }
void GL_Color_TColor(GlApi& gl, TColor Colour, double Alpha) { GL_Color_RGBVec(gl, ColorTo_GLRGB(Colour), Alpha); }
void GL_Color_Gray(GlApi& gl, double v, double Alpha) { gl.Color4d(v, v, v, Alpha); }
void GL_Color_Red(GlApi& gl, double v, double Alpha) { gl.Color4d(v, 0, 0, Alpha); }
void GL_Color_Green(GlApi& gl, double v, double Alpha) { gl.Color4d(0, v, 0, Alpha); }
void GL_Color_Blue(GlApi& gl, double v, double Alpha) { gl.Color4d(0, 0, v, Alpha); }

void GL_Vertex_Vec(GlApi& gl, const T3Vector& P) {
  gl.Vertex3f(static_cast<float>(P.x), static_cast<float>(P.y), static_cast<float>(P.z));
}
// Emits vertices only; the caller opens the matching primitive with Begin, as GL_DrawAxisCross
// does for GL_LINES.
void GL_Vertex_Line(GlApi& gl, const T3Vector& P, const T3Vector& Q) {
  GL_Vertex_Vec(gl, P);
  GL_Vertex_Vec(gl, Q);
}
void GL_Vertex_Tri(GlApi& gl, const TTriRec& T) {
  GL_Vertex_Vec(gl, T.P1);
  GL_Vertex_Vec(gl, T.P2);
  GL_Vertex_Vec(gl, T.P3);
}

}  // namespace platform::gl
