#pragma once

// The fixed-function OpenGL entry points the 3-D views use, behind one interface: QtGlApi calls a context's
// QOpenGLFunctions_2_1, RecordingGlApi records the calls without any context (tests assert call order on it).
// Code that draws never calls GL by itself, only through a GlApi it is handed.

#include <qopengl.h>

#include <cstdint>
#include <string>
#include <vector>

class QOpenGLFunctions_2_1;

namespace platform::gl {

class GlApi {
 public:
  virtual ~GlApi() = default;

  // State.
  virtual void Enable(GLenum cap) = 0;
  virtual void Disable(GLenum cap) = 0;
  virtual void BlendFunc(GLenum sfactor, GLenum dfactor) = 0;
  virtual void Hint(GLenum target, GLenum mode) = 0;
  virtual void DepthFunc(GLenum func) = 0;
  virtual void ClearDepth(double depth) = 0;
  virtual void PolygonOffset(float factor, float units) = 0;
  virtual void PolygonMode(GLenum face, GLenum mode) = 0;
  virtual void LineWidth(float width) = 0;
  virtual void PointSize(float size) = 0;
  virtual void LineStipple(int32_t factor, uint16_t pattern) = 0;
  virtual void PixelStorei(GLenum pname, int32_t param) = 0;
  virtual void PushAttrib(GLbitfield mask) = 0;
  virtual void PopAttrib() = 0;
  // glGetFloatv of a one-value state (GL_LINE_WIDTH, GL_POINT_SIZE).
  virtual float GetFloat(GLenum pname) = 0;
  virtual GLenum GetError() = 0;

  // Frame.
  virtual void ClearColor(float r, float g, float b, float a) = 0;
  virtual void Clear(GLbitfield mask) = 0;
  virtual void Viewport(int32_t x, int32_t y, int32_t w, int32_t h) = 0;
  virtual void Finish() = 0;

  // Matrices.
  virtual void MatrixMode(GLenum mode) = 0;
  virtual void LoadIdentity() = 0;
  virtual void Ortho(double l, double r, double b, double t, double n, double f) = 0;
  virtual void MultMatrixf(const float* m) = 0;
  virtual void Translatef(float x, float y, float z) = 0;

  // Immediate mode.
  virtual void Begin(GLenum mode) = 0;
  virtual void End() = 0;
  virtual void Color4d(double r, double g, double b, double a) = 0;
  virtual void Vertex3f(float x, float y, float z) = 0;
  virtual void RasterPos3d(double x, double y, double z) = 0;

  // Vertex arrays (client side).
  virtual void EnableClientState(GLenum array) = 0;
  virtual void DisableClientState(GLenum array) = 0;
  virtual void VertexPointer(int32_t size, GLenum type, int32_t stride, const void* pointer) = 0;
  virtual void ColorPointer(int32_t size, GLenum type, int32_t stride, const void* pointer) = 0;
  virtual void DrawArrays(GLenum mode, int32_t first, int32_t count) = 0;

  // Display lists and bitmaps.
  virtual GLuint GenLists(int32_t range) = 0;
  virtual void DeleteLists(GLuint list, int32_t range) = 0;
  virtual void NewList(GLuint list, GLenum mode) = 0;
  virtual void EndList() = 0;
  virtual void ListBase(GLuint base) = 0;
  virtual void CallLists(int32_t n, GLenum type, const void* lists) = 0;
  virtual void Bitmap(
      int32_t w, int32_t h, float xorig, float yorig, float xmove, float ymove, const uint8_t* bits) = 0;

  // Names (picking) and textures.
  virtual void InitNames() = 0;
  virtual void PushName(GLuint name) = 0;
  virtual void LoadName(GLuint name) = 0;
  virtual void GenTextures(int32_t n, GLuint* names) = 0;
  virtual void DeleteTextures(int32_t n, const GLuint* names) = 0;
};

// GlApi over a context's function table (resolved by the caller; never null).
class QtGlApi final : public GlApi {
 public:
  explicit QtGlApi(QOpenGLFunctions_2_1* f) : f_(f) {}

