#pragma once

// The designer's own keys in the settings file "Vantu.ini" (sections "Program" and "Optimizer"), read at start-up
// and written at closing by the main window, the export folder remembered around picture exports, and two
// helpers for stored save targets.
//
// Integers and Booleans are written as numbers, floating-point values with '.' (read with '.' or ','), texts as
// they are.  A missing file or key gives the defaults listed with each reader.

#include <string>

#include "IniFile.h"
#include "W_Utils.h"

inline constexpr char kIniSectionOptimizer[] = "Optimizer";
inline constexpr char kIniKeyUnitType[] = "UnitType";
inline constexpr char kIniKeyFilterFilePath[] = "FilterFilePath";
inline constexpr char kIniKeyBallonFilePath[] = "BallonFilePath";
inline constexpr char kIniKeyContourDoShadow[] = "ContourDoShadow";
inline constexpr char kIniKeyReflectorsAtZero[] = "ReflectorsAtZero";
inline constexpr char kIniKeyImplicitDontCare[] = "ImplicitDontCare";
inline constexpr char kIniKeyMasterBeta[] = "MasterBeta";
inline constexpr char kIniKeyFillHoles[] = "FillHoles";
inline constexpr char kIniKeyMainLeft[] = "Main_Left";
inline constexpr char kIniKeyMainTop[] = "Main_Top";
inline constexpr char kIniKeyMainRight[] = "Main_Right";
inline constexpr char kIniKeyMainBottom[] = "Main_Bottom";
inline constexpr char kIniKeyMainMaximized[] = "Main_Maximized";
inline constexpr char kIniKeyExportFolder[] = "Export_Folder";
inline constexpr char kIniKeyVantu56[] = "Vantu56";
inline constexpr char kIniKeyVantu80[] = "Vantu80";

// Writes the default unit type, the two folders, the shadow and reflector flags and the three optimiser
// defaults of new projects, in this order.
void Write_ProgramSettings(platform::IniFile& Ini, const std::string& FilterFolder, const std::string& BallonFolder);
// Reads the same keys into the program-wide state (KO_Utils) and the two folders.  Missing keys keep the current
// values; a missing folder key gives the documents folder, a present empty one stays empty; a stored unit type
// that is no member keeps the current default.
void Read_ProgramSettings(platform::IniFile& Ini, std::string& FilterFolder, std::string& BallonFolder);
// The main window's last normal bounds and its maximised state (written at closing, never read).
void Write_MainBounds(platform::IniFile& Ini, const TRect& Rect, bool Maximized);
// "Export_Folder" of the per-user settings; the documents folder when it is missing or anything fails.
std::string Read_ExportFolder();
// Remembers the export folder; failures are swallowed (the folder is then not remembered).
void Write_ExportFolder(const std::string& Folder);
// Folder and Name not empty and Folder an existing directory.
bool Is_ValidTarget(const std::string& Folder, const std::string& Name);
// The data folder of the CATT room simulator.  There is no registry on this platform: always "".
std::string Get_CattDataFolder();
