/*
 * Drives the About, Preferences, Speaker and Default Units dialogs through real widgets and
 * compares what they show, return and store with fixed expectations. A test either constructs a
 * form directly and reads its widgets, or runs a modal function while a ModalAnswerer callback,
 * installed beforehand, fills in the dialog and closes it. Two tests go through the main window
 * and also check that the drawings are reset exactly once. Defaults and display flags live outside
 * the dialogs, so looped cases set or reset them before opening the next one.
 */
#include <QButtonGroup>
#include <QTabBar>

#include <fstream>

#include "Form_EditProp.h"
#include "KOMainTestSupport.h"
#include "KO_About_Form.h"
#include "KO_DefUnits_Form.h"
#include "KO_Speaker_Form.h"
#include "Paths.h"
#include "W_IniFiles.h"
#include "W_Procs_Thread.h"

namespace {

using kotest::ClickButton;
using kotest::Deliver;

// Fixture for the dialog tests; folder, Path, Start, Page and window come from the base class, and
// this one adds a file writer and a tab reader.
class SmallFormsTest : public kotest::KOTest {
 protected:
  // Creates the parent folders first, because opening an ofstream does not create them and
  // "Odra/..." names need one. Binary mode keeps the bytes exact, including embedded NULs, and the
  // temporary stream is flushed and closed at the end of the statement.
  void Write(const std::string& aName, const std::string& aBytes) {
    std::filesystem::create_directories(std::filesystem::path(Path(aName)).parent_path());
    std::ofstream(Path(aName), std::ios::binary) << aBytes;
  }
  static std::vector<QString> TabTexts(const QTabWidget* aTabs) {
    std::vector<QString> texts;
    for (int i = 0; i < aTabs->count(); ++i) texts.push_back(aTabs->tabText(i));
    return texts;
  }
};

TEST_F(SmallFormsTest, AboutBoxLayoutVersionAndTabs) {
  TForm_GS_About form(nullptr);
  form.SetProgramFolder(ProgramFolder());
  EXPECT_EQ(form.windowTitle(), QStringLiteral("About"));
  EXPECT_EQ(form.size(), QSize(505, 347));
  EXPECT_EQ(form.palette().color(QPalette::Window), QColor(0xD2, 0xE2, 0xEA));
  EXPECT_EQ(TabTexts(form.PageControl), (std::vector<QString>{"Info", "Contact", "File infos"}));
  EXPECT_EQ(form.Button_Close->text(), QStringLiteral("Close"));
  EXPECT_EQ(form.Button_Help->text(), QStringLiteral("&Help"));
  // Leaves the last page selected before showing, so that the index 0 expected afterwards proves
  // that showing the form returns to "Info".
  form.PageControl->setCurrentIndex(2);
  form.show();
  EXPECT_EQ(form.PageControl->currentIndex(), 0);
  EXPECT_EQ(form.Label_Version->text().toStdString(), platform::BuildVersionText(true));
  EXPECT_TRUE(form.Label_Mem->text().endsWith("MBytes"));
  EXPECT_TRUE(form.Memo_Files->isReadOnly());
  EXPECT_TRUE(QFontInfo(form.Memo_Files->font()).fixedPitch());
  EXPECT_EQ(form.Memo_Files->toPlainText().toStdString(), Get_AboutFileList(ProgramFolder()));
  const std::vector<QString> names{"info", "contact", "files"};
  for (int i = 0; i < 3; ++i) {
    form.PageControl->setCurrentIndex(i);
    EXPECT_TRUE(form.grab().save(ScreenshotFolder() + "/ko_about_" + names[static_cast<size_t>(i)] + ".png"));
  }
  // Set before the second form is built and shown, so its label has to fall back to "unknown"
  // instead of the version text.
  platform::SetBuildVersionMissingForTests(true);
  TForm_GS_About unknown(nullptr);
  unknown.show();
  EXPECT_EQ(unknown.Label_Version->text(), QStringLiteral("unknown"));
}

TEST_F(SmallFormsTest, AboutFileListOverProgramFolders) {
  const std::string version = platform::BuildVersionText(true);
  // File names are appended to this path without a separator, so it has to end with one.
  const std::string f = folder.path();
  struct Case {
    std::string name;
    std::vector<std::pair<std::string, std::string>> files;
    std::vector<std::string> extra;  // lines after the modules
    // True when KolvarLib.dll is among the files. That module gets a line only if it is present,
    // while the other modules are listed even when missing.
    bool withOld;
  };
  const std::string matlab = "MATLAB 5.0 MAT-file, Platform: GLNXA64";
  // In "modules" just data.bin earns an extra line, cut at its first NUL so that "tail" is
  // dropped. Tiny.bin is too short for the MATLAB mark, Vantu8.bin has it further inside, .x.bin
  // starts with a dot and notes.txt has another extension. B.BIN in the last case shows that the
  // extension is matched without regard to case.
  const std::vector<Case> cases{
      {"empty", {}, {}, false},
      {"modules",
       {{"KolvarLib.dll", "MZ"},
        {"libKolvar_Dll.so",
         "\x7f"
         "ELF"},
        {"Odra/Dunmar-Vantu-v1.so",
         "\x7f"
         "ELF"},
        {"Odra/Dunmar-Vantu-v1.aux",
         "\x7f"
         "ELF"},
        {"data.bin", matlab + std::string(40, '\0') + "tail"},
        {"Tiny.bin", "MATL"},
        {"Vantu8.bin", std::string("PK\x03\x04", 4) + "MATLAB inside a zip"},
        {".x.bin", matlab},
        {"notes.txt", matlab}},
       {"data.bin  " + matlab, ""},
       true},
      {"no old library", {{"libKolvar_Dll.so", "x"}, {"B.BIN", matlab}}, {"B.BIN  " + matlab, ""}, false}};
  for (const Case& c : cases) {
    // Empties the folder so that files of the previous case cannot add lines to this one.
    std::filesystem::remove_all(folder.path());
    std::filesystem::create_directories(folder.path());
    for (const auto& [name, bytes] : c.files) Write(name, bytes);
    // The expected text is built in the order of the list: application line, a line with one
    // space, then each module followed by an empty line, and the data files last.
    std::vector<std::string> expect{"Vantu - Application  " + version, " "};
    if (c.withOld) {
      expect.push_back("KolvarLib.dll  " + Get_FileDateStr(f + "KolvarLib.dll"));
      expect.push_back("");
    }
    for (const char* m : {"libKolvar_Dll.so", "Catt/DDI_Sub.dll", "Odra/Dunmar-Vantu-v1.so"}) {
      expect.push_back(std::string(m) + "  " + Get_FileDateStr(f + m));
      expect.push_back("");
    }
    expect.push_back("Odra/Dunmar-Vantu-v1.aux (OdraDll2_Sub.so)  " + Get_FileDateStr(f + "Odra/Dunmar-Vantu-v1.aux"));
    expect.push_back("");
    expect.insert(expect.end(), c.extra.begin(), c.extra.end());
    std::string text;
    // Newlines go between the lines and not after the last one, so a trailing empty entry makes
    // the text end with a single newline.
    for (size_t i = 0; i < expect.size(); ++i) text += (i > 0 ? "\n" : "") + expect[i];
    EXPECT_EQ(Get_AboutFileList(f), text) << c.name;
  }
  // A module's date is "yyyy-mm-dd hh:nn:ss"; a missing one shows nothing.
  EXPECT_NE(Get_AboutFileList(f).find("libKolvar_Dll.so  20"), std::string::npos);
  // The folder still holds the last case here: libKolvar_Dll.so exists and has a date, while
  // Catt/DDI_Sub.dll is missing, so its two spaces are followed directly by the newline.
  EXPECT_NE(Get_AboutFileList(f).find("Catt/DDI_Sub.dll  \n"), std::string::npos);
}

TEST_F(SmallFormsTest, PreferencesKeepAWrongMasterBetaOnItsPage) {
  TKOOptimizerCtrlRec ctrl;
  TKOUnitTypes unit = kou_Meter;
  bool shadow = false, reflectors = false;
  std::vector<std::string> seen;
  std::string errorText;
  int rounds = 0;
  // One callback serves two nested dialogs: the preferences dialog and the property form that its
  // OK button opens on a wrong value.
  uitest::ModalAnswerer answer([&](QDialog& d) {
    if (auto* pref = dynamic_cast<TForm_Pref*>(&d)) {
      ++rounds;
      // The script runs on the first call only, so a repeated call for the same dialog would not
      // type and click again.
      if (rounds == 1) {
        EXPECT_EQ(pref->size(), QSize(591, 435));
        EXPECT_EQ(pref->PageControl->tabPosition(), QTabWidget::South);
        EXPECT_EQ(TabTexts(pref->PageControl), (std::vector<QString>{"Optimizer", "Units", "Misc"}));
        EXPECT_EQ(pref->PageControl->tabBar()->tabRect(0).width(), 100);
        for (int i = 0; i < 3; ++i) {
          pref->PageControl->setCurrentIndex(i);
          static const char* kNames[] = {"optimizer", "units", "misc"};
          EXPECT_TRUE(pref->grab().save(ScreenshotFolder() + "/ko_pref_" + kNames[i] + ".png"));
        }
        // Starts from "Misc" so that the later jump to page 0 can only come from the rejected
        // value.
        pref->PageControl->setCurrentIndex(2);
        pref->Edit_MasterBeta->setText("2.0");
        // Queued so that this callback returns before OK is pressed. The click blocks in the
        // nested property form, which the same callback then answers. With pref as context object,
        // the call is dropped if the dialog is gone.
        QTimer::singleShot(0, pref, [pref, &errorText, &seen] {
          // The OK press shows the edit's property form; afterwards the dialog is still open on "Optimizer".
          QTest::mouseClick(pref->Button_OK, Qt::LeftButton);
          // Reached once the property form has closed, so its name is already in seen and this
          // entry becomes the second.
          seen.push_back(pref->isVisible() ? "open" : "closed");
          EXPECT_EQ(pref->PageControl->currentIndex(), 0);
          EXPECT_EQ(pref->focusWidget(), pref->Edit_MasterBeta);
          (void)errorText;
          pref->Edit_MasterBeta->setText("0.5");
          // OK is confirmed from "Units", which is why the remembered page is expected to be 1 at
          // the end.
          pref->PageControl->setCurrentIndex(1);
          QTest::mouseClick(pref->Button_OK, Qt::LeftButton);
        });
      }
    } else {
      // The edit's property form.
      if (auto* prop = dynamic_cast<TForm_EditProp*>(&d)) errorText = prop->Memo->toPlainText().toStdString();
      seen.push_back(d.objectName().toStdString());
      // Rejects just the property form; the preferences dialog below it stays open for the
      // corrected value.
      d.reject();
    }
  });
  EXPECT_TRUE(Execute_PrefDialog(ctrl, unit, shadow, reflectors));
  // Stops the test on a wrong count, since the next checks index both entries.
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1], "open");
  EXPECT_EQ(seen[0], "Form_EditProp");
  EXPECT_NE(errorText.find("Entered values are out of range"), std::string::npos) << errorText;
  EXPECT_NE(errorText.find("Range: 0.1 ... 1"), std::string::npos) << errorText;
  EXPECT_DOUBLE_EQ(ctrl.MasterBeta, 0.5);
  // Without "Default for new projects" the defaults stay; the page confirmed is kept for the run.
  EXPECT_DOUBLE_EQ(Get_DefaultOptimizerCtrl().MasterBeta, 1.0);
  EXPECT_EQ(Get_PrefActivePage(), 1);
}

