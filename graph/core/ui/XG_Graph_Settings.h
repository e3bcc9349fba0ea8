#pragma once

// The graph library's user settings in the program's settings file: the curve defaults and the initial balloon
// view (section "Graphs"), the folders last used for graph files, colour-contour files and user icons, the style
// template file and the picture window's settings; and the text export of a balloon mesh.
//
// Missing keys give the current value (curve defaults, picture window) or the documents folder (folders).  Ordinal
// keys outside their type read as the default.  The folder and picture-window routines open the settings file
// themselves; a write that fails is dropped, a folder read that fails gives the documents folder.  GUI thread only.

#include <array>
#include <string>
#include <vector>

#include "IniFile.h"
#include "W_Utils.h"

// Read_CurveDefaults, then Read_BallonInitViewRot; called once at start-up by the project filer.
void Read_GraphIniSettings(platform::IniFile& Ini);
// The five curve-default keys of "Graphs" into CurveDefaults, each with its current value as default.
void Read_CurveDefaults(platform::IniFile& Ini);
// "BallonInitViewRot": up to three reals with '.' separated by commas replace BallonInitViewRot; an empty text keeps
// it; a text that does not parse sets (-60, 0, 0).
void Read_BallonInitViewRot(platform::IniFile& Ini);

// "Program" "GraphInitialDir".
void Write_GraphInitialDir(const std::string& Dir);
void Read_GraphInitialDir(std::string& Dir);
// "Styles" "CCFile_RecentPath".
void Write_CCFileRecentPath(const std::string& Dir);
void Read_CCFileRecentPath(std::string& Dir);
// "Styles" "UserIcon_Filepath".
void Write_UserIconFilepath(const std::string& Dir);
void Read_UserIconFilepath(std::string& Dir);
// "Styles" "TemplateFilename" in the caller's settings object (empty when missing).
void Write_TemplateFilename(platform::IniFile& Ini, const std::string& Name);
void Read_TemplateFilename(platform::IniFile& Ini, std::string& Name);
// "Export as Picture" "CtrlRightSide", "PicStylename"; "Graphs" "CopyPicSavePicFormat" (an ordinal of
// TCopyPicFormatTypes), "CopyPicFolder".  Missing keys keep the caller's values.
void Write_PictureFormSettings(bool CtrlRightSide,
                               int32_t SavePicFormat,
                               const std::string& PicStylename,
                               const std::string& CopyPicFolder);
void Read_PictureFormSettings(bool& CtrlRightSide,
                              int32_t& SavePicFormat,
                              std::string& PicStylename,
                              std::string& CopyPicFolder);

// One triangle of a balloon mesh.
using TMeshTriangle = std::array<T3Vector, 3>;
// One line per triangle, "\"x, y, z\", \"x, y, z\", \"x, y, z\"" with '.' decimals, ending in CR LF, saved
// atomically.  A failure shows "Unable to save file " + line break + FileName and leaves an earlier file as it was;
// False then.
bool SaveToFile_MeshTriangles(const std::string& FileName, const std::vector<TMeshTriangle>& Triangles);
