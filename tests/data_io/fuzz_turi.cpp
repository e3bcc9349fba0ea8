// Drives the import-control reader over arbitrary text, the way import control files are read: the text is cut
// into lines and statements, interpreted with the library's keywords, read as header and settings, checked and
// handed over to a control record, which then builds the parameters of a few curves and the processing report.
// Errors the interpreter, the formula parser or the parameter count raise for bad input are expected; anything
// else (a crash, a sanitizer report, another exception) is a finding.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "DT_Ctrl_Base.h"
#include "DT_ImportCtrlReader.h"
#include "DT_Utils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  DatTextLines source = Split_TextLines(text);
  Split_LinesAtSemicolon(source);
  Set_LineIndexObjects(source);
  TDatLineStringsList lines;
  try {
    lines = InterpretImportCtrlLines(source, IntTokenStrs);
  } catch (const Exception&) {
    return 0;
  }
  for (const TDatSpecTypes spec : {dsp_ICF, dsp_DataFile}) {
    TDatImportCtrlReader reader(spec == dsp_ICF ? dicf_ICF_Folder : dicf_DataFile, 0, "/run5/meas_30deg_2.txt", spec);
    reader.Read_Header(lines);
    reader.Read_Settings(lines);
    reader.Check_Settings();
    (void)reader.Is_OK();
    (void)reader.Is_IC_Specifier({"Freq Ohm Phase", "", "1 2 3"});

    TDatCtrlBase ctrl(false, 0);
    ctrl.SetFilename(reader.Filename());
    const bool all = spec == dsp_ICF;
    TDatFileInfoObj info(ift_Text);
    reader.Copy_FileInfo(info);
    (void)info.GetStringEx();
    reader.Copy_Specs(ctrl.SpecsFile());
    reader.Copy_GlobalTextInterp(ctrl.Files.Interp);
    reader.Copy_Header(all, ctrl.Commands, ctrl.Files.Interp, ctrl.IsInterface);
    reader.Copy_Data(all, ctrl.Data);
    reader.Copy_Scaling_Pre(all, ctrl.Scaling_Pre);
    reader.Copy_Scaling_Post(all, ctrl.Scaling_Post);
    reader.Copy_Parameter(all, ctrl.Param);
    reader.Copy_GraphView(all, ctrl.GraphView);
    ctrl.Copy_DataToPostScaling();
    ctrl.Copy_PostScalingToData();
    for (const std::string& w : reader.Warnings()) ctrl.AddWarning(w);
    (void)ctrl.ProcessingDoneToStr();
    (void)ctrl.ExpectedNumOrdinates();
    try {
      std::unique_ptr<TNumParser> procFormula;
      (void)ctrl.Create_Proc_Formula(procFormula);
      ctrl.Setup_ParamFormula();
      for (int32_t curve = 0; curve < 4; ++curve) {
        TCurveExtParamRec rec;
        ctrl.Get_CurveExtParam(curve, rec);
      }
    } catch (const Exception&) {
    }
    TCurveParamSet varying;
    ctrl.Param.Check_WhichHasList(varying);
    ctrl.Param.Reduce_Params();
    for (int32_t t = 0; t < 6; ++t) (void)ctrl.Param.ParamsToStr(static_cast<TCurveParamTypes>(t));
    (void)ctrl.Param.CoordTopToStr();
  }
  return 0;
}