TEST_F(SmallFormsTest, PreferencesAsDefaultsForNewProjects) {
  struct Case {
    bool asDefault;
    double defaultBeta;
    TKOUnitTypes defaultUnit;
  };
  for (const Case& c : {Case{false, 1.0, kou_Meter}, Case{true, 0.5, kou_Feet}}) {
    // Brings the defaults back to their start values, so that the first case's expectation of 1.0
    // and metres does not depend on earlier changes.
    ResetDesignerState();
    TKOOptimizerCtrlRec ctrl;
    TKOUnitTypes unit = kou_Meter;
    bool shadow = false, reflectors = false;
    uitest::ModalAnswerer answer([&](QDialog& d) {
      // The reference cast throws if another dialog appears, so a wrong dialog cannot pass
      // unnoticed.
      auto& pref = dynamic_cast<TForm_Pref&>(d);
      pref.Edit_MasterBeta->setText("0.5");
      // The button ids of the group are the unit enum values.
      pref.RadioGroup_Units->button(kou_Feet)->setChecked(true);
      pref.CheckBox_DoShadow->setChecked(true);
      pref.CheckBox_Reflectors->setChecked(true);
      pref.CheckBox_AsDefault->setChecked(c.asDefault);
      QTest::mouseClick(pref.Button_OK, Qt::LeftButton);
    });
    ASSERT_TRUE(Execute_PrefDialog(ctrl, unit, shadow, reflectors));
    // The caller's values change in both cases; the check box decides only whether the defaults
    // follow. With it off, beta is 0.5 here but the default remains 1.0.
    EXPECT_DOUBLE_EQ(ctrl.MasterBeta, 0.5);
    EXPECT_EQ(unit, kou_Feet);
    EXPECT_TRUE(shadow);
    EXPECT_TRUE(reflectors);
    EXPECT_DOUBLE_EQ(Get_DefaultOptimizerCtrl().MasterBeta, c.defaultBeta);
    EXPECT_EQ(Get_DefaultUnitType(), c.defaultUnit);
    EXPECT_EQ(Get_ContourDoShadow(), c.asDefault);
  }
}

