#include "DT_ImportCtrlReader.h"

#include <exception>
#include <memory>
#include <utility>

#include "W_Files.h"
#include "W_Math0.h"
#include "W_Strings.h"

namespace dt_importctrlreader {

// A number keyword needs a number among its values; a text such as "abc" is a malformed number.
void RequireNumber(const TDatLineStrings& line) {
  if (!line.Has_NumValues()) throw EConvertError::NotAFloat(line.Get_IntTokenString());
}

double Number(const TDatLineStrings& line) {
  RequireNumber(line);
  return line.Get_IntTokenZahl();
}

int32_t Integer(const TDatLineStrings& line) {
  RequireNumber(line);
  return line.Get_IntTokenInt();
}

TMinMaxRec Range(const TDatLineStrings& line) {
  RequireNumber(line);
  return line.Get_IntTokenRange();
}

TCurveParamTypes ParamTypeOfToken(TDatIntTokenTypes t) {
  return static_cast<TCurveParamTypes>(static_cast<int32_t>(t) - static_cast<int32_t>(it_Param_Coord_x1));
}

}  // namespace dt_importctrlreader

TDatLineStringsList InterpretImportCtrlLines(const DatTextLines& Lines, const TDatIntTokenTypeStrs& IntTokens) {
  TDatLineStringsList out;
  out.reserve(Lines.size());
  TDatDateTimeFormatRec format = DefaultDateTimeFormat;
  for (const DatTextLine& l : Lines) {
    auto line = std::make_unique<TDatLineStrings>(l.Number);
    line->Set_DateTimeFormat(format);
    line->InterpretLine(l.Text, IntTokens);
    format = line->Get_DateTimeFormat();
    out.push_back(std::move(line));
  }
  return out;
}

TDatImportCtrlReader::TDatImportCtrlReader(TDatICFTypes aICFType,
                                           int32_t aFileStamp,
                                           const std::string& aFilename,
                                           TDatSpecTypes aSpecType)
    : FICFType(aICFType), FFilename(aFilename), FFileStamp(aFileStamp), FSpecType(aSpecType) {
  Init_DatInterpreterRec(Interp);
  Init_DatLogFileFormatRec(LogFileFormat);
  ICF_DesktopCheckWithLinkFilter = IsICFFile() && aSpecType == dsp_ICF;
}

TDatImportCtrlReader::TDatImportCtrlReader(TDatICFTypes aICFType,
                                           const TDatIntTokenTypeStrs& aIntTokens,
                                           const TDatInterpreterRec& aInterp,
                                           int32_t aDataSetIndex,
                                           const std::string& aFilename,
                                           TDatSpecTypes aSpecType)
    : FICFType(aICFType),
      FFilename(aFilename),
      FDataSetIndex(aDataSetIndex),
      FSpecType(aSpecType),
      FIntTokens(aIntTokens),
      Interp(aInterp) {
  Init_DatLogFileFormatRec(LogFileFormat);
  ICF_DesktopCheckWithLinkFilter = IsICFFile();
}

std::string TDatImportCtrlReader::Keyword(TDatIntTokenTypes Token) const {
  if (!IsValidOrdinal<TDatIntTokenTypes>(Token)) return {};
  return std::string(FIntTokens[static_cast<std::size_t>(Token)]);
}

void TDatImportCtrlReader::SetSpec(TDatIntTokenTypes Token, TDatSpecTypes Spec) {
  if (IsValidOrdinal<TDatIntTokenTypes>(Token)) FSpecs[static_cast<std::size_t>(Token)] = Spec;
}

TDatSpecTypes TDatImportCtrlReader::Spec(TDatIntTokenTypes Token) const {
  return IsValidOrdinal<TDatIntTokenTypes>(Token) ? FSpecs[static_cast<std::size_t>(Token)] : dsp_nil;
}

void TDatImportCtrlReader::Add_Warning(const std::string& Fmt, std::initializer_list<std::string> Args) {
  Add_FormatLine(Fmt, Args, FWarnings);
}

// ---------------------------------------------------------------------------------------------------------------
// Reading

namespace dt_importctrlreader {

std::vector<const TDatLineStrings*> Pointers(const TDatLineStringsList& Lines) {
  std::vector<const TDatLineStrings*> out;
  out.reserve(Lines.size());
  for (const auto& line : Lines) out.push_back(line.get());
  return out;
}

}  // namespace dt_importctrlreader

void TDatImportCtrlReader::Read_Header(const TDatLineStringsList& Lines) {
  Read_Header(dt_importctrlreader::Pointers(Lines));
}

void TDatImportCtrlReader::Read_Settings(const TDatLineStringsList& Lines) {
  Read_Settings(dt_importctrlreader::Pointers(Lines));
}

