/*
 * Each of two icon slots keeps a decoded picture for display together with the raw file bytes,
 * format and name that get stored. Set_Param and a reset fill both slots from a style, while
 * loading a file or clearing replaces one. FModified records which slots Get_Param has to write,
 * so untouched icons stay as they are in the style. A slot that has a graphic but the format
 * uif_Unknown makes Can_Close refuse. Load failures travel as exceptions up to
 * Button_LoadUserIcon_Click, which shows them.
 */
#include "XG_Style_LayoutUserIcon_Form.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>

#include "MetafileReader.h"
#include "W_Procs_Window.h"
#include "W_Strings.h"
#include "XG_GraphStyles.h"
#include "XG_Graph_Settings.h"
#include "XG_Style_Records_Gui.h"

namespace xg_usericon_page {

// The extensions only narrow what the dialog lists; the format of a chosen file is decided from
// its bytes in FormatOfContent.
constexpr char kFilter[] =
    "All (*.jpg;*.jpeg;*.png;*.bmp;*.ico;*.emf;*.wmf)|*.jpg;*.jpeg;*.png;*.bmp;*.ico;*.emf;*.wmf";
constexpr char kNotSupported[] = "This graphic is not supported for User Icons (%s)";
constexpr char kCannotRead[] = "The picture file %s cannot be read";
// Larger files are not read as icons.
constexpr std::uintmax_t kMaxFileBytes = 64ull * 1024 * 1024;
// Limit per side in Decode_Other, tested before any pixels are decoded. An image of 16384 x 16384
// at 4 bytes per pixel already takes 1 GiB.
constexpr int32_t kMaxSide = 16384;
constexpr int32_t kImageWidth = 200;
constexpr int32_t kImageHeight = 150;

// The filter index of the open dialog, for the program run.
int32_t& FilterIndex() {
  static int32_t index = 1;
  return index;
}

bool StartsWith(const std::vector<uint8_t>& b, std::initializer_list<uint8_t> aMagic) {
  // std::equal reads as many bytes of b as the signature has, so a shorter file has to be turned
  // away first.
  if (b.size() < aMagic.size()) return false;
  return std::equal(aMagic.begin(), aMagic.end(), b.begin());
}

// The icon format the bytes are in; uif_Unknown for anything else.
TUserIconFormatTypes FormatOfContent(const std::vector<uint8_t>& b) {
  // The file name plays no part: a PNG renamed to .jpg is still stored as uif_Png. The fixed
  // signatures are tried first and the metafile reader last; whichever kind of metafile it detects
  // is filed under uif_Wmf.
  if (StartsWith(b, {'B', 'M'})) return TUserIconFormatTypes::uif_Bmp;
  if (StartsWith(b, {0x00, 0x00, 0x01, 0x00})) return TUserIconFormatTypes::uif_Icon;
  if (StartsWith(b, {0xFF, 0xD8, 0xFF})) return TUserIconFormatTypes::uif_Jpeg;
  if (StartsWith(b, {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A})) return TUserIconFormatTypes::uif_Png;
  if (platform::MetafileReader::Detect(std::span<const uint8_t>(b.data(), b.size())) !=
      platform::MetafileReader::Kind::Unknown)
    return TUserIconFormatTypes::uif_Wmf;
  return TUserIconFormatTypes::uif_Unknown;
}

// The picture of bytes in one of the icon formats, through the style's own bounded decoder; no graphic when the
// bytes do not decode.
UserIconPicture Decode_Icon(const std::vector<uint8_t>& aBytes, TUserIconFormatTypes aFormat) {
  // The bytes go through the first icon slot of a throwaway style, so a file is accepted only if a
  // style can decode it again later. Stream and format must both be set before Setup_UserIcons; p2
  // is not used.
  TGraphStyle_Layout scratch("");
  scratch.IconStream1().Clear();
  scratch.IconStream1().Write(aBytes.data(), aBytes.size());
  scratch.FUserIcons.IconFormat1 = aFormat;
  UserIconPicture p1, p2;
  scratch.Setup_UserIcons(p1, p2);
  return p1;
}

// A raster picture of any other kind Qt reads (shown, but not usable as an icon); no graphic otherwise.
UserIconPicture Decode_Other(const std::vector<uint8_t>& aBytes) {
  QByteArray data(reinterpret_cast<const char*>(aBytes.data()), static_cast<qsizetype>(aBytes.size()));
  // The buffer refers to data without copying it, so data has to outlive buffer and reader.
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  // size() asks for the dimensions without decoding the pixels. A format that cannot tell them
  // gives an invalid size, and the picture is refused.
  const QSize size = reader.size();
  if (!size.isValid() || size.width() > kMaxSide || size.height() > kMaxSide) return {};
  QImage image = reader.read();
  if (image.isNull()) return {};
  return UserIconPicture(std::move(image));
}

std::vector<uint8_t> ReadFileBytes(const std::string& aFileName) {
  const std::string shown = std::filesystem::path(aFileName).filename().string();
  // The error_code overload does not throw a filesystem error, so a missing file ends in the same
  // message as an empty or too large one. Exactly 67108864 bytes are still accepted.
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(aFileName, ec);
  if (ec || size == 0 || size > kMaxFileBytes) throw Exception(Format_Message(kCannotRead, {shown}));
  std::ifstream in(aFileName, std::ios::binary);
  std::vector<uint8_t> bytes(static_cast<std::size_t>(size));
  // This also covers a stream that did not open and a file that has become shorter since its size
  // was taken.
  if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size)))
    throw Exception(Format_Message(kCannotRead, {shown}));
  return bytes;
}