TEST_F(SmallFormsTest, PreferencesFromTheWindowChangeTheReflectorsFlagProgramWide) {
  Start([] {});
  uitest::ModalAnswerer answer([&](QDialog& d) {
    auto& pref = dynamic_cast<TForm_Pref&>(d);
    pref.Edit_MasterBeta->setText("0.5");
    pref.CheckBox_Reflectors->setChecked(true);
    QTest::mouseClick(pref.Button_OK, Qt::LeftButton);
  });
  // Taken after the start, which may reset the page itself, so that the difference counts just the
  // effect of the dialog.
  const int resets = Page().ResetCount();
  window->Execute_Preferences();
  Deliver();
  EXPECT_TRUE(Get_ReflectorsAtZero());
  EXPECT_DOUBLE_EQ(window->Simul().OptimizerCtrl().MasterBeta, 0.5);
  EXPECT_DOUBLE_EQ(Get_DefaultOptimizerCtrl().MasterBeta, 1.0);
  EXPECT_EQ(Page().ResetCount(), resets + 1);
  EXPECT_TRUE(window->MainFiler().NeedsSaving());
}

TEST_F(SmallFormsTest, SpeakerChoicePanelsAndSelection) {
  TForm_Speaker form(nullptr);
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Select Speaker"));
  EXPECT_EQ(form.size(), QSize(1122, 694));
  // In panel index order, which is also the order of the speaker type values used as indexes
  // below; note that 64 comes before 56.
  const std::vector<std::string> captions{"Vantu 8",  "Vantu 16", "Vantu 24", "Vantu 32", "Vantu 40",
                                          "Vantu 48", "Vantu 64", "Vantu 56", "Vantu 80", "Vantu 32 LS"};
  for (int i = 0; i < kSpeakerPanelCount; ++i) {
    EXPECT_EQ(Get_SpeakerPanelCaption(i), captions[static_cast<size_t>(i)]);
    EXPECT_EQ(form.Panels[static_cast<size_t>(i)]->width(), 110);
  }
  // The service panels: flag x current type.
  struct Case {
    bool flag56, flag80;
    TKOSpeakerTypes current;
    bool show56, show80;
  };
  // A service panel shows if its flag is set or its type is the current one. With both flags off
  // and Vantu 80 current, the 80 panel shows and the 56 panel stays hidden.
  const std::vector<Case> cases{{false, false, spt_Vantu8, false, false},
                                {true, false, spt_Vantu8, true, false},
                                {false, true, spt_Vantu24, false, true},
                                {false, false, spt_Vantu80, false, true},
                                {false, false, spt_Vantu56, true, false}};
  for (const Case& c : cases) {
    // The flags are program-wide and are set before the form is constructed and given its type.
    Set_ShowVantu56(c.flag56);
    Set_ShowVantu80(c.flag80);
    TForm_Speaker f(nullptr);
    f.Set_Param(c.current);
    // Uses isHidden because the form is not shown yet, and isVisible would be false for all its
    // children.
    EXPECT_EQ(!f.Panels[spt_Vantu56]->isHidden(), c.show56) << c.current;
    EXPECT_EQ(!f.Panels[spt_Vantu80]->isHidden(), c.show80) << c.current;
    f.show();
    EXPECT_EQ(f.focusWidget(), f.Buttons[static_cast<size_t>(c.current)]) << c.current;
    if (c.current == spt_Vantu80) {
      EXPECT_TRUE(f.grab().save(ScreenshotFolder() + "/ko_speaker.png"));
    }
  }
  // "Select" under Vantu 24, a double click on the picture of Vantu 40, and "Close".
  TForm_Speaker a(nullptr);
  a.Set_Param(spt_Vantu8);
  a.show();
  QTest::mouseClick(a.Buttons[spt_Vantu24], Qt::LeftButton);
  EXPECT_EQ(a.result(), QDialog::Accepted);
  EXPECT_EQ(a.Get_Param(), spt_Vantu24);
  TForm_Speaker b(nullptr);
  b.Set_Param(spt_Vantu8);
  b.show();
  QTest::mouseDClick(b.Images[spt_Vantu40], Qt::LeftButton);
  EXPECT_EQ(b.result(), QDialog::Accepted);
  EXPECT_EQ(b.Get_Param(), spt_Vantu40);
  TForm_Speaker c(nullptr);
  c.Set_Param(spt_Vantu16);
  c.show();
  // Closing rejects the dialog and leaves the type passed in, here Vantu 16, unchanged.
  QTest::mouseClick(c.Button_Close, Qt::LeftButton);
  EXPECT_EQ(c.result(), QDialog::Rejected);
  EXPECT_EQ(c.Get_Param(), spt_Vantu16);
}