void TDatImportCtrlReader::Read_Header(const std::vector<const TDatLineStrings*>& Lines) {
  for (const TDatLineStrings* line : Lines) {
    if (!line || !line->IsIntToken_Header() || !line->IsValidIntToken()) continue;
    SetSpec(line->FIntTokenType, FSpecType);
    try {
      ReadHeaderLine(*line);
    } catch (const std::exception& e) {
      MarkError(line->FIntTokenType);
      Add_Warning("Format error in \"%s\" - %s", {Keyword(line->FIntTokenType), e.what()});
    }
  }
}

void TDatImportCtrlReader::ReadHeaderLine(const TDatLineStrings& Line) {
  using namespace dt_importctrlreader;
  const std::string text = Line.Get_IntTokenString();
  TDatBlockIndentStrs& idents = Interp.BlockIdentifiers;
  switch (Line.FIntTokenType) {
    case it_ICF_Filename:
      Annots.ICFilename = text;
      break;
    case it_ICF_DesktopCheckWithLinkFilter:
      ICF_DesktopCheckWithLinkFilter = Line.Get_IntTokenBoolean();
      break;
    case it_SourceDesc:
      Annots.SourceDesc = text;
      break;
    case it_Version:
      Annots.Version = text;
      break;
    case it_Author:
      Annots.Author = text;
      break;
    case it_Comment1:
      Annots.Comment1 = text;
      break;
    case it_Comment2:
      Annots.Comment2 = text;
      break;
    case it_IC_FileExtension:
    case it_IC_FileExtention:
      IC_FileExtension = text;
      break;
    case it_IC_Specifier:
      IC_Specifier = Collapse_WhiteSpace(text, ' ');
      break;
    case it_IC_SpecifierLine:
      IC_SpecifierLine = Integer(Line);
      break;
    case it_DatasetDesc:
      Interp.DatasetDesc = text;
      break;
    case it_WantsDialog:
      WantsDialog = Line.Get_IntTokenBoolean();
      break;
    case it_WantsParamDialog:
      WantsParamDialog = Line.Get_IntTokenBoolean();
      break;
    case it_IsInterface:
      IsInterface = Line.Get_IntTokenBoolean();
      break;
    case it_Command:
      Commands = Line.Get_CommandSet();
      break;
    case it_SingleColDataType:
      Interp.SingleColDataType = StrToSingleColDataType(text, true);
      break;
    case it_StartLine:
      Interp.StartLine = Integer(Line);
      break;
    case it_LastLine:
      Interp.LastLine = Integer(Line);
      break;
    case it_LastLineModus:
      Interp.LastLineModus = StrToDatLastLineType(text, true);
      break;
    case it_Stream_NumFormat:
      Interp.StreamNumFormat = StrToStreamNumFormat(text, true);
      break;
    case it_Stream_MatrixFormat:
      Interp.StreamMatrixFormat = StrToStreamMatrixFormat(text, true);
      break;
    case it_Stream_SepAbsc:
      Interp.StreamSepAbsc = Line.Get_IntTokenBoolean();
      break;
    case it_DateSeparator:
      Interp.DateTimeFormat.DateSeparator = Get_DateSeparatorChar(text);
      break;
    case it_TimeSeparator:
      Interp.DateTimeFormat.TimeSeparator = Get_TimeSeparatorChar(text);
      break;
    case it_DateFormat:
      Interp.DateTimeFormat.DateFormat = StrToDatDateType(text, false);
      break;
    case it_StartString_Absc:
      idents[dbi_AbscStart] = text;
      break;
    case it_EndString_Absc:
      idents[dbi_AbscEnd] = text;
      break;
    case it_StartString_Data:
      idents[dbi_DataStart] = text;
      break;
    case it_EndString_Data:
      idents[dbi_DataEnd] = text;
      break;
    case it_SkipFirstCol:
      Interp.SkipFirstCol = Line.Get_IntTokenBoolean();
      break;
    case it_SkipFirstRow:
      Interp.SkipFirstRow = Line.Get_IntTokenBoolean();
      break;
    case it_Log_ParamType:
      Interp.LogFileType = StrToDatLogFileType(text, true);
      break;
    case it_Log_RowNo_Absc:
      LogFileFormat.RowNo_Absc = Integer(Line);
      break;
    case it_Log_RowNo_Start:
      LogFileFormat.RowNo_Start = Integer(Line);
      break;
    case it_Log_RowNo_End:
      LogFileFormat.RowNo_End = Integer(Line);
      break;
    case it_Log_NumRows:
      LogFileFormat.NumRows = Integer(Line);
      break;
    case it_Log_ColNo_Param:
      LogFileFormat.ColNo_Param = Integer(Line);
      break;
    case it_Log_ColNo_Value:
      LogFileFormat.ColNo_Value = Integer(Line);
      break;
    case it_Log_ColNo_Query:
      LogFileFormat.ColNo_Query = Integer(Line);
      break;
    case it_Log_Query:
      LogFileFormat.QueryStr = text;
      break;
    case it_Log_DateTime_Range:
      LogFileFormat.ParamRange = Range(Line);
      break;
    default:
      break;
  }
}

