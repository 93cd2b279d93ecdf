/*
 * Records every call the export driver makes on a filter, so the driver tests can compare logs.
 * Each override writes a line to a shared log or a static field and calls the base. The statics
 * belong to the class, not to one filter, so they outlive each run and carry over between tests.
 * ResetRecordingExport clears them, and the tests call it between runs; FailOnPage and
 * ReplayOnSave, set beforehand, steer how the next run behaves.
 */
#include "tests/engine/export_fixture.h"

#include <QLabel>

#include "engine/ui/progress_dialog.h"
#include "platform/graphics/metafile.h"

namespace lxr::test {

LXR_IMPLEMENT_CLASS(TRecordingExport, TLXRExport)

int TRecordingExport::FailOnPage = -1;
// Raised in the constructor and lowered in the destructor; 0 after a run means every filter made
// was freed.
int TRecordingExport::Alive = 0;
TComponent* TRecordingExport::StartOwner = nullptr;
QString TRecordingExport::StartTitle;
std::vector<QString> TRecordingExport::ProgressTexts;
bool TRecordingExport::ReplayOnSave = false;
int TRecordingExport::UserEvents = 0;

// A function-local static, so the log exists before any test or filter uses it.
std::vector<QString>& TRecordingExport::Log() {
  static std::vector<QString> log;
  return log;
}

// Alive is left as is: each constructor and destructor pair keeps it balanced across tests.
void ResetRecordingExport() {
  TRecordingExport::Log().clear();
  TRecordingExport::FailOnPage = -1;
  TRecordingExport::StartOwner = nullptr;
  TRecordingExport::StartTitle.clear();
  TRecordingExport::ProgressTexts.clear();
  TRecordingExport::ReplayOnSave = false;
  TRecordingExport::UserEvents = 0;
}

TRecordingExport::TRecordingExport(TComponent* owner) : TLXRExport(owner) {
  ++Alive;
  Log().push_back(QStringLiteral("Create"));
  // Counts every new-page and record event the filter raises for the program.
  OnNewPage = [](TObject*) { ++UserEvents; };
  OnRecord = [](TObject*, const TEmfEnumRecord&, bool&) { ++UserEvents; };
}

TRecordingExport::~TRecordingExport() {
  --Alive;
  Log().push_back(QStringLiteral("Free"));
}

// Runs after the base, so the sizes logged are the ones the base worked out for this run.
void TRecordingExport::StartExport() {
  TLXRExport::StartExport();
  StartOwner = Owner();
  StartTitle = Properties()->Title();
  Log().push_back(QStringLiteral("Start page %1x%2 total %3x%4")
                      .arg(intPageWidth)
                      .arg(intPageHeight)
                      .arg(intTotalWidth)
                      .arg(intTotalHeight));
}

void TRecordingExport::EndExport() {
  Log().push_back(QStringLiteral("End"));
  TLXRExport::EndExport();
}

// Types is cleared per page so PageProcessed compares only this page's records. The status text is
// read while the progress dialog exists.
void TRecordingExport::NewPage(int APage, int ABar) {
  TLXRExport::NewPage(APage, ABar);
  FPage = APage;
  FBar = ABar;
  Types.clear();
  if (TfrmLXRProcess* dlg = ProgressDlg()) ProgressTexts.push_back(dlg->lblStatus->text());
  Log().push_back(QStringLiteral("NewPage %1,%2").arg(APage).arg(ABar));
}

void TRecordingExport::ExportEMFRecord(TEmfEnumerator& DC, const TEmfEnumRecord& EMFRecord) {
  TLXRExport::ExportEMFRecord(DC, EMFRecord);
  Types.push_back(EMFRecord.Type());
}

// The Save line is logged before the base save. With ReplayOnSave set, two replays follow each
// save.
void TRecordingExport::SaveToFile(const QString& FileName) {
  Log().push_back(QStringLiteral("Save %1 at %2,%3").arg(FileName).arg(OffsetX()).arg(OffsetY()));
  TLXRExport::SaveToFile(FileName);
  for (int k = 0; ReplayOnSave && k < 2; ++k) {
    Log().push_back(QStringLiteral("Replay"));
    ReplayPages();
  }
}

void TRecordingExport::PageProcessed(const TMetafile& OriginalMetafile) {
  TLXRExport::PageProcessed(OriginalMetafile);
  // The records handed over are exactly the page's, header to EOF.
  const bool whole = int(Types.size()) == OriginalMetafile.RecordCount() && !Types.empty() &&
                     Types.front() == EMR_HEADER && Types.back() == EMR_EOF;
  Log().push_back(QStringLiteral("Page %1,%2 %3 at %4,%5")
                      .arg(FPage)
                      .arg(FBar)
                      .arg(whole ? QStringLiteral("all records")
                                 : QStringLiteral("%1 of %2 records")
                                       .arg(Types.size())
                                       .arg(OriginalMetafile.RecordCount()))
                      .arg(OffsetX())
                      .arg(OffsetY()));
  // Throws after the Page line, so with FailOnPage = 1 the log ends at "Page 1,0" before the
  // filter is freed.
  if (FailOnPage == FPage) throw EConvertError(QStringLiteral("filter failed"));
}

}  // namespace lxr::test
