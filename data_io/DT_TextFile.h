#pragma once

// DT_TextFile: one source of keyword text data (a file, clipboard text or text in memory).  It applies the
// file-level settings (import control file, start and last line, foreign-export recognition, the general header of
// the file), interprets every line and splits the lines into data sets.  The import worker then makes one
// TDatDataSetText per data set, moves that data set's lines into it (MoveLines) and lets it read its settings and
// numbers.

#include <cstdint>
#include <memory>
#include <string>

#include "ByteStream.h"
#include "DT_Ctrl_Import.h"
#include "DT_LineStrings.h"
#include "DT_Utils.h"

class TDatImportCtrlFiles;

// A text source.  It owns its control record and its lines; aICFs (may be nullptr) must outlive it.  One thread at
// a time.
class TDatTextFile : public TObject {
 public:
  TDatTextFile(TDatImportCtrlFiles* aICFs, bool aSkipData);
  TDatTextFile(const TDatTextFile&) = delete;
  TDatTextFile& operator=(const TDatTextFile&) = delete;

  // A file: its bytes decoded (Decode_DataText), a text of one line split again as comma text, then prepared.
  // EStreamError when the file cannot be opened.
  void Start_File(const std::string& aFileName);
  // Clipboard text.
  void Start_Clipboard(const std::string& aDataStr);
  // Text in a memory stream, which the reader takes over (aStream becomes nullptr) and frees.  Exactly the
  // stream's bytes are read and decoded as 8-bit/UTF-8 text or, with a byte-order mark or the alternating-NUL
  // pattern, as UTF-16 (Decode_DataText); the text ends at its first NUL character.  The text is prepared also
  // when taking it failed (so an unreadable stream reports that no data were found).
  void Start_Stream(std::unique_ptr<MemoryByteStream>& aStream);
  // Text held in a string, which is emptied.
  void Start_TextData(std::string& aDataString);

  // Moves every line of data set DataSetIndex (with skip-data: of data set 0) into SubLines, in order; the lines
  // leave this source.
  void MoveLines(int32_t DataSetIndex, TDatLineList& SubLines);

  TDatCtrlImport& Ctrl() { return FCtrl; }
  const TDatCtrlImport& Ctrl() const { return FCtrl; }
  int32_t NumDataSets() const { return FNumDataSets; }
  // The interpreted lines still held (those not moved into data sets).
  const TDatLineList& Lines() const { return FLines; }

 private:
  // The common path of every source: cut at ';', numbered, import control file, start and last line, foreign
  // export, interpretation, data-set separators, general header, split into data sets.  Exception "Could not
  // locate data-values in import-file." (with the file name) when no data set is found.
  void Prepare_Text();
  // The lines of the store's text, cut at line ends; of a text without ';' only the first lines (the probes look
  // at no more), the others are cut while they are interpreted (FHeadOnly).
  void Split_StoreText();
  void Split_ByIdentifiers();
  void Split_BySeparators();

  TDatCtrlImport FCtrl;
  // The whole text, the values of its plain number lines and the lines as views into the text until they are
  // interpreted.
  std::shared_ptr<TDatPlainLineStore> FStore;
  DatTextViews FStringLines;
  // FStringLines holds only the first lines of the store's text.
  bool FHeadOnly = false;
  TDatLineList FLines;
  int32_t FNumDataSets = 0;
};