void TDatImportCtrlReader::Read_Settings(const std::vector<const TDatLineStrings*>& Lines) {
  LevelFlags flags;
  LevelType_ToFlags(Data.Props.LevelType, flags.IsSound, flags.IsPower, flags.IsImpedance);
  flags.IsRms = IsRmsLevelType(Data.Props.LevelType);
  for (const TDatLineStrings* line : Lines) {
    if (!line || !line->IsIntToken_Settings()) continue;
    SetSpec(line->FIntTokenType, FSpecType);
    if (line->FStrings.empty()) continue;
    try {
      ReadSettingsLine(*line, flags);
    } catch (const std::exception& e) {
      MarkError(line->FIntTokenType);
      Add_Warning("Format error in \"%s\" - %s", {Keyword(line->FIntTokenType), e.what()});
    }
  }
  if (Spec(it_Data_LevelType) == dsp_nil) {
    if (IsSpecified(it_Data_IsSound) || IsSpecified(it_Data_IsPower) || IsSpecified(it_Data_IsImpedance)) {
      Data.Props.LevelType = LevelType_FromFlags(flags.IsPower, flags.IsImpedance, flags.IsSound, dbl_Peak);
      SetSpec(it_Data_LevelType, FSpecType);
    }
    if (IsSpecified(it_Data_LevelRefIsRms) && flags.IsRms) Data.Props.LevelType = dbl_Rms;
  }
  // Data_Formula is the older name of Proc_Formula.
  if (IsSpecified(it_Data_Formula)) {
    SetSpec(it_Proc_Formula, Spec(it_Data_Formula));
    SetSpec(it_Data_Formula, dsp_nil);
  }
}

