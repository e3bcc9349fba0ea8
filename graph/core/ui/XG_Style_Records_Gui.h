#pragma once

// The window side of the layout-style records: the style-file and user-icon dialogs, the question asked before the
// program closes with styles modified in the style manager, and the mark the style editor pages draw beside the
// selected entry.  GUI thread only.

#include <cstdint>
#include <string>

#include "Canvas.h"
#include "W_Utils.h"

class QWidget;

// The folder style files start in: the per-user data folder when the program runs from a fixed disk (and that
// folder is available), else the program folder; with a trailing '/'.
std::string Get_StyleFileDefaultFolder();

// A file-open dialog for style files ("Turo styles (*.turt)|*.turt", default extension "turt") starting in the
// folder of FileName, or in the default folder when FileName is empty.  True and the chosen name in FileName on OK.
bool OpenDialog_StyleFile(QWidget* aOwner, std::string& FileName);
// The matching save dialog; an empty FileName proposes "TuroStyles.turt" in the default folder, otherwise it starts
// in FileName's folder with FileName preset.  A new name is accepted.  True and the chosen name on OK.
bool SaveDialog_StyleFile(QWidget* aOwner, std::string& FileName);
// A picture-open dialog with Filter and FilterIndex (1-based) starting in Folder.  True only when a non-empty name
// of an existing file was chosen; then FileName, the filter index used and the file's folder are given back.
bool OpenDialog_UserIcon(
    QWidget* aOwner, const std::string& Filter, std::string& FileName, int32_t& FilterIndex, std::string& Folder);

// The question whether to save the styles of the project into the style file StyleFileName (shown without its
// folder; "(new file)" for an empty name).  The name is inserted as it stands, so a name holding "%1" or "%s"
// stays literal.
void Format_ModifiedStylesQuestion(const std::string& StyleFileName, std::string& Text);

// A filled black circle (curve-symbol size 6) centred in Rect, and the canvas font made bold.  Pen and brush are
// given back.
void Draw_StyleMark(platform::Canvas& Canvas, const TRect& Rect);
