#pragma once

// What a printable object needs from the report and the band that hold it. The report and band
// classes implement these two; an object reaches its report and band only through them, so
// objects can be built, drawn and tested before and apart from the report.

#include <QString>

#include "engine/expr_parser.h"
#include "platform/core/export_macro.h"
#include "platform/core/list.h"
#include "platform/core/typeinfo.h"

namespace lxr {

class TDataSet;
class TLXPrintComponent;
class TLXRControl;
class TLXRDataManager;

// rsDesign while the designer edits the report, rsPrepare while pages are made.
LXR_ENUM(TLXReportState, rsNone, rsDesign, rsPrepare, rsPrint)
// Whether objects show themselves as in the designer (no report, or the designer's).
inline bool Designing(TLXReportState state) {
  return state == rsNone || state == rsDesign;
}
LXR_ENUM(TLXRSelectMode, lxSelect, lxUnSelect, lxRevert, lxBandUnSelect)
LXR_ENUM(TBandType, btNone, btReportTitle, btPageHeader, btColumnHeader, btGroupHeader, btDetail,
         btGroupFooter, btColumnFooter, btPageFooter, btReportSummary, btSubDetail)

class LXR_EXPORT TLXRReportLink {
 public:
  virtual ~TLXRReportLink() = default;

  // The report as a print component: its language, font, system-data values and the resolver
  // of names in its expressions.
  virtual TLXPrintComponent* PrintComponent() = 0;
  virtual TLXReportState ReportState() const = 0;
  // True while a template is being read.
  virtual bool InternalLoading() const = 0;
  // The datasets expressions may name.
  virtual TLXRDataManager* GetDataManager() = 0;
  // The dataset walked record by record.
  virtual TDataSet* DataSet() const = 0;
  // Base, or Base followed by a number, so that no object of the report has it as display name.
  virtual QString GetUniqueName(const QString& Base) = 0;
  // How often the first band of that type was printed in this run; -1 without such a band.
  virtual int GetBandLineNo(TBandType BandType) = 0;
  // Selects, unselects or inverts the objects; every band is unselected.
  virtual void SelectElements(TLXRSelectMode SelectMode) = 0;
};

// The band side. Objects lists the band's objects in drawing order (later ones on top); an
// object leaves the list when it is destroyed, and objects still listed when the band goes
// forget it.
class LXR_EXPORT TLXRBandLink {
 public:
  TLXRBandLink() = default;
  virtual ~TLXRBandLink();
  TLXRBandLink(const TLXRBandLink&) = delete;
  TLXRBandLink& operator=(const TLXRBandLink&) = delete;

  TList Objects;
  TLXRControl* Object(int index) const { return static_cast<TLXRControl*>(Objects.Items(index)); }

  // How often the band was printed in this run, from 1.
  virtual int LineNo() const = 0;
  virtual TLXRReportLink* Report() const = 0;
};

}  // namespace lxr
