/*
 * Gives clipboard format ids their MIME types and moves bytes between callers and Qt's clipboard
 * under those types. Inside a transaction the puts share the writer held in openWriter until
 * Close_Clipboard commits it; outside one, each put builds and commits its own. Reading turns an
 * id into a short list of MIME types and takes the first one the clipboard offers. The id table is
 * guarded by a mutex, but openWriter and QClipboard are not, so puts, reads and transactions
 * belong on the GUI thread.
 */
#include "ClipFormats.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <map>
#include <mutex>

namespace platform {
namespace {

constexpr int kFirstNamedFormat = 0xC000;

// The size of idByName decides the next id, so entries must not be erased: a later name would get
// an id already in use. The text format is seeded in mimeById only and so does not shift that
// count.
struct Registry {
  std::mutex lock;
  std::map<std::string, int> idByName;
  std::map<int, QString> mimeById{{kClipFormatText, QString::fromLatin1(kMimeTextUtf8)}};
};

Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

QString MimeOfName(const std::string& name) {
  static const std::map<std::string, const char*> known = {
      {kClipNameCurves, kMimeCurves},
      {kClipNameGraphItems, kMimeGraphItems},
      {kClipNameTuroStream, kMimeTuroStream},
      {kClipNameRtf, kMimeRtf},
  };
  if (const auto it = known.find(name); it != known.end()) return QString::fromLatin1(it->second);
  std::string mime = "application/x-vantu-";
  // Works on bytes, not characters: "My Format 2" ends in "my-format-2", and a letter that takes
  // two bytes in UTF-8 becomes two dashes.
  for (const char c : name) {
    if (c >= 'A' && c <= 'Z') {
      mime += static_cast<char>(c - 'A' + 'a');
    } else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
      mime += c;
    } else {
      mime += '-';
    }
  }
  return QString::fromStdString(mime);
}

// Non-null exactly while a transaction is open; there is no separate flag.
std::unique_ptr<ClipboardWriter> openWriter;

}  // namespace

int RegisterClipboardFormat(const std::string& name) {
  if (name.empty()) return 0;
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> guard(r.lock);
  if (const auto it = r.idByName.find(name); it != r.idByName.end()) return it->second;
  // The size is taken before the insertion, so the first name gets 0xC000 and the second 0xC001.
  // Both maps are filled under the one lock, so no other thread can see an id without its MIME
  // type.
  const int id = kFirstNamedFormat + static_cast<int>(r.idByName.size());
  r.idByName.emplace(name, id);
  r.mimeById.emplace(id, MimeOfName(name));
  return id;
}

QString MimeTypeOfFormat(int format) {
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> guard(r.lock);
  const auto it = r.mimeById.find(format);
  return it == r.mimeById.end() ? QString() : it->second;
}

ClipboardWriter::ClipboardWriter() : data_(std::make_unique<QMimeData>()) {}
ClipboardWriter::~ClipboardWriter() = default;

void ClipboardWriter::PutBytes(int format, const QByteArray& bytes) {
  // Text takes the PutText path so that it is stored under both text types and an empty array adds
  // nothing.
  if (format == kClipFormatText) {
    PutText(bytes.toStdString());
    return;
  }
  const QString mime = MimeTypeOfFormat(format);
  // An id that was never registered, 0 included, is dropped without a report to the caller.
  if (mime.isEmpty()) return;
  PutMimeBytes(mime, bytes);
  if (mime == QLatin1String(kMimeRtf)) PutMimeBytes(QString::fromLatin1(kMimeRtfAlt), bytes);
}

void ClipboardWriter::PutMimeBytes(const QString& mime, const QByteArray& bytes) { data_->setData(mime, bytes); }

void ClipboardWriter::PutText(const std::string& utf8) {
  if (utf8.empty()) return;
  const QByteArray bytes = QByteArray::fromStdString(utf8);
  // Qt reads the UTF-8 form first; the plain form is what other programs ask for.
  data_->setData(QString::fromLatin1(kMimeTextUtf8), bytes);
  data_->setData(QStringLiteral("text/plain"), bytes);
}

bool ClipboardWriter::IsEmpty() const { return data_->formats().isEmpty(); }

void ClipboardWriter::Commit() {
  if (IsEmpty()) return;
  // The clipboard takes ownership of the object, hence release(). The fresh QMimeData keeps data_
  // non-null, which the put methods and IsEmpty rely on if the writer is used again.
  QGuiApplication::clipboard()->setMimeData(data_.release());
  data_ = std::make_unique<QMimeData>();
}

bool Open_Clipboard() {
  if (openWriter) return false;
  openWriter = std::make_unique<ClipboardWriter>();
  return true;
}

void Close_Clipboard() {
  if (!openWriter) return;
  // The writer is moved out first, so the transaction already counts as closed for any slot that
  // runs during Commit.
  std::unique_ptr<ClipboardWriter> writer = std::move(openWriter);
  writer->Commit();
}

bool IsClipboardOpen() { return openWriter != nullptr; }

void Clipboard_PutBytes(int format, const QByteArray& bytes) {
  if (openWriter) {
    openWriter->PutBytes(format, bytes);
    return;
  }
  ClipboardWriter writer;
  writer.PutBytes(format, bytes);
  writer.Commit();
}

void Clipboard_PutText(const std::string& utf8) {
  Clipboard_PutBytes(kClipFormatText, QByteArray::fromStdString(utf8));
}

namespace {

// The MIME types a format is read from, in order of preference.
QStringList ReadMimesOf(int format) {
  const QString mime = MimeTypeOfFormat(format);
  if (mime.isEmpty()) return {};
  if (format == kClipFormatText) return {mime, QStringLiteral("text/plain")};
  if (mime == QLatin1String(kMimeRtf)) return {mime, QString::fromLatin1(kMimeRtfAlt)};
  return {mime};
}

}  // namespace

ClipReadStatus Clipboard_ReadBytes(int format, QByteArray& out) {
  // Cleared before anything can fail, so out is empty for Absent and TooLarge.
  out.clear();
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  if (data == nullptr) return ClipReadStatus::Absent;
  for (const QString& mime : ReadMimesOf(format)) {
    if (!data->hasFormat(mime)) continue;
    QByteArray bytes = data->data(mime);
    // A payload of exactly the limit still passes. The first type present decides the result: when
    // it is too large, the next one is not tried.
    if (bytes.size() > kMaxClipboardPayload) return ClipReadStatus::TooLarge;
    out = std::move(bytes);
    return ClipReadStatus::Ok;
  }
  return ClipReadStatus::Absent;
}

bool Clipboard_HasFormat(int format) {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  if (data == nullptr) return false;
  for (const QString& mime : ReadMimesOf(format)) {
    if (data->hasFormat(mime)) return true;
  }
  return false;
}

std::string Clipboard_ReadText() {
  QByteArray bytes;
  if (Clipboard_ReadBytes(kClipFormatText, bytes) != ClipReadStatus::Ok) {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (data == nullptr || !data->hasText()) return {};
    return data->text().toStdString();
  }
  return bytes.toStdString();
}

}  // namespace platform