void TDatImportCtrlReader::ReadSettingsLine(const TDatLineStrings& Line, LevelFlags& Flags) {
  using namespace dt_importctrlreader;
  const std::string text = Line.Get_IntTokenString();
  const TDatIntTokenTypes token = Line.FIntTokenType;
  switch (token) {
    case it_Data_Format:
      Data.FormatType = StrToDatFormatType(text, true);
      break;
    case it_Data_Domain:
      Data.Props.Domain = StrToDomainType(text, true);
      break;
    case it_Data_IsContPhase:
      Data.IsContinuous = Line.Get_IntTokenBoolean();
      break;
    case it_Data_PhaseFormat:
      Data.PhaseFormat = Line.Get_IntTokenAngular();
      break;
    case it_Data_LevelType:
      Data.Props.LevelType = StrTodBLevelType(text, true);
      break;
    case it_Data_LevelRef:
      Data.Props.LevelRef = Number(Line);
      break;
    case it_Data_LevelRefIsRms:
      Flags.IsRms = Line.Get_IntTokenBoolean();
      break;
    case it_Data_IsSound:
      Flags.IsSound = Line.Get_IntTokenBoolean();
      break;
    case it_Data_IsPower:
      Flags.IsPower = Line.Get_IntTokenBoolean();
      break;
    case it_Data_IsImpedance:
      Flags.IsImpedance = Line.Get_IntTokenBoolean();
      break;
    case it_Data_AbscUnits:
      Data.AbscUnits = Line.Get_IntTokenUnits();
      break;
    case it_Data_BaseUnits:
      Data.BaseUnits = Line.Get_IntTokenUnits();
      break;
    case it_Data_Legend:
      Data.LegendStr = text;
      break;
    case it_Data_IsDateAbsc:
      Data.IsDateAbsc = Line.Get_IntTokenBoolean();
      break;
    case it_Data_xScale:
      Scaling_Pre.XAxis.Stretch = Number(Line);
      break;
    case it_Data_xShift:
      Scaling_Pre.XAxis.Shift = Number(Line);
      break;
    case it_Data_yScale:
      Scaling_Pre.YAxis.Stretch = Number(Line);
      break;
    case it_Data_yShift:
      Scaling_Pre.YAxis.Shift = Number(Line);
      break;
    case it_Data_vScale:
      Scaling_Pre.Values.Ampl = Number(Line);
      break;
    case it_Data_vShift:
      Scaling_Pre.Values.DCOffset = Number(Line);
      break;
    case it_Data_Phase_t:
      Scaling_Pre.Phase.t = Number(Line);
      break;
    case it_Data_Phase_x:
      Scaling_Pre.Phase.x = Number(Line);
      break;
    case it_Data_Phase_Angle:
      Scaling_Pre.Phase.phi = Number(Line);
      break;
    case it_Data_Conjugate:
      Scaling_Pre.Phase.Conj = Line.Get_IntTokenBoolean();
      break;
    case it_Proc_Formula:
    case it_Data_Formula:
      Scaling_Pre.Formula = text;
      break;
    case it_Scaling_x:
      Scaling_Post.XAxis.Stretch = Number(Line);
      break;
    case it_Scaling_xShift:
      Scaling_Post.XAxis.Shift = Number(Line);
      break;
    case it_Scaling_y:
      Scaling_Post.YAxis.Stretch = Number(Line);
      break;
    case it_Scaling_yShift:
      Scaling_Post.YAxis.Shift = Number(Line);
      break;
    case it_Scaling_v:
      Scaling_Post.Values.Ampl = Number(Line);
      break;
    case it_Scaling_vdB:
      Scaling_Post.Values.dBLevel = Number(Line);
      break;
    case it_Scaling_vShift:
      Scaling_Post.Values.DCOffset = Number(Line);
      break;
    case it_Scaling_Phase_t:
      Scaling_Post.Phase.t = Number(Line);
      break;
    case it_Scaling_Phase_x:
      Scaling_Post.Phase.x = Number(Line);
      break;
    case it_Scaling_Phase_Angle:
      Scaling_Post.Phase.phi = Number(Line);
      break;
    case it_Scaling_Conjugate:
      Scaling_Post.Phase.Conj = Line.Get_IntTokenBoolean();
      break;
    case it_Scaling_Domain:
      Scaling_Post.ValueProps.Domain = StrToDomainType(text, true);
      break;
    case it_Scaling_LevelType:
      Scaling_Post.ValueProps.LevelType = StrTodBLevelType(text, true);
      break;
    case it_Scaling_LevelRef:
      Scaling_Post.ValueProps.LevelRef = Number(Line);
      break;
    case it_Scaling_AbscUnits:
      Scaling_Post.AbscUnits = Line.Get_IntTokenUnits();
      break;
    case it_Scaling_BaseUnits:
      Scaling_Post.BaseUnits = Line.Get_IntTokenUnits();
      break;
    case it_Param_Coord_x1:
    case it_Param_Coord_x2:
    case it_Param_Coord_x3:
    case it_Param_Drv:
    case it_Param_Param:
    case it_Param_Date:
      Param.LineStringsToParams(Line, ParamTypeOfToken(token));
      break;
    case it_Param_Coord_Type:
      Param.Set_CoordType(StrToCoordSystemType(text, true));
      break;
    case it_Param_Coord_Top:
      RequireNumber(Line);
      Param.LineStringsToCoordTop(Line);
      break;
    case it_Param_Coord_Front:
      RequireNumber(Line);
      Param.LineStringsToCoordFront(Line);
      break;
    case it_Param_Coord_AngularFormat:
      Param.Set_CoordAngularFormat(Line.Get_IntTokenAngular());
      break;
    case it_Param_DrvIsRms:
      Param.Set_DrvIsRms(Line.Get_IntTokenBoolean());
      break;
    case it_Param_Identifier:
      Param.Set_LinkIDs(Line);
      break;
    case it_Graph_Type:
      GraphView.GraphType = StrToGraphType(text, true);
      break;
    case it_Graph_New:
      GraphView.GraphNew = Line.Get_IntTokenBoolean();
      break;
    case it_Graph_Caption:
      GraphView.GraphCaption = text;
      break;
    case it_Graph_Info:
      GraphView.GraphInfo = text;
      break;
    case it_Graph_Group:
      GraphView.GraphGroup = text;
      break;
    case it_Graph_xAxis_Units:
      GraphView.xUnits = Line.Get_IntTokenUnits();
      break;
    case it_Graph_xAxis_Legend:
      GraphView.xLegend = text;
      break;
    case it_Graph_xAxis_Range:
      GraphView.xRange = Range(Line);
      break;
    case it_Graph_xAxis_Type:
      GraphView.xAxisType = Line.Get_IntTokenAxisType();
      break;
    case it_Graph_yAxis_Units:
      GraphView.yUnits = Line.Get_IntTokenUnits();
      break;
    case it_Graph_yAxis_Legend:
      GraphView.yLegend = text;
      break;
    case it_Graph_yAxis_Range:
      GraphView.yRange = Range(Line);
      break;
    case it_Graph_yAxis_Type:
      GraphView.yAxisType = Line.Get_IntTokenAxisType();
      break;
    case it_Graph_zAxis_Units:
      GraphView.zUnits = Line.Get_IntTokenUnits();
      break;
    case it_Graph_zAxis_Legend:
      GraphView.zLegend = text;
      break;
    case it_Graph_zAxis_Range:
      GraphView.zRange = Range(Line);
      break;
    case it_Graph_zAxis_Type:
      GraphView.zAxisType = Line.Get_IntTokenAxisType();
      break;
    case it_Graph_BodeType:
      GraphView.BodeType = Line.Get_IntTokenBodeType(false);
      break;
    case it_Graph_Param_AsXAxis:
      GraphView.ParamAsXAxis = StrToCurveParamType(text, true);
      break;
    case it_Graph_Param_AsYAxis:
      GraphView.ParamAsYAxis = StrToCurveParamType(text, true);
      break;
    default:  // Graph_ShowRms is recognised and stores nothing
      break;
  }
}

