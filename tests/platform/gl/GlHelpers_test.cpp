/*
 * Checks the OpenGL helpers mostly without a real context: they draw into a RecordingGlApi, which
 * stores each call as text, and the tests compare those texts and their order. Since order matters
 * in OpenGL, whole call lists are compared where they are short. The surface format and fonts are
 * checked through their Qt properties, and the failure paths must leave the caller's state and the
 * recorded calls untouched.
 */
#include "GlHelpers.h"

#include <gtest/gtest.h>

#include <QOffscreenSurface>

#include <cfenv>

#include "DejaVuTestApp.h"
#include "GlOffscreen.h"

namespace {

using platform::gl::GlRenderContext;
using platform::gl::RecordingGlApi;

// The caller's floating-point environment as far as the guard promises to keep it: rounding mode and flags.
struct FpState {
  int rounding;
  int flags;
  bool operator==(const FpState&) const = default;
};
FpState CurrentFp() { return {std::fegetround(), std::fetestexcept(FE_ALL_EXCEPT)}; }

TEST(GLContext, WithoutAContextNothingIsWrittenAndTheFpEnvironmentStays) {
  DejaVuTestApp();
  std::feclearexcept(FE_ALL_EXCEPT);
  // Upward rounding and a raised flag differ from the defaults, so a helper that merely reset the
  // environment would be noticed.
  std::fesetround(FE_UPWARD);
  std::feraiseexcept(FE_INEXACT);
  const FpState before = CurrentFp();
  GlRenderContext rc;
  auto marker = std::make_shared<RecordingGlApi>();
  // The context starts with a known api object, so a failed creation that replaced or cleared it
  // would show.
  rc.api = marker;
  EXPECT_FALSE(platform::gl::GL_CreateWindowContext(nullptr, rc));
  const FpState after = CurrentFp();
  // The defaults come back before the first check of the saved states, so neither a failed check
  // nor a later test runs with upward rounding.
  std::fesetround(FE_TONEAREST);
  std::feclearexcept(FE_ALL_EXCEPT);
  EXPECT_EQ(after, before);
  EXPECT_EQ(rc.api, marker);
  EXPECT_EQ(rc.context, nullptr);
  EXPECT_TRUE(marker->calls.empty());
}

TEST(GLSurfaceFormat, CompatibilityProfileWithDepthAndStencil) {
  const QSurfaceFormat f = platform::gl::GL_SurfaceFormat();
  EXPECT_EQ(f.profile(), QSurfaceFormat::CompatibilityProfile);
  EXPECT_EQ(f.majorVersion(), 2);
  EXPECT_EQ(f.minorVersion(), 1);
  EXPECT_EQ(f.depthBufferSize(), 24);
  EXPECT_EQ(f.stencilBufferSize(), 8);
  EXPECT_EQ(f.alphaBufferSize(), 0);
  EXPECT_EQ(f.swapBehavior(), QSurfaceFormat::DoubleBuffer);
}

TEST(GLText, BaseZeroCallsNothingAndTextGoesAsWindows1252Bytes) {
  RecordingGlApi gl;
  // Zero is never a valid display list name, so a base of 0 stands for fonts that were not
  // created.
  platform::gl::GL_DrawText3D(gl, 0, "30°", 1, 2, 3);
  EXPECT_TRUE(gl.calls.empty());

  // The text is five characters but more bytes in UTF-8. The recorded bytes are 51 and 48 for the
  // digits, 176 for the degree sign, 128 for the euro sign and 63, a question mark, for the check
  // mark that Windows-1252 lacks.
  platform::gl::GL_DrawText3D(gl, 257, "30°€✓", 1, 2, 3);
  const std::vector<std::string> want = {"RasterPos3d(1, 2, 3)", "PushAttrib(GL_LIST_BIT)", "ListBase(257)",
                                         "CallLists(5, GL_UNSIGNED_BYTE, 51, 48, 176, 128, 63)", "PopAttrib()"};
  EXPECT_EQ(gl.calls, want);
}

TEST(GLFontLists, StyleBitsGiveWeightItalicAndUnderline) {
  DejaVuTestApp();
  struct Case {
    int style;
    bool bold, italic, underline;
  };
  // Bit 1 is bold, bit 2 italic and bit 4 underline, so style 5 = 1 + 4 is bold and underlined but
  // not italic.
  for (const Case c : {Case{0, false, false, false}, Case{1, true, false, false}, Case{2, false, true, false},
                       Case{5, true, false, true}, Case{7, true, true, true}}) {
    // A negative height gives the size in pixels: -11 becomes a pixel size of 11.
    const QFont f = platform::gl::GL_MakeFont(-11, c.style, "DejaVu Sans");
    EXPECT_EQ(f.weight() == QFont::Bold, c.bold) << c.style;
    EXPECT_EQ(f.weight() == QFont::Normal, !c.bold) << c.style;
    EXPECT_EQ(f.italic(), c.italic) << c.style;
    EXPECT_EQ(f.underline(), c.underline) << c.style;
    EXPECT_FALSE(f.strikeOut()) << c.style;
    EXPECT_EQ(f.pixelSize(), 11) << c.style;
  }
}

TEST(GLFontLists, TwoHundredFiftyFiveGlyphListsAndTheLastListEmpty) {
  DejaVuTestApp();
  RecordingGlApi gl;
  const GLuint base = platform::gl::GL_CreateFontLists(gl, -12, 0, "DejaVu Sans");
  // The list of a byte is base + byte. With base 1, bytes 0 to 254 use lists 1 to 255, and list
  // 256, for byte 255, is reserved but never filled.
  EXPECT_EQ(base, 1u);
  EXPECT_EQ(gl.calls.front(), "PixelStorei(GL_UNPACK_ALIGNMENT, 1)");
  EXPECT_EQ(gl.Count("NewList("), 255);
  EXPECT_EQ(gl.Count("Bitmap("), 255);
  EXPECT_EQ(gl.Find("NewList(256,"), -1);
  // The last glyph's NewList is third from the end, so just two calls follow it and no further
  // list is begun.
  EXPECT_EQ(gl.Find("NewList(255,"), static_cast<int>(gl.calls.size()) - 3);
  // "A" (byte 65) has a real bitmap and advance; a control byte is empty.
  const int a = gl.Find("NewList(66,");
  ASSERT_GE(a, 0);
  // rfind with position 0 tests for a prefix, so this demands that the letter does not start with
  // the 1 by 1 bitmap used for empty glyphs.
  EXPECT_NE(gl.calls[a + 1].rfind("Bitmap(1, 1", 0), 0u) << gl.calls[a + 1];
  EXPECT_EQ(gl.calls[gl.Find("NewList(1,") + 1], "Bitmap(1, 1, 0, 0, 0, 0)");
  EXPECT_EQ(gl.LiveListBlocks(), 1);
  platform::gl::GL_DeleteFontLists(gl, base);
  // All 256 reserved names must be freed, including the one that was never filled; deleting 255
  // would leak a list.
  EXPECT_EQ(gl.calls.back(), "DeleteLists(1, 256)");
  EXPECT_EQ(gl.LiveListBlocks(), 0);
}

TEST(GLAxisCross, ProjectionAxesInTheirColoursThenLabels) {
  RecordingGlApi gl;
  // Zero angles give the identity matrix, so the axes are recorded unrotated: each runs from the
  // origin to 0.5 in red, green or blue. The X label starts at 0.505, just beyond the end of its
  // axis.
  platform::gl::GL_DrawAxisCross(gl, GL_MatrixFromEulerDeg({0, 0, 0}), 9, {0, 0, 0}, 0.5, {-0.85, -0.7, 1.0});
  const std::vector<std::string> head = {"MatrixMode(GL_PROJECTION)",
                                         "LoadIdentity()",
                                         "Ortho(-1, 1, -1, 1, -2, 2)",
                                         "MatrixMode(GL_MODELVIEW)",
                                         "LoadIdentity()",
                                         "Translatef(-0.85, -0.7, 1)",
                                         "MultMatrixf(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1)",
                                         "LineWidth(1)",
                                         "Begin(GL_LINES)",
                                         "Color4d(1, 0, 0, 1)",
                                         "Vertex3f(0, 0, 0)",
                                         "Vertex3f(0.5, 0, 0)",
                                         "Color4d(0, 1, 0, 1)",
                                         "Vertex3f(0, 0, 0)",
                                         "Vertex3f(0, 0.5, 0)",
                                         "Color4d(0, 0, 1, 1)",
                                         "Vertex3f(0, 0, 0)",
                                         "Vertex3f(0, 0, 0.5)",
                                         "End()",
                                         "Color4d(0, 0, 0, 1)",
                                         "RasterPos3d(0.505, 0, 0)"};
  ASSERT_GE(gl.calls.size(), head.size());
  // Only the calls up to the first label position are compared exactly; the labels are then
  // counted by their character codes, 88 to 90 for X, Y and Z.
  EXPECT_EQ(std::vector<std::string>(gl.calls.begin(), gl.calls.begin() + head.size()), head);
  EXPECT_EQ(gl.Count("CallLists(1, GL_UNSIGNED_BYTE, 88)"), 1);
  EXPECT_EQ(gl.Count("CallLists(1, GL_UNSIGNED_BYTE, 89)"), 1);
  EXPECT_EQ(gl.Count("CallLists(1, GL_UNSIGNED_BYTE, 90)"), 1);
}

TEST(GLTextures, MoreThanElevenNamesIsACheckErrorAndChangesNothing) {
  RecordingGlApi gl;
  const int before = platform::gl::GL_TextureCount();
  EXPECT_THROW(platform::gl::GL_SetTextureCount(&gl, 12), EMTSystem);
  try {
    // The call is repeated because EXPECT_THROW does not hand out the exception, whose line number
    // is checked here.
    platform::gl::GL_SetTextureCount(&gl, 12);
  } catch (const EMTSystem& e) {
    EXPECT_EQ(e.LineNumber(), 1118);
  }
  // The lower bound is checked as well, and neither rejected count may reach OpenGL or alter the
  // stored count.
  EXPECT_THROW(platform::gl::GL_SetTextureCount(&gl, -1), EMTSystem);
  EXPECT_TRUE(gl.calls.empty());
  EXPECT_EQ(platform::gl::GL_TextureCount(), before);
  // Without a context GL is not ready: a valid count changes nothing either.
  if (!platform::gl::GL_IsReady()) {
    platform::gl::GL_SetTextureCount(&gl, 3);
    EXPECT_TRUE(gl.calls.empty());
    EXPECT_EQ(platform::gl::GL_TextureCount(), before);
  }
}

TEST(GLBlendAndSmooth, TheFiveCalls) {
  RecordingGlApi gl;
  platform::gl::GL_SetupBlendAndSmooth(gl);
  const std::vector<std::string> want = {"Enable(GL_BLEND)", "BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA)",
                                         "Hint(GL_POLYGON_SMOOTH_HINT, GL_NICEST)", "Enable(GL_LINE_SMOOTH)",
                                         "Enable(GL_POINT_SMOOTH)"};
  // Comparing the whole list also fails on an extra call or a changed order.
  EXPECT_EQ(gl.calls, want);
}

}  // namespace
