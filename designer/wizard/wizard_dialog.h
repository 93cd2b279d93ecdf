#pragma once

// The new-report wizard: report type and style, the fields to print, up to three groups and the
// calculated values, or the label setup for mailing labels. It only collects the choices; the
// designer turns them into a report (wizard_builder.h).
//
// Closing: only the closing button at the last step ("&Create") finishes the wizard. Before the
// last step that button, Escape and the close box ask whether to abandon the wizard; at the last
// step Escape and the close box abandon it without asking (nothing is built).
//
// Labels across: the label setup page refuses to go on while "Number Across" is not a whole
// number from 1 to WizardMaxLabelsAcross (empty and 0 included): it says so and keeps the page,
// so a finished wizard always hands the builder a usable count.

#include <QColor>
#include <QLine>
#include <QRect>
#include <QSize>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "designer/wizard/wizard_choices.h"
#include "platform/ui/form.h"

class QAction;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPainter;
class QPushButton;
class QTableWidget;
class QTreeWidget;

namespace lxr {

// Shows the wizard through the modal seam with Fields in its field list and Expressions (one per
// field, dataset-qualified) in its group and expression lists, its texts in LangShift. Answers the
// choices when the wizard was finished with its closing button, nothing when it was abandoned.
std::optional<TWizardChoices> RunWizardDialog(const std::vector<TWizardField>& Fields,
                                              const QStringList& Expressions, int LangShift);

// --- The wizard's rules, without widgets ---------------------------------------------------

// The pages a step can show.
enum class TWizardStepPage { ReportType, Fields, Groups, Calculations, Closing, LabelSetup };

// 1 for a blank report, 4 for mailing labels, 5 for the columnar and tabular types.
int WizardStepCount(TWizardReportType Type);
// The page step Step (from 1) of Type shows.
TWizardStepPage WizardStepPage(TWizardReportType Type, int Step);
// The text numbers of the header's caption and description at step Step of Type.
std::pair<int, int> WizardStepTextIds(TWizardReportType Type, int Step);

// The reset list's separator entry: 34 em dashes.
QString WizardResetSeparator();
// The reset list: Fixed (end of report, end of page), then, when group level 1 is chosen, the
// separator, Heading ("End Of Group:") and the chosen group fields from level 1 on.
QStringList WizardResetByTexts(const QStringList& Fixed, const QString& Heading,
                               const std::array<std::optional<QString>, 3>& Groups);
// The entry a choice of entry Index in the reset list stands for: the separator and the heading
// (entries 2 and 3) stand for the first group field.
int WizardResetByEntry(int Index);

inline constexpr int WizardMaxLabelsAcross = 50;
// The labels across a page as the label setup's text gives them; nothing unless a whole number
// from 1 to WizardMaxLabelsAcross.
std::optional<int> ReadWizardLabelsAcross(const QString& Text);

// One figure of the style thumbnail, in the box's pixels. Rectangles hold their right and bottom
// edges outside (a bar at (10, 20) 16 wide and 3 high covers x 10 to 25); a line covers its
// first point up to, not including, its last.
struct TWizardThumbnailShape {
  enum TKind { Bar, Frame, Line } Kind = Bar;
  QRect Rect;     // Bar (filled) and Frame (outlined)
  QLine Segment;  // Line
  QColor Color;
  bool operator==(const TWizardThumbnailShape&) const = default;
};

// The thumbnail of a report of Type in Style drawn in a box of Box's size, after the box's white
// fill. Random(n) gives the random part of a bar's width, 0 to n - 1.
std::vector<TWizardThumbnailShape> WizardThumbnail(TWizardReportType Type, TWizardReportStyle Style,
                                                   QSize Box,
                                                   const std::function<int(int)>& Random);
// Fills Box white and draws Shapes on it.
void PaintWizardThumbnail(QPainter& Painter, QSize Box,
                          const std::vector<TWizardThumbnailShape>& Shapes);

// --- The dialog -----------------------------------------------------------------------------

class TfrmLXRWizard : public TLXForm {
 public:
  explicit TfrmLXRWizard(QWidget* parent = nullptr);
  ~TfrmLXRWizard() override;

  // True until the wizard is finished with its closing button at the last step.
  bool IsCanceled = true;

  // Loads the texts of LangShift, selects the first unit and label shape and shows the step.
  void FillStringsFromRes() override;
  // The field list: one checkable line per field, ticked as the field says.
  void SetFields(const std::vector<TWizardField>& Fields);
  // Appends Expressions to the three group lists and the expression editor, none chosen.
  void AddExpressions(const QStringList& Expressions);
  // What the controls hold now.
  TWizardChoices Choices() const;