// ---------------------------------------------------------------------------------------------------------------
// Checks

void TDatImportCtrlReader::Check_Settings() {
  CheckImportCtrlFile();
  CheckTextInterp();
  CheckLogFileFormat();
  CheckDataSettings();
  CheckScalings();
  CheckGraphView();
}

void TDatImportCtrlReader::CheckImportCtrlFile() {
  if (ICF_DesktopCheckWithLinkFilter) {
    if (IC_FileExtension.empty() && IC_Specifier.empty()) {
      Add_Warning("Please specify one of the following values for Import Control Files: \"%s=\" and/or \"%s=\".",
                  {Keyword(it_IC_FileExtension), Keyword(it_IC_Specifier)});
      MarkError(it_IC_FileExtension);
      MarkError(it_IC_Specifier);
    }
    if (IC_SpecifierLine > 0 && IC_Specifier.empty()) {
      Add_Warning("\"%s=\" specified but \"%s=\" missing", {Keyword(it_IC_SpecifierLine), Keyword(it_IC_Specifier)});
      MarkError(it_IC_SpecifierLine);
    }
    if (IC_SpecifierLine > kMaxSpecifierLine) {
      Add_Warning("Line number too large. \"%s=\" can only refer to the first %d-lines of the data-file",
                  {Keyword(it_IC_SpecifierLine), std::to_string(kMaxSpecifierLine)});
      MarkError(it_IC_SpecifierLine);
    }
  } else {
    Clamp_Int(0, kMaxSpecifierLine, IC_SpecifierLine);
  }
  if (IC_FileExtension.empty()) {
    IC_FileExtension.assign(1, '*');
  } else if (const std::size_t dot = IC_FileExtension.rfind('.'); dot != std::string::npos) {
    IC_FileExtension = IC_FileExtension.substr(dot + 1);
  } else {
    IC_FileExtension = Trim_White(IC_FileExtension);
  }
}

void TDatImportCtrlReader::CheckTextInterp() {
  if (Interp.StartLine >= Interp.LastLine && Interp.LastLine > 0 && Interp.LastLineModus == iln_BeginFile) {
    Add_Warning("Setting value \"%s=\" should be smaller than \"%s=\"", {Keyword(it_StartLine), Keyword(it_LastLine)});
    MarkError(it_StartLine);
    MarkError(it_LastLine);
  }
  const TDatBlockIndentStrs& idents = Interp.BlockIdentifiers;
  if (!idents[dbi_AbscEnd].empty() && idents[dbi_AbscStart].empty()) {
    Add_Warning("Missing specification of \"%s=\"", {Keyword(it_StartString_Absc)});
    MarkError(it_StartString_Absc);
  }
  if (!idents[dbi_DataEnd].empty() && idents[dbi_DataStart].empty()) {
    Add_Warning("Missing specification of \"%s=\"", {Keyword(it_StartString_Data)});
    MarkError(it_StartString_Data);
  }
  if (!idents[dbi_AbscStart].empty()) {
    Interp.StreamSepAbsc = true;
    SetSpec(it_Stream_SepAbsc, dsp_DataFile);
  }
}

void TDatImportCtrlReader::CheckLogFileFormat() {
  if (Interp.LogFileType == dlf_Date) MinMaxRec_Order(LogFileFormat.ParamRange);
}

void TDatImportCtrlReader::CheckDataSettings() {
  Data.IsVector = DatFormat_IsVector(Data.FormatType);
  if (Data.IsContinuous && !(DatFormat_HasPhase(Data.FormatType) && Data.IsVector)) {
    Add_Warning("Settings indicating \"Continuous Phase\" works only with complex data and Level+Phase and Ampl+Phase",
                {});
    MarkError(it_Data_IsContPhase);
  }
  if (Data.IsDateAbsc && Data.Props.Domain == dom_Freq) {
    Add_Warning("\"Data_IsDateAbscissa=true\" should have \"Data_Domain=Time\"", {});
    MarkError(it_Data_IsDateAbsc);
    MarkError(it_Data_Domain);
  }
  if (Data.Props.LevelRef < 1e-100) Data.Props.LevelRef = 1.0;
}

void TDatImportCtrlReader::CheckScalings() {
  Check_DatScalingRec(Scaling_Pre);
  Check_DatScalingRec(Scaling_Post);
}

