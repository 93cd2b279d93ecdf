#pragma once

// What the new-report wizard collects and the report builder turns into bands and objects. The
// wizard dialog fills it from its controls; the builder reads nothing else, so it is tested
// without widgets.

#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

#include "platform/data/field.h"

namespace lxr {

class TField;

// One line of the wizard's field list: a field of one of the report's datasets.
struct TWizardField {
  QString DatasetCaption;  // the dataset entry's caption, the line's first column
  QString DisplayName;     // the field's display name
  QString FieldName;
  QString TypeName;  // the data type's name, "ftString", ...
  int Size = 0;
  TFieldType DataType = ftUnknown;
  TAlignment Alignment = taLeftJustify;
  bool Checked = false;     // ticked: the field is printed
  TField* Field = nullptr;  // the field itself while the designer's datasets are open
};

// One row of the calculated-values grid, its three columns as typed or chosen.
struct TWizardCalculation {
  QString Expression;
  QString CalcType;  // one of TWizardChoices::CalcTypeTexts, or whatever was typed
  QString ResetBy;   // one of TWizardChoices::ResetByTexts, or empty
};

// The label setup page's edits, kept as the texts typed (digits only).
struct TWizardLabelSetup {
  QString PageWidth, PageHeight;
  int Unit = 0;   // 0 centimetres, 1 inches, 2 pixels
  int Shape = 0;  // 0 none, 1 rectangle, 2 rounded rectangle
  QString NumberAcross;
  QString VerGap, HorGap, NumPerRecord;
};

enum class TWizardReportType { Blank = 0, Columnar = 1, Tabular = 2, MailingLabels = 3 };
enum class TWizardReportStyle { Standard = 0, Executive = 1, Presentative = 2, Corporative = 3 };

struct TWizardChoices {
  TWizardReportType ReportType = TWizardReportType::Blank;
  TWizardReportStyle ReportStyle = TWizardReportStyle::Standard;
  // In list order; the ticked ones are printed.
  std::vector<TWizardField> Fields;
  TWizardLabelSetup Labels;
  // Levels 1 to 3: the chosen field expression when the level's box is ticked and a field is
  // chosen in its list; empty otherwise.
  std::array<std::optional<QString>, 3> Groups{};
  // The grid's rows from 1 on, blank rows included.
  std::vector<TWizardCalculation> Calculations;
  // The texts of the calculation-kind list (in calculation-kind order) and of the reset list
  // ("End Of Report", "End Of Page", then the group entries) when the wizard finished.
  QStringList CalcTypeTexts;
  QStringList ResetByTexts;
};

}  // namespace lxr