// Returns a copy, so a slot does not depend on the style's stream; a null or empty stream gives an
// empty vector.
std::vector<uint8_t> BytesOf(const MemoryByteStream* aStream) {
  if (aStream == nullptr || aStream->DataSize() == 0) return {};
  return std::vector<uint8_t>(aStream->Data(), aStream->Data() + aStream->DataSize());
}

}  // namespace xg_usericon_page

namespace ui = xg_usericon_page;

TForm_Style_LayoutUserIcon::TForm_Style_LayoutUserIcon(QWidget* parent) : TForm_Style_LayoutBase(parent) {
  setWindowTitle(QStringLiteral("User icons"));
  SetHelpContext(2170);

  auto* loadGroup = new QGroupBox(QStringLiteral("Load user icons as bitmap or metafile"), this);
  loadGroup->setToolTip(QStringLiteral(
      "- Bitmaps (bmp, png or jpeg): \nUsing pictures of different size may enhance the quality. The bitmap of "
      "suitable size is choosen automatically. The picture is not stretched.\n\n- Metafiles (wmf or emf): \nUse "
      "only a single picture, which is stretched proportionally on drawing (see more on details in the help)."));
  auto* loadLayout = new QGridLayout(loadGroup);
  for (int32_t n = 1; n <= 2; ++n) {
    auto* image = new QLabel(loadGroup);
    image->setObjectName(QStringLiteral("Image_UserIcon%1").arg(n));
    image->setFixedSize(ui::kImageWidth, ui::kImageHeight);
    image->setFrameShape(QFrame::Box);
    image->setAlignment(Qt::AlignCenter);
    // QLabel has no double-click signal, so eventFilter catches the event for both images.
    image->installEventFilter(this);
    auto* open = new QPushButton(QStringLiteral("Open..."), loadGroup);
    auto* clear = new QPushButton(QStringLiteral("Clear"), loadGroup);
    // Otherwise Enter in a surrounding dialog could press Open or Clear.
    for (QPushButton* b : {open, clear}) b->setAutoDefault(false);
    connect(open, &QPushButton::clicked, this, [this, n] { Button_LoadUserIcon_Click(n); });
    connect(clear, &QPushButton::clicked, this, [this, n] { Button_ClearUserIcon_Click(n); });
    // Each icon spans two columns: icon 1 uses 0 and 1, icon 2 uses 2 and 3. Column 4 is left to
    // take up spare width.
    const int32_t col = (n - 1) * 2;
    loadLayout->addWidget(image, 0, col, 1, 2);
    loadLayout->addWidget(open, 1, col);
    loadLayout->addWidget(clear, 1, col + 1);
    (n == 1 ? Image_UserIcon1 : Image_UserIcon2) = image;
    (n == 1 ? Button_LoadUserIcon1 : Button_LoadUserIcon2) = open;
    (n == 1 ? Button_ClearUserIcon1 : Button_ClearUserIcon2) = clear;
  }
  loadLayout->setColumnStretch(4, 1);

  auto* showGroup = new QGroupBox(this);
  Check_ShowIcon = new QCheckBox(QStringLiteral("Show icon"), showGroup);
  Check_ShowIcon->setToolTip(QStringLiteral("Display the user icon"));
  Check_UserIconTransparent = new QCheckBox(QStringLiteral("Transparent"), showGroup);
  Check_UserIconTransparent->setToolTip(QStringLiteral("Background of user icon transparent"));
  ComboBox_UserIconCorner = new QComboBox(showGroup);
  // The entries must keep the order of TQuadCornerTypes, because the index is cast to and from
  // IconPos.
  ComboBox_UserIconCorner->addItems({QStringLiteral("Top left"), QStringLiteral("Top right"),
                                     QStringLiteral("Bottom right"), QStringLiteral("Bottom left")});
  auto* cornerLabel = new QLabel(QStringLiteral("Position"), showGroup);
  cornerLabel->setBuddy(ComboBox_UserIconCorner);
  // clicked and activated fire for user actions, not for setChecked or setCurrentIndex, so loading
  // a style does not report a change through them.
  connect(Check_ShowIcon, &QCheckBox::clicked, this, [this] { Ctrls_Change(); });
  connect(Check_UserIconTransparent, &QCheckBox::clicked, this, [this] { Ctrls_Change(); });
  connect(ComboBox_UserIconCorner, &QComboBox::activated, this, [this](int) { Ctrls_Change(); });
  auto* showLayout = new QGridLayout(showGroup);
  showLayout->addWidget(Check_ShowIcon, 0, 0);
  showLayout->addWidget(Check_UserIconTransparent, 1, 0);
  showLayout->addWidget(cornerLabel, 0, 1);
  showLayout->addWidget(ComboBox_UserIconCorner, 1, 1);
  showLayout->setColumnStretch(2, 1);

  QHBoxLayout* resetRow = Create_AncestorResetRow(Button_Reset, Label_Reset, [this] { Button_Reset_Click(); });
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(loadGroup);
  layout->addWidget(showGroup);
  layout->addStretch(1);
  layout->addLayout(resetRow);
}

