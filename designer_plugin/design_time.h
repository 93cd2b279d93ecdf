#pragma once

// What the form editor offers for the package's components, apart from the form editor's own
// interfaces so that programs and tests call it directly: the widget-box groups, the component
// editors' verbs, and the lists and dialogs of the three property editors the form editor lacks.

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace lxr {

class TComponent;
class TLXRACalculation;
class TLXRHighLight;
class TLXPrintData;

// One group of the widget box: its name and its classes in the order they are shown.
struct TDesignPaletteGroup {
  QString Name;
  QStringList ClassNames;
};
// "LXReport Designer", "LXReport export" and "LXComponents", in that order.
const std::vector<TDesignPaletteGroup>& DesignPaletteGroups();

// The commands of a print component's editor, in menu order.
enum TComponentVerb { cvAbout, cvPreview, cvPrint, cvDesignReport };
QString ComponentVerbCaption(TComponentVerb Verb);
// About, Preview and Print for every print component, Design report too for a report; none for
// any other component.
std::vector<TComponentVerb> ComponentVerbs(const TComponent* Component);
// What a double-click runs: design for a report, preview for every other print component.
std::optional<TComponentVerb> DefaultComponentVerb(const TComponent* Component);
// Runs Verb on Component (a print component; a report for cvDesignReport). Modified is called
// once the report was designed, as the form holding it has changed. An error is shown over
// Parent and never passes on: the form editor calls this from its menus.
void ExecuteComponentVerb(QWidget* Parent, TComponent* Component, TComponentVerb Verb,
                          const std::function<void()>& Modified);

// The field names a calculation may total: those of the dataset its table printer prints (its
// DataSet, or the dataset behind its DBGrid), sorted. Raises Exception with text 2076 naming
// DataSet or DBGrid, in the printer's language, when the column source has none assigned; a
// grid without a dataset offers none.
QStringList CalculationFieldNames(const TLXRACalculation& Calculation);
// The names of the data grids among Components and the controls they own, sorted.
QStringList DataGridNames(const std::vector<TComponent*>& Components);
// Sets Printer's DBGrid to the grid named Name among Components; false when none has the name.
bool ChooseDataGrid(TLXPrintData& Printer, const QString& Name,
                    const std::vector<TComponent*>& Components);

// The expression builder on HighLight's expression, in English, with the datasets among
// Components (in a data manager of its own) and no variables or parameters. True when the
// expression was changed.
bool EditHighLightExpression(TLXRHighLight& HighLight, const std::vector<TComponent*>& Components);
// Offers the field names of CalculationFieldNames in a list and sets the chosen one; false when
// cancelled. The error of a missing dataset or grid is shown over Parent and nothing is listed.
bool EditCalculationFieldName(QWidget* Parent, TLXRACalculation& Calculation);
// Offers DataGridNames in a list and sets the chosen grid; false when cancelled.
bool EditDataGrid(QWidget* Parent, TLXPrintData& Printer,
                  const std::vector<TComponent*>& Components);

// A list of Values with one to choose, Current selected; the choice, or nothing when cancelled.
// The list is "lbValues", the buttons "btnOk" and "btnCancel".
std::optional<QString> ChooseFromList(QWidget* Parent, const QString& Caption,
                                      const QStringList& Values, const QString& Current);

}  // namespace lxr