  int CurrentStep() const { return intCurStep; }
  int StepCount() const { return intCountStep; }
  TWizardReportType ReportType() const;
  TWizardReportStyle ReportStyle() const;

  // Shows the current step: captions, buttons, the step's page; entering the calculations
  // rebuilds the reset list.
  void UpdateButtons();
  // Whether the wizard may close now, Finishing for the closing button; sets IsCanceled. Before
  // the last step it asks (text 2063).
  bool FormCloseQuery(bool Finishing);

  // The handlers of the controls.
  void btnNextClick();
  void btnPrevClick();
  void btnCancelClick();
  void rgReportTypeClick();
  void cbGroupClick(int Level, bool FromCheckBox);
  void sgCalculateSelectCell(int ACol, int ARow);
  void cbResetByExit(QComboBox* Editor);
  void cbResetByChange();
  // Tag 0 ticks every field, 1 unticks every field, 2 inverts every tick.
  void miSelectAllClick(int Tag);

  // Escape and the close box.
  void reject() override;

  QWidget* pnlDescription = nullptr;
  QLabel* lblCaption = nullptr;
  QLabel* lblDescription = nullptr;
  QLabel* lblStep = nullptr;
  QLabel* Image1 = nullptr;
  QLabel* Image2 = nullptr;
  QWidget* pnlStep1 = nullptr;
  QWidget* pnlStep2 = nullptr;
  QWidget* pnlStep3 = nullptr;
  QWidget* pnlStep4 = nullptr;
  QWidget* pnlStep5 = nullptr;
  QWidget* pnlLabelSetup = nullptr;
  QFrame* Bevel1 = nullptr;
  QPushButton* btnPrev = nullptr;
  QPushButton* btnNext = nullptr;
  QPushButton* btnCancel = nullptr;

  QWidget* pbReportStyle = nullptr;
  QGroupBox* rgReportType = nullptr;
  QGroupBox* rgReportStyle = nullptr;

  QTreeWidget* lvFields = nullptr;
  // Shown over lvFields while the report offers no field.
  QLabel* lblNoFields = nullptr;
  QMenu* pmFields = nullptr;
  QAction* miSelectAll = nullptr;
  QAction* miUnselectAll = nullptr;
  QAction* miInvertSelection = nullptr;

  std::array<QCheckBox*, 3> cbGroup{};
  std::array<QComboBox*, 3> cbGroupBy{};

  QTableWidget* sgCalculate = nullptr;
  QComboBox* cbExpression = nullptr;
  QComboBox* cbCalcType = nullptr;
  QComboBox* cbResetBy = nullptr;

  QLabel* lblStep5 = nullptr;

  QLabel* lblLabelWidth = nullptr;
  QLineEdit* edPageWidth = nullptr;
  QLabel* lblLabelHeight = nullptr;
  QLineEdit* edPageHeight = nullptr;
  QComboBox* cbLabelUnit = nullptr;
  QLabel* lblLabelShape = nullptr;
  QComboBox* cbLabelShape = nullptr;
  QLabel* lblLabelNumberAcross = nullptr;
  QLineEdit* edLabelNumberAcross = nullptr;
  QLabel* lblLabelNumPerRecord = nullptr;
  QLineEdit* edLabelNumPerRecord = nullptr;
  QLabel* lblLabelVerGap = nullptr;
  QLineEdit* edLabelVerGap = nullptr;
  QLabel* lblLabelHorGap = nullptr;
  QLineEdit* edLabelHorGap = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  void CreateHeaderAndButtons();
  void CreateTypePage();
  void CreateFieldsPage();
  void CreateGroupsPage();
  void CreateCalculationsPage();
  void CreateClosingPages();
  void RebuildResetList();
  std::array<std::optional<QString>, 3> ChosenGroups() const;
  void PlaceCellEditor(QComboBox* Editor, int ACol, int ARow);
  void WriteCellEditor(QComboBox* Editor);
  QComboBox* CellEditor(int ACol) const;
  bool LabelSetupAcceptable();

  int intCurStep = 1;
  int intCountStep = 1;
  std::vector<TWizardField> FFields;
  QButtonGroup* FReportTypes = nullptr;
  QButtonGroup* FReportStyles = nullptr;
  // The cell the placed cell editor writes into.
  int FEditCol = -1, FEditRow = -1;
  // While the program sets a control, its handlers stay out.
  bool FUpdating = false;
};

}  // namespace lxr
