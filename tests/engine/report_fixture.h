// Shared fixture of the band and report tests: a report over an in-memory dataset of orders
// grouped by region, and a probe object that records how a band draws and measures it.
#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <memory>
#include <vector>

#include "engine/band.h"
#include "engine/data_manager.h"
#include "engine/report.h"
#include "platform/core/filer.h"
#include "platform/data/mem_dataset.h"

namespace lxr::test {

// Answers a fixed height and records every call of Draw.
class TProbe : public TLXRControl {
  LXR_OBJECT(TProbe, TLXRControl)
 public:
  explicit TProbe(TComponent* owner) : TLXRControl(owner) {}
  struct Call {
    TRect Rect;
    int BandHeight;
    bool Measuring;
  };
  int Draw(TCanvas&, TRect& ARect, int intBandHeight, unsigned Flags) override {
    Calls.push_back({ARect, intBandHeight, (Flags & LXRMeasureOnly) != 0});
    return Answer;
  }
  int Answer = 20;
  std::vector<Call> Calls;
};

// The texts of a page in drawing order, separated by spaces.
QString PageText(const TPageInfo& page);

class ReportFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Bands of a given type, with a height, at the place AddBand gives them.
  TLXRBand* Band(TBandType type, int height, bool append = true);
  template <class T>
  T* Add(TLXRBand* band) {
    T* object = new T(band);
    band->Objects.Add(object);
    return object;
  }
  // Opens the first page, so bands have a canvas to measure and draw on.
  void OpenPage();

  std::unique_ptr<TMemDataSet> Orders;
  std::unique_ptr<TLXRDataManager> Manager;
  std::unique_ptr<TLXReport> Report;
};

}  // namespace lxr::test
