#include "designer/model/designer_document.h"

#include <algorithm>
#include <exception>

#include "designer/model/designer_component.h"
#include "engine/band.h"
#include "engine/report.h"
#include "platform/core/exceptions.h"

namespace lxr {

namespace {

constexpr TDesignChange kDeliveryOrder[] = {TDesignChange::Structure, TDesignChange::Geometry,
                                            TDesignChange::Property, TDesignChange::Selection};

}  // namespace

bool MoveReportObject(TLXReport& Report, int Source, int Target) {
  if (Source < 0 || Target < 0) return false;
  TLXRBand* from = Report.GetBand(Source / kBandFactor);
  TLXRBand* to = Report.GetBand(Target / kBandFactor);
  const int index = Source % kBandFactor;
  const int position = Target % kBandFactor;
  if (!from || !to || index >= from->Objects.Count() || position > to->Objects.Count())
    return false;
  TLXRControl* object = from->Object(index);
  if (from == to) {
    // Inserted in front of the entry at position, then taken from its old place.
    from->Objects.Move(index, position > index ? position - 1 : position);
    return true;
  }
  // The target band takes the object over (and lists it last), then it goes to its place.
  object->MoveToBand(to);
  to->Objects.Move(to->Objects.Count() - 1, position);
  return true;
}

bool DeleteSelectedElements(TLXReport& Report) {
  bool bandDeleted = false;
  for (int b = Report.BandCount() - 1; b >= 0; --b) {
    TLXRBand* band = Report.Bands()[size_t(b)];
    const bool bandSelected = band->Selected();
    for (int i = band->Objects.Count() - 1; i >= 0; --i)
      if (bandSelected || band->Object(i)->Selected()) delete band->Object(i);
    if (bandSelected) {
      Report.DeleteBand(b);
      bandDeleted = true;
    }
  }
  return bandDeleted;
}

TLXRControl* LiveControl(const TLXReport& Report, const TObject* Object) {
  if (!Object) return nullptr;
  for (TLXRBand* band : Report.Bands()) {
    if (band == Object) return band;
    for (int i = 0; i < band->Objects.Count(); ++i)
      if (band->Object(i) == Object) return band->Object(i);
  }
  return nullptr;
}

TLXRControl* ShownSelection(const TLXReport& Report, const TObject* Object) {
  if (TLXRControl* named = LiveControl(Report, Object); named && named->Selected()) return named;
  if (TLXRControl* first = Report.GetFirstSelected()) return first;
  for (TLXRBand* band : Report.Bands())
    if (band->Selected()) return band;
  return nullptr;
}

TDesignerDocument::TDesignerDocument(TLXRDesigner* Designer) : FDesigner(Designer) {}

TLXReport* TDesignerDocument::Report() const {
  return FDesigner ? FDesigner->Report() : nullptr;
}

void TDesignerDocument::Subscribe(TListener Listener) {
  FListeners.push_back({std::move(Listener), false, nullptr});
}

void TDesignerDocument::Subscribe(QObject* View, TListener Listener) {
  FListeners.push_back({std::move(Listener), true, View});
}

void TDesignerDocument::SetModified(bool Value) {
  if (FModified == Value) return;
  FModified = Value;
  if (OnModifiedChanged) OnModifiedChanged(Value);
}

void TDesignerDocument::Changed(TDesignChange Kind, TObject* Object) {
  if (Kind != TDesignChange::Selection && Kind != TDesignChange::Releasing) SetModified(true);
  // Letting go cannot wait: what the views hold is about to be freed. Another change waits for
  // the scope, or for the views to have followed the change under way (a view that edits while
  // it follows, a list choosing its first entry, is heard after the others).
  if (Kind == TDesignChange::Releasing) {
    Deliver(Kind, Object);
    if (FScopes == 0 && !FDelivering) Flush();
    return;
  }
  TPending& pending = FPending[int(Kind)];
  // A change that names no object leaves the one another change named.
  if (Object) {
    if (pending.Object && pending.Object != Object) pending.Mixed = true;
    pending.Object = Object;
  }
  pending.Happened = true;
  if (FScopes == 0 && !FDelivering) Flush();
}

void TDesignerDocument::Deliver(TDesignChange Kind, TObject* Object) {
  const bool outer = !FDelivering;
  FDelivering = true;
  // Every view hears of the change, also when one of them failed to follow it.
  std::exception_ptr failure;
  // Views that went hear nothing more.
  std::erase_if(FListeners, [](const TSubscriber& s) { return s.Guarded && !s.View; });
  // A copy: a listener may subscribe another.
  const std::vector<TSubscriber> listeners = FListeners;
  for (const TSubscriber& listener : listeners) {
    // A view freed by an earlier view's following.
    if (listener.Guarded && !listener.View) continue;
    try {
      listener.Listener(Kind, Object);
    } catch (...) {
      if (!failure) failure = std::current_exception();
    }
  }
  if (outer) FDelivering = false;
  if (failure) std::rethrow_exception(failure);
}

void TDesignerDocument::Flush() {
  std::exception_ptr failure;
  // Views that change the report while they follow a change are heard in further rounds; a
  // view that answers every change with another ends after a few.
  for (int round = 0; round < 8; ++round) {
    TPending pending[5];
    bool any = false;
    for (int i = 0; i < 5; ++i) {
      pending[i] = FPending[i];
      any = any || pending[i].Happened;
      FPending[i] = TPending();
    }
    if (!any) break;
    const bool edited = pending[int(TDesignChange::Structure)].Happened ||
                        pending[int(TDesignChange::Property)].Happened;
    // A band's type may have changed by any road: the bands are in print order before any view
    // shows them, so they are saved and printed in it.
    try {
      if (edited && KeepBandsInPrintOrder()) pending[int(TDesignChange::Structure)].Happened = true;
      KeepSelectionListInStep();
    } catch (...) {
      if (!failure) failure = std::current_exception();
    }
    const bool structure = pending[int(TDesignChange::Structure)].Happened;
    for (TDesignChange kind : kDeliveryOrder) {
      const TPending& p = pending[int(kind)];
      if (!p.Happened) continue;
      // After a structure change an object named for another kind may be gone: the views
      // read the report instead.
      const bool stale =
          structure && kind != TDesignChange::Structure && kind != TDesignChange::Selection;
      // Every view hears of every kind, also when following one of them failed.
      try {
        Deliver(kind, p.Mixed || stale ? nullptr : p.Object);
      } catch (...) {
        if (!failure) failure = std::current_exception();
      }
    }
  }
  for (TPending& p : FPending) p = TPending();
  if (failure) std::rethrow_exception(failure);
}

bool TDesignerDocument::KeepBandsInPrintOrder() {
  TLXReport* report = Report();
  if (!report) return false;
  const std::vector<TLXRBand*>& bands = report->Bands();
  const bool ordered = std::is_sorted(bands.begin(), bands.end(), [](const auto* a, const auto* b) {
    return BandOrderKey(a->BandType()) < BandOrderKey(b->BandType());
  });
  if (ordered) return false;
  report->BandReOrder();
  return true;
}

void TDesignerDocument::KeepSelectionListInStep() {
  TLXReport* report = Report();
  if (!FDesigner || !report) return;
  std::vector<TLXRControl*> selected;
  for (TLXRBand* band : report->Bands())
    for (int i = 0; i < band->Objects.Count(); ++i)
      if (band->Object(i)->Selected()) selected.push_back(band->Object(i));
  FDesigner->SetSelectedList(selected);
}

TDesignerDocument::TScope::TScope(TDesignerDocument& Document, QObject* Source)
    : FDocument(Document), FOldSource(Document.FSource), FHadSource(Source != nullptr) {
  ++FDocument.FScopes;
  if (Source) FDocument.FSource = Source;
}

TDesignerDocument::TScope::~TScope() {
  const bool outermost = --FDocument.FScopes == 0;
  if (outermost && !FDocument.FDelivering) {
    // A destructor raises nothing: a view's failure to follow goes to OnViewFailure.
    try {
      FDocument.Flush();
    } catch (...) {
      if (FDocument.OnViewFailure) FDocument.OnViewFailure(std::current_exception());
    }
  }
  if (FHadSource) FDocument.FSource = FOldSource;
}

// ---------------------------------------------------------------------------------------------
// Edits

bool TDesignerDocument::MoveObject(int Source, int Target) {
  TLXReport* report = Report();
  if (!report || !MoveReportObject(*report, Source, Target)) return false;
  Changed(TDesignChange::Structure);
  return true;
}

TLXRControl* TDesignerDocument::SelectByIndex(int BandIndex, int ObjectIndex) {
  TLXReport* report = Report();
  if (!FDesigner || !report) return nullptr;
  TScope scope(*this);
  FDesigner->SelectElements(lxUnSelect);
  TLXRBand* band = report->GetBand(BandIndex);
  if (!band) return nullptr;
  if (ObjectIndex < 0) {
    band->SetSelected(true);
    return band;
  }
  if (ObjectIndex >= band->Objects.Count()) return nullptr;
  TLXRControl* object = band->Object(ObjectIndex);
  Select(object, true);
  return object;
}

void TDesignerDocument::Select(TLXRControl* Control, bool Add) {
  if (!Control) return;
  TScope scope(*this);
  if (!Add && FDesigner) FDesigner->SelectElements(lxUnSelect);
  Control->SetSelected(true);
  if (!Control->IsBand() && FDesigner) FDesigner->AddSelected(Control);
  Changed(TDesignChange::Selection, Control);
}

void TDesignerDocument::DeleteSelected() {
  TLXReport* report = Report();
  if (!report) return;
  TScope scope(*this);
  Changed(TDesignChange::Structure);
  try {
    DeleteSelectedElements(*report);
  } catch (const Exception&) {
    // What was freed stays freed; the views show what is left.
  }
}

void TDesignerDocument::Replace(const std::function<void(TLXReport& Report)>& Replace) {
  TLXReport* report = Report();
  if (!report) return;
  std::exception_ptr failure;
  {
    TScope scope(*this);
    Changed(TDesignChange::Releasing);
    if (FDesigner) FDesigner->ClearSelected();
    // The views show the report as it is afterwards, also when the replacement failed.
    Changed(TDesignChange::Structure, report);
    try {
      Replace(*report);
    } catch (...) {
      failure = std::current_exception();
    }
  }
  // Also inside a handler's scope the views show the new report at once: what a load takes as
  // the saved state is the report as they placed it.
  if (!FDelivering) Flush();
  if (failure) std::rethrow_exception(failure);
}

void TDesignerDocument::NewReport() {
  Replace([](TLXReport& Report) { Report.NewReport(); });
  SetModified(false);
}

QString TDesignerDocument::LoadReport(const QString& FileName) {
  const bool wasModified = FModified;
  const TLXRDesigner::TLoadReportEvent load = FDesigner ? FDesigner->OnLoadReport : nullptr;
  QString notice;
  try {
    Replace([&FileName, &load, &notice](TLXReport& Report) {
      if (load)
        notice = load(Report, FileName);
      else
        Report.LoadReport(FileName);
    });
  } catch (const EReadError& e) {
    SetModified(wasModified);
    // What the reader says is about a place in the file: the box names the file as well.
    if (e.FileName().isEmpty()) throw;
    throw EReadError(QStringLiteral("Cannot open '%1': %2").arg(e.FileName(), e.Message()),
                     e.Place());
  } catch (...) {
    // A template that cannot be read leaves the report as it was.
    SetModified(wasModified);
    throw;
  }
  SetModified(false);
  return notice;
}

void TDesignerDocument::SaveReport(const QString& FileName) {
  if (TLXReport* report = Report()) {
    report->SaveReport(FileName);
    SetModified(false);
  }
}

}  // namespace lxr
