/*
 * Implements the drawing interface twice: once as plain forwarding to a Qt OpenGL function table,
 * and once as a recorder that turns calls into text lines. In the recorder, arguments are first
 * formatted as strings, joined into "Name(a, b)" and handed to one recording step, which either
 * appends the line or throws when a requested failure matches. Methods that also keep state, such
 * as line width or the next list id, change it only after that step, so a thrown call leaves both
 * the log and the state as they were. Tests then search the log by prefix.
 */
#include "GlApi.h"

#include <QOpenGLFunctions_2_1>

#include <array>
#include <charconv>
#include <stdexcept>
#include <utility>

namespace platform::gl {

// ---------------------------------------------------------------------------------------------------------------
// QtGlApi

void QtGlApi::Enable(GLenum cap) { f_->glEnable(cap); }
// The forwarding methods here check nothing and keep no copy of GL state. As with direct GL calls,
// the context behind f_ has to be current on the calling thread.
void QtGlApi::Disable(GLenum cap) { f_->glDisable(cap); }
void QtGlApi::BlendFunc(GLenum sfactor, GLenum dfactor) { f_->glBlendFunc(sfactor, dfactor); }
void QtGlApi::Hint(GLenum target, GLenum mode) { f_->glHint(target, mode); }
void QtGlApi::DepthFunc(GLenum func) { f_->glDepthFunc(func); }
void QtGlApi::ClearDepth(double depth) { f_->glClearDepth(depth); }
void QtGlApi::PolygonOffset(float factor, float units) { f_->glPolygonOffset(factor, units); }
void QtGlApi::PolygonMode(GLenum face, GLenum mode) { f_->glPolygonMode(face, mode); }
void QtGlApi::LineWidth(float width) { f_->glLineWidth(width); }
void QtGlApi::PointSize(float size) { f_->glPointSize(size); }
void QtGlApi::LineStipple(int32_t factor, uint16_t pattern) { f_->glLineStipple(factor, pattern); }
void QtGlApi::PixelStorei(GLenum pname, int32_t param) { f_->glPixelStorei(pname, param); }
void QtGlApi::PushAttrib(GLbitfield mask) { f_->glPushAttrib(mask); }
void QtGlApi::PopAttrib() { f_->glPopAttrib(); }
// The buffer starts zeroed, so a query that GL rejects returns 0 rather than garbage. For a state
// with several values only the first is returned.
float QtGlApi::GetFloat(GLenum pname) {
  // Some states (GL_POINT_SIZE_RANGE) have two values; room for four keeps every one-value query safe.
  std::array<GLfloat, 4> v{};
  f_->glGetFloatv(pname, v.data());
  return v[0];
}
// Reading the error also clears it in GL, so a second call does not report the same one again.
GLenum QtGlApi::GetError() { return f_->glGetError(); }
void QtGlApi::ClearColor(float r, float g, float b, float a) { f_->glClearColor(r, g, b, a); }
void QtGlApi::Clear(GLbitfield mask) { f_->glClear(mask); }
void QtGlApi::Viewport(int32_t x, int32_t y, int32_t w, int32_t h) { f_->glViewport(x, y, w, h); }
void QtGlApi::Finish() { f_->glFinish(); }
void QtGlApi::MatrixMode(GLenum mode) { f_->glMatrixMode(mode); }
void QtGlApi::LoadIdentity() { f_->glLoadIdentity(); }
void QtGlApi::Ortho(double l, double r, double b, double t, double n, double f) { f_->glOrtho(l, r, b, t, n, f); }
void QtGlApi::MultMatrixf(const float* m) { f_->glMultMatrixf(m); }
void QtGlApi::Translatef(float x, float y, float z) { f_->glTranslatef(x, y, z); }
void QtGlApi::Begin(GLenum mode) { f_->glBegin(mode); }
void QtGlApi::End() { f_->glEnd(); }
void QtGlApi::Color4d(double r, double g, double b, double a) { f_->glColor4d(r, g, b, a); }
void QtGlApi::Vertex3f(float x, float y, float z) { f_->glVertex3f(x, y, z); }
void QtGlApi::RasterPos3d(double x, double y, double z) { f_->glRasterPos3d(x, y, z); }
void QtGlApi::EnableClientState(GLenum array) { f_->glEnableClientState(array); }
void QtGlApi::DisableClientState(GLenum array) { f_->glDisableClientState(array); }
// With client-side arrays GL keeps the pointer, not the data: the memory must stay alive and in
// place until the DrawArrays calls that read it are done. The same holds for ColorPointer.
void QtGlApi::VertexPointer(int32_t size, GLenum type, int32_t stride, const void* pointer) {
  f_->glVertexPointer(size, type, stride, pointer);
}
void QtGlApi::ColorPointer(int32_t size, GLenum type, int32_t stride, const void* pointer) {
  f_->glColorPointer(size, type, stride, pointer);
}
void QtGlApi::DrawArrays(GLenum mode, int32_t first, int32_t count) { f_->glDrawArrays(mode, first, count); }
GLuint QtGlApi::GenLists(int32_t range) { return f_->glGenLists(range); }
void QtGlApi::DeleteLists(GLuint list, int32_t range) { f_->glDeleteLists(list, range); }
void QtGlApi::NewList(GLuint list, GLenum mode) { f_->glNewList(list, mode); }
void QtGlApi::EndList() { f_->glEndList(); }
void QtGlApi::ListBase(GLuint base) { f_->glListBase(base); }
// GL adds the current ListBase to each element of lists, so the base must be set before this call.
void QtGlApi::CallLists(int32_t n, GLenum type, const void* lists) { f_->glCallLists(n, type, lists); }
void QtGlApi::Bitmap(int32_t w, int32_t h, float xorig, float yorig, float xmove, float ymove, const uint8_t* bits) {
  f_->glBitmap(w, h, xorig, yorig, xmove, ymove, bits);
}
void QtGlApi::InitNames() { f_->glInitNames(); }
void QtGlApi::PushName(GLuint name) { f_->glPushName(name); }
void QtGlApi::LoadName(GLuint name) { f_->glLoadName(name); }
void QtGlApi::GenTextures(int32_t n, GLuint* names) { f_->glGenTextures(n, names); }
void QtGlApi::DeleteTextures(int32_t n, const GLuint* names) { f_->glDeleteTextures(n, names); }

// ---------------------------------------------------------------------------------------------------------------
// Recording fake

namespace {

// One row of a lookup table. The names are string literals, so the pointer stays valid for the
// whole run.
struct EnumName {
  GLenum value;
  const char* name;
};

// Capabilities, modes and parameters (primitive types have a table of their own: their values overlap these).
constexpr EnumName kEnumNames[] = {
    {GL_BLEND, "GL_BLEND"},
    {GL_DEPTH_TEST, "GL_DEPTH_TEST"},
    {GL_LINE_SMOOTH, "GL_LINE_SMOOTH"},
    {GL_POINT_SMOOTH, "GL_POINT_SMOOTH"},
    {GL_POLYGON_SMOOTH_HINT, "GL_POLYGON_SMOOTH_HINT"},
    {GL_NICEST, "GL_NICEST"},
    {GL_SRC_ALPHA, "GL_SRC_ALPHA"},
    {GL_ONE_MINUS_SRC_ALPHA, "GL_ONE_MINUS_SRC_ALPHA"},
    {GL_LESS, "GL_LESS"},
    {GL_POLYGON_OFFSET_FILL, "GL_POLYGON_OFFSET_FILL"},
    {GL_LINE_STIPPLE, "GL_LINE_STIPPLE"},
    {GL_TEXTURE_2D, "GL_TEXTURE_2D"},
    {GL_FRONT, "GL_FRONT"},
    {GL_FRONT_AND_BACK, "GL_FRONT_AND_BACK"},
    {GL_FILL, "GL_FILL"},
    {GL_LINE, "GL_LINE"},
    {GL_POINT, "GL_POINT"},
    {GL_PROJECTION, "GL_PROJECTION"},
    {GL_MODELVIEW, "GL_MODELVIEW"},
    {GL_UNPACK_ALIGNMENT, "GL_UNPACK_ALIGNMENT"},
    {GL_LIST_BIT, "GL_LIST_BIT"},
    {GL_COMPILE, "GL_COMPILE"},
    {GL_UNSIGNED_BYTE, "GL_UNSIGNED_BYTE"},
    {GL_FLOAT, "GL_FLOAT"},
    {GL_VERTEX_ARRAY, "GL_VERTEX_ARRAY"},
    {GL_COLOR_ARRAY, "GL_COLOR_ARRAY"},
    {GL_LINE_WIDTH, "GL_LINE_WIDTH"},
    {GL_POINT_SIZE, "GL_POINT_SIZE"},
    {GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT, "GL_COLOR_BUFFER_BIT|GL_DEPTH_BUFFER_BIT"},
};

// Primitives absent from this table are still recorded, but as hex: GL_QUADS appears as 0x7.
constexpr EnumName kPrimitiveNames[] = {
    {GL_POINTS, "GL_POINTS"},         {GL_LINES, "GL_LINES"},         {GL_LINE_LOOP, "GL_LINE_LOOP"},
    {GL_LINE_STRIP, "GL_LINE_STRIP"}, {GL_TRIANGLES, "GL_TRIANGLES"},
};

// "0x" plus at most eight digits for a 32-bit value fits the 16 bytes. to_chars writes no
// terminator, so the string is cut at r.ptr. Digits come out in lower case without padding: 0xAAAA
// gives "0xaaaa".
std::string Hex(GLenum value) {
  char buf[16] = "0x";
  const auto r = std::to_chars(buf + 2, buf + sizeof buf, static_cast<unsigned>(value), 16);
  return std::string(buf, r.ptr);
}

// Used for the modes of Begin and DrawArrays; other enumeration arguments go through GlEnumName.
std::string PrimitiveName(GLenum value) {
  for (const EnumName& e : kPrimitiveNames) {
    if (e.value == value) {
      return e.name;
    }
  }
  return Hex(value);
}

// Without a precision argument to_chars writes the shortest text that reads back to the same
// value, independent of locale: 1.0 gives "1" and 0.5 gives "0.5". The 32 bytes hold the longest
// such double.
std::string Num(double v) {
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}
// The float overload matters: 0.1f gives "0.1" here, but widened to double it would give
// "0.10000000149011612" and clutter the recorded text.
std::string Num(float v) {
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}
// The integer overloads keep calls with int32_t or GLuint from being ambiguous between float and
// double.
std::string Num(int32_t v) { return std::to_string(v); }
std::string Num(GLuint v) { return std::to_string(v); }

// Pass arguments already turned to text by Num, Hex or a name lookup. A raw integer would still
// compile, but std::string's += would append it as a single character.
template <typename... Args>
std::string Call(const char* name, const Args&... args) {
  std::string text = name;
  text += '(';
  // The fold expression runs left to right; first suppresses the separator before the first
  // argument. With no arguments the result is just "PopAttrib()".
  bool first = true;
  ((text += (first ? "" : ", "), text += args, first = false), ...);
  text += ')';
  return text;
}

}  // namespace

// Matches whole values only and does not split a mask into bits. The combined colour and depth
// mask has a row of its own, while GL_COLOR_BUFFER_BIT alone gives "0x4000".
std::string GlEnumName(GLenum value) {
  for (const EnumName& e : kEnumNames) {
    if (e.value == value) {
      return e.name;
    }
  }
  return Hex(value);
}

// Include the opening parenthesis to count one function: "Enable" also matches
// "EnableClientState(...)", "Enable(" does not. An empty prefix counts every line.
int RecordingGlApi::Count(const std::string& prefix) const {
  int n = 0;
  for (const std::string& c : calls) {
    n += c.starts_with(prefix) ? 1 : 0;
  }
  return n;
}

// A negative from is treated as 0, and one past the end gives -1. To walk through all matches,
// pass the previous result plus 1.
int RecordingGlApi::Find(const std::string& prefix, int from) const {
  for (int i = std::max(from, 0); i < static_cast<int>(calls.size()); ++i) {
    if (calls[i].starts_with(prefix)) {
      return i;
    }
  }
  return -1;
}

void RecordingGlApi::Record(std::string text) {
  // An empty throwOn means no failure is requested; without this test starts_with would match
  // every call.
  if (!throwOn.empty() && text.starts_with(throwOn)) {
    // Cleared before throwing, so the failure fires once and cleanup code that makes the same GL
    // call afterwards is recorded normally. The failing call itself never reaches calls.
    throwOn.clear();
    throw std::runtime_error("recorded GL call failed: " + text);
  }
  calls.push_back(std::move(text));
}

void RecordingGlApi::Enable(GLenum cap) { Record(Call("Enable", GlEnumName(cap))); }
void RecordingGlApi::Disable(GLenum cap) { Record(Call("Disable", GlEnumName(cap))); }
void RecordingGlApi::BlendFunc(GLenum s, GLenum d) { Record(Call("BlendFunc", GlEnumName(s), GlEnumName(d))); }
void RecordingGlApi::Hint(GLenum t, GLenum m) { Record(Call("Hint", GlEnumName(t), GlEnumName(m))); }
void RecordingGlApi::DepthFunc(GLenum func) { Record(Call("DepthFunc", GlEnumName(func))); }
void RecordingGlApi::ClearDepth(double depth) { Record(Call("ClearDepth", Num(depth))); }
void RecordingGlApi::PolygonOffset(float f, float u) { Record(Call("PolygonOffset", Num(f), Num(u))); }
void RecordingGlApi::PolygonMode(GLenum face, GLenum mode) {
  Record(Call("PolygonMode", GlEnumName(face), GlEnumName(mode)));
}
void RecordingGlApi::LineWidth(float width) {
  Record(Call("LineWidth", Num(width)));
  // Set after Record, so a LineWidth call made to throw leaves the width GetFloat reports
  // unchanged, much like a command that never took effect.
  lineWidth_ = width;
}
void RecordingGlApi::PointSize(float size) {
  Record(Call("PointSize", Num(size)));
  pointSize_ = size;
}
// The pattern is a bit mask, so it is written in hex: factor 2 with pattern 0x00FF records
// "LineStipple(2, 0xff)".
void RecordingGlApi::LineStipple(int32_t factor, uint16_t pattern) {
  Record(Call("LineStipple", Num(factor), Hex(pattern)));
}
void RecordingGlApi::PixelStorei(GLenum pname, int32_t param) {
  Record(Call("PixelStorei", GlEnumName(pname), Num(param)));
}
void RecordingGlApi::PushAttrib(GLbitfield mask) { Record(Call("PushAttrib", GlEnumName(mask))); }
void RecordingGlApi::PopAttrib() { Record(Call("PopAttrib")); }
float RecordingGlApi::GetFloat(GLenum pname) {
  Record(Call("GetFloat", GlEnumName(pname)));
  // Every pname other than GL_POINT_SIZE gets the line width, so the answer is meaningful only for
  // the two tracked states.
  return pname == GL_POINT_SIZE ? pointSize_ : lineWidth_;
}
// Leaves no line in calls and cannot be made to fail through throwOn. A loop that reads errors
// until GL_NO_ERROR ends at once.
GLenum RecordingGlApi::GetError() { return GL_NO_ERROR; }
void RecordingGlApi::ClearColor(float r, float g, float b, float a) {
  Record(Call("ClearColor", Num(r), Num(g), Num(b), Num(a)));
}
// The mask is named as a whole: clearing colour and depth together records
// "Clear(GL_COLOR_BUFFER_BIT|GL_DEPTH_BUFFER_BIT)".
void RecordingGlApi::Clear(GLbitfield mask) { Record(Call("Clear", GlEnumName(mask))); }
void RecordingGlApi::Viewport(int32_t x, int32_t y, int32_t w, int32_t h) {
  Record(Call("Viewport", Num(x), Num(y), Num(w), Num(h)));
}
void RecordingGlApi::Finish() { Record(Call("Finish")); }
void RecordingGlApi::MatrixMode(GLenum mode) { Record(Call("MatrixMode", GlEnumName(mode))); }
void RecordingGlApi::LoadIdentity() { Record(Call("LoadIdentity")); }
void RecordingGlApi::Ortho(double l, double r, double b, double t, double n, double f) {
  Record(Call("Ortho", Num(l), Num(r), Num(b), Num(t), Num(n), Num(f)));
}
// m must point to 16 floats. They are written in memory order, which GL reads column by column, so
// a translation shows up as the 13th to 15th numbers.
void RecordingGlApi::MultMatrixf(const float* m) {
  std::string text = "MultMatrixf(";
  for (int i = 0; i < 16; ++i) {
    text += (i ? ", " : "") + Num(m[i]);
  }
  Record(text + ")");
}
void RecordingGlApi::Translatef(float x, float y, float z) { Record(Call("Translatef", Num(x), Num(y), Num(z))); }
void RecordingGlApi::Begin(GLenum mode) { Record(Call("Begin", PrimitiveName(mode))); }
void RecordingGlApi::End() { Record(Call("End")); }
void RecordingGlApi::Color4d(double r, double g, double b, double a) {
  Record(Call("Color4d", Num(r), Num(g), Num(b), Num(a)));
}
void RecordingGlApi::Vertex3f(float x, float y, float z) { Record(Call("Vertex3f", Num(x), Num(y), Num(z))); }
void RecordingGlApi::RasterPos3d(double x, double y, double z) { Record(Call("RasterPos3d", Num(x), Num(y), Num(z))); }
void RecordingGlApi::EnableClientState(GLenum array) { Record(Call("EnableClientState", GlEnumName(array))); }
void RecordingGlApi::DisableClientState(GLenum array) { Record(Call("DisableClientState", GlEnumName(array))); }
// The address is dropped because it can differ from run to run, which would make the recorded text
// useless for comparison. ColorPointer does the same.
void RecordingGlApi::VertexPointer(int32_t size, GLenum type, int32_t stride, const void*) {
  Record(Call("VertexPointer", Num(size), GlEnumName(type), Num(stride)));
}
void RecordingGlApi::ColorPointer(int32_t size, GLenum type, int32_t stride, const void*) {
  Record(Call("ColorPointer", Num(size), GlEnumName(type), Num(stride)));
}
// The vertices themselves are not recorded; a test sees the primitive, start and count, as in
// "DrawArrays(GL_LINES, 0, 8)".
void RecordingGlApi::DrawArrays(GLenum mode, int32_t first, int32_t count) {
  Record(Call("DrawArrays", PrimitiveName(mode), Num(first), Num(count)));
}
GLuint RecordingGlApi::GenLists(int32_t range) {
  Record(Call("GenLists", Num(range)));
  const GLuint base = nextList_;
  // Each call moves the next base on by 256 whatever the range, so blocks do not overlap as long
  // as range is at most 256. Two calls for 10 lists give bases 1 and 257.
  nextList_ += 256;
  ++liveLists_;
  return base;
}
void RecordingGlApi::DeleteLists(GLuint list, int32_t range) {
  Record(Call("DeleteLists", Num(list), Num(range)));
  // Counts blocks, not single lists: one DeleteLists for each GenLists brings LiveListBlocks back
  // to 0, whatever range is passed. The list id is not checked against those handed out.
  --liveLists_;
}
void RecordingGlApi::NewList(GLuint list, GLenum mode) { Record(Call("NewList", Num(list), GlEnumName(mode))); }
void RecordingGlApi::EndList() { Record(Call("EndList")); }
void RecordingGlApi::ListBase(GLuint base) { Record(Call("ListBase", Num(base))); }
void RecordingGlApi::CallLists(int32_t n, GLenum type, const void* lists) {
  std::string text = "CallLists(" + Num(n) + ", " + GlEnumName(type);
  // Only byte lists are spelled out; for another type the line ends after the type name. The text
  // "AB" with n = 2 records "CallLists(2, GL_UNSIGNED_BYTE, 65, 66)". lists must then hold at
  // least n bytes.
  if (type == GL_UNSIGNED_BYTE) {
    const auto* bytes = static_cast<const uint8_t*>(lists);
    for (int32_t i = 0; i < n; ++i) {
      text += ", " + Num(static_cast<int32_t>(bytes[i]));
    }
  }
  Record(text + ")");
}
// The glyph bits are left out, so two bitmaps with the same size, origin and advance record
// identical lines.
void RecordingGlApi::Bitmap(int32_t w, int32_t h, float xorig, float yorig, float xmove, float ymove, const uint8_t*) {
  Record(Call("Bitmap", Num(w), Num(h), Num(xorig), Num(yorig), Num(xmove), Num(ymove)));
}
void RecordingGlApi::InitNames() { Record(Call("InitNames")); }
void RecordingGlApi::PushName(GLuint name) { Record(Call("PushName", Num(name))); }
void RecordingGlApi::LoadName(GLuint name) { Record(Call("LoadName", Num(name))); }
void RecordingGlApi::GenTextures(int32_t n, GLuint* names) {
  Record(Call("GenTextures", Num(n)));
  // names needs room for n entries. Ids keep counting across calls: asking for 3 and then 2 gives
  // 1, 2, 3 and then 4, 5. If Record throws, names is left untouched.
  for (int32_t i = 0; i < n; ++i) {
    names[i] = nextTexture_++;
  }
}
// Only the number is recorded, not which textures. Deleted ids are not handed out again, since
// nextTexture_ only grows.
void RecordingGlApi::DeleteTextures(int32_t n, const GLuint*) { Record(Call("DeleteTextures", Num(n))); }

}  // namespace platform::gl
