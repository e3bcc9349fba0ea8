/*
 * Supplies the curve graph with its dialogs: a set of factories goes into the dialog registry, and
 * each factory creates a form for a graph, fills it where needed and returns it wrapped as a
 * CurvesGraphDialog. The wrapper owns the form and gives the graph one way to reach its widget,
 * run it modally and take over its values. Only the legends form is wrapped with an apply step, so
 * Apply does nothing for the others.
 */
#include "XG_CurvesGraph_Forms.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "XG_CurveParam_Editor.h"
#include "XG_Curves_Layout_Form.h"
#include "XG_Curves_Legends.h"
#include "XG_Curves_Legends_Form.h"
#include "XG_Curves_Range_Form.h"
#include "XG_Curves_Scaling_Form.h"
#include "XG_Graph_Curves.h"
#include "XG_Property_Forms.h"

namespace {

// One of the forms as the graph's commands drive it: the graph places and shows it; aApply takes its values
// after OK (none for dialogs that apply live).
template <class TForm>
class CurvesFormDialog : public CurvesGraphDialog {
 public:
  explicit CurvesFormDialog(std::unique_ptr<TForm> aForm, std::function<void(TForm&)> aApply = {})
      : form_(std::move(aForm)), apply_(std::move(aApply)) {}
  QWidget* Form() override { return form_.get(); }
  int32_t ShowModal() override { return form_->exec(); }
  void Apply() override {
    if (apply_) apply_(*form_);
  }

 private:
  std::unique_ptr<TForm> form_;
  std::function<void(TForm&)> apply_;
};

template <class TForm>
std::unique_ptr<CurvesGraphDialog> Wrap_CurvesForm(std::unique_ptr<TForm> aForm,
                                                   std::function<void(TForm&)> aApply = {}) {
  return std::make_unique<CurvesFormDialog<TForm>>(std::move(aForm), std::move(aApply));
}

// The linked legend list's curves in the list's order.
std::vector<TCurveDataGraph*> LegendBoxCurves(const TWGListbox& aBox) {
  std::vector<TCurveDataGraph*> curves;
  curves.reserve(static_cast<size_t>(aBox.Count()));
  for (int32_t i = 0; i < aBox.Count(); ++i) curves.push_back(aBox.Get_Curve(i));
  return curves;
}

}  // namespace

void Install_CurvesGraphForms() {
  // Works on the set already registered, so entries not assigned below keep their value when the
  // whole set is installed again.
  CurvesGraphDialogs d = Get_CurvesGraphDialogs();
  d.Create_RangeForm = [](TWGraph_Curves& aGraph, TGraphAxisTypes aAxis) {
    return Wrap_CurvesForm(std::make_unique<TForm_CurvesRange>(&aGraph, aAxis));
  };
  d.Create_LayoutForm = [](TWGraph_Curves& aGraph, TGraphAxisTypes aAxis) {
    return Wrap_CurvesForm(std::make_unique<TForm_CurvesLayout>(&aGraph, aAxis, &aGraph));
  };
  d.Create_LegendsForm = [](TWGraph_Curves& aGraph, TGraphLegendItemTypes aLegendType) {
    auto form = std::make_unique<TForm_CurveLegends>(&aGraph, aLegendType, &aGraph);
    // Without a legend list box SetParam runs with no curves handed over.
    if (const TWGListbox* box = aGraph.LegendListbox()) form->Set_LegendCurves(LegendBoxCurves(*box), box->ItemIndex());
    form->SetParam();
    // The form type is named explicitly because a lambda cannot be deduced against the
    // std::function parameter.
    return Wrap_CurvesForm<TForm_CurveLegends>(std::move(form), [](TForm_CurveLegends& f) { f.GetParam(); });
  };
  // The return type is spelled out because the body returns both nullptr and a unique_ptr. The
  // result is null without a legend list box; an empty selection still creates the form.
  d.Create_ScalingForm = [](TWGraph_Curves& aGraph) -> std::unique_ptr<CurvesGraphDialog> {
    const TWGListbox* box = aGraph.LegendListbox();
    if (box == nullptr) return nullptr;
    std::vector<TCurveDataGraph*> selected;
    box->GetSelCurves(selected);
    auto form = std::make_unique<TForm_Scaling>(aGraph);
    // The iterator pair converts each pointer to its base class, as vectors of different pointer
    // types do not convert.
    form->Setup_Curves(std::vector<TCurveDataBase*>(selected.begin(), selected.end()));
    form->adjustSize();
    return Wrap_CurvesForm(std::move(form));
  };
  d.Create_ParamForm = [](TWGraph_Curves& aGraph) {
    auto form = std::make_unique<TForm_Param>(&aGraph, aGraph);
    form->Set_Param();
    return Wrap_CurvesForm(std::move(form));
  };
  d.Create_GraphPropertyForm = [](TWGraph_Curves& aGraph) {
    auto form = std::make_unique<TForm_GraphProperty>(&aGraph, &aGraph);
    form->Form_Show();
    return Wrap_CurvesForm(std::move(form));
  };
  d.Create_CurvePropertyForm = [](TWGraph_Curves& aGraph) -> std::unique_ptr<CurvesGraphDialog> {
    const TWGListbox* box = aGraph.LegendListbox();
    // A graph without a list box and a list without a selected curve both end in a null dialog,
    // which the caller has to expect.
    TCurveDataGraph* curve = box != nullptr ? box->GetSelCurve() : nullptr;
    if (curve == nullptr) return nullptr;
    auto form = std::make_unique<TForm_CurveProperty>(&aGraph, &aGraph, curve);
    form->FormShow();
    return Wrap_CurvesForm(std::move(form));
  };
  Install_CurvesGraphDialogs(std::move(d));
}
