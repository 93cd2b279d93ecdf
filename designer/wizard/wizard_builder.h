#pragma once

// The report builder of the new-report wizard: turns the wizard's choices into a fresh layout of
// bands and objects (title, captions, field expressions with formats by data type, page footer,
// groups and running calculations, all in one of four styles). The builder is a pure function of
// the report, the choices, the page's widths and a text measurer, so it is tested without a
// window; the designer's wizard command (designer_wizard.cpp) feeds it from the page view.

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "designer/wizard/wizard_choices.h"
#include "engine/report_types.h"

class QWidget;

namespace lxr {

class TDesignerDocument;
class TDesignerPageView;
class TFont;
class TLXReport;

// The widths the builder lays out against, in screen pixels.
struct TWizardPage {
  // r: the printable width of the page shown, from the left margin to the right one.
  int UsableWidth = 0;
  // The client width of the page container; captions and fields wider than it less 30 are
  // scaled down together.
  int ContainerClientWidth = 0;
};

// W(n): the pixel width of n letters "W" in the report's font with bold, italic and underline.
// It may raise; the builder then takes n pixels.
using TLetterWidth = std::function<int(int Letters)>;

// The printed width of a field of Size characters before scaling: W(Size), a size of 0 (a memo)
// counting as 10. Never negative.
int WizardFieldWidth(int Size, const TLetterWidth& Measure);
// The display format of a field expression by the field's data type; empty for the types that
// have none.
QString WizardDisplayFormat(TFieldType DataType);
// The labels across the page: the number typed, 2 when it is no number or below 1.
int WizardLabelsAcross(const QString& Text);
// The calculation kind of a grid row by its text's place in CalcTypeTexts (calculation-kind
// order). The grid's cell can be typed into: a text that is not in the list, or that stands past
// the last kind, computes nothing (ctNothing).
TCalcType WizardCalcType(const QString& Text, const QStringList& CalcTypeTexts);

// Replaces Report's bands with the layout the choices ask for (NewReport first; a blank report
// keeps just its three bands). ColumnNumber changes only for mailing labels; the data manager,
// variables and parameters stay. A report without a dataset takes the one of its first printed
// field. Failures while making the title, the page footer, one group
// header or one calculation are passed over and the build goes on; any other failure is raised,
// leaving the bands made so far.
void BuildWizardReport(TLXReport& Report, const TWizardChoices& Choices, const TWizardPage& Page,
                       const TLetterWidth& Measure);

// One line per field of every dataset of the report's data manager, datasets in list order and
// fields in field order; ticked when the field is visible and belongs to the first dataset.
std::vector<TWizardField> WizardFieldsOf(TLXReport& Report);
// The expression naming each field (dataset caption and field name), in the same order: the
// entries of the wizard's group and expression lists.
QStringList WizardExpressionsOf(const std::vector<TWizardField>& Fields);

// W(n) measured in Font with bold, italic and underline, by the metrics pages are laid out with.
TLetterWidth FontLetterWidth(const TFont& Font);

// Runs the wizard over the fields of Document's report (through Run, which answers nothing when
// the wizard was abandoned) and, unless abandoned, builds the report against View's page with
// Measure, as a replacement of the report's contents (TDesignerDocument::Replace): the views let
// go first and show the new bands however the build ends, before an error of the build is shown
// (through the dialog service, on Parent), so none holds a band the build freed.
using TWizardRunner = std::function<std::optional<TWizardChoices>(
    const std::vector<TWizardField>& Fields, const QStringList& Expressions, int LangShift)>;
void RunWizardCommand(TDesignerDocument& Document, const TDesignerPageView& View,
                      const TWizardRunner& Run, const TLetterWidth& Measure, QWidget* Parent);

}  // namespace lxr