  void Enable(GLenum cap) override;
  void Disable(GLenum cap) override;
  void BlendFunc(GLenum sfactor, GLenum dfactor) override;
  void Hint(GLenum target, GLenum mode) override;
  void DepthFunc(GLenum func) override;
  void ClearDepth(double depth) override;
  void PolygonOffset(float factor, float units) override;
  void PolygonMode(GLenum face, GLenum mode) override;
  void LineWidth(float width) override;
  void PointSize(float size) override;
  void LineStipple(int32_t factor, uint16_t pattern) override;
  void PixelStorei(GLenum pname, int32_t param) override;
  void PushAttrib(GLbitfield mask) override;
  void PopAttrib() override;
  float GetFloat(GLenum pname) override;
  GLenum GetError() override;
  void ClearColor(float r, float g, float b, float a) override;
  void Clear(GLbitfield mask) override;
  void Viewport(int32_t x, int32_t y, int32_t w, int32_t h) override;
  void Finish() override;
  void MatrixMode(GLenum mode) override;
  void LoadIdentity() override;
  void Ortho(double l, double r, double b, double t, double n, double f) override;
  void MultMatrixf(const float* m) override;
  void Translatef(float x, float y, float z) override;
  void Begin(GLenum mode) override;
  void End() override;
  void Color4d(double r, double g, double b, double a) override;
  void Vertex3f(float x, float y, float z) override;
  void RasterPos3d(double x, double y, double z) override;
  void EnableClientState(GLenum array) override;
  void DisableClientState(GLenum array) override;
  void VertexPointer(int32_t size, GLenum type, int32_t stride, const void* pointer) override;
  void ColorPointer(int32_t size, GLenum type, int32_t stride, const void* pointer) override;
  void DrawArrays(GLenum mode, int32_t first, int32_t count) override;
  GLuint GenLists(int32_t range) override;
  void DeleteLists(GLuint list, int32_t range) override;
  void NewList(GLuint list, GLenum mode) override;
  void EndList() override;
  void ListBase(GLuint base) override;
  void CallLists(int32_t n, GLenum type, const void* lists) override;
  void Bitmap(int32_t w, int32_t h, float xorig, float yorig, float xmove, float ymove, const uint8_t* bits) override;
  void InitNames() override;
  void PushName(GLuint name) override;
  void LoadName(GLuint name) override;
  void GenTextures(int32_t n, GLuint* names) override;
  void DeleteTextures(int32_t n, const GLuint* names) override;

 private:
  QOpenGLFunctions_2_1* f_;
};

// Records every call as one text line, "Name(arg, arg, ...)": enumerations by their GL name (GL_LINES,
// GL_POLYGON_OFFSET_FILL, ...; unknown values in hex), numbers in the shortest form that reads back, pointers
// left out; CallLists records the bytes it is given, DrawArrays the count.  Begin ... End blocks of vertices are
// kept call by call.  GenLists hands out 1, 257, 513, ...; GenTextures 1, 2, 3, ...; GetError answers 0;
// GetFloat answers the last LineWidth / PointSize set (1 at first).
class RecordingGlApi final : public GlApi {
 public:
  std::vector<std::string> calls;

  // Number of recorded calls whose text starts with prefix.
  int Count(const std::string& prefix) const;
  // Index of the first call at or after from whose text starts with prefix; -1 when there is none.
  int Find(const std::string& prefix, int from = 0) const;
  // Lists handed out and not yet deleted.
  int LiveListBlocks() const { return liveLists_; }
  // A draw step that throws: the next call whose text starts with prefix throws std::runtime_error.
  std::string throwOn;

  void Enable(GLenum cap) override;
  void Disable(GLenum cap) override;
  void BlendFunc(GLenum sfactor, GLenum dfactor) override;
  void Hint(GLenum target, GLenum mode) override;
  void DepthFunc(GLenum func) override;
  void ClearDepth(double depth) override;
  void PolygonOffset(float factor, float units) override;
  void PolygonMode(GLenum face, GLenum mode) override;
  void LineWidth(float width) override;
  void PointSize(float size) override;
  void LineStipple(int32_t factor, uint16_t pattern) override;
  void PixelStorei(GLenum pname, int32_t param) override;
  void PushAttrib(GLbitfield mask) override;
  void PopAttrib() override;
  float GetFloat(GLenum pname) override;
  GLenum GetError() override;
  void ClearColor(float r, float g, float b, float a) override;
  void Clear(GLbitfield mask) override;
  void Viewport(int32_t x, int32_t y, int32_t w, int32_t h) override;
  void Finish() override;
  void MatrixMode(GLenum mode) override;
  void LoadIdentity() override;
  void Ortho(double l, double r, double b, double t, double n, double f) override;
  void MultMatrixf(const float* m) override;
  void Translatef(float x, float y, float z) override;
  void Begin(GLenum mode) override;
  void End() override;
  void Color4d(double r, double g, double b, double a) override;
  void Vertex3f(float x, float y, float z) override;
  void RasterPos3d(double x, double y, double z) override;
  void EnableClientState(GLenum array) override;
  void DisableClientState(GLenum array) override;
  void VertexPointer(int32_t size, GLenum type, int32_t stride, const void* pointer) override;
  void ColorPointer(int32_t size, GLenum type, int32_t stride, const void* pointer) override;
  void DrawArrays(GLenum mode, int32_t first, int32_t count) override;
  GLuint GenLists(int32_t range) override;
  void DeleteLists(GLuint list, int32_t range) override;
  void NewList(GLuint list, GLenum mode) override;
  void EndList() override;
  void ListBase(GLuint base) override;
  void CallLists(int32_t n, GLenum type, const void* lists) override;
  void Bitmap(int32_t w, int32_t h, float xorig, float yorig, float xmove, float ymove, const uint8_t* bits) override;
  void InitNames() override;
  void PushName(GLuint name) override;
  void LoadName(GLuint name) override;
  void GenTextures(int32_t n, GLuint* names) override;
  void DeleteTextures(int32_t n, const GLuint* names) override;

 private:
  void Record(std::string text);

  GLuint nextList_ = 1;
  GLuint nextTexture_ = 1;
  int liveLists_ = 0;
  float lineWidth_ = 1.0f;
  float pointSize_ = 1.0f;
};

// The GL name of an enumeration value the views use ("GL_LINES"), else "0x..." in hex.
std::string GlEnumName(GLenum value);

}  // namespace platform::gl
