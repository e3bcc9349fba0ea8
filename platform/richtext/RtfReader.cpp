/*
 * Parses an RTF text in one forward pass and builds the paragraphs, items and style tables of an
 * RtContent. The loop in Run hands braces, control words and characters to a stack of group
 * states; the destination of the top group decides what a word or character means. Body text
 * gathers as runs of raw formatting numbers, which FlushRuns turns into items and EndParagraph
 * into paragraphs. Fonts and colours are looked up when a style is built, so their tables have to
 * precede the style sheet and the body that use them. The style sheet is committed once, when it
 * closes or when the first body content is flushed; after that the tables only grow.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>

#include "Rtf.h"
#include "TextCodec.h"

namespace platform {

namespace rtf_reader {

// An inch is 1440 twips and 96 screen pixels, and 1440 / 96 = 15.
constexpr int kTwips = 15;  // per screen pixel
// \fs counts half points, so 24 is 12 pt. This applies after \plain without \fs, and is not the 10
// pt default of RtTextStyle.
constexpr int kDefaultFontSizeHalfPoints = 24;

// Destinations whose text is not part of the document body.
const std::set<std::string_view>& SkippedDestinations() {
  // Word looks a name up here before it tries any other meaning, so a listed word switches its
  // group to Skip with or without a leading \*. The views point at string literals and stay valid
  // for the whole run.
  static const std::set<std::string_view> names{"info",
                                                "header",
                                                "headerl",
                                                "headerr",
                                                "headerf",
                                                "footer",
                                                "footerl",
                                                "footerr",
                                                "footerf",
                                                "footnote",
                                                "annotation",
                                                "pntext",
                                                "pntxta",
                                                "pntxtb",
                                                "xe",
                                                "tc",
                                                "nonshppict",
                                                "fldinst",
                                                "listtable",
                                                "listoverridetable",
                                                "revtbl",
                                                "rsidtbl",
                                                "generator",
                                                "themedata",
                                                "falt",
                                                "filetbl",
                                                "colorschememapping",
                                                "latentstyles",
                                                "datastore",
                                                "xmlnstbl",
                                                "userprops",
                                                "template",
                                                "expandedcolortbl",
                                                "objdata",
                                                "objclass",
                                                "comment",
                                                "author",
                                                "operator",
                                                "title",
                                                "subject",
                                                "keywords",
                                                "doccomm",
                                                "bkmkstart",
                                                "bkmkend",
                                                "atnid",
                                                "atnauthor",
                                                "txe",
                                                "fontemb",
                                                "fontfile",
                                                "mmathPr",
                                                "private",
                                                "blipuid",
                                                "picprop",
                                                "shpinst"};
  return names;
}

// What the text of a group feeds. OpenGroup copies the value into nested groups, except that a
// group directly inside StyleSheet becomes a StyleEntry. Skip holds until the group that set it
// closes.
enum class Dest : uint8_t { Body, FontTable, ColorTable, StyleSheet, StyleEntry, Picture, Skip };

// Character formatting as the raw numbers of the RTF; TextStyleOf resolves them to a face and
// colours. Runs are merged by the equality below, so every field counts, even a \cs that changes
// nothing visible.
struct CharProps {
  int font = -1;  // -1: the document's default font (\deff)
  // Half points: 21 means 10.5 pt.
  int fs = kDefaultFontSizeHalfPoints;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strike = false;
  // The colour fields are indices into the colour table, where 0 stands for the automatic colour.
  int cf = 0;
  int highlight = 0;
  // Background used only when highlight is 0.
  int cb = 0;
  // -1: no \cs seen since the last reset.
  int cs = -1;
  friend bool operator==(const CharProps&, const CharProps&) = default;
};

// Paragraph formatting in RTF units. \pard resets it as a whole, and \plain leaves it alone.
struct ParaProps {
  int s = 0;
  RtAlignment align = RtAlignment::Left;
  int64_t li = 0, ri = 0, fi = 0, sb = 0, sa = 0;  // twips
  // Line spacing; it becomes a percentage only when positive and slmult is set.
  int64_t sl = 0;
  bool slmult = false;
  int cbpat = 0;
};

enum class PictureKind : uint8_t { None, Png, Jpeg, Wmf, Emf, Dib };

// The picture being read. The goal sizes are twips, picw and pich are taken as 0.01 mm, the scales
// are percent, and a size of 0 means not given.
struct PictureProps {
  PictureKind kind = PictureKind::None;
  int64_t picw = 0, pich = 0, goalw = 0, goalh = 0, scalex = 100, scaley = 100;
  std::vector<uint8_t> data;
  int nibble = -1;  // a first hex digit waiting for its second
};

enum class EntryKind : uint8_t { Para, Char, Other };

// One entry of the style sheet while its group is open. An entry that carries no style number at
// all keeps these defaults and is stored as paragraph style 0.
struct StyleEntry {
  EntryKind kind = EntryKind::Para;
  // Set by the first of \s, \cs, \ds, \ts and \tsrowd; a later one no longer changes kind or
  // number.
  bool kindSet = false;
  int number = 0;
  int defaultCs = -1;  // a paragraph style's \cs: its default text style
  bool hidden = false;
  std::string name;
  bool named = false;  // the name's ';' was seen
};

// The state that a brace saves and restores: '{' pushes a copy, '}' drops it, so formatting set
// inside a group ends with the group.
struct Group {
  Dest dest = Dest::Body;
  CharProps chr;
  ParaProps para;
  int uc = 1;
  bool starred = false;  // \* opened this group: the next control word must be a destination we know
  bool fresh = true;     // no control word or text seen yet in this group
};

struct FontEntry {
  std::string name;
  int32_t charset = kRtCharsetDefault;
};

// Reads one text and is then used up: Run moves its results out. It keeps only a view of the
// input, which has to outlive it.
class Parser {
 public:
  explicit Parser(std::string_view rtf) : in_(rtf) {}

  // Leading blanks are passed over, then each step consumes at least the character it looked at,
  // so the loop ends. Reading stops at the brace that closes the outermost group; whatever follows
  // it is ignored.
  std::optional<RtContent> Run(std::string* error) {
    size_t start = 0;
    while (start < in_.size() &&
           (in_[start] == ' ' || in_[start] == '\r' || in_[start] == '\n' || in_[start] == '\t')) {
      ++start;
    }
    if (in_.substr(start, 5) != "{\\rtf") return Fail(error, "not an RTF text");
    // Back to the opening brace, so that the document's own group is pushed like any other and its
    // closing brace can end the text.
    pos_ = start;
    while (pos_ < in_.size() && !done_) {
      const char c = in_[pos_];
      if (c == '{') {
        ++pos_;
        // Tested before the push: the 100th open group is accepted and the 101st fails the whole
        // read, discarding what was read so far.
        if (stack_.size() >= static_cast<size_t>(kRtfMaxGroupDepth)) return Fail(error, "groups nested too deep");
        OpenGroup();
      } else if (c == '}') {
        ++pos_;
        CloseGroup();
      } else if (c == '\\') {
        ++pos_;
        Control();
      } else if (c == '\r' || c == '\n') {
        ++pos_;
      } else {
        ++pos_;
        Char(static_cast<unsigned char>(c) < 0x80 ? static_cast<char32_t>(c)
                                                  : Windows1252ToCodePoint(static_cast<unsigned char>(c)));
      }
    }
    if (!done_) EndParagraph(false);  // a text that lacks its closing brace
    RtContent content;
    // Taken after the last EndParagraph, because flushing the final runs can still add styles.
    content.styles = styles_;
    content.paragraphs = std::move(paragraphs_);
    content.normalize();
    return content;
  }

 private:
  static std::optional<RtContent> Fail(std::string* error, const char* why) {
    if (error != nullptr) *error = why;
    return std::nullopt;
  }

  // The reference points into stack_, so it must not be held across a push or pop; OpenGroup
  // copies the state for that reason.
  Group& Top() { return stack_.empty() ? root_ : stack_.back(); }
  Dest CurrentDest() { return Top().dest; }

  void OpenGroup() {
    Group g = Top();
    g.starred = false;
    g.fresh = true;
    // Each entry starts from default formatting, not from that of the surrounding text. A group
    // nested in an entry has the destination StyleEntry already, so it does not reset entry_.
    if (g.dest == Dest::StyleSheet) {
      g.dest = Dest::StyleEntry;
      entry_ = StyleEntry{};
      g.chr = CharProps{};
      g.para = ParaProps{};
    }
    stack_.push_back(g);
  }

  void CloseGroup() {
    if (stack_.empty()) {
      done_ = true;
      return;
    }
    // The document's own group: its last paragraph ends with it, under the formatting it holds.
    if (stack_.size() == 1) EndParagraph(false);
    // A copy, since the pop destroys the group while StoreEntry still needs its formatting.
    const Group closing = stack_.back();
    stack_.pop_back();
    // This test and the two below compare with the parent, so only the outermost group of a
    // destination finishes it. A subgroup inside \pict that is still a Picture group just hands
    // back to its parent.
    if (closing.dest == Dest::Picture && (stack_.empty() || Top().dest != Dest::Picture)) EndPicture();
    if (closing.dest == Dest::StyleEntry && (stack_.empty() || Top().dest != Dest::StyleEntry)) {
      StoreEntry(closing);
    }
    if (closing.dest == Dest::StyleSheet && (stack_.empty() || Top().dest != Dest::StyleSheet)) CommitSheet();
    if (stack_.empty()) done_ = true;
  }

  // ---- control words and symbols ----

  void Control() {
    if (pos_ >= in_.size()) return;
    const char c = in_[pos_];
    if (IsAsciiLetter(c)) {
      // A name takes at most 32 letters; the 33rd would already be read as text.
      size_t b = pos_;
      while (pos_ < in_.size() && IsAsciiLetter(in_[pos_]) && pos_ - b < 32) ++pos_;
      const std::string_view word = in_.substr(b, pos_ - b);
      bool hasValue = false;
      int64_t value = 0;
      bool negative = false;
      if (pos_ < in_.size() && in_[pos_] == '-') {
        negative = true;
        ++pos_;
      }
      // Ten digits give at most 9,999,999,999, which needs the 64-bit value; the digits beyond are
      // consumed but not counted in.
      size_t digits = 0;
      while (pos_ < in_.size() && in_[pos_] >= '0' && in_[pos_] <= '9') {
        // Longer numbers than any RTF value are cut, not wrapped.
        if (digits < 10) value = value * 10 + (in_[pos_] - '0');
        ++digits;
        ++pos_;
      }
      // Kept apart from the value because \b switches bold on while \b0 switches it off, and both
      // arrive with value 0.
      hasValue = digits > 0;
      if (negative) value = -value;
      // One space ends the control word and belongs to it; a second space is text.
      if (pos_ < in_.size() && in_[pos_] == ' ') ++pos_;
      Word(word, hasValue, value);
      return;
    }
    ++pos_;
    switch (c) {
      case '\'': {
        int byte = 0;
        for (int i = 0; i < 2; ++i) {
          const int d = pos_ < in_.size() ? HexDigit(in_[pos_]) : -1;
          if (d < 0) break;
          byte = byte * 16 + d;
          ++pos_;
        }
        // Bytes of a symbol font go to the private range U+F000..U+F0FF instead of being decoded
        // as letters: \'b7 becomes U+F0B7.
        const bool symbolFont = FontOf(Top().chr.font).charset == kRtCharsetSymbol;
        Char(symbolFont ? static_cast<char32_t>(0xF000 + byte)
                        : Windows1252ToCodePoint(static_cast<unsigned char>(byte)));
        return;
      }
      case '*':
        // fresh stays set, so Word still sees the following control word as the first of the
        // group.
        Top().starred = true;
        return;
      case '\\':
      case '{':
      case '}':
        Char(static_cast<char32_t>(c));
        return;
      case '~':
        Char(0x00A0);
        return;
      case '_':
        Char(0x2011);
        return;
      case '-':
        CountSkip();
        return;
      case '\r':
      case '\n':
        // A backslash before a line break means \par. It goes through Word so that destination and
        // fallback counting are respected.
        Word("par", false, 0);
        return;
      default:
        CountSkip();
        return;
    }
  }

  // The order of the tests matters: skipped groups first, then fallback counting, ignorable and
  // listed destinations, the words valid in several destinations, and last those of the current
  // one.
  void Word(std::string_view w, bool hasValue, int64_t v) {
    Group& g = Top();
    const bool first = g.fresh;
    g.fresh = false;
    if (g.dest == Dest::Skip) {
      // Even in a skipped group the raw bytes have to be jumped, as they may contain braces that
      // would upset the nesting.
      if (w == "bin" && hasValue) SkipBinary(v);
      return;
    }
    // A whole control word counts as one fallback character. \bin is let through, since otherwise
    // its bytes would be parsed as RTF.
    if (skip_ > 0 && w != "bin") {
      --skip_;
      return;
    }
    if (g.starred && first) {
      // An ignorable destination: only the ones we read are kept.
      const bool known = w == "shppict" || (g.dest == Dest::StyleEntry && w == "cs");
      // \shppict leaves the destination as it is, so a \pict group inside it is read normally.
      if (!known) {
        g.dest = Dest::Skip;
        return;
      }
    }
    if (SkippedDestinations().count(w) != 0) {
      g.dest = Dest::Skip;
      return;
    }
    // A ten-digit value does not fit an int; the limit of 1e9 makes the cast exact.
    const int iv = static_cast<int>(std::clamp<int64_t>(v, -1000000000, 1000000000));
    // Only a \pard of the body opens a paragraph; one in a style entry must not leave an empty
    // paragraph behind.
    if (g.dest == Dest::Body && w == "pard") sawPard_ = true;
    if (w == "fonttbl") {
      g.dest = Dest::FontTable;
    } else if (w == "colortbl") {
      g.dest = Dest::ColorTable;
      colorParts_ = 0;
    } else if (w == "stylesheet") {
      g.dest = Dest::StyleSheet;
    } else if (w == "pict") {
      g.dest = Dest::Picture;
      // Drops the data of an earlier picture before the new hex digits arrive.
      picture_ = PictureProps{};
    } else if (w == "bin" && hasValue) {
      Binary(v);
    } else if (w == "deff" && hasValue) {
      defaultFont_ = iv;
    } else if (w == "uc" && hasValue) {
      g.uc = std::clamp(iv, 0, 10);
    } else if (w == "u" && hasValue) {
      // Handled ahead of the destinations, so escaped characters work in font and style names as
      // well as in the body.
      Unicode(v);
    } else if (g.dest == Dest::FontTable) {
      FontWord(w, hasValue, iv);
    } else if (g.dest == Dest::ColorTable) {
      ColorWord(w, iv);
    } else if (g.dest == Dest::Picture) {
      PictureWord(w, hasValue, v);
    } else {
      // EntryWord comes first because \s and \cs name the entry here; CharWord and ParaWord would
      // take them as formatting.
      if (g.dest == Dest::StyleEntry && EntryWord(w, iv)) return;
      if (CharWord(g.chr, w, hasValue, iv)) return;
      if (ParaWord(g.para, w, hasValue, v)) return;
      if (g.dest == Dest::Body) BodyWord(w);
    }
  }

  // Returns true when the word is used up. For "\s1\b\cs12" the first call makes this paragraph
  // style 1, \b falls through to CharWord, and \cs12 then becomes its default text style.
  bool EntryWord(std::string_view w, int v) {
    if (w == "s" || w == "cs" || w == "ds" || w == "ts" || w == "tsrowd") {
      if (!entry_.kindSet) {
        entry_.kindSet = true;
        entry_.kind = w == "s" ? EntryKind::Para : w == "cs" ? EntryKind::Char : EntryKind::Other;
        entry_.number = v;
        if (w == "s") Top().para.s = v;
      } else if (w == "cs" && entry_.kind == EntryKind::Para) {
        entry_.defaultCs = v;
      }
      return true;
    }
    if (w == "shidden") {
      entry_.hidden = true;
      return true;
    }
    // Accepted without effect.
    return w == "additive" || w == "sbasedon" || w == "snext" || w == "slink" || w == "sautoupd" || w == "sqformat" ||
           w == "spriority" || w == "ssemihidden" || w == "sunhideused";
  }

  static bool CharWord(CharProps& c, std::string_view w, bool hasValue, int v) {
    // A toggle without a number is on, and only an explicit 0 switches it off.
    const bool on = !hasValue || v != 0;
    if (w == "plain") {
      // Also forgets \cs, and returns the font to -1, the \deff font.
      c = CharProps{};
    } else if (w == "f") {
      c.font = v;
    } else if (w == "fs") {
      // The limits 2..3276 are 1..1638 pt, the range that RtStyleSheet::repair accepts.
      c.fs = hasValue ? std::clamp(v, 2, 2 * static_cast<int>(kRtMaxFontSize)) : kDefaultFontSizeHalfPoints;
    } else if (w == "b") {
      c.bold = on;
    } else if (w == "i") {
      c.italic = on;
    } else if (w == "ul") {
      c.underline = on;
    } else if (w == "ulnone") {
      c.underline = false;
    } else if (w == "strike") {
      c.strike = on;
    } else if (w == "cf") {
      c.cf = v;
    } else if (w == "highlight") {
      c.highlight = v;
    } else if (w == "cb") {
      c.cb = v;
    } else if (w == "cs") {
      c.cs = v;
    } else {
      return false;
    }
    return true;
  }

  static bool ParaWord(ParaProps& p, std::string_view w, bool hasValue, int64_t v) {
    // A million twips is about 66,667 pixels, so the later conversion to int cannot overflow.
    const int64_t tw = std::clamp<int64_t>(v, -1000000, 1000000);
    if (w == "pard") {
      p = ParaProps{};
    } else if (w == "s") {
      p.s = static_cast<int>(tw);
    } else if (w == "ql") {
      p.align = RtAlignment::Left;
    } else if (w == "qr") {
      p.align = RtAlignment::Right;
    } else if (w == "qc") {
      p.align = RtAlignment::Center;
    } else if (w == "qj" || w == "qd") {
      p.align = RtAlignment::Justify;
    } else if (w == "li") {
      p.li = tw;
    } else if (w == "ri") {
      p.ri = tw;
    } else if (w == "fi") {
      p.fi = tw;
    } else if (w == "sb") {
      p.sb = tw;
    } else if (w == "sa") {
      p.sa = tw;
    } else if (w == "sl") {
      p.sl = tw;
    } else if (w == "slmult") {
      p.slmult = !hasValue || v != 0;
    } else if (w == "cbpat") {
      p.cbpat = static_cast<int>(tw);
    } else {
      return false;
    }
    return true;
  }

  void BodyWord(std::string_view w) {
    if (w == "par" || w == "page" || w == "sect") {
      // Page and section breaks end the paragraph like \par; the break itself is not kept.
      EndParagraph(true);
    } else if (w == "tab") {
      Char('\t');
    } else if (w == "line") {
      // U+2028 breaks the line but stays inside the paragraph.
      Char(0x2028);
    } else if (w == "emdash") {
      Char(0x2014);
    } else if (w == "endash") {
      Char(0x2013);
    } else if (w == "bullet") {
      Char(0x2022);
    } else if (w == "lquote") {
      Char(0x2018);
    } else if (w == "rquote") {
      Char(0x2019);
    } else if (w == "ldblquote") {
      Char(0x201C);
    } else if (w == "rdblquote") {
      Char(0x201D);
    }
  }

  void FontWord(std::string_view w, bool hasValue, int v) {
    if (w == "f" && hasValue) {
      // The number is kept in the parser, not in the group, so the table works with or without
      // braces around each font. Repeating a number starts its entry afresh.
      fontNumber_ = v;
      fonts_[v] = FontEntry{};
    } else if (w == "fcharset" && fonts_.count(fontNumber_) != 0) {
      fonts_[fontNumber_].charset = v;
    }
  }

  void ColorWord(std::string_view w, int v) {
    // Each part sets its bit in colorParts_, which is how Put tells an explicit black from an
    // entry without any part. A part that is not given counts as 0: "\red255;" is pure red.
    const int c = std::clamp(v, 0, 255);
    if (w == "red") {
      red_ = c;
      colorParts_ |= 1;
    } else if (w == "green") {
      green_ = c;
      colorParts_ |= 2;
    } else if (w == "blue") {
      blue_ = c;
      colorParts_ |= 4;
    }
  }

  void PictureWord(std::string_view w, bool hasValue, int64_t v) {
    // Negative sizes become 0 and so count as not given.
    const int64_t n = std::clamp<int64_t>(v, 0, 100000000);
    if (w == "pngblip") {
      picture_.kind = PictureKind::Png;
    } else if (w == "jpegblip") {
      picture_.kind = PictureKind::Jpeg;
    } else if (w == "wmetafile") {
      picture_.kind = PictureKind::Wmf;
    } else if (w == "emfblip") {
      picture_.kind = PictureKind::Emf;
    } else if (w == "dibitmap") {
      picture_.kind = PictureKind::Dib;
    } else if (w == "picw") {
      picture_.picw = n;
    } else if (w == "pich") {
      picture_.pich = n;
    } else if (w == "picwgoal") {
      picture_.goalw = n;
    } else if (w == "pichgoal") {
      picture_.goalh = n;
    } else if (w == "picscalex" && hasValue) {
      // Without a number the scale stays 100 percent; the 0 would otherwise be raised to 1
      // percent.
      picture_.scalex = std::clamp<int64_t>(n, 1, 1000);
    } else if (w == "picscaley" && hasValue) {
      picture_.scaley = std::clamp<int64_t>(n, 1, 1000);
    }
  }

  // \binN: N raw bytes follow (never more than the text holds).
  void Binary(int64_t n) {
    // pos_ is already behind the delimiting space, and the count is cut to what is left of the
    // input. Outside a picture the bytes are passed over without being stored.
    const size_t count = static_cast<size_t>(std::clamp<int64_t>(n, 0, static_cast<int64_t>(in_.size() - pos_)));
    if (CurrentDest() == Dest::Picture) {
      picture_.data.insert(picture_.data.end(), in_.begin() + static_cast<ptrdiff_t>(pos_),
                           in_.begin() + static_cast<ptrdiff_t>(pos_ + count));
    }
    pos_ += count;
  }
  void SkipBinary(int64_t n) {
    pos_ += static_cast<size_t>(std::clamp<int64_t>(n, 0, static_cast<int64_t>(in_.size() - pos_)));
  }

  void Unicode(int64_t v) {
    const uint32_t unit = static_cast<uint16_t>(static_cast<int16_t>(v));
    char32_t c = unit;
    if (unit >= 0xD800 && unit < 0xDC00) {
      highSurrogate_ = unit;
      skip_ = Top().uc;
      return;
    }
    if (unit >= 0xDC00 && unit < 0xE000) {
      // A low half without its partner yields no character, yet its fallback is still skipped.
      if (highSurrogate_ == 0) {
        skip_ = Top().uc;
        return;
      }
      // 0xD83D and 0xDE00 give 0x10000 + 0xF400 + 0x200 = U+1F600.
      c = 0x10000 + ((highSurrogate_ - 0xD800) << 10) + (unit - 0xDC00);
    }
    highSurrogate_ = 0;
    Put(c, true);
    skip_ = Top().uc;
  }

  void CountSkip() {
    if (skip_ > 0) --skip_;
  }

  // ---- text ----

  void Char(char32_t c) {
    Group& g = Top();
    g.fresh = false;
    // Returns ahead of the line that clears highSurrogate_; the surrogate pairs of Unicode depend
    // on this.
    if (skip_ > 0) {
      --skip_;
      return;
    }
    // Real text between two halves breaks the pair, and the waiting half is dropped.
    highSurrogate_ = 0;
    Put(c, false);
  }

  // A character of the text; escaped (\uN) characters never end a table entry.
  void Put(char32_t c, bool escaped) {
    const bool separator = c == ';' && !escaped;
    Group& g = Top();
    switch (g.dest) {
      case Dest::Body:
        AddText(c);
        break;
      case Dest::FontTable:
        if (separator) {
          if (fonts_.count(fontNumber_) != 0) fonts_[fontNumber_].name = Trim(fonts_[fontNumber_].name);
        } else if (fonts_.count(fontNumber_) != 0) {
          AppendUtf8(fonts_[fontNumber_].name, c);
        }
        break;
      case Dest::ColorTable:
        if (separator) {
          // An entry without parts, such as the lone ';' that usually opens the table, is stored
          // as empty and means automatic. It still takes an index, so the later colours keep their
          // numbers.
          colorTable_.push_back(colorParts_ == 0 ? std::nullopt
                                                 : std::optional<TColor>(RgbToColor(red_, green_, blue_)));
          colorParts_ = 0;
          red_ = green_ = blue_ = 0;
        }
        break;
      case Dest::StyleEntry:
        if (separator) {
          // The name ends at the first ';', and later text of the entry is ignored.
          entry_.named = true;
        } else if (!entry_.named) {
          AppendUtf8(entry_.name, c);
        }
        break;
      case Dest::Picture:
        // Characters that are not hex digits are passed over. The waiting digit lives in picture_,
        // so a pair may be split by a line break: '4' then 'd' gives 4 * 16 + 13 = 77.
        if (const int d = HexDigit(c); d >= 0) {
          if (picture_.nibble < 0) {
            picture_.nibble = d;
          } else {
            picture_.data.push_back(static_cast<uint8_t>(picture_.nibble * 16 + d));
            picture_.nibble = -1;
          }
        }
        break;
      default:
        break;
    }
  }

  void AddText(char32_t c) {
    const CharProps& props = Top().chr;
    // A new run starts only when the formatting differs from that of the last one; styles are
    // looked up later, in FlushRuns.
    if (runs_.empty() || !(runs_.back().first == props)) runs_.emplace_back(props, std::string());
    AppendUtf8(runs_.back().second, c);
  }

  // ---- styles ----

  const FontEntry& FontOf(int number) const {
    static const FontEntry kNone{"Verdana", kRtCharsetDefault};
    // A negative number stands for the \deff font. An unknown or nameless font falls back to
    // Verdana along with its character set.
    const auto it = fonts_.find(number < 0 ? defaultFont_ : number);
    return it == fonts_.end() || it->second.name.empty() ? kNone : it->second;
  }

  // Index 0, an index outside the table and an entry without parts all give the caller's automatic
  // colour: clWindowText for text, clNone for backgrounds.
  TColor ColorOf(int index, TColor automatic) const {
    if (index <= 0 || static_cast<size_t>(index) >= colorTable_.size() || !colorTable_[static_cast<size_t>(index)]) {
      return automatic;
    }
    return *colorTable_[static_cast<size_t>(index)];
  }

  // name and standard keep the defaults of RtTextStyle; callers that know better set them.
  RtTextStyle TextStyleOf(const CharProps& c) const {
    RtTextStyle t;
    const FontEntry& font = FontOf(c.font);
    t.face = font.name;
    t.charset = font.charset;
    t.size = c.fs / 2.0;
    t.bold = c.bold;
    t.italic = c.italic;
    t.underline = c.underline;
    t.strikeOut = c.strike;
    t.color = ColorOf(c.cf, clWindowText);
    t.background = ColorOf(c.highlight != 0 ? c.highlight : c.cb, clNone);
    return t;
  }

  static int Pixels(int64_t twips) { return static_cast<int>(Round_HalfEven(static_cast<double>(twips) / kTwips)); }

  // Leaves name and defaultTextStyle at their defaults. \sl360\slmult1 gives 360 * 100 / 240 = 150
  // percent, and \sl without \slmult stays at 100.
  RtParaStyle ParaStyleOf(const ParaProps& p) const {
    RtParaStyle s;
    s.alignment = p.align;
    s.leftIndent = Pixels(p.li);
    s.rightIndent = Pixels(p.ri);
    s.firstIndent = Pixels(p.fi);
    s.spaceBefore = Pixels(p.sb);
    s.spaceAfter = Pixels(p.sa);
    // \sl with \slmult1 counts 240ths of a single line; exact or minimum heights have no percent form.
    s.lineSpacing =
        p.sl > 0 && p.slmult ? static_cast<int>(Round_HalfEven(static_cast<double>(p.sl) * 100.0 / 240.0)) : 100;
    s.background = ColorOf(p.cbpat, clNone);
    return s;
  }

  // Ignores name and defaultTextStyle, which ParaStyleOf does not fill in.
  static bool SameLayout(const RtParaStyle& a, const RtParaStyle& b) {
    return a.alignment == b.alignment && a.leftIndent == b.leftIndent && a.rightIndent == b.rightIndent &&
           a.firstIndent == b.firstIndent && a.spaceBefore == b.spaceBefore && a.spaceAfter == b.spaceAfter &&
           a.lineSpacing == b.lineSpacing && a.background == b.background;
  }

  void StoreEntry(const Group& g) {
    // The tables were taken when the body began (a picture or text inside an unclosed style sheet starts it); a
    // later entry would name a style the tables do not hold.
    if (entry_.kind == EntryKind::Other || sheetCommitted_) return;
    if (entry_.kind == EntryKind::Char) {
      RtTextStyle t = TextStyleOf(g.chr);
      t.name = Trim(entry_.name);
      t.standard = !entry_.hidden;
      // Maps the \cs number to the position in the table, as numbers may have gaps. For a repeated
      // number the later entry wins the mapping, though both stay in the table.
      charNumbers_[entry_.number] = static_cast<int32_t>(sheetText_.size());
      sheetText_.push_back(t);
    } else {
      RtParaStyle p = ParaStyleOf(g.para);
      p.name = Trim(entry_.name);
      paraNumbers_[entry_.number] = static_cast<int32_t>(sheetPara_.size());
      sheetPara_.push_back(p);
      // Parallel to sheetPara_, by position. The default text style is settled only in
      // CommitSheet, because a \cs entry may come after the paragraph style that names it.
      paraDefaults_.push_back({entry_.defaultCs, g.chr});
    }
  }

  // The tables of the style sheet, once it has been read completely (at the first body text).
  void CommitSheet() {
    // Called both when the sheet closes and from every FlushRuns; only the first call acts.
    if (sheetCommitted_) return;
    sheetCommitted_ = true;
    styles_.textStyles = sheetText_;
    styles_.paraStyles = sheetPara_;
    for (size_t i = 0; i < styles_.paraStyles.size(); ++i) {
      const auto& [cs, chr] = paraDefaults_[i];
      const auto it = charNumbers_.find(cs);
      // Without a matching \cs entry the paragraph style's own character formatting is searched
      // for or appended. Appending leaves the indices in charNumbers_ valid.
      styles_.paraStyles[i].defaultTextStyle =
          it != charNumbers_.end() ? it->second : styles_.findOrAddTextStyle(TextStyleOf(chr));
    }
  }

  // Prefers the style the run names with \cs if it looks the same. With extra formatting, say \b
  // on a style that is not bold, the run gets another style with that look; if one must be added,
  // it takes the name of the \cs style. The tables must be committed first.
  int32_t TextStyleIndex(const CharProps& c) {
    RtTextStyle t = TextStyleOf(c);
    const auto it = charNumbers_.find(c.cs);
    if (it != charNumbers_.end() && styles_.textStyles[static_cast<size_t>(it->second)].looksLike(t)) {
      return it->second;
    }
    if (it != charNumbers_.end()) t.name = styles_.textStyles[static_cast<size_t>(it->second)].name;
    return styles_.findOrAddTextStyle(t);
  }

  // The style named by \s is tried first, since several styles can share one layout. Then any
  // style with the same layout serves, and only then is a new one added, whose default text style
  // is 0.
  int32_t ParaStyleIndex(const ParaProps& p) {
    RtParaStyle s = ParaStyleOf(p);
    const auto it = paraNumbers_.find(p.s);
    if (it != paraNumbers_.end() && SameLayout(styles_.paraStyles[static_cast<size_t>(it->second)], s)) {
      return it->second;
    }
    for (size_t i = 0; i < styles_.paraStyles.size(); ++i) {
      if (SameLayout(styles_.paraStyles[i], s)) return static_cast<int32_t>(i);
    }
    if (it != paraNumbers_.end()) s.name = styles_.paraStyles[static_cast<size_t>(it->second)].name;
    styles_.paraStyles.push_back(s);
    return static_cast<int32_t>(styles_.paraStyles.size() - 1);
  }

  // ---- paragraphs and pictures ----

  void FlushRuns() {
    // TextStyleIndex below needs the committed tables; from here on, further style sheet entries
    // are ignored.
    CommitSheet();
    for (auto& [props, text] : runs_) {
      RtItem item;
      item.text = std::move(text);
      item.textStyle = TextStyleIndex(props);
      items_.push_back(std::move(item));
    }
    runs_.clear();
  }

  // \par ends a paragraph; at the end of the text the last one counts when it holds anything or was opened.
  void EndParagraph(bool explicitEnd) {
    // Before the test below, so that pending text counts as items, and before ParaStyleIndex,
    // which needs the committed tables.
    FlushRuns();
    // In "a\par}" the closing brace adds nothing, while "a\par\pard}" gets a second, empty
    // paragraph.
    if (!explicitEnd && items_.empty() && !sawPard_) return;
    RtParagraph para;
    // The formatting in force at the end of the paragraph applies to all of it.
    para.paraStyle = ParaStyleIndex(Top().para);
    para.items = std::move(items_);
    paragraphs_.push_back(std::move(para));
    // A moved-from vector has no guaranteed content, so it is emptied before the next paragraph.
    items_.clear();
    sawPard_ = false;
  }

  void EndPicture() {
    PictureProps pic = std::move(picture_);
    picture_ = PictureProps{};
    // A picture of unknown format or without data leaves no item.
    if (pic.kind == PictureKind::None || pic.data.empty()) return;
    // Text read before the picture has to become items first, or it would land behind the picture.
    FlushRuns();
    RtItem item;
    item.kind = RtItemKind::Picture;
    RtPicture& p = item.picture;
    // Shown size: the goal size in twips, else the picture's own size in 0.01 mm, then the scales.
    const int64_t w = pic.goalw > 0 ? pic.goalw / kTwips : pic.picw * 96 / 2540;
    // 1440 twips or 2540 hundredths of a millimetre both give 96 pixels, and a scale of 50 then
    // makes that 48.
    const int64_t h = pic.goalh > 0 ? pic.goalh / kTwips : pic.pich * 96 / 2540;
    p.width = static_cast<int32_t>(std::clamp<int64_t>(w * pic.scalex / 100, 0, 100000));
    p.height = static_cast<int32_t>(std::clamp<int64_t>(h * pic.scaley / 100, 0, 100000));
    switch (pic.kind) {
      case PictureKind::Png:
        p.format = RtPictureFormat::Png;
        p.bytes = std::move(pic.data);
        break;
      case PictureKind::Jpeg:
        p.format = RtPictureFormat::Jpeg;
        p.bytes = std::move(pic.data);
        break;
      case PictureKind::Emf:
        p.format = RtPictureFormat::Emf;
        p.bytes = std::move(pic.data);
        break;
      case PictureKind::Wmf:
        p.format = RtPictureFormat::Wmf;
        p.bytes = WithPlaceableHeader(pic);
        break;
      case PictureKind::Dib:
        p.format = RtPictureFormat::Bmp;
        p.bytes = WithFileHeader(pic.data);
        break;
      default:
        return;
    }
    items_.push_back(std::move(item));
  }

  // A placeable metafile again: key, handle 0, box (0, 0, w, h) at 96 units per inch, the checksum, the records.
  static std::vector<uint8_t> WithPlaceableHeader(const PictureProps& pic) {
    const std::vector<uint8_t>& data = pic.data;
    // Data that already starts with the placeable key is kept as it is, to avoid a second header.
    if (data.size() >= 4 && data[0] == 0xD7 && data[1] == 0xCD && data[2] == 0xC6 && data[3] == 0x9A) return data;
    // Here the picture's own size comes before the goal size, the reverse of EndPicture: this box
    // describes the metafile, not its shown size.
    const int64_t w =
        pic.picw > 0 ? MulDiv(static_cast<int>(std::min<int64_t>(pic.picw, 1000000)), 96, 2540) : pic.goalw / kTwips;
    const int64_t h =
        pic.pich > 0 ? MulDiv(static_cast<int>(std::min<int64_t>(pic.pich, 1000000)), 96, 2540) : pic.goalh / kTwips;
    // The box fields are signed 16-bit numbers, hence the limit of 32767.
    const auto clamp16 = [](int64_t v) { return static_cast<uint16_t>(std::clamp<int64_t>(v, 0, 32767)); };
    std::array<uint16_t, 11> words{0xCDD7, 0x9AC6, 0, 0, 0, clamp16(w), clamp16(h), 96, 0, 0, 0};
    // The checksum is the XOR of the ten words before it, so it must come after the box is filled
    // in.
    for (int i = 0; i < 10; ++i) words[10] ^= words[static_cast<size_t>(i)];
    std::vector<uint8_t> out;
    out.reserve(22 + data.size());
    for (uint16_t word : words) {
      // Low byte first; the 11 words make the 22 header bytes.
      out.push_back(static_cast<uint8_t>(word));
      out.push_back(static_cast<uint8_t>(word >> 8));
    }
    out.insert(out.end(), data.begin(), data.end());
    return out;
  }

  // A BMP file again: "BM", the file size, two reserved words and the offset of the pixels behind the header and
  // the palette of the DIB.
  static std::vector<uint8_t> WithFileHeader(const std::vector<uint8_t>& dib) {
    // Reads a little-endian value, or 0 where the data is too short.
    const auto le32 = [&dib](size_t at) -> uint32_t {
      return at + 4 <= dib.size() ? static_cast<uint32_t>(dib[at] | (dib[at + 1] << 8) | (dib[at + 2] << 16) |
                                                          (static_cast<uint32_t>(dib[at + 3]) << 24))
                                  : 0;
    };
    const uint32_t headerSize = le32(0);
    const uint32_t bitCount = dib.size() >= 16 ? static_cast<uint32_t>(dib[14] | (dib[15] << 8)) : 0;
    uint32_t colors = le32(32);
    // With up to 8 bits per pixel a colour count of 0 means the full palette, for example 256
    // entries for 8 bits.
    if (colors == 0 && bitCount <= 8) colors = 1u << bitCount;
    // With a 40-byte header, 24 bits and no palette this is 14 + 40 = 54; with 8 bits and a full
    // palette, 54 + 256 * 4 = 1078. The 64-bit sum cannot wrap, whatever header size the data
    // claims.
    const uint64_t offset = 14 + uint64_t{headerSize} + uint64_t{std::min<uint32_t>(colors, 256)} * 4;
    const uint64_t size = 14 + dib.size();
    std::vector<uint8_t> out{'B', 'M'};
    for (uint64_t v : {size, uint64_t{0}, offset}) {
      // Values too large for the 32-bit field are cut to its maximum instead of wrapping.
      const uint32_t u = static_cast<uint32_t>(std::min<uint64_t>(v, 0xFFFFFFFFu));
      for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(u >> (8 * i)));
    }
    out.insert(out.end(), dib.begin(), dib.end());
    return out;
  }

  // ---- helpers ----

  static bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
  // Takes a code point, so it serves both raw input bytes and the decoded characters of Put; -1
  // means not a hex digit.
  static int HexDigit(char32_t c) {
    if (c >= '0' && c <= '9') return static_cast<int>(c - '0');
    if (c >= 'a' && c <= 'f') return static_cast<int>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F') return static_cast<int>(c - 'A' + 10);
    return -1;
  }
  // Strips spaces only; a text of nothing but spaces becomes empty.
  static std::string Trim(const std::string& s) {
    size_t b = 0;
    size_t e = s.size();
    while (b < e && s[b] == ' ') ++b;
    while (e > b && s[e - 1] == ' ') --e;
    return s.substr(b, e - b);
  }

  const std::string_view in_;
  size_t pos_ = 0;
  bool done_ = false;
  // Gives Top() something to return while no group is open.
  Group root_;
  std::vector<Group> stack_;
  int skip_ = 0;  // characters still to skip after \uN
  // The first half of a surrogate pair waiting for its second; 0 when none is.
  uint32_t highSurrogate_ = 0;
  int defaultFont_ = 0;
  std::map<int, FontEntry> fonts_;
  int fontNumber_ = 0;
  std::vector<std::optional<TColor>> colorTable_;
  int red_ = 0, green_ = 0, blue_ = 0, colorParts_ = 0;
  StyleEntry entry_;
  std::vector<RtTextStyle> sheetText_;
  std::vector<RtParaStyle> sheetPara_;
  std::vector<std::pair<int, CharProps>> paraDefaults_;
  // \cs number to index in the text styles; filled only before the commit.
  std::map<int, int32_t> charNumbers_;
  std::map<int, int32_t> paraNumbers_;
  bool sheetCommitted_ = false;
  // Both tables start empty, unlike those of a default RtStyleSheet, so the sheet's entries keep
  // their positions from 0 on.
  RtStyleSheet styles_{{}, {}, clWindow};
  PictureProps picture_;
  // Text not yet turned into items, with its raw formatting.
  std::vector<std::pair<CharProps, std::string>> runs_;
  // Items of the paragraph still open; EndParagraph moves them out.
  std::vector<RtItem> items_;
  std::vector<RtParagraph> paragraphs_;
  // A \pard was read since the last paragraph ended.
  bool sawPard_ = false;
};

}  // namespace rtf_reader

// A new Parser for each call, so calls share no parsing state. error is written only on failure
// and keeps its old text otherwise.
std::optional<RtContent> ReadRtf(std::string_view rtf, std::string* error) {
  return rtf_reader::Parser(rtf).Run(error);
}

}  // namespace platform
