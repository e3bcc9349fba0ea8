#pragma once

// The bitmap context of the 3-D views: an offscreen surface, a context of the views' surface format and a
// framebuffer object with a combined depth-stencil attachment.  Pictures of a 3-D view are drawn into it and read
// back as an image.  Without GL (the offscreen platform without a display) nothing can be created; the caller's
// picture then stays blank.

#include <QImage>

#include <memory>

#include "GlHelpers.h"

class QOffscreenSurface;
class QOpenGLContext;
class QOpenGLFramebufferObject;

namespace platform::gl {

class GlOffscreenRenderer {
 public:
  GlOffscreenRenderer();
  ~GlOffscreenRenderer();
  GlOffscreenRenderer(const GlOffscreenRenderer&) = delete;
  GlOffscreenRenderer& operator=(const GlOffscreenRenderer&) = delete;

  // Makes the context current with a bound framebuffer of w x h pixels (context and surface are made on the first
  // call and kept, the framebuffer is remade when the size changes).  False when no context or framebuffer can be
  // had; then Context() is empty.  Creation runs inside an FpEnvGuard.
  bool Begin(int w, int h);
  // The context while Begin succeeded; empty otherwise.
  const GlRenderContext& Context() const { return rc_; }
  // The framebuffer's pixels (top row first); a null image without a framebuffer.
  QImage Grab() const;
  // Releases the framebuffer binding and makes no context current.
  void End();

 private:
  std::unique_ptr<QOffscreenSurface> surface_;
  std::unique_ptr<QOpenGLContext> context_;
  std::unique_ptr<QOpenGLFramebufferObject> fbo_;
  GlRenderContext rc_;
  bool failed_ = false;
};

}  // namespace platform::gl
