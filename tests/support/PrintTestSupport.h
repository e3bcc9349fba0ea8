#pragma once

// Printing tests: the current print device and the printer list replaced for a scope, temporary file names, and
// the poppler-utils readers (pdfinfo, pdftotext, pdftoppm) run on written PDF files without a shell.

#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "OutsidePrograms.h"
#include "PrintDevice.h"

namespace printtest {

// Makes device the current print device for the scope and restores the previous one afterwards.
class ScopedPrintDevice {
 public:
  explicit ScopedPrintDevice(std::unique_ptr<platform::PrintDevice> device)
      : device_(device.get()), previous_(platform::SetCurrentPrintDevice(std::move(device))) {}
  ~ScopedPrintDevice() { platform::SetCurrentPrintDevice(std::move(previous_)); }
  ScopedPrintDevice(const ScopedPrintDevice&) = delete;
  ScopedPrintDevice& operator=(const ScopedPrintDevice&) = delete;
  // The installed device (owned by the registry while it is current).
  platform::PrintDevice* device() const { return device_; }

 private:
  platform::PrintDevice* device_ = nullptr;
  std::unique_ptr<platform::PrintDevice> previous_;
};

// Replaces the printer list for the scope.
class ScopedPrinterNames {
 public:
  explicit ScopedPrinterNames(std::vector<std::string> names) { platform::SetPrinterNamesForTests(std::move(names)); }
  ~ScopedPrinterNames() { platform::SetPrinterNamesForTests(std::nullopt); }
  ScopedPrinterNames(const ScopedPrinterNames&) = delete;
  ScopedPrinterNames& operator=(const ScopedPrinterNames&) = delete;
};

// Names of the entries of a folder.
inline std::vector<std::string> FolderEntries(const std::string& path) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path)) names.push_back(entry.path().filename());
  return names;
}

// A fresh folder of this process under the test temp folder, removed with the object.
class TempFolder {
 public:
  explicit TempFolder(const std::string& name)
      : path_(testing::TempDir() + name + "_" + std::to_string(::getpid()) + "/") {
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() { std::filesystem::remove_all(path_); }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  std::string file(const std::string& name) const { return path_ + name; }
  const std::string& path() const { return path_; }
  std::vector<std::string> entries() const { return FolderEntries(path_); }

 private:
  std::string path_;
};

inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Standard output of a program run with arguments (no shell); empty when it cannot run or fails.
inline std::string RunTool(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
    ADD_FAILURE() << program.toStdString() << " failed: " << process.readAllStandardError().toStdString();
    return {};
  }
  return process.readAllStandardOutput().toStdString();
}

struct PdfInfo {
  int pages = 0;
  double widthPt = 0.0;
  double heightPt = 0.0;
  std::string title;
};

// What pdfinfo reports of a file: page count, size of the first page, title.
inline PdfInfo ReadPdfInfo(const std::string& file) {
  PdfInfo info;
  std::istringstream lines(RunTool(outside::kPdfinfo.name, {QString::fromStdString(file)}));
  for (std::string line; std::getline(lines, line);) {
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    const std::string key = line.substr(0, colon);
    std::string value = line.substr(colon + 1);
    value.erase(0, value.find_first_not_of(' '));
    if (key == "Pages") info.pages = std::stoi(value);
    if (key == "Title") info.title = value;
    if (key == "Page size") {
      std::string times;
      std::istringstream size(value);
      size >> info.widthPt >> times >> info.heightPt;
    }
  }
  return info;
}

// The text of all pages (pdftotext -layout).
inline std::string ReadPdfText(const std::string& file) {
  return RunTool(outside::kPdftotext.name,
                 {QStringLiteral("-layout"), QString::fromStdString(file), QStringLiteral("-")});
}

// The text of each page, in page order (pdftotext ends every page with a form feed).
inline std::vector<std::string> ReadPdfPageTexts(const std::string& file) {
  std::vector<std::string> pages;
  const std::string text = ReadPdfText(file);
  std::size_t start = 0;
  for (std::size_t feed = text.find('\f'); feed != std::string::npos; feed = text.find('\f', start)) {
    pages.push_back(text.substr(start, feed - start));
    start = feed + 1;
  }
  return pages;
}

// Width and height in points of every page of a file (pdfinfo -f 1 -l <pages>).
inline std::vector<std::pair<double, double>> ReadPdfPageSizes(const std::string& file) {
  const int pages = ReadPdfInfo(file).pages;
  std::vector<std::pair<double, double>> sizes;
  std::istringstream lines(
      RunTool(outside::kPdfinfo.name, {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                       QString::number(pages), QString::fromStdString(file)}));
  for (std::string line; std::getline(lines, line);) {
    const std::size_t at = line.find(" size:");
    if (line.rfind("Page", 0) != 0 || at == std::string::npos) continue;
    double width = 0.0;
    double height = 0.0;
    std::string times;
    std::istringstream size(line.substr(at + 6));
    size >> width >> times >> height;
    sizes.emplace_back(width, height);
  }
  return sizes;
}

// Page `page` rasterised at dpi (pdftoppm), read back; a null image on failure.
inline QImage RenderPdfPage(const std::string& file, int dpi, int page = 1) {
  const std::string prefix = file + ".page";
  RunTool(outside::kPdftoppm.name,
          {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"), QString::number(page),
           QStringLiteral("-l"), QString::number(page), QStringLiteral("-png"), QStringLiteral("-singlefile"),
           QString::fromStdString(file), QString::fromStdString(prefix)});
  QImage image(QString::fromStdString(prefix + ".png"));
  std::filesystem::remove(prefix + ".png");
  return image.convertToFormat(QImage::Format_RGB32);
}

}  // namespace printtest
