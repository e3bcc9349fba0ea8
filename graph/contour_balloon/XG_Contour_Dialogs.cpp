/*
 * Fills four entries of the contour graph's dialog registry with functions that build a form on
 * the stack, place it and run it modally. The registry record is fetched, changed and installed
 * again as a whole, which is how the entries not set here are carried over.
 */
#include "XG_Contour_Dialogs.h"

#include "W_Procs_Window.h"
#include "XG_Contour_Layout_Form.h"
#include "XG_Contour_Legends_Form.h"
#include "XG_Contour_Property_Form.h"
#include "XG_Contour_Range_Form.h"
#include "XG_Graph_Contour.h"

void Install_ContourDialogForms() {
  ContourGraphDialogs d = Get_ContourGraphDialogs();
  d.Execute_EditLegends = [](TWGraph_Contour& aGraph, TGraphLegendItemTypes aLegendType, int32_t aPlaceMode) {
    TForm_ContourLegends form(&aGraph, aLegendType, aGraph);
    Place_FormNextToControl(&aGraph, &form, aPlaceMode);
    form.SetParam();
    // SetParam loads the form before exec. GetParam takes the values back only on result 1; any
    // other result returns false with GetParam not called.
    if (form.exec() != 1) return false;
    form.GetParam();
    return true;
  };
  d.Execute_Property = [](TWGraph_Contour& aGraph, int32_t aPlaceMode, const TPoint& aClientPoint) {
    TForm_ContourProperty form(aGraph);
    if (aPlaceMode == -1) {
      Place_FormAt(aGraph.mapToGlobal(QPoint(aClientPoint.X, aClientPoint.Y)), &form, false);
    } else {
      Place_FormNextToControl(&aGraph, &form, aPlaceMode);
    }
    form.exec();
  };
  d.Execute_Range = [](TWGraph_Contour& aGraph, TGraphAxisTypes aAxis, int32_t aPlaceMode) {
    TForm_ContourRange form(aGraph, aAxis);
    Place_FormNextToControl(&aGraph, &form, aPlaceMode);
    form.exec();
  };
  d.Execute_Layout = [](TWGraph_Contour& aGraph, TGraphAxisTypes aAxis, int32_t aPlaceMode) {
    TForm_ContourLayout form(&aGraph, aAxis, aGraph);
    Place_FormNextToControl(&aGraph, &form, aPlaceMode);
    form.exec();
  };
  Install_ContourGraphDialogs(std::move(d));
}
