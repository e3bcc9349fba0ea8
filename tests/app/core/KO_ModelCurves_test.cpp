// The curve-data model files: the file of each column model, the import of their data sets into curves, and the
// files the generator writes into the program folder.
#include "KO_ModelCurves.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "AppCoreTestSupport.h"
#include "ModelCurveGenerator.h"
#include "XG_CurveDataListGraph.h"

namespace {

using appcoretest::FileBytes;
using appcoretest::TempFolder;

// File choice by column type: types up to and including spt_Vantu16 in enum order share one file
// and the rest share the other. The loop runs over the whole enum, so a type inserted before
// spt_Vantu16 changes what is expected here.
TEST(KO_ModelCurves, SmallFileOnlyForVantu8AndVantu16) {
  for (int32_t t = 0; t < EnumTraits<TKOSpeakerTypes>::Count; ++t) {
    const auto type = static_cast<TKOSpeakerTypes>(t);
    const std::string expected = t <= spt_Vantu16 ? "/prg/Vn08947589.bln" : "/prg/Vn75982347.bln";
    EXPECT_EQ(Get_ModelCurveFileName(type, "/prg/"), expected) << t;
  }
  // Without a folder argument the name is built on the program folder.
  EXPECT_EQ(Get_ModelCurveFileName(spt_Vantu8), Get_ExeFolder() + "Vn08947589.bln");
}

TEST(KO_ModelCurves, TwoDataSetsOfThreeCurvesGiveSixCurves) {
  TempFolder folder;
  const std::string path = folder.Folder() + "two.bln";
  // The three lists are frequencies, azimuths in degrees and amplitudes, with one amplitude row
  // per azimuth and one column per frequency. At azimuth 10 the first set therefore has 3.0 at 100
  // Hz and 4.0 at 200 Hz.
  curvegen::CurveDataSet first{{100.0, 200.0}, {0.0, 10.0, 20.0}, {{1.0, 2.0}, {3.0, 4.0}, {5.0, 6.0}}};
  curvegen::CurveDataSet second{{100.0, 300.0}, {30.0, 40.0, 50.0}, {{7.0, 8.0}, {9.0, 10.0}, {11.0, 12.0}}};
  curvegen::WriteModelCurveFile(path, {first, second});

  TCurveDataListGraph curves(nullptr);
  Read_ModelCurveFile(path, curves);
  ASSERT_EQ(curves.Get_NumCurves(), 6);
  for (int32_t c = 0; c < 3; ++c) {
    // Curves are appended in file order, so the second set starts at index 3, after the three
    // azimuths of the first.
    const TCurveDataGraph& cd = *curves.Get_Curve(3 + c);
    EXPECT_EQ(cd.RawLegendStr(), "File: " + Shorten_PathText(path) + " (2)");
    EXPECT_EQ(cd.CurveSourceType(), TCurveSourceTypes::gst_Imported);
    ASSERT_EQ(cd.NumPoints(), 2);
    EXPECT_EQ(cd.xAxisData()[1], 300.0);
    EXPECT_EQ(cd.Get_Ampl(0), second.Amplitudes[c][0]);
    EXPECT_EQ(cd.Get_Ampl(1), second.Amplitudes[c][1]);
    EXPECT_EQ(cd.yAxisOrgValue(), second.AzimuthsDeg[c]) << "the azimuth parameter is the curve's y value";
    EXPECT_EQ(cd.Domain(), dom_Freq);
  }
  EXPECT_EQ(curves.Get_Curve(0)->RawLegendStr(), "File: " + Shorten_PathText(path) + " (1)");
}

TEST(KO_ModelCurves, GeneratedFilesAreStableAndReadAs73SymmetricCurves) {
  TempFolder a;
  TempFolder b;
  // Two independent runs into different folders show that the bytes depend on neither the folder
  // nor the run.
  curvegen::WriteShippedModelCurveFiles(a.Folder());
  curvegen::WriteShippedModelCurveFiles(b.Folder());
  for (const char* name : {kModelCurveFileSmall, kModelCurveFileLarge}) {
    const std::string bytes = FileBytes(a.Folder() + name);
    ASSERT_FALSE(bytes.empty()) << name;
    EXPECT_EQ(bytes, FileBytes(b.Folder() + name)) << name;
    // The build wrote the same files into the program folder.
    EXPECT_EQ(bytes, FileBytes(std::string(VANTU_BIN_DIR) + "/" + name)) << name;

    TCurveDataListGraph curves(nullptr);
    Read_ModelCurveFile(a.Folder() + name, curves);
    ASSERT_EQ(curves.Get_NumCurves(), 73) << name;
    for (const double f : {125.0, 500.0, 2000.0, 8000.0}) {
      EXPECT_DOUBLE_EQ(curves.Get_Ampl(f, 0.0), 1.0) << name << " " << f;
      // The 73 curves lie 5 degrees apart from 0 to 360, so curve k mirrors curve 72 - k: k = 1
      // compares 5 with 355 degrees. Curve 36, at 180 degrees, is its own mirror and is left out.
      for (int32_t k = 1; k < 36; ++k) {
        const double phi = 5.0 * k;
        EXPECT_EQ(curves.Get_Curve(k)->Get_Ampl(f, false), curves.Get_Curve(72 - k)->Get_Ampl(f, false))
            << name << " " << f << " " << phi;
      }
    }
    // The piston narrows with frequency: at 90 degrees nearly omnidirectional at 125 Hz, not at 8 kHz.
    EXPECT_GT(curves.Get_Ampl(125.0, 90.0), 0.99) << name;
    EXPECT_LT(curves.Get_Ampl(8000.0, 90.0), 0.7) << name;
  }
}

TEST(KO_ModelCurves, MissingFileRaisesTheImportError) {
  TCurveDataListGraph curves(nullptr);
  try {
    Read_ModelCurveFile("/nonexistent/Vn08947589.bln", curves);
    ADD_FAILURE() << "a missing file was read";
  } catch (const Exception& e) {
    // Just the start of the message is fixed. What follows the line break is the detail of the
    // failure and is not compared.
    const std::string prefix = "Error during import of file \"/nonexistent/Vn08947589.bln\"\r\n";
    EXPECT_EQ(std::string(e.what()).substr(0, prefix.size()), prefix);
  }
}

}  // namespace
