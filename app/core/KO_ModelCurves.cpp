/*
 * Turns a model curve file into imported curves of a graph list. Read_ModelCurveFile empties the
 * list, lets the import worker read the file and hands its data sets to DataSets_ToCurves. That
 * function creates an empty curve with the data set's properties for each of its curves, then
 * fills in points and parameters.
 */
#include "KO_ModelCurves.h"

#include "DT_DataSet_Base.h"
#include "DT_Thread.h"
#include "XG_CurveDataListGraph.h"

std::string Get_ModelCurveFileName(TKOSpeakerTypes SpeakerType, const std::string& aProgramFolder) {
  const bool small = SpeakerType == spt_Vantu8 || SpeakerType == spt_Vantu16;
  return Combine_Path(aProgramFolder, small ? kModelCurveFileSmall : kModelCurveFileLarge);
}

void Read_ModelCurveFile(const std::string& FileName, TCurveDataListGraph& Curves) {
  Curves.Clear();
  const std::unique_ptr<TDatThread> worker = TDatThread::Create_StreamData("");
  worker->Set_DataFilename(FileName, false);
  // Runs on this thread, so the data sets and the error state are complete when the next lines
  // read them.
  worker->Execute_NonThread();
  DataSets_ToCurves(worker->DataSets(), Curves);
  Curves.Check_YRange();
  if (worker->HasFatalError()) {
    throw Exception("Error during import of file \"" + FileName + "\"\r\n" + worker->FatalErrorMsg());
  }
}

void DataSets_ToCurves(const std::vector<std::unique_ptr<TDatDataSetBase>>& DataSets, TCurveDataListGraph& Curves) {
  for (const std::unique_ptr<TDatDataSetBase>& dataSet : DataSets) {
    const int32_t numCurves = dataSet->Get_NumCurves();
    for (int32_t c = 0; c < numCurves; ++c) {
      TCurveDataGraph& curve = New_ImportedCurve(*dataSet, Curves);
      curve.Reset_Add(-1, -1);
      Fill_ImportedCurve(c, *dataSet, curve);
      curve.Check_Curve();
      Check_HeapLimit(0);
    }
  }
}

TCurveDataGraph& New_ImportedCurve(TDatDataSetBase& DataSet, TCurveDataListGraph& Curves) {
  const TDatCtrlBase& ctrl = DataSet.Ctrl();
  // The index counts from 0, so the first data set is shown as "(1)".
  const std::string legend =
      "File: " + Shorten_PathText(ctrl.Filename()) + " (" + std::to_string(ctrl.DataSetIndex() + 1) + ")";
  TCurveDataGraph& curve = Curves.Add_Curve(nullptr, DataSet.Get_NumAbsc(), ctrl.Data.IsVector, legend);
  curve.SetCurveSourceType(TCurveSourceTypes::gst_Imported);
  curve.Set_DataProps(ctrl.Data.Props, ctrl.Data.AbscUnits, ctrl.Data.BaseUnits);
  curve.SetIsContPhase(ctrl.Data.IsContinuous);
  return curve;
}

void Fill_ImportedCurve(int32_t CurveIndex, TDatDataSetBase& DataSet, TCurveDataGraph& Curve) {
  for (int32_t j = 0; j < DataSet.Get_NumAbsc(); ++j) {
    Curve.Point_Add(DataSet.Get_xAxisValue(j), DataSet.Get_Value(j, CurveIndex));
  }
  // The parameters are stored first because CopyParamToYAxis gets no argument and depends on what
  // the curve already holds.
  Curve.ExtParam = DataSet.Get_Parameters(CurveIndex);
  Curve.CopyParamToYAxis();
}
