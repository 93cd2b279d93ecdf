// A filter that writes nothing and records every step it is driven through, for the tests of
// the export interface and driver.
#pragma once

#include <QString>
#include <vector>

#include "engine/export_base.h"
#include "platform/graphics/emf_enumerator.h"

namespace lxr::test {

class TRecordingExport : public TLXRExport {
  LXR_OBJECT(TRecordingExport, TLXRExport)
 public:
  explicit TRecordingExport(TComponent* owner);
  ~TRecordingExport() override;

  // Lines such as "NewPage 1,0", "Page 1,0 records 12 at 0,1123" and "Save out.txt at 0,0".
  // The log outlives the filter, which the driver frees.
  static std::vector<QString>& Log();
  // PageProcessed raises EConvertError "filter failed" on the page (from 0) given; -1 never.
  static int FailOnPage;
  // Filters alive at the moment.
  static int Alive;
  // The owner, the properties' title and the status text of the progress dialog at StartExport.
  static TComponent* StartOwner;
  static QString StartTitle;
  static std::vector<QString> ProgressTexts;
  // SaveToFile reads the pages again (logged as "Replay" and the pages), twice.
  static bool ReplayOnSave;
  // The program's events the filter raised: OnNewPage and OnRecord.
  static int UserEvents;

  void StartExport() override;
  void EndExport() override;
  void NewPage(int APage, int ABar) override;
  void ExportEMFRecord(TEmfEnumerator& DC, const TEmfEnumRecord& EMFRecord) override;
  void SaveToFile(const QString& FileName) override;
  void PageProcessed(const TMetafile& OriginalMetafile) override;

  const QString& DestinationFileName() const { return FDestinationFileName; }
  // Record types of the current page, in order.
  std::vector<quint32> Types;

 private:
  int FPage = -1, FBar = -1;
};

// Clears the log and the settings above.
void ResetRecordingExport();

}  // namespace lxr::test
