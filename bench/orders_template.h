// The standard orders report as a template: title "Orders", a page header of six captions, a
// header and a total per customer, six fields a row, "Page N of M" at the foot of each page and
// the grand total. Built here once and saved as examples/orders.lxr; the benchmark and the
// tests load that file and set the dataset (fields id, customer, ordered, item, qty, amount).
#pragma once

#include <QString>

#include "engine/report.h"
#include "engine/text_objects.h"

namespace lxr::orders {

// Where the captions and fields of a row stand, screen pixels from the left margin.
struct Column {
  const char* caption;
  const char* field;
  int left, width;
  TAlignment alignment;
  const char* format;
};
inline constexpr Column kColumns[6] = {
    {"Id", "id", 0, 50, taRightJustify, ""},
    {"Customer", "customer", 60, 110, taLeftJustify, ""},
    {"Date", "ordered", 175, 80, taLeftJustify, "@D @DS "},
    {"Item", "item", 260, 230, taLeftJustify, ""},
    {"Qty", "qty", 495, 40, taRightJustify, ""},
    {"Amount", "amount", 540, 90, taRightJustify, "@N @ND2 @NS. @NR0.01 "},
};
// Two decimals, a point, no thousands separator.
inline constexpr const char* kMoneyFormat = "@N @ND2 @NS. @NR0.01 ";
inline constexpr int kRowHeight = 18;
inline constexpr const char* kGroup = "customer";

template <class T>
T* AddObject(TLXRBand* band, int left, int width, int pointSize = 9, bool bold = false) {
  auto* object = static_cast<T*>(band->Object(band->AddElement(&T::StaticClass())));
  // Cells of one line: a text too long is cut at the cell's edge, not wrapped.
  object->SetBounds(left, 1, width, kRowHeight - 2);
  object->SetStretch(false);
  object->SetWordWrap(false);
  object->Font()->SetName(QStringLiteral("Arial"));
  object->Font()->SetSize(pointSize);
  if (bold) object->Font()->SetStyle(TFontStyles{fsBold});
  return object;
}

inline TLXRLabel* AddLabel(TLXRBand* band, const QString& text, int left, int width,
                           TAlignment alignment = taLeftJustify, bool bold = false) {
  auto* label = AddObject<TLXRLabel>(band, left, width, 9, bold);
  label->SetDisplayName(text);
  label->SetAlignment(alignment);
  return label;
}

inline TLXRExpression* AddExpression(TLXRBand* band, const QString& expression, int left, int width,
                                     TAlignment alignment, const QString& format,
                                     bool bold = false) {
  auto* object = AddObject<TLXRExpression>(band, left, width, 9, bold);
  object->SetExpression(expression);
  object->SetAlignment(alignment);
  object->SetFormat(format);
  return object;
}

// A caption and a running sum of amount side by side, reset where `reset` says.
inline void AddTotal(TLXRBand* band, const QString& caption, TResetType reset) {
  AddLabel(band, caption, 0, 100, taLeftJustify, true);
  TLXRExpression* sum = AddExpression(band, QStringLiteral("amount"), 100, 120, taLeftJustify,
                                      QString::fromLatin1(kMoneyFormat), true);
  sum->Calculation()->SetCalcType(ctSum);
  sum->Calculation()->SetResetType(reset);
  if (reset == rtEndGroup) sum->Calculation()->SetResetGroup(QString::fromLatin1(kGroup));
}

inline TLXRBand* BandOf(TLXReport& report, TBandType type) {
  return report.GetBand(report.GetIndexBand(type));
}

// Replaces the report's bands with the standard report's.
inline void BuildTemplate(TLXReport& report) {
  report.DeleteAllBands();
  report.SetTwoPass(true);
  report.Font()->SetName(QStringLiteral("Arial"));
  report.Font()->SetSize(9);
  report.PrinterSetting()->SetPaperSize(psA4);
  report.PrinterSetting()->SetOrientation(spoPortrait);

  TLXRBand* title = report.GetBand(report.AddBand(btReportTitle, true));
  title->SetHeight(28);
  auto* caption = AddObject<TLXRLabel>(title, 0, 300, 10, true);
  caption->SetDisplayName(QStringLiteral("Orders"));
  caption->SetTop(4);

  TLXRBand* header = report.GetBand(report.AddBand(btPageHeader, true));
  header->SetHeight(kRowHeight + 2);
  for (const Column& c : kColumns)
    AddLabel(header, QString::fromLatin1(c.caption), c.left, c.width, c.alignment, true);

  TLXRBand* detail = report.GetBand(report.AddBand(btDetail, true));
  detail->SetHeight(kRowHeight);
  for (const Column& c : kColumns)
    AddExpression(detail, QString::fromLatin1(c.field), c.left, c.width, c.alignment,
                  QString::fromLatin1(c.format));

  TLXRBand* footer = report.GetBand(report.AddBand(btPageFooter, true));
  footer->SetHeight(kRowHeight + 4);
  // One text, as a reader of the page finds it: "Page 7 of 1700".
  AddExpression(footer, QStringLiteral("'Page ' + INTTOSTR(PageNo) + ' of ' + INTTOSTR(PageCount)"),
                0, 200, taLeftJustify, QString());

  int groupHeader = -1, groupFooter = -1;
  report.AddGroup(groupHeader, groupFooter, false, false, false, 0, QString::fromLatin1(kGroup));
  TLXRBand* customerHeader = report.GetBand(groupHeader);
  customerHeader->SetHeight(kRowHeight + 4);
  AddLabel(customerHeader, QStringLiteral("Customer:"), 0, 66, taLeftJustify, true);
  AddExpression(customerHeader, QString::fromLatin1(kGroup), 66, 200, taLeftJustify, QString(),
                true);
  TLXRBand* customerFooter = report.GetBand(groupFooter);
  customerFooter->SetHeight(kRowHeight + 6);
  AddTotal(customerFooter, QStringLiteral("Customer total:"), rtEndGroup);

  TLXRBand* summary = report.GetBand(report.AddBand(btReportSummary, true));
  summary->SetHeight(kRowHeight + 6);
  AddTotal(summary, QStringLiteral("Grand total:"), rtEndReport);
}

}  // namespace lxr::orders
