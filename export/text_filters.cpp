#include "export/text_filters.h"

#include <cmath>

#include "platform/core/stream.h"
#include "platform/core/sysutils.h"
#include "platform/graphics/emf_enumerator.h"

namespace lxr {

LXR_IMPLEMENT_CLASS(TLXRExportToText, TLXRExport)
LXR_IMPLEMENT_CLASS(TLXRExportToCSV, TLXRExportAttributes)

namespace {

const QString kLineEnd = QStringLiteral("\r\n");

void AppendUtf8(QByteArray& out, const QString& text) {
  out.append(text.toUtf8());
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Text

TLXRExportToText::TLXRExportToText(TComponent* AOwner) : TLXRExport(AOwner) {}

TLXRExportToText::~TLXRExportToText() = default;

void TLXRExportToText::StartExport() {
  TLXRExport::StartExport();
  lst.clear();
  FactorY = 16.0;
  FactorX = 5.1;
}

void TLXRExportToText::EndExport() {
  lst.clear();
  TLXRExport::EndExport();
}

void TLXRExportToText::NewPage(int APage, int ABar) {
  // A form feed ends the previous page of a combined file; the bars of one page share lines.
  if (APage > 0 && ABar == 0 && !lst.isEmpty()) lst.last() += QChar(12);
  TLXRExport::NewPage(APage, ABar);
}

QString TLXRExportToText::PadWithSpaces(int Count, const QString& /*Text*/) {
  return QString(std::max(0, Count), QLatin1Char(' '));
}

QString& TLXRExportToText::GetTextLine(int LineNumber) {
  if (LineNumber < 0) LineNumber = 0;
  while (lst.size() <= LineNumber) lst.append(QString());
  return lst[LineNumber];
}

void TLXRExportToText::ExportEMFRecord(TEmfEnumerator& DC, const TEmfEnumRecord& EMFRecord) {
  TLXRExport::ExportEMFRecord(DC, EMFRecord);
  const std::optional<TLXRTextFragment> f = ReadTextFragment(EMFRecord.View);
  if (!f || Trim(f->Text).isEmpty()) return;
  // Rounded to the nearest, halves to the even number (the default rounding mode).
  const double line = std::nearbyint((double(intOffsetY) + f->Box.top) / FactorY);
  const double column = std::nearbyint((double(intOffsetX) + f->Box.left) / FactorX);
  if (line > kMaxLines || column > kMaxColumns || column < -kMaxColumns) return;
  const int col = std::max(0, int(column));
  QString& text = GetTextLine(int(line));
  if (text.size() < col) text += PadWithSpaces(col - int(text.size()), QString());
  // Character positions count from 1: the text replaces as many characters from position col;
  // at column 0 it goes before the first character and replaces nothing.
  if (col >= 1) {
    text.remove(col - 1, f->Text.size());
    text.insert(col - 1, f->Text);
  } else {
    text.insert(0, f->Text);
  }
}

void TLXRExportToText::SaveToFile(const QString& FileName) {
  TLXRExport::SaveToFile(FileName);
  while (lst.size() > 1 && Trim(lst.last()).isEmpty()) lst.removeLast();
  QByteArray bytes;
  for (const QString& line : std::as_const(lst)) {
    AppendUtf8(bytes, line);
    AppendUtf8(bytes, kLineEnd);
  }
  lst.clear();
  SaveToFileAtomically(FileName,
                       [&bytes](TStream& s) { s.WriteBuffer(bytes.constData(), bytes.size()); });
}

// ---------------------------------------------------------------------------------------------
// CSV

TLXRExportToCSV::TLXRExportToCSV(TComponent* AOwner) : TLXRExportAttributes(AOwner) {}

TLXRExportToCSV::~TLXRExportToCSV() = default;

QString TLXRExportToCSV::QuoteCell(const QString& Text) {
  static const QString special = QStringLiteral(";\"\r\n");
  bool quote = false;
  for (QChar c : Text)
    if (special.contains(c)) {
      quote = true;
      break;
    }
  if (!quote) return Text;
  QString quoted = Text;
  quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
  return QLatin1Char('"') + quoted + QLatin1Char('"');
}

void TLXRExportToCSV::SaveToFile(const QString& FileName) {
  TLXRExportAttributes::SaveToFile(FileName);
  QByteArray bytes;
  int row = -1;
  for (const auto& item : LXRERecords) {
    if (item->Kind != rkText) continue;
    if (row >= 0) AppendUtf8(bytes, item->Row != row ? kLineEnd : QStringLiteral(";"));
    row = item->Row;
    AppendUtf8(bytes, QuoteCell(item->Text));
  }
  ClearRecords();
  SaveToFileAtomically(FileName,
                       [&bytes](TStream& s) { s.WriteBuffer(bytes.constData(), bytes.size()); });
}

}  // namespace lxr
