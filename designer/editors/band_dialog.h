#pragma once

// The band dialog: the common object dialog with a band's own settings on its General page
// (type, the dataset of a sub-detail band, the group expression of a group band, the outline
// expression, stretching). OK stores them, re-sorts the report's bands when the type changed and
// has the designer rebuild its page view.

#include <QString>
#include <QStringList>
#include <vector>

#include "designer/editors/control_dialog.h"
#include "engine/report_link.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace lxr {

class TDataSet;
class TLXRBand;
class TLXRDataManager;

// The band's own settings, apart from any widget.
struct TBandSettings {
  TBandType BandType = btNone;
  // The group expression; kept whatever the type.
  QString Expression;
  bool Stretch = false;
  QString OutlineExpression;
  // The band's dataset (its own or the report's); what OK gives a sub-detail band, none meaning
  // the report's.
  TDataSet* Dataset = nullptr;
  bool operator==(const TBandSettings&) const = default;
};

// The row of the band group a type shows below the type list.
enum TBandRow { brNone, brDataset, brExpression };
TBandRow BandRowOf(TBandType BandType);

// The type list: item i stands for the type of ordinal i + 1.
QStringList BandTypeTexts(int LangShift);
// btNone for an item out of the list (also -1, no choice).
TBandType BandTypeOfItem(int Item);
// -1 for btNone.
int BandTypeItem(TBandType BandType);

// The datasets a sub-detail band may take: those of the data manager's entries, in collection
// order (an entry without a dataset offers none), then BandDataset when no entry has it.
struct TBandDatasets {
  QStringList Names;
  std::vector<TDataSet*> Datasets;
  // The item of Dataset; -1 for null or a dataset not offered.
  int IndexOf(const TDataSet* Dataset) const;
  // The dataset of item Index; null out of the list.
  TDataSet* At(int Index) const;
};
TBandDatasets BandDatasetsOf(const TLXRDataManager* Manager, TDataSet* BandDataset = nullptr);

// What the dialog opens with for Band.
TBandSettings BandSettingsOf(const TLXRBand& Band);
// What OK stores, in this order: expression, stretch, outline, type (a new type renames the band
// unless KeepDisplayName, when the display name and hint it had stay), the dataset of a
// sub-detail band, and a re-sort of the report's bands when the type changed. Answers whether
// it did.
bool ApplyBandSettings(const TBandSettings& Settings, TLXRBand& Band, bool KeepDisplayName);

class TfrmLXRBand : public TfrmControl {
  LXR_EDITOR_FORM(TfrmLXRBand)

 public:
  explicit TfrmLXRBand(QWidget* parent = nullptr);
  ~TfrmLXRBand() override;

  bool IsBandEditor() const override { return true; }
  void BeforeEditProperties() override;
  void AfterEditProperties() override;
  void FillStringsFromRes() override;

  // The handlers of the controls.
  void cbBandTypeChange();
  void btnExpressionNameClick();
  void btnOutlineClick();

  // What the controls show, as settings.
  TBandSettings ShownSettings() const;

  QLabel* lblOutline = nullptr;
  QLineEdit* edOutline = nullptr;
  QPushButton* btnOutline = nullptr;
  QCheckBox* cbStretch = nullptr;
  QGroupBox* gbBand = nullptr;
  QLabel* lblBandType = nullptr;
  QComboBox* cbBandType = nullptr;
  QLabel* lblDataset = nullptr;
  QComboBox* cbDataset = nullptr;
  QLabel* lblExpression = nullptr;
  QComboBox* cbExpression = nullptr;
  QPushButton* btnExpressionName = nullptr;

 protected:
  // Delete while the dataset list has the focus clears its choice.
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  // The expression builder on Expression; true when it returned a new text there.
  bool BuildExpression(QString& Expression);
  TBandDatasets FDatasets;
  // The display name the band had when the dialog opened: a different one at OK was typed.
  QString FLoadedName;
};

}  // namespace lxr