void TDatImportCtrlReader::CheckGraphView() {
  // A magnitude is an amplitude on a logarithmic ordinate; the ordinate of a curve graph is its z axis.
  if (IsMagBodeType(GraphView.BodeType)) {
    GraphView.BodeType = BodeType_MagToAmpl(GraphView.BodeType);
    GraphView.zAxisType = dat_log;
    SetSpec(it_Graph_zAxis_Type, FSpecType);
  }
  MinMaxRec_Order(GraphView.xRange);
  MinMaxRec_Order(GraphView.yRange);
  MinMaxRec_Order(GraphView.zRange);
  Fit_LogAxisTypeToRange(GraphView.xRange, GraphView.xAxisType);
  Fit_LogAxisTypeToRange(GraphView.yRange, GraphView.yAxisType);
  Fit_LogAxisTypeToRange(GraphView.zRange, GraphView.zAxisType);
}

// ---------------------------------------------------------------------------------------------------------------
// Queries

bool TDatImportCtrlReader::IsICFFile() const {
  return FICFType == dicf_ICF_Desktop || FICFType == dicf_ICF_Folder || FICFType == dicf_ICF_Global;
}

std::string TDatImportCtrlReader::JustICFFilename() const {
  if (FICFType == dicf_ICF_Desktop) return Extract_FileName(Annots.ICFilename);
  if (FICFType == dicf_ICF_Folder || FICFType == dicf_ICF_Global) return Extract_FileName(FFilename);
  return {};
}

std::string TDatImportCtrlReader::JustICFFolder() const {
  if (FICFType == dicf_ICF_Desktop) return Extract_FileFolder(Annots.ICFilename);
  if (FICFType == dicf_ICF_Folder || FICFType == dicf_ICF_Global) return Extract_FileFolder(FFilename);
  return {};
}

bool TDatImportCtrlReader::Is_IC_Specifier(const TStringVector& TextProbeAsList) const {
  if (IC_Specifier.empty()) return false;
  const auto matches = [this](const std::string& line) {
    return IsEqualText(Collapse_WhiteSpace(line, ' '), IC_Specifier);
  };
  if (IC_SpecifierLine < 1) {
    for (const std::string& line : TextProbeAsList) {
      if (matches(line)) return true;
    }
    return false;
  }
  if (static_cast<int64_t>(TextProbeAsList.size()) < IC_SpecifierLine) return false;
  return matches(TextProbeAsList[static_cast<std::size_t>(IC_SpecifierLine - 1)]);
}

bool TDatImportCtrlReader::Is_OK() const {
  for (const TDatSpecTypes s : FSpecs) {
    if (s == dsp_Error) return false;
  }
  return true;
}

bool TDatImportCtrlReader::IsSpecified(TDatIntTokenTypes Token) const {
  const TDatSpecTypes s = Spec(Token);
  return s == dsp_ICF || s == dsp_DataFile || s == dsp_Export;
}

bool TDatImportCtrlReader::IsFromDataFile(TDatIntTokenTypes Token) const { return Spec(Token) == dsp_DataFile; }

// ---------------------------------------------------------------------------------------------------------------
// Hand-over

void TDatImportCtrlReader::Copy_Specs(TDatIntTokenSpecArr& aSpecs) const {
  for (std::size_t k = 0; k < aSpecs.size(); ++k) {
    if (FSpecs[k] > aSpecs[k]) aSpecs[k] = FSpecs[k];
  }
}

void TDatImportCtrlReader::Copy_Warnings(TStringVector& aWarnings) const {
  aWarnings.insert(aWarnings.end(), FWarnings.begin(), FWarnings.end());
}

void TDatImportCtrlReader::Copy_FileInfo(TDatFileInfoObj& FileInfo) const {
  if (!IsValidOrdinal<TDatICFTypes>(FICFType)) return;
  TDatSettingsAnnotRec& slot = FileInfo.SettingsAnnot[static_cast<std::size_t>(FICFType)];
  slot.ICFType = FICFType;
  slot.Version = Annots.Version;
  slot.Author = Annots.Author;
  slot.SourceDesc = Annots.SourceDesc;
  slot.Comment1 = Annots.Comment1;
  slot.Comment2 = Annots.Comment2;
  slot.ICFilename = JustICFFilename();
}

void TDatImportCtrlReader::Copy_GlobalTextInterp(TDatInterpreterRec& anInterp) const {
  anInterp.StartLine = Interp.StartLine;
  anInterp.LastLine = Interp.LastLine;
  anInterp.LastLineModus = Interp.LastLineModus;
  anInterp.LogFileType = Interp.LogFileType;
}

