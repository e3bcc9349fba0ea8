/*
 * Keeps one offscreen context alive across pictures and lends it out between Begin and End. Begin
 * creates what is missing, makes the context current and binds a framebuffer of the requested
 * size; the caller then draws through Context(), reads the result with Grab and finishes with End.
 */
#include "GlOffscreen.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>

#include "FpEnvGuard.h"

namespace platform::gl {

GlOffscreenRenderer::GlOffscreenRenderer() = default;

GlOffscreenRenderer::~GlOffscreenRenderer() {
  if (context_ && fbo_ && surface_) {
    // The framebuffer's GL objects are freed in the context that owns them.
    context_->makeCurrent(surface_.get());
    fbo_.reset();
    context_->doneCurrent();
  }
}

bool GlOffscreenRenderer::Begin(int w, int h) {
  // failed_ is permanent: a context, surface or function table that could not be had is not tried
  // again. A bad size or failed framebuffer is not remembered.
  if (failed_ || w <= 0 || h <= 0) {
    return false;
  }
  const FpEnvGuard guard;
  if (!context_) {
    auto context = std::make_unique<QOpenGLContext>();
    context->setFormat(GL_SurfaceFormat());
    if (!context->create()) {
      failed_ = true;
      return false;
    }
    auto surface = std::make_unique<QOffscreenSurface>();
    surface->setFormat(context->format());
    surface->create();
    if (!surface->isValid()) {
      failed_ = true;
      return false;
    }
    context_ = std::move(context);
    surface_ = std::move(surface);
  }
  if (!context_->makeCurrent(surface_.get())) {
    return false;
  }
  if (!fbo_ || fbo_->width() != w || fbo_->height() != h) {
    // Dropped first, so if the new size fails Grab returns a null image, not the old picture.
    fbo_.reset();
    QOpenGLFramebufferObjectFormat format;
    format.setAttachment(QOpenGLFramebufferObject::CombinedDepthStencil);
    auto fbo = std::make_unique<QOpenGLFramebufferObject>(w, h, format);
    if (!fbo->isValid()) {
      context_->doneCurrent();
      return false;
    }
    fbo_ = std::move(fbo);
  }
  fbo_->bind();
  // Needs the context current, hence its place after makeCurrent; once rc_ is filled, later calls
  // skip it.
  if (!rc_ && !GL_CreateWindowContext(context_.get(), rc_)) {
    fbo_->release();
    context_->doneCurrent();
    failed_ = true;
    return false;
  }
  return true;
}

QImage GlOffscreenRenderer::Grab() const { return fbo_ ? fbo_->toImage() : QImage(); }

void GlOffscreenRenderer::End() {
  if (fbo_) {
    fbo_->release();
  }
  if (context_) {
    context_->doneCurrent();
  }
}

}  // namespace platform::gl
