// The Metafile's file forms: the recorded commands replayed into the WMF and EMF writers.

#include <memory>

#include "EmfCanvas.h"
#include "Metafile.h"
#include "QtTextMeasurer.h"
#include "SaveFileAtomic.h"
#include "WmfCanvas.h"

namespace platform {

namespace {

// Both file formats get their size and comment texts through here, so an option added to one
// reaches the other.
MetafileWriterOptions MetafileFileOptions(const Metafile& picture) {
  MetafileWriterOptions o;
  o.width = picture.width();
  o.height = picture.height();
  o.createdBy = picture.createdBy();
  o.description = picture.description();
  return o;
}

// Plays the picture into a writer of type W on sink and ends the file.
template <typename W>
void WriteMetafileFile(const Metafile& picture, TextMeasurer* measurer, MetafileSink& sink) {
  // A measurer made here is held until the function returns. It is declared before the canvas, so
  // it is destroyed after it and the canvas never outlives its measurer.
  std::unique_ptr<QtTextMeasurer> own;
  if (measurer == nullptr) {
    own = std::make_unique<QtTextMeasurer>();
    measurer = own.get();
  }
  W canvas(MetafileFileOptions(picture), *measurer, sink);
  picture.playCommands(canvas);
  canvas.finish();
}

// The bytes are taken only after WriteMetafileFile has called finish, so they include whatever the
// writer adds at the end.
template <typename W>
std::vector<uint8_t> MetafileFileBytes(const Metafile& picture, TextMeasurer* measurer) {
  MemoryMetafileSink sink;
  WriteMetafileFile<W>(picture, measurer, sink);
  return sink.take();
}

template <typename W>
void SaveMetafileFile(const Metafile& picture, const std::string& path, TextMeasurer* measurer) {
  // The sink wraps the FILE passed to the lambda, so the writer must run and finish inside that
  // call.
  SaveFileAtomic(path, [&](std::FILE* file) {
    FileMetafileSink sink(file, path);
    WriteMetafileFile<W>(picture, measurer, sink);
  });
}

}  // namespace

// A null measurer is allowed here and in the three functions below; WriteMetafileFile then makes a
// QtTextMeasurer for the one call.
std::vector<uint8_t> Metafile::toWmf(TextMeasurer* measurer) const {
  return MetafileFileBytes<WmfCanvas>(*this, measurer);
}

std::vector<uint8_t> Metafile::toEmf(TextMeasurer* measurer) const {
  return MetafileFileBytes<EmfCanvas>(*this, measurer);
}

void Metafile::saveWmf(const std::string& path, TextMeasurer* measurer) const {
  SaveMetafileFile<WmfCanvas>(*this, path, measurer);
}

void Metafile::saveEmf(const std::string& path, TextMeasurer* measurer) const {
  SaveMetafileFile<EmfCanvas>(*this, path, measurer);
}

}  // namespace platform