void TDatImportCtrlReader::Copy_Header(bool All,
                                       TDatCommandSet& aCommands,
                                       TDatInterpreterRec& anInterp,
                                       bool& aIsInterface) const {
  if (Take(All, it_DatasetDesc)) anInterp.DatasetDesc = Interp.DatasetDesc;
  static constexpr std::pair<TDatIntTokenTypes, TDatBlockIndentTypes> kIdents[] = {{it_StartString_Absc, dbi_AbscStart},
                                                                                   {it_EndString_Absc, dbi_AbscEnd},
                                                                                   {it_StartString_Data, dbi_DataStart},
                                                                                   {it_EndString_Data, dbi_DataEnd}};
  for (const auto& [token, ident] : kIdents) {
    if (Take(All, token)) anInterp.BlockIdentifiers[ident] = Interp.BlockIdentifiers[ident];
  }
  if (Take(All, it_Stream_NumFormat)) anInterp.StreamNumFormat = Interp.StreamNumFormat;
  if (Take(All, it_Stream_MatrixFormat)) anInterp.StreamMatrixFormat = Interp.StreamMatrixFormat;
  if (Take(All, it_Stream_SepAbsc)) anInterp.StreamSepAbsc = Interp.StreamSepAbsc;
  if (Take(All, it_SkipFirstCol)) anInterp.SkipFirstCol = Interp.SkipFirstCol;
  if (Take(All, it_SkipFirstRow)) anInterp.SkipFirstRow = Interp.SkipFirstRow;
  if (Take(All, it_IsInterface)) aIsInterface = IsInterface;
  if (Take(All, it_Command)) aCommands = Commands;
  if (Take(All, it_SingleColDataType)) anInterp.SingleColDataType = Interp.SingleColDataType;
  if (Take(All, it_DateSeparator)) anInterp.DateTimeFormat.DateSeparator = Interp.DateTimeFormat.DateSeparator;
  if (Take(All, it_TimeSeparator)) anInterp.DateTimeFormat.TimeSeparator = Interp.DateTimeFormat.TimeSeparator;
  if (Take(All, it_DateFormat)) anInterp.DateTimeFormat.DateFormat = Interp.DateTimeFormat.DateFormat;
}

void TDatImportCtrlReader::Copy_General(bool All, bool& aWantsDialog, bool& aWantsParamDialog) const {
  if (Take(All, it_WantsDialog)) aWantsDialog = WantsDialog;
  if (Take(All, it_WantsParamDialog)) aWantsParamDialog = WantsParamDialog;
}

void TDatImportCtrlReader::Copy_Data(bool All, TDatDataRec& aData) const {
  if (Take(All, it_Data_Format)) {
    aData.IsVector = Data.IsVector;
    aData.FormatType = Data.FormatType;
  }
  if (Take(All, it_Data_LevelType)) aData.Props.LevelType = Data.Props.LevelType;
  if (Take(All, it_Data_LevelRef)) aData.Props.LevelRef = Data.Props.LevelRef;
  if (Take(All, it_Data_Domain)) aData.Props.Domain = Data.Props.Domain;
  if (Take(All, it_Data_IsContPhase)) aData.IsContinuous = Data.IsContinuous;
  if (Take(All, it_Data_PhaseFormat)) aData.PhaseFormat = Data.PhaseFormat;
  if (Take(All, it_Data_AbscUnits)) aData.AbscUnits = Data.AbscUnits;
  if (Take(All, it_Data_BaseUnits)) aData.BaseUnits = Data.BaseUnits;
  if (Take(All, it_Data_Legend)) aData.LegendStr = Data.LegendStr;
  if (Take(All, it_Data_IsDateAbsc)) aData.IsDateAbsc = Data.IsDateAbsc;
}

void TDatImportCtrlReader::Copy_Scaling_Pre(bool All, TDatScalingRec& aScaling_Pre) const {
  const TDatScalingRec& s = Scaling_Pre;
  TDatScalingRec& d = aScaling_Pre;
  if (Take(All, it_Data_xScale)) d.XAxis.Stretch = s.XAxis.Stretch;
  if (Take(All, it_Data_xShift)) d.XAxis.Shift = s.XAxis.Shift;
  if (Take(All, it_Data_yScale)) d.YAxis.Stretch = s.YAxis.Stretch;
  if (Take(All, it_Data_yShift)) d.YAxis.Shift = s.YAxis.Shift;
  if (Take(All, it_Data_vScale)) d.Values.Ampl = s.Values.Ampl;
  if (Take(All, it_Data_vShift)) d.Values.DCOffset = s.Values.DCOffset;
  if (Take(All, it_Data_Phase_t)) d.Phase.t = s.Phase.t;
  if (Take(All, it_Data_Phase_x)) d.Phase.x = s.Phase.x;
  if (Take(All, it_Data_Phase_Angle)) d.Phase.phi = s.Phase.phi;
  if (Take(All, it_Data_Conjugate)) d.Phase.Conj = s.Phase.Conj;
  if (Take(All, it_Proc_Formula)) d.Formula = s.Formula;
}