TEST_F(SmallFormsTest, SpeakerChoiceFromTheWindowStoresTheTypeAndResetsTheDrawings) {
  Start([] {});
  // A non-empty name is needed to see that choosing another speaker type clears it.
  window->FFilterfilename = "steer";
  uitest::ModalAnswerer answer(
      [](QDialog& d) { QTest::mouseClick(dynamic_cast<TForm_Speaker&>(d).Buttons[spt_Vantu24], Qt::LeftButton); });
  const int resets = Page().ResetCount();
  window->Execute_SpeakerType();
  Deliver();
  EXPECT_EQ(window->Simul().SpeakerItem_GetValues().SpeakerType, spt_Vantu24);
  EXPECT_TRUE(window->FFilterfilename.empty());
  EXPECT_EQ(Page().ResetCount(), resets + 1);
}

TEST_F(SmallFormsTest, DefaultUnitsQuestion) {
  struct Case {
    TKOUnitTypes before;
    QString button;
    // Expected return value: whether the default differs from before, not whether the question was
    // answered. Choosing "&Feet" with feet already set gives false.
    bool changed;
    TKOUnitTypes after;
  };
  const std::vector<Case> cases{{kou_Meter, "&Meter", false, kou_Meter},
                                {kou_Meter, "&Feet", true, kou_Feet},
                                {kou_Feet, "&Meter", true, kou_Meter},
                                {kou_Feet, "&Feet", false, kou_Feet}};
  bool shot = false;
  for (const Case& c : cases) {
    Set_DefaultUnitType(c.before);
    // Removes the mark left by the previous case, so that reading true afterwards proves that this
    // run wrote it.
    Settings()->DeleteKey(kIniSectionHintForms, "DefUnits");
    uitest::ModalAnswerer answer([&](QDialog& d) {
      EXPECT_EQ(d.windowTitle(), QStringLiteral("Default Units"));
      EXPECT_EQ(d.size(), QSize(399, 243));
      std::vector<QString> texts;
      for (QLabel* l : d.findChildren<QLabel*>()) texts.push_back(l->text());
      EXPECT_EQ(texts, (std::vector<QString>{
                           "Please select the units you prefer to use for the specification of a distance.",
                           "Note, this setting can be modified at any time in menu Options > Preferences."}));
      if (!shot) {
        shot = true;
        EXPECT_TRUE(d.grab().save(ScreenshotFolder() + "/ko_default_units.png"));
      }
      ClickButton(d, c.button);
    });
    EXPECT_EQ(Execute_DefUnitsDialog(), c.changed);
    EXPECT_EQ(Get_DefaultUnitType(), c.after);
    EXPECT_TRUE(Settings()->ReadBool(kIniSectionHintForms, "DefUnits", false));
  }
  // The question of the start applies a new default to the current unit.
  Start([] {}, "&Feet");
  EXPECT_EQ(Get_CurrentUnitType(), kou_Feet);
  EXPECT_NE(Page().List_Venue, nullptr);
}

}  // namespace
