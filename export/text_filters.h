#pragma once

// The two plain-text filters: a character page laid out from the text positions, and the cell
// grid as lines of semicolon-separated cells. Both write UTF-8 with CR LF line ends.

#include <QString>
#include <QStringList>
#include <vector>

#include "engine/export_base.h"
#include "export/export_attributes.h"
#include "platform/core/export_macro.h"

namespace lxr {

class LXR_EXPORT TLXRExportToText : public TLXRExport {
  LXR_OBJECT(TLXRExportToText, TLXRExport)
 public:
  explicit TLXRExportToText(TComponent* AOwner);
  ~TLXRExportToText() override;

  void StartExport() override;
  void EndExport() override;
  void NewPage(int APage, int ABar) override;
  void ExportEMFRecord(TEmfEnumerator& DC, const TEmfEnumRecord& EMFRecord) override;
  void SaveToFile(const QString& FileName) override;

  static QString PadWithSpaces(int Count, const QString& Text);
  // The line, appending empty lines until it exists; a negative number is taken as 0.
  QString& GetTextLine(int LineNumber);
  const QStringList& Lines() const { return lst; }

  // Texts placed beyond these are dropped: no page reaches them, and hostile positions must
  // not make the filter build gigabytes of blanks.
  static constexpr int kMaxLines = 1000000;
  static constexpr int kMaxColumns = 100000;

 protected:
  double FactorX = 5.1;   // pixels per character column
  double FactorY = 16.0;  // pixels per line
  QStringList lst;

 private:
  // The texts of the current page, placed when the page ends: rows are laid out in order of
  // their tops, so that rounding never leaves a blank line between rows of one band.
  struct TPlacedText {
    double Top = 0;
    int Column = 0;
    QString Text;
  };
  std::vector<TPlacedText> FPageTexts;
  void PlacePageTexts();
  void PlaceText(int Line, int Column, const QString& Text);
};

class LXR_EXPORT TLXRExportToCSV : public TLXRExportAttributes {
  LXR_OBJECT(TLXRExportToCSV, TLXRExportAttributes)
 public:
  explicit TLXRExportToCSV(TComponent* AOwner);
  ~TLXRExportToCSV() override;

  void SaveToFile(const QString& FileName) override;

  // The cell as written: quoted (quotes doubled) when it holds the separator, a quote or a line
  // break, so that every reader sees one field.
  static QString QuoteCell(const QString& Text);
};

}  // namespace lxr
