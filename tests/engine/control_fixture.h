// Shared fixture of the printable-object tests: a report and a band that implement the links
// objects use, an in-memory dataset in a data manager, and helpers that record drawing into a
// metafile and read its text records back.
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "engine/control.h"
#include "engine/data_manager.h"
#include "engine/print_base.h"
#include "engine/text_objects.h"
#include "platform/core/datetime.h"
#include "platform/data/mem_dataset.h"
#include "platform/graphics/emf_format.h"
#include "platform/graphics/metafile.h"

namespace lxr::test {

class TTestBand;

// A report as objects see it: its state, data and names are set by the test.
class TTestReport : public TLXPrintComponent, public TLXRReportLink {
  LXR_OBJECT(TTestReport, TLXPrintComponent)
 public:
  explicit TTestReport(TComponent* owner);
  ~TTestReport() override;

  TLXPrintComponent* PrintComponent() override { return this; }
  TLXReportState ReportState() const override { return State; }
  bool InternalLoading() const override { return Loading; }
  TLXRDataManager* GetDataManager() override { return Manager; }
  TDataSet* DataSet() const override { return Data; }
  QString GetUniqueName(const QString& Base) override;
  int GetBandLineNo(TBandType BandType) override;
  void SelectElements(TLXRSelectMode SelectMode) override;

  TLXReportState State = rsNone;
  bool Loading = false;
  TLXRDataManager* Manager = nullptr;
  TDataSet* Data = nullptr;
  std::vector<TTestBand*> Bands;
  QList<TLXRSelectMode> SelectCalls;
};

// A band: owns and lists its objects and streams them as its children.
class TTestBand : public TLXRControl, public TLXRBandLink {
  LXR_OBJECT(TTestBand, TLXRControl)
 public:
  explicit TTestBand(TComponent* owner);
  ~TTestBand() override;

  int LineNo() const override { return Line; }
  TLXRReportLink* Report() const override { return LXReport(); }
  void GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) override;
  TComponent* GetChildOwner() override { return this; }
  TComponent* GetChildParent() override { return this; }
  bool CanReadChild(const TClass& cls) const override {
    return cls.InheritsFrom(TLXRControl::StaticClass());
  }

  TBandType BandType = btDetail;
  int Line = 1;
};

// A designer surface that records what objects ask of it.
class TTestSurface : public TLXRControlParent {
 public:
  int SendToForm(int Msg, int WParam, int LParam) override;
  void InvalidateControl(TLXRControl* Control) override;
  QList<int> Messages;
  int Answer = 0;
  int Invalidations = 0;
};

// One text record of a metafile: where it starts, what it says and the font it was drawn in.
struct TTextRecord {
  QString Text;
  int X = 0;
  int Y = 0;
  int Escapement = 0;
  int FontHeight = 0;
  int FontWeight = 0;
};

// Records what `draw` paints into a metafile of the given size.
void RecordInto(TMetafile& metafile, int width, int height,
                const std::function<void(TCanvas&)>& draw);
std::vector<TTextRecord> TextRecords(const TMetafile& metafile);
// The colours of the brushes rectangles were filled with, in order.
std::vector<TColor> FillColours(const TMetafile& metafile);
// The destination rectangles of the pictures a metafile draws.
std::vector<TEmfRectL> PictureRects(const TMetafile& metafile);
// A PNG file's bytes: a dark green picture of the given size.
QByteArray Png(int width, int height);

class ControlFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A band of the report and an object of class T listed in it (Band by default).
  TTestBand* AddBand();
  template <class T>
  T* Add(TTestBand* band = nullptr) {
    TTestBand* target = band ? band : Band;
    T* object = new T(target);
    target->Objects.Add(object);
    return object;
  }

  std::unique_ptr<TMemDataSet> Orders;
  std::unique_ptr<TLXRDataManager> Manager;
  std::unique_ptr<TTestReport> Report;
  TTestBand* Band = nullptr;
};

}  // namespace lxr::test