void TDatImportCtrlReader::Copy_Scaling_Post(bool All, TDatScalingRec& aScaling_Post) const {
  const TDatScalingRec& s = Scaling_Post;
  TDatScalingRec& d = aScaling_Post;
  if (Take(All, it_Scaling_x)) d.XAxis.Stretch = s.XAxis.Stretch;
  if (Take(All, it_Scaling_xShift)) d.XAxis.Shift = s.XAxis.Shift;
  if (Take(All, it_Scaling_y)) d.YAxis.Stretch = s.YAxis.Stretch;
  if (Take(All, it_Scaling_yShift)) d.YAxis.Shift = s.YAxis.Shift;
  if (Take(All, it_Scaling_v)) d.Values.Ampl = s.Values.Ampl;
  if (Take(All, it_Scaling_vdB)) d.Values.dBLevel = s.Values.dBLevel;
  if (Take(All, it_Scaling_vShift)) d.Values.DCOffset = s.Values.DCOffset;
  if (Take(All, it_Scaling_Phase_t)) d.Phase.t = s.Phase.t;
  if (Take(All, it_Scaling_Phase_x)) d.Phase.x = s.Phase.x;
  if (Take(All, it_Scaling_Phase_Angle)) d.Phase.phi = s.Phase.phi;
  if (Take(All, it_Scaling_Conjugate)) d.Phase.Conj = s.Phase.Conj;
  if (Take(All, it_Scaling_Domain)) d.ValueProps.Domain = s.ValueProps.Domain;
  if (Take(All, it_Scaling_LevelType)) d.ValueProps.LevelType = s.ValueProps.LevelType;
  if (Take(All, it_Scaling_LevelRef)) d.ValueProps.LevelRef = s.ValueProps.LevelRef;
  if (Take(All, it_Scaling_AbscUnits)) d.AbscUnits = s.AbscUnits;
  if (Take(All, it_Scaling_BaseUnits)) d.BaseUnits = s.BaseUnits;
}

void TDatImportCtrlReader::Copy_Parameter(bool All, TDatParamObj& aParam) const {
  for (int32_t t = it_Param_Coord_x1; t <= it_Param_Date; ++t) {
    const auto token = static_cast<TDatIntTokenTypes>(t);
    if (Take(All, token)) aParam.Assign_Params(dt_importctrlreader::ParamTypeOfToken(token), Param);
  }
  if (Take(All, it_Param_Coord_Type)) aParam.Set_CoordType(Param.CoordType());
  if (Take(All, it_Param_Coord_Top)) aParam.Set_CoordTop(Param.CoordTop());
  if (Take(All, it_Param_Coord_Front)) aParam.Set_CoordFront(Param.CoordFront());
  if (Take(All, it_Param_Coord_AngularFormat)) aParam.Set_CoordAngularFormat(Param.CoordAngularFormat());
  if (Take(All, it_Param_DrvIsRms)) aParam.Set_DrvIsRms(Param.DrvIsRms());
  if (Take(All, it_Param_Identifier)) aParam.Assign_LinkIDs(Param);
}

void TDatImportCtrlReader::Copy_GraphView(bool All, TDatGraphViewRec& aGraphView) const {
  const TDatGraphViewRec& s = GraphView;
  TDatGraphViewRec& d = aGraphView;
  if (Take(All, it_Graph_New)) d.GraphNew = s.GraphNew;
  if (Take(All, it_Graph_Type)) d.GraphType = s.GraphType;
  if (Take(All, it_Graph_Caption)) d.GraphCaption = s.GraphCaption;
  if (Take(All, it_Graph_Info)) d.GraphInfo = s.GraphInfo;
  if (Take(All, it_Graph_Group)) d.GraphGroup = s.GraphGroup;
  if (Take(All, it_Graph_xAxis_Type)) d.xAxisType = s.xAxisType;
  if (Take(All, it_Graph_xAxis_Units)) d.xUnits = s.xUnits;
  if (Take(All, it_Graph_xAxis_Legend)) d.xLegend = s.xLegend;
  if (Take(All, it_Graph_xAxis_Range)) d.xRange = s.xRange;
  if (Take(All, it_Graph_yAxis_Units)) d.yUnits = s.yUnits;
  if (Take(All, it_Graph_yAxis_Legend)) d.yLegend = s.yLegend;
  if (Take(All, it_Graph_yAxis_Range)) d.yRange = s.yRange;
  if (Take(All, it_Graph_zAxis_Units)) d.zUnits = s.zUnits;
  if (Take(All, it_Graph_zAxis_Legend)) d.zLegend = s.zLegend;
  if (Take(All, it_Graph_zAxis_Range)) d.zRange = s.zRange;
  if (Take(All, it_Graph_BodeType)) d.BodeType = s.BodeType;
  if (Take(All, it_Graph_Param_AsXAxis)) d.ParamAsXAxis = s.ParamAsXAxis;
  if (Take(All, it_Graph_Param_AsYAxis)) d.ParamAsYAxis = s.ParamAsYAxis;
}
