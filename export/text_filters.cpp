#include "export/text_filters.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "export/export_records.h"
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
  FPageTexts.clear();
  FactorY = 16.0;
  FactorX = 5.1;
}

void TLXRExportToText::EndExport() {
  lst.clear();
  FPageTexts.clear();
  TLXRExport::EndExport();
}

void TLXRExportToText::NewPage(int APage, int ABar) {
  PlacePageTexts();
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
  const double top = double(intOffsetY) + f->Box.top;
  // Rounded to the nearest, halves to the even number (the default rounding mode).
  const double line = std::nearbyint(top / FactorY);
  const double column = std::nearbyint((double(intOffsetX) + f->Box.left) / FactorX);
  if (line > kMaxLines || column > kMaxColumns || column < -kMaxColumns) return;
  FPageTexts.push_back({top, std::max(0, int(column)), f->Text});
}

void TLXRExportToText::PlacePageTexts() {
  // The first row goes to the line nearest its top; a text less than half a line below the
  // row's top joins it, a row less than two lines below the one before takes the next line
  // (rows of a band are closer than that, and rounding each top on its own left a blank line
  // between two of them every few rows), and a row further down keeps its distance in lines.
  std::stable_sort(FPageTexts.begin(), FPageTexts.end(),
                   [](const TPlacedText& a, const TPlacedText& b) { return a.Top < b.Top; });
  double rowTop = 0;
  int line = -1;
  for (const TPlacedText& t : FPageTexts) {
    const int nearest = int(std::max(0.0, std::nearbyint(t.Top / FactorY)));
    if (line < 0) {
      line = nearest;
      rowTop = t.Top;
    } else if (t.Top - rowTop >= FactorY / 2) {
      const double below = t.Top - rowTop;
      line =
          below < 2 * FactorY
              ? line + 1
              : std::max(line + 1, std::min(nearest, line + int(std::nearbyint(below / FactorY))));
      rowTop = t.Top;
    }
    PlaceText(line, t.Column, t.Text);
  }
  FPageTexts.clear();
}

void TLXRExportToText::PlaceText(int Line, int Column, const QString& Text) {
  QString& text = GetTextLine(Line);
  const int col = Column;
  if (text.size() < col) text += PadWithSpaces(col - int(text.size()), QString());
  // Character positions count from 1: the text replaces as many characters from position col;
  // at column 0 it goes before the first character and replaces nothing.
  if (col >= 1) {
    text.remove(col - 1, Text.size());
    text.insert(col - 1, Text);
  } else {
    text.insert(0, Text);
  }
}

void TLXRExportToText::SaveToFile(const QString& FileName) {
  TLXRExport::SaveToFile(FileName);
  PlacePageTexts();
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

TLXRExportToCSV::TLXRExportToCSV(TComponent* AOwner) : TLXRExportAttributes(AOwner) {
  FStreamGrid = true;
}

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
  struct TClear {
    TLXRExportToCSV* Self;
    ~TClear() { Self->ClearRecords(); }
  } clear{this};
  TLXRExportAttributes::SaveToFile(FileName);
  // One field per grid column in every row that holds text, so a report column is one column
  // of the file; texts sharing a column share its field.
  SaveToFileAtomically(FileName, [this](TStream& s) {
    bool first = true;
    QByteArray line;
    ForEachGridRow(std::numeric_limits<int>::max(), false,
                   [&](int, const std::vector<TLXRGridCell>& cells,
                       std::span<const std::unique_ptr<TLXRMFERecord>> items) {
                     if (std::none_of(items.begin(), items.end(),
                                      [](const auto& item) { return item->Kind == rkText; }))
                       return;
                     line.clear();
                     if (!first) AppendUtf8(line, kLineEnd);
                     first = false;
                     for (size_t c = 0; c < cells.size(); ++c) {
                       if (c > 0) line += ';';
                       AppendUtf8(line, QuoteCell(cells[c].Text));
                     }
                     s.WriteBuffer(line.constData(), line.size());
                   });
  });
}

}  // namespace lxr