bool TForm_Style_LayoutUserIcon::eventFilter(QObject* watched, QEvent* event) {
  // A double click on an image acts like its Open button and is consumed; other events go on to
  // the base class.
  if (event->type() == QEvent::MouseButtonDblClick && (watched == Image_UserIcon1 || watched == Image_UserIcon2)) {
    Button_LoadUserIcon_Click(watched == Image_UserIcon1 ? 1 : 2);
    return true;
  }
  return TForm_Style_LayoutBase::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------------------------
// Loading

void TForm_Style_LayoutUserIcon::Set_Param(TGraphStyle_Layout* aStyle, TGraphStyle_Layout* aStyleAncestor) {
  TForm_Style_LayoutBase::Set_Param(aStyle, aStyleAncestor);
  Load_FromStyle(false);
  Update_ResetLabel();
  // The slots now match the style, so Get_Param leaves the icon streams alone until something
  // changes.
  FModified = 0;
}

void TForm_Style_LayoutUserIcon::Update_ResetLabel() {
  Label_Reset->setText(QStringLiteral("&Reset to ancestor"));
  Update_ResetControls(Button_Reset, Label_Reset, "Reset \"%s\" to ancestor \"%s\"");
}

void TForm_Style_LayoutUserIcon::Load_FromStyle(bool aFromAncestor) {
  TGraphStyle_Layout* source = Get_StyleOrAncestor(aFromAncestor);
  if (source == nullptr) return;
  const InternalScope internal(FIsInternal);
  const TGraphUserIconsRec& rec = source->FUserIcons;
  Check_ShowIcon->setChecked(rec.Show);
  Check_UserIconTransparent->setChecked(rec.Transparent);
  ComboBox_UserIconCorner->setCurrentIndex(static_cast<int>(rec.IconPos));
  for (int32_t n = 1; n <= 2; ++n) {
    IconSlot& slot = Slot(n);
    // Emptied first, so a slot without an icon in this style does not keep the picture of the
    // style shown before.
    slot = IconSlot{};
    if (Has_GraphUserIcon(rec, n)) {
      // Setup_UserIcons delivers both pictures at once; this pass keeps the one for n and drops
      // the other.
      UserIconPicture p1, p2;
      source->Setup_UserIcons(p1, p2);
      slot.picture = n == 1 ? std::move(p1) : std::move(p2);
      // The original bytes stay beside the picture, so storing needs no re-encoding, and a reset
      // can carry the ancestor's icon over.
      slot.bytes = ui::BytesOf(n == 1 ? &source->IconStream1() : &source->IconStream2());
      slot.format = n == 1 ? rec.IconFormat1 : rec.IconFormat2;
      slot.name = n == 1 ? rec.Name1 : rec.Name2;
    }
    Update_Image(n);
  }
}

void TForm_Style_LayoutUserIcon::Update_Image(int32_t aIndex) {
  const UserIconPicture& pic = Slot(aIndex).picture;
  QLabel* image = Image(aIndex);
  QImage shown;
  // A raster image is used directly and a metafile is rendered to one; with neither, the panel is
  // cleared.
  if (const QImage* raster = pic.Image(); raster != nullptr && !raster->isNull()) {
    shown = *raster;
  } else if (const platform::Metafile* metafile = pic.Metafile(); metafile != nullptr && !metafile->isEmpty()) {
    shown = metafile->toImage();
  }
  if (shown.isNull()) {
    image->clear();
    return;
  }
  // Larger pictures are shown scaled down to the panel; smaller ones at their own size.
  if (shown.width() > image->width() || shown.height() > image->height())
    shown = shown.scaled(image->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
  // A 400 x 200 picture arrives here as 200 x 100 for the 200 x 150 panel, while one of 32 x 32 is
  // unchanged.
  image->setPixmap(QPixmap::fromImage(shown));
}

// ---------------------------------------------------------------------------------------------------------------
// Changes

void TForm_Style_LayoutUserIcon::Mark_Modified(int32_t aIndex) { FModified = FModified == 0 ? aIndex : 3; }

void TForm_Style_LayoutUserIcon::Ctrls_Change() {
  if (FIsInternal) return;
  Do_SubControlsOnClick();
}

// The slot is assigned only after the new bytes have decoded. If reading or decoding throws before
// that, picture, bytes and name are still the earlier ones.
void TForm_Style_LayoutUserIcon::Load_File(int32_t aIndex, const std::string& aFileName) {
  IconSlot& slot = Slot(aIndex);
  const std::string name = std::filesystem::path(aFileName).filename().string();
  const std::vector<uint8_t> bytes = ui::ReadFileBytes(aFileName);
  const TUserIconFormatTypes format = ui::FormatOfContent(bytes);
  if (format != TUserIconFormatTypes::uif_Unknown) {
    UserIconPicture picture = ui::Decode_Icon(bytes, format);
    // A known signature with undecodable content ends here; Decode_Other is tried only for bytes
    // without a known signature.
    if (!picture.HasGraphic()) throw Exception(Format_Message(ui::kCannotRead, {name}));
    slot.picture = std::move(picture);
    slot.bytes = bytes;
    slot.name = name;
    slot.format = format;
    return;
  }
  UserIconPicture other = ui::Decode_Other(bytes);
  if (!other.HasGraphic()) throw Exception(Format_Message(ui::kCannotRead, {name}));
  // Shown, but with the unknown format: OK stays refused until the picture is replaced or cleared.
  slot.picture = std::move(other);
  slot.bytes = bytes;
  slot.name = name;
  // Thrown although the slot was filled: the caller shows the message and then refreshes the panel
  // with the new picture.
  throw Exception(Format_Message(ui::kNotSupported, {name}));
}

void TForm_Style_LayoutUserIcon::Button_LoadUserIcon_Click(int32_t aIndex) {
  std::string folder;
  Read_UserIconFilepath(folder);
  std::string fileName;
  int32_t filterIndex = ui::FilterIndex();
  // Cancelling leaves slot, change mark, filter index and stored folder as they were.
  if (!OpenDialog_UserIcon(this, ui::kFilter, fileName, filterIndex, folder)) return;
  ui::FilterIndex() = filterIndex;
  // Reset before the attempt, and only a successful load sets a known format again. After a failed
  // load, a slot that still holds its earlier picture therefore makes Can_Close refuse until
  // another load succeeds or the slot is cleared.
  Slot(aIndex).format = TUserIconFormatTypes::uif_Unknown;
  // FModified works as a bit mask: the first change sets 1 or 2, and a further change of either
  // slot sets 3, so both slots are then written from what they hold.
  Mark_Modified(aIndex);
  Write_UserIconFilepath(folder);
  // Exceptions must not leave a handler called from Qt's event loop. The refresh and the
  // notification below run after success and failure alike.
  try {
    Load_File(aIndex, fileName);
  } catch (const std::exception& e) {
    Show_ErrorMsg(e.what());
  }
  Update_Image(aIndex);
  Do_SubControlsOnClick();
}

void TForm_Style_LayoutUserIcon::Button_ClearUserIcon_Click(int32_t aIndex) {
  // An empty slot has no graphic, so Can_Close accepts it and Get_Param leaves the style's stream
  // empty.
  Slot(aIndex) = IconSlot{};
  Mark_Modified(aIndex);
  Update_Image(aIndex);
  Do_SubControlsOnClick();
}

void TForm_Style_LayoutUserIcon::Button_Reset_Click() {
  if (!HasStyleAncestor()) return;
  Load_FromStyle(true);
  // Both bits are set because both slots now hold the ancestor's icons, which the edited style's
  // streams need not match. Load_FromStyle itself does not touch FModified.
  FModified = 3;
  Do_SubControlsOnClick();
}

// ---------------------------------------------------------------------------------------------------------------
// Storing and checks

void TForm_Style_LayoutUserIcon::Get_Param(TGraphStyle_Layout* aStyle) {
  if (aStyle == nullptr) return;
  TGraphUserIconsRec& rec = aStyle->FUserIcons;
  rec.Show = Check_ShowIcon->isChecked();
  rec.Transparent = Check_UserIconTransparent->isChecked();
  const int corner = ComboBox_UserIconCorner->currentIndex();
  // A combo without a selection reports -1; the style then keeps its corner.
  if (corner >= 0 && corner <= static_cast<int>(qct_BottomLeft)) rec.IconPos = static_cast<TQuadCornerTypes>(corner);
  for (int32_t n = 1; n <= 2; ++n) {
    // The slot number doubles as its bit: with FModified 2, slot 1 is skipped and slot 2 written;
    // with 3, both are written.
    if ((FModified & n) == 0) continue;
    const IconSlot& slot = Slot(n);
    MemoryByteStream& stream = n == 1 ? aStyle->IconStream1() : aStyle->IconStream2();
    // Cleared in every case, so old bytes never remain in front of new ones and a cleared icon
    // ends as an empty stream.
    stream.Clear();
    if (slot.picture.HasGraphic() && !slot.bytes.empty()) stream.Write(slot.bytes.data(), slot.bytes.size());
    (n == 1 ? rec.IconFormat1 : rec.IconFormat2) = slot.format;
    (n == 1 ? rec.Name1 : rec.Name2) = slot.name;
  }
}

bool TForm_Style_LayoutUserIcon::Can_Close() {
  // Only a slot with a graphic can refuse; an empty slot passes whatever its format says.
  for (int32_t n = 1; n <= 2; ++n)
    if (Slot(n).picture.HasGraphic() && Slot(n).format == TUserIconFormatTypes::uif_Unknown) return false;
  return true;
}

void TForm_Style_LayoutUserIcon::Show_Error() {
  show();
  for (int32_t n = 1; n <= 2; ++n) {
    if (Slot(n).picture.HasGraphic() && Slot(n).format == TUserIconFormatTypes::uif_Unknown) {
      // The message carries the slot number, 1 or 2, in place of a file name, and only the first
      // refused slot is reported.
      Show_ErrorMsgFmt(ui::kNotSupported, {std::to_string(n)});
      return;
    }
  }
}
