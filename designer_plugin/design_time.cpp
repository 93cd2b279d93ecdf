/*
 * Implements the design-time helpers that the form editor's interfaces call: a fixed table of
 * widget-box groups, the verbs of the print components' editors, and the steps behind the three
 * property editors. Verbs are chosen with dynamic_cast. A TLXPrintBaseComponent gets About,
 * Preview and Print, and a TLXReport also gets Design report. Each property editor builds a list
 * of names, shows it through ChooseFromList, and writes the choice back only when it differs from
 * the current value. The returned flag therefore means "something changed". Errors from library
 * calls are caught by RunGuarded.
 */
#include "designer_plugin/design_time.h"

#include <QListWidget>
#include <QPushButton>
#include <algorithm>
#include <memory>

#include "autoprint/auto_totals.h"
#include "autoprint/grid_probe.h"
#include "autoprint/print_data.h"
#include "designer/dialogs/expression_builder.h"
#include "designer/model/designer_component.h"
#include "engine/data_manager.h"
#include "engine/print_base.h"
#include "engine/report.h"
#include "engine/report_types.h"
#include "engine/texts.h"
#include "platform/core/exceptions.h"
#include "platform/core/sysutils.h"
#include "platform/data/dataset.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/form.h"

namespace lxr {

const std::vector<TDesignPaletteGroup>& DesignPaletteGroups() {
  // The static local is built on the first call. The returned reference stays valid for the rest
  // of the program.
  static const std::vector<TDesignPaletteGroup> groups{
      {QStringLiteral("LXReport Designer"),
       {"TLXReport", "TLXRDesigner", "TLXRDataManager", "TLXPrintData", "TLXPrintStringGrid",
        "TLXPrintListView", "TLXPrintText", "TLXRCompositeReport", "TLXRPreview", "TLXRuler"}},
      {QStringLiteral("LXReport export"),
       {"TLXRExportToText", "TLXRExportToCSV", "TLXRExportToEMF", "TLXRExportToWMF",
        "TLXRExportToBMP", "TLXRExportToHTML", "TLXRExportToXML", "TLXRExportToExcel",
        "TLXRExportToLotus", "TLXRExportToQuattroPro", "TLXRExportToRTF", "TLXRExportToPDF",
        "TLXRExportToTIFF"}},
      {QStringLiteral("LXComponents"),
       {"TColorButton", "TLXColorsCombo", "TLXFontNamesCombo", "TLXFontSizesCombo",
        "TLXBrushPenStyleCombo", "TLXNumberEdit"}},
  };
  return groups;
}

// --- Component editors ---------------------------------------------------------------------

QString ComponentVerbCaption(TComponentVerb Verb) {
  switch (Verb) {
    case cvAbout: return QStringLiteral("About LXR");
    case cvPreview: return QStringLiteral("Preview...");
    case cvPrint: return QStringLiteral("Print...");
    case cvDesignReport: return QStringLiteral("Design report...");
  }
  // Reached only for a value outside the enum. It gives an empty caption.
  return {};
}

std::vector<TComponentVerb> ComponentVerbs(const TComponent* Component) {
  if (!dynamic_cast<const TLXPrintBaseComponent*>(Component)) return {};
  // The report test comes after the base-class test, so Design report is appended last and the
  // list keeps the enum's menu order.
  std::vector<TComponentVerb> verbs{cvAbout, cvPreview, cvPrint};
  if (dynamic_cast<const TLXReport*>(Component)) verbs.push_back(cvDesignReport);
  return verbs;
}

std::optional<TComponentVerb> DefaultComponentVerb(const TComponent* Component) {
  if (!dynamic_cast<const TLXPrintBaseComponent*>(Component)) return std::nullopt;
  return dynamic_cast<const TLXReport*>(Component) ? cvDesignReport : cvPreview;
}

void ExecuteComponentVerb(QWidget* Parent, TComponent* Component, TComponentVerb Verb,
                          const std::function<void()>& Modified) {
  auto* printer = dynamic_cast<TLXPrintBaseComponent*>(Component);
  if (!printer) return;
  RunGuarded(Parent, [&] {
    switch (Verb) {
      case cvAbout: printer->About(); break;
      case cvPreview: printer->Preview(); break;
      case cvPrint: printer->Print(); break;
      // A print component that is not a report ignores this verb, and Modified is not called.
      case cvDesignReport:
        if (auto* report = dynamic_cast<TLXReport*>(printer)) {
          // The form keeps the report and is marked modified: closing loses nothing.
          DesignReport(report, true);
          // Modified may be an empty function, so it is tested before it is called.
          if (Modified) Modified();
        }
        break;
    }
  });
}

// --- Property editors ----------------------------------------------------------------------

QStringList CalculationFieldNames(const TLXRACalculation& Calculation) {
  // The calculation reaches its printer through its collection. A calculation outside a
  // TLXRACalculations, or one with no printer, yields an empty list and no error.
  const auto* calculations = dynamic_cast<const TLXRACalculations*>(Calculation.Collection());
  const TLXPrintData* printer = calculations ? calculations->LXAReport() : nullptr;
  if (!printer) return {};
  const int shift = printer->GetLanguageShift();
  const bool fromDataSet = printer->SourceInUse() == csDataSet;
  // SourceInUse decides which source must be set. csDataSet needs DataSet and any other source
  // needs DBGrid. For example, a grid source with no grid raises text 2076 formatted with
  // "DBGrid".
  if (fromDataSet ? !printer->DataSet() : !printer->DBGrid())
    throw Exception(Format(GetString(shift, 2076),
                           {FormatArg(fromDataSet ? QStringLiteral("DataSet")
                                                  : QStringLiteral("DBGrid"))}));
  // The source can be assigned and still have no printed dataset. That case gives an empty list
  // rather than an exception.
  const TDataSet* dataSet = printer->PrintedDataSet();
  if (!dataSet) return {};
  QStringList names = dataSet->FieldNames();
  names.sort(Qt::CaseInsensitive);
  return names;
}

QStringList DataGridNames(const std::vector<TComponent*>& Components) {
  QStringList names;
  for (TComponent* component : Components) {
    if (!component) continue;
    bool ww = false, tms = false;
    // A component counts itself when PropIsDBGrid says so, and FillGridList adds the grids it
    // holds. The two flag outputs are not used here.
    if (PropIsDBGrid(component, ww, tms)) names << component->Name();
    TStringList owned;
    FillGridList(component, &owned);
    for (int i = 0; i < owned.Count(); ++i) names << owned[i];
  }
  // Empty names are dropped and repeats are merged. A grid reported both on its own and by its
  // owner therefore appears once.
  names.removeAll(QString());
  names.removeDuplicates();
  names.sort(Qt::CaseInsensitive);
  return names;
}

// The grid named Name among Components and the components they own.
static TComponent* FindDataGrid(const QString& Name, const std::vector<TComponent*>& Components) {
  // The search is depth-first: a component is tested before its own ComponentList, and the first
  // match in Components order wins. The case-insensitive comparison accepts any name taken from
  // DataGridNames.
  for (TComponent* component : Components) {
    if (!component) continue;
    bool ww = false, tms = false;
    if (component->Name().compare(Name, Qt::CaseInsensitive) == 0 &&
        PropIsDBGrid(component, ww, tms))
      return component;
    if (TComponent* found = FindDataGrid(Name, component->ComponentList())) return found;
  }
  return nullptr;
}

bool ChooseDataGrid(TLXPrintData& Printer, const QString& Name,
                    const std::vector<TComponent*>& Components) {
  TComponent* grid = FindDataGrid(Name, Components);
  // Printer is left untouched when no grid has the name.
  if (!grid) return false;
  Printer.SetDBGrid(grid);
  return true;
}

bool EditHighLightExpression(TLXRHighLight& HighLight, const std::vector<TComponent*>& Components) {
  // The manager has no owner and lives only for this call. The datasets are added so the builder
  // can offer their fields.
  TLXRDataManager manager(nullptr);
  for (TComponent* component : Components)
    if (auto* dataSet = dynamic_cast<TDataSet*>(component))
      manager.Datasets()->Add()->SetDataset(dataSet);
  QString expression = HighLight.Expression();
  if (!ExpressionBuilder(expression, 0, &manager, nullptr, nullptr)) return false;
  // Confirming an unchanged expression still returns false, so the caller does not mark the form
  // modified.
  if (expression == HighLight.Expression()) return false;
  HighLight.SetExpression(expression);
  return true;
}

bool EditCalculationFieldName(QWidget* Parent, TLXRACalculation& Calculation) {
  QStringList names;
  // RunGuarded returns false when CalculationFieldNames threw. The list dialog then never opens.
  if (!RunGuarded(Parent, [&] { names = CalculationFieldNames(Calculation); })) return false;
  const std::optional<QString> chosen =
      ChooseFromList(Parent, QStringLiteral("FieldName"), names, Calculation.FieldName());
  if (!chosen || *chosen == Calculation.FieldName()) return false;
  Calculation.SetFieldName(*chosen);
  return true;
}

bool EditDataGrid(QWidget* Parent, TLXPrintData& Printer,
                  const std::vector<TComponent*>& Components) {
  // With no grid set, the current name is empty. ChooseFromList then preselects the first entry.
  const QString current = Printer.DBGrid() ? Printer.DBGrid()->Name() : QString();
  const std::optional<QString> chosen =
      ChooseFromList(Parent, QStringLiteral("DBGrid"), DataGridNames(Components), current);
  if (!chosen || *chosen == current) return false;
  // This can still return false if the chosen name no longer resolves to a grid.
  return ChooseDataGrid(Printer, *chosen, Components);
}

std::optional<QString> ChooseFromList(QWidget* Parent, const QString& Caption,
                                      const QStringList& Values, const QString& Current) {
  TLXForm form(Parent);
  form.setWindowTitle(Caption);
  // Layout: the list at 8,8 with size 224 by 228 leaves an 8-pixel margin in the 240-wide client.
  // The buttons start at y 246 and are 25 high, so they end at 271, inside the 280 height.
  form.SetClientSize(240, 280);
  auto* list = CreateControl<QListWidget>(&form, "lbValues", 8, 8, 224, 228);
  list->addItems(Values);
  // MatchFixedString finds a case-insensitive exact match. Without a match the first item is
  // selected. With no values, item(0) is null, nothing is selected, and the dialog yields nothing.
  const auto current = list->findItems(Current, Qt::MatchFixedString);
  list->setCurrentItem(current.isEmpty() ? list->item(0) : current.first());
  auto* ok = CreateControl<QPushButton>(&form, "btnOk", 76, 246, 75, 25);
  ok->setText(QStringLiteral("OK"));
  ok->setDefault(true);
  SetModalResult(ok, mrOk);
  auto* cancel = CreateControl<QPushButton>(&form, "btnCancel", 157, 246, 75, 25);
  cancel->setText(QStringLiteral("Cancel"));
  SetModalResult(cancel, mrCancel);
  // A double-click presses OK, so it closes the dialog with mrOk and the clicked item as the
  // current one.
  QObject::connect(list, &QListWidget::itemDoubleClicked, &form, [ok] { ok->click(); });
  if (RunModal(&form) != mrOk || !list->currentItem()) return std::nullopt;
  return list->currentItem()->text();
}

}  // namespace lxr
