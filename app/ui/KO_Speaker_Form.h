#pragma once

// TForm_Speaker: the choice of the column model.  Ten panels side by side, each with the model's name, its
// picture and a "Select" button; the Vantu 56 and Vantu 80 panels show only when their service flag is set or the
// project uses that model.  "Select" or a double click on a picture chooses the panel's model and closes with OK;
// "Close" keeps the type.

#include <QLabel>
#include <QPushButton>

#include <array>

#include "KO_Utils.h"
#include "W_HelpForm.h"

inline constexpr int kSpeakerPanelCount = 10;

class TForm_Speaker : public TForm_HelpBase {
 public:
  explicit TForm_Speaker(QWidget* aOwner);

  void Set_Param(TKOSpeakerTypes aSpeakerType);
  TKOSpeakerTypes Get_Param() const { return FSpeakerType; }
  // Chooses the model of panel aIndex (0 .. 9, left to right) and closes with OK.
  void Select(int aIndex);

  // Panel i shows the model of ordinal i (spt_Vantu8 .. spt_Vantu32LS).
  std::array<QWidget*, kSpeakerPanelCount> Panels{};
  std::array<QLabel*, kSpeakerPanelCount> Images{};
  std::array<QPushButton*, kSpeakerPanelCount> Buttons{};
  QPushButton* Button_Close = nullptr;
  QPushButton* Button_Help = nullptr;

 private:
  TKOSpeakerTypes FSpeakerType = spt_Vantu8;
};

// The captions of the panels, left to right.
const char* Get_SpeakerPanelCaption(int aIndex);
