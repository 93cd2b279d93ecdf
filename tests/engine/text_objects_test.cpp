/*
 * Tests the three text object classes (label, expression, system data) as they are drawn,
 * measured, evaluated and stored. DrawnTexts and Measured draw one object into its own bounds on a
 * recorded metafile and return the text records or the height, so placement, wrapping and
 * stretching can be checked in numbers. Objects come from the fixture's Add, which places them on
 * the fixture's Band, and most tests set Report->State before drawing because the state decides
 * whether the display name or the value is shown and whether a repeat is suppressed. Later tests
 * cover values from the Orders records, running calculations, system data kinds and the round trip
 * through component text.
 */
#include "engine/text_objects.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

#include "platform/core/exceptions.h"
#include "platform/core/filer.h"
#include "platform/core/sysutils.h"
#include "platform/graphics/font_metrics.h"
#include "tests/engine/control_fixture.h"
#include "tests/platform/qstring_printer.h"

namespace lxr::test {
namespace {

using TextObjects = ControlFixture;

// A long text of distinct words, as a memo field would bring.
QString LongText(int words) {
  // Numbers are padded to three digits, so LongText(3) is "word001 word002 word003": every word is
  // distinct and the words can be joined back and compared with the source.
  QStringList list;
  for (int i = 1; i <= words; ++i) list << QStringLiteral("word%1").arg(i, 3, 10, QChar(u'0'));
  return list.join(QChar(u' '));
}

// Draws with flags 0 into the object's current BoundsRect on a 400 x 400 recording; the height
// Draw returns is passed out only when a pointer is given.
std::vector<TTextRecord> DrawnTexts(TLXRControl* object, int* height = nullptr) {
  TMetafile m;
  RecordInto(m, 400, 400, [&](TCanvas& canvas) {
    TRect r = object->BoundsRect();
    const int h = object->Draw(canvas, r, 0, 0);
    if (height) *height = h;
  });
  return TextRecords(m);
}

// Uses the measure-only flag and checks that it neither moves the rectangle nor leaves any text
// record, so the height is the only result.
int Measured(TLXRControl* object) {
  TMetafile m;
  int height = 0;
  RecordInto(m, 400, 400, [&](TCanvas& canvas) {
    TRect r = object->BoundsRect();
    height = object->Draw(canvas, r, 0, LXRMeasureOnly);
    EXPECT_EQ(r, object->BoundsRect());
  });
  EXPECT_TRUE(TextRecords(m).empty());
  return height;
}

// Out-of-range angles are reset to 0, not wrapped: 360, 400 and -5 all store 0, and 400 does not
// become 40. Setting 45 first shows that a stored 0 is a reset and not an untouched default.
TEST_F(TextObjects, AnglesStayWithinAFullTurn) {
  const std::pair<int, int> cases[] = {{360, 0}, {-5, 0}, {359, 359}, {90, 90}, {400, 0}};
  for (const auto& [value, stored] : cases) {
    TLXRLabel label(nullptr);
    label.SetAngle(45);
    label.SetAngle(value);
    EXPECT_EQ(label.Angle(), stored) << value;
  }
}

// Bounds (20, 30, 200, 150) with a frame of 1 give an inner area from (21, 31). For taRightJustify
// at 0 degrees the start is x = 21 + 198 - w, and at 90 degrees the rising text starts at its
// bottom end, y = 31 + w.
TEST_F(TextObjects, TextStartsWhereAlignmentAndAngleSay) {
  const QString text = QStringLiteral("Rotate me");
  TFont font;
  font.SetName(QStringLiteral("Arial"));
  const auto metrics = TFontMetrics::Of(font);
  const int w = metrics->TextWidth(text);
  const int h = metrics->Height();
  // An object of 200 x 150 with a frame of 1: 198 x 148 inside, starting at (21, 31).
  const int aw = 198, ah = 148;
  // The text width must fit the inner height, or rising text would be capped as in
  // RisingTextIsKeptInsideAShortObject and the expected y = w would not hold.
  ASSERT_LT(w, ah);
  struct Case {
    TAlignment alignment;
    int angle;
    int x, y;
  };
  const Case cases[] = {
      {taLeftJustify, 0, 0, 0},           {taLeftJustify, 90, 0, w},
      {taLeftJustify, 180, w, h},         {taLeftJustify, 270, h, 0},
      {taRightJustify, 0, aw - w, 0},     {taRightJustify, 90, aw - h, w},
      {taRightJustify, 180, aw, h},       {taRightJustify, 270, aw, 0},
      {taCenter, 0, aw / 2 - w / 2, 0},   {taCenter, 90, aw / 2 - h / 2, w},
      {taCenter, 180, aw / 2 + w / 2, h}, {taCenter, 270, aw / 2 + h / 2, 0},
  };
  for (const Case& c : cases) {
    auto* label = Add<TLXRLabel>();
    label->SetDisplayName(text);
    label->SetBounds(20, 30, 200, 150);
    label->SetAlignment(c.alignment);
    label->SetAngle(c.angle);
    Report->State = rsDesign;
    int height = 0;
    const auto texts = DrawnTexts(label, &height);
    ASSERT_EQ(texts.size(), 1u) << c.alignment << " " << c.angle;
    EXPECT_EQ(texts[0].Text, text);
    EXPECT_EQ(texts[0].X, 21 + c.x) << c.alignment << " " << c.angle;
    EXPECT_EQ(texts[0].Y, 31 + c.y) << c.alignment << " " << c.angle;
    // Escapement is in tenths of a degree, so 90 becomes 900.
    EXPECT_EQ(texts[0].Escapement, c.angle * 10);
    // A stretched object is one line high plus its frame, measured as drawn.
    EXPECT_EQ(height, h + 2);
    EXPECT_EQ(Measured(label), h + 2);
  }
}

// Inner height here is 30 - 2 = 28, shorter than the text. A rising start at y = 1 + text width
// would fall below the object, so the start is held at the inner bottom, 29.
TEST_F(TextObjects, RisingTextIsKeptInsideAShortObject) {
  auto* label = Add<TLXRLabel>();
  label->SetDisplayName(QStringLiteral("A rather long rising text"));
  label->SetBounds(0, 0, 40, 30);
  label->SetAngle(90);
  Report->State = rsDesign;
  const auto texts = DrawnTexts(label);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].Y, 1 + 28);  // the inner height caps the start
}

// Bounds (10, 10, 120, 200) with a frame of 1 give an inner span from x = 11 to 11 + 118. Each
// wrapped line must stay inside it and touch the edge its alignment names. Centered lines may
// differ by one pixel between the two sides because halving rounds.
TEST_F(TextObjects, AWrappedTextWiderThanTheObjectIsAlignedLineByLine) {
  TFont font;
  font.SetName(QStringLiteral("Arial"));
  const auto metrics = TFontMetrics::Of(font);
  for (TAlignment alignment : {taLeftJustify, taRightJustify, taCenter}) {
    auto* label = Add<TLXRLabel>();
    label->SetDisplayName(LongText(12));
    label->SetBounds(10, 10, 120, 200);
    label->SetAlignment(alignment);
    Report->State = rsDesign;
    const auto texts = DrawnTexts(label);
    ASSERT_GT(texts.size(), 2u) << alignment;
    for (const TTextRecord& t : texts) {
      const int width = metrics->TextWidth(t.Text);
      // left is the gap from the inner left edge, and right is the gap from the line's end to the
      // inner right edge.
      const int left = t.X - 11, right = 11 + 118 - (t.X + width);
      EXPECT_GE(left, 0) << alignment << " " << t.Text.toStdString();
      EXPECT_GE(right, 0) << alignment << " " << t.Text.toStdString();
      if (alignment == taLeftJustify) {
        EXPECT_EQ(left, 0);
      } else if (alignment == taRightJustify) {
        EXPECT_EQ(right, 0);
      } else {
        EXPECT_LE(std::abs(left - right), 1) << t.Text.toStdString();
      }
    }
  }
}

// Every width from narrow to wide, so that some line breaks fall within the frame's width of
// the edge: measuring then must break them where drawing does.
TEST_F(TextObjects, AWrappedTextMeasuresTheLinesItDraws) {
  // Forty-one widths, from 80 to 200 in steps of 3. A frame of 3 takes 6 off both the width and
  // the height.
  const QString text = LongText(40);
  Report->State = rsPrepare;
  for (int width = 80; width <= 200; width += 3) {
    for (bool highlighted : {false, true}) {
      auto* expression = Add<TLXRExpression>();
      expression->SetBounds(5, 7, width, 20);
      expression->Frame()->SetWidth(3);
      expression->SetCurValue(Variant(text));
      TLXRHighLight* h = expression->HighLights()->Add();
      // "1 = 1" turns the highlight on, so the text uses its bold size-13 font, and the line
      // height must come from that font instead of the object's own.
      h->SetExpression(highlighted ? QStringLiteral("1 = 1") : QStringLiteral("1 = 2"));
      h->Font()->SetSize(13);
      h->Font()->SetStyle(TFontStyles{fsBold});
      const TFont& font = highlighted ? *h->Font() : *expression->Font();
      const int lineHeight = TFontMetrics::Of(font)->Height();

      const int measured = Measured(expression);
      // Drawn in the height measured, as a stretching band does.
      TMetafile m;
      int drawn = 0;
      RecordInto(m, 400, 2000, [&](TCanvas& canvas) {
        TRect r{5, 7, 5 + width, 7 + measured};
        drawn = expression->Draw(canvas, r, 0, 0);
      });
      const auto texts = TextRecords(m);
      ASSERT_FALSE(texts.empty());
      // Height is twice the frame plus one line height per drawn line: five lines of 14 pixels
      // give 6 + 70 = 76.
      EXPECT_EQ(measured, 6 + int(texts.size()) * lineHeight) << width << " " << highlighted;
      EXPECT_EQ(drawn, measured) << width;
      // The last line must end above the bottom frame: with top 7 and a frame of 3, the limit is 7
      // + measured - 3.
      EXPECT_LE(texts.back().Y + lineHeight, 7 + measured - 3) << width;
      QStringList words;
      for (const TTextRecord& t : texts) {
        EXPECT_EQ(t.FontHeight, font.Height());
        words << t.Text.split(QChar(u' '), Qt::SkipEmptyParts);
      }
      // Rejoining the words of every record must give back the source text, so no word is lost or
      // printed twice across line breaks.
      EXPECT_EQ(words.join(QChar(u' ')), text) << width << " " << highlighted;
    }
  }
}

// In design (rsDesign or rsNone) the display name is always shown. Otherwise, with repeats off, a
// value equal to PrevValue is dropped, while a Null or different previous value still prints. A
// dropped value has height 0, a stretched one has one line plus a frame of 1, and an unstretched
// one keeps the object's height of 22.
TEST_F(TextObjects, ARepeatedValueIsNotPrintedWhenRepeatsAreOff) {
  struct Case {
    bool repeated;
    const char* prev;  // null: Null
    TLXReportState state;
    bool stretch;
    bool printed;
  };
  const Case cases[] = {
      {true, "same", rsPrepare, true, true},    {false, "same", rsPrepare, true, false},
      {false, "same", rsPrepare, false, false}, {false, "other", rsPrepare, true, true},
      {false, nullptr, rsPrepare, true, true},  {false, "same", rsDesign, true, true},
      {false, "same", rsNone, false, true},     {false, "same", rsPrint, true, false},
  };
  // A height of -11 with no styles is the font these tests take to be the objects' default.
  const int lineHeight = TFontMetrics::Get(QStringLiteral("Arial"), -11, {})->Height();
  for (const Case& c : cases) {
    auto* expression = Add<TLXRExpression>();
    expression->SetDisplayName(QStringLiteral("Shown in design"));
    expression->SetWidth(200);
    expression->LXPrintWhen()->SetRepeatedValues(c.repeated);
    expression->SetStretch(c.stretch);
    expression->SetPrevValue(c.prev ? Variant(c.prev) : Variant::Null());
    expression->SetCurValue(Variant("same"));
    Report->State = c.state;
    int height = -1;
    const auto texts = DrawnTexts(expression, &height);
    const bool design = c.state == rsDesign || c.state == rsNone;
    ASSERT_EQ(texts.size(), c.printed ? 1u : 0u) << c.repeated << c.state;
    if (c.printed) {
      EXPECT_EQ(texts[0].Text, design ? QStringLiteral("Shown in design") : QStringLiteral("same"));
    }
    const int expected = !c.printed ? 0 : c.stretch ? lineHeight + 2 : 22;
    EXPECT_EQ(height, expected) << c.repeated << " " << c.state << " " << c.stretch;
    // PrevValue becomes the current value after every draw, whether the text was printed or
    // dropped.
    EXPECT_EQ(VarToStr(expression->PrevValue()), QStringLiteral("same"));
  }
}

// Measuring must not update PrevValue; otherwise a measure pass before the draw would make the
// value look repeated and suppress it.
TEST_F(TextObjects, MeasuringLeavesThePrintedValueAlone) {
  auto* expression = Add<TLXRExpression>();
  expression->SetCurValue(Variant("x"));
  Report->State = rsPrepare;
  Measured(expression);
  EXPECT_TRUE(expression->PrevValue().IsNull());
  DrawnTexts(expression);
  EXPECT_EQ(VarToStr(expression->PrevValue()), QStringLiteral("x"));
}

TEST_F(TextObjects, AnEmptyTextIsOneBlankLineUnlessBlankLinesAreRemoved) {
  const int lineHeight = TFontMetrics::Get(QStringLiteral("Arial"), -11, {})->Height();
  for (bool remove : {false, true}) {
    for (int frame : {0, 2}) {
      auto* expression = Add<TLXRExpression>();
      expression->Frame()->SetWidth(frame);
      expression->LXPrintWhen()->SetRemoveBlankLine(remove);
      expression->SetCurValue(Variant(QString()));
      Report->State = rsPrepare;
      // Frame 2 with blank lines kept gives 4 + lineHeight; with them removed it gives 4, and
      // frame 0 with removal gives 0.
      EXPECT_EQ(Measured(expression), 2 * frame + (remove ? 0 : lineHeight)) << remove << frame;
    }
  }
}

// The first Orders record has Name "Anna" and Amount 3. A bare or bracketed field takes its own
// text. With the "@C " format, a date field gives its raw value, a day count shown as float text.
// An empty expression gives an empty string.
TEST_F(TextObjects, AnExpressionTakesAPlainFieldsOwnTextAndOtherwiseItsValue) {
  struct Case {
    const char* expression;
    const char* format;
    QString expected;
  };
  const Case cases[] = {
      {"Orders.Name", "", QStringLiteral("Anna")},
      {"Name", "", QStringLiteral("Anna")},
      {"[Orders.Day]", "", Orders->FieldByName(QStringLiteral("Day"))->AsString()},
      {"Orders.Day", "@C ", FloatToStr(EncodeDate(2020, 3, 14))},
      {"Orders.Amount * 2", "", QStringLiteral("6")},
      {"UPPER(Orders.Name)", "", QStringLiteral("ANNA")},
      {"", "", QString()},
  };
  Report->State = rsPrepare;
  for (const Case& c : cases) {
    auto* expression = Add<TLXRExpression>();
    expression->SetExpression(QString::fromUtf8(c.expression));
    expression->SetFormat(QString::fromUtf8(c.format));
    Orders->First();
    expression->UpdateCurValue();
    EXPECT_EQ(VarToStr(expression->CurValue()), c.expected) << c.expression;
    // The parsed expression follows the record.
    Orders->Next();
    expression->UpdateCurValue();
    if (QByteArray(c.expression) == "Orders.Name") {
      EXPECT_EQ(VarToStr(expression->CurValue()), QStringLiteral("Bob"));
    }
  }
  auto* broken = Add<TLXRExpression>();
  broken->SetExpression(QStringLiteral("Orders.Missing"));
  // An unknown field is detected on evaluation and throws EDatabaseError.
  EXPECT_THROW(broken->UpdateCurValue(), EDatabaseError);
}

// The three amounts are 3, 9 and 4 in record order, giving count 3, sum 16, lowest 3, highest 9
// and average 16/3. Drawing the object on each record must not add to the run a second time.
TEST_F(TextObjects, ARunningCalculationCountsEveryRecordWhetherPrintedOrNot) {
  struct Case {
    TCalcType calc;
    QString expected;
  };
  const Case cases[] = {
      {ctCount, QStringLiteral("3")},    {ctSum, QStringLiteral("16")},
      {ctLowest, QStringLiteral("3")},   {ctHighest, QStringLiteral("9")},
      {ctAverage, FloatToStr(16.0 / 3)},
  };
  Report->State = rsPrepare;
  for (const Case& c : cases) {
    for (bool printedEveryRecord : {false, true}) {
      auto* total = Add<TLXRExpression>();
      total->SetExpression(QStringLiteral("Orders.Amount"));
      total->Calculation()->SetCalcType(c.calc);
      for (Orders->First(); !Orders->Eof(); Orders->Next()) {
        total->UpdateCurValue();
        if (printedEveryRecord) DrawnTexts(total);
      }
      EXPECT_EQ(VarToStr(total->CurValue()), c.expected) << c.calc << printedEveryRecord;
      // A reset starts the run again.
      total->SetPrevValue(Variant::Null());
      total->SetCurValue(Variant::Null());
      Orders->Last();
      total->UpdateCurValue();
      EXPECT_EQ(VarToStr(total->CurValue()),
                c.calc == ctCount ? QStringLiteral("1") : QStringLiteral("4"))
          << c.calc;
    }
  }
}

// A new object is sdDateTime with that kind's format and name.
TEST_F(TextObjects, SystemDataFollowsItsKindWithFormatAndName) {
  auto* first = Add<TLXRSysData>();
  EXPECT_EQ(first->SysData(), sdDateTime);
  EXPECT_EQ(first->Format(), QStringLiteral("@D @DS @T @TS "));
  EXPECT_EQ(first->DisplayName(), QStringLiteral("DateTime"));

  struct Case {
    TLXRSysDataType from;
    const char* format;  // null: left as the kind's default
    TLXRSysDataType to;
    QString expected;
  };
  // Changing the kind replaces a format left at the old kind's default or set empty ("" leads to
  // the time format). A format the user set, such as "@D @DL ", is kept.
  const Case cases[] = {
      {sdDate, nullptr, sdPageNo, QStringLiteral("@N @ND0 @NR1 ")},
      {sdDate, "", sdTime, QStringLiteral("@T @TS ")},
      {sdDate, "@D @DL ", sdPageNo, QStringLiteral("@D @DL ")},
      {sdAuthor, nullptr, sdKeywords, QStringLiteral("@C ")},
      {sdPageNo, nullptr, sdDetailNo, QStringLiteral("@N @ND0 @NR1 ")},
  };
  for (const Case& c : cases) {
    TLXRSysData object(nullptr);
    object.SetSysData(c.from);
    if (c.format) object.SetFormat(QString::fromUtf8(c.format));
    object.SetSysData(c.to);
    EXPECT_EQ(object.Format(), c.expected) << c.from << " " << c.to;
    // Without a report the name is the kind's own.
    EXPECT_EQ(object.DisplayName(), GetSysDataName(0, c.to));
  }

  // In a report the name is made unique among the report's objects.
  auto* page = Add<TLXRSysData>();
  // Two objects of the same kind are named PageNo and PageNo1.
  page->SetSysData(sdPageNo);
  auto* page2 = Add<TLXRSysData>();
  page2->SetSysData(sdPageNo);
  EXPECT_EQ(page->DisplayName(), QStringLiteral("PageNo"));
  EXPECT_EQ(page2->DisplayName(), QStringLiteral("PageNo1"));
}

// CurPage 2 shows as "3", so page numbers count from one. DetailNo takes the Line of the detail
// band (6), and BandLineNo takes the object's own group header band (4).
TEST_F(TextObjects, SystemDataTakesItsValueFromTheReportAndItsBand) {
  Report->LXProperty()->SetAuthor(QStringLiteral("Ada"));
  Report->SetCurPage(2);
  Band->BandType = btGroupHeader;
  Band->Line = 4;
  TTestBand* detail = AddBand();
  detail->Line = 6;
  struct Case {
    TLXRSysDataType kind;
    QString expected;
  };
  const Case cases[] = {
      {sdAuthor, QStringLiteral("Ada")}, {sdPageNo, QStringLiteral("3")},
      {sdBarNo, QStringLiteral("1")},    {sdColumnCount, QStringLiteral("1")},
      {sdDetailNo, QStringLiteral("6")}, {sdBandLineNo, QStringLiteral("4")},
  };
  for (const Case& c : cases) {
    auto* object = Add<TLXRSysData>();
    object->SetSysData(c.kind);
    object->UpdateCurValue();
    EXPECT_EQ(VarToStr(object->CurValue()), c.expected) << c.kind;
  }
  // With no detail band left in the report, DetailNo is -1.
  detail->BandType = btPageFooter;  // no detail band any more
  auto* detailNo = Add<TLXRSysData>();
  detailNo->SetSysData(sdDetailNo);
  detailNo->UpdateCurValue();
  EXPECT_EQ(VarToStr(detailNo->CurValue()), QStringLiteral("-1"));

  // Dates are day counts in float text.
  auto* date = Add<TLXRSysData>();
  date->SetSysData(sdDate);
  date->UpdateCurValue();
  EXPECT_EQ(VarToStr(date->CurValue()), FloatToStr(double(Trunc(Now()))));
}

// In design, each class shows its DisplayName even with a current value set. The defaults are
// "Text" and "Expression".
TEST_F(TextObjects, InTheDesignerEveryTextObjectShowsItsDisplayName) {
  Report->State = rsDesign;
  std::vector<TLXRLabel*> objects = {Add<TLXRLabel>(), Add<TLXRExpression>(), Add<TLXRSysData>()};
  for (TLXRLabel* object : objects) {
    object->SetCurValue(Variant("value"));
    object->SetWidth(150);
    const auto texts = DrawnTexts(object);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].Text, object->DisplayName());
  }
  EXPECT_EQ(objects[0]->DisplayName(), QStringLiteral("Text"));
  EXPECT_EQ(objects[1]->DisplayName(), QStringLiteral("Expression"));
}

// Sets as many non-default properties as possible: a negative left, a quote inside the display
// name, an empty comment line, an empty display name, and a format cleared to empty. Each written
// text must then read back into a fresh object of the same class and write out identically.
TEST_F(TextObjects, EachClassIsWrittenAndReadBackExactly) {
  auto* label = Add<TLXRLabel>();
  label->SetName(QStringLiteral("Label1"));
  label->SetDisplayName(QStringLiteral("Total: 'quoted'"));
  label->SetHint(QStringLiteral("typed hint"));
  label->SetBounds(-5, 0, 333, 1);
  label->SetAlignment(taCenter);
  label->SetTransparent(false);
  label->SetBrushStyle(bsBDiagonal);
  label->SetObjectPosition(opBottomBand);
  label->SetBackColor(clAqua);
  label->SetWordWrap(false);
  label->SetAngle(270);
  label->SetStretch(false);
  label->Comments()->Add(QStringLiteral("first line"));
  label->Comments()->Add(QString());
  label->Frame()->SetWidth(4);
  label->Frame()->SetFrameType(TLXFrameType{ftTop, ftRight});
  label->Frame()->SetColor(clRed);
  label->LXPrintWhen()->SetRepeatedValues(false);
  label->LXPrintWhen()->SetShowIf(QStringLiteral("Orders.Amount > 3"));
  label->LXPrintWhen()->SetRemoveBlankLine(true);
  label->Font()->SetStyle(TFontStyles{fsBold, fsUnderline});
  label->Font()->SetSize(15);
  TLXRHighLight* h = label->HighLights()->Add();
  h->SetExpression(QStringLiteral("Orders.Amount > 5"));
  h->SetColor(clYellow);
  h->Font()->SetColor(clRed);

  auto* expression = Add<TLXRExpression>();
  expression->SetName(QStringLiteral("Expression1"));
  expression->SetExpression(QStringLiteral("Orders.Amount * 1.2"));
  expression->SetFormat(QStringLiteral("@N @ND2 "));
  expression->Calculation()->SetCalcType(ctSum);
  expression->Calculation()->SetResetType(rtEndGroup);
  expression->Calculation()->SetResetGroup(QStringLiteral("Orders.Name"));
  expression->SetDisplayName(QString());

  auto* sysData = Add<TLXRSysData>();
  sysData->SetName(QStringLiteral("SysData1"));
  sysData->SetSysData(sdPageNo);
  sysData->SetDisplayName(QStringLiteral("Page"));
  auto* cleared = Add<TLXRSysData>();
  cleared->SetName(QStringLiteral("SysData2"));
  cleared->SetSysData(sdTime);
  cleared->SetFormat(QString());
  auto* plain = Add<TLXRSysData>();
  plain->SetName(QStringLiteral("SysData3"));

  for (TLXRControl* object :
       std::vector<TLXRControl*>{label, expression, sysData, cleared, plain}) {
    const QByteArray text = ComponentToText(object);
    // ClassType creates the copy as the object's own class, so class-specific properties are read
    // into a matching object.
    std::unique_ptr<TComponent> copy(object->ClassType().CreateComponent(nullptr));
    ReadComponentText(text, copy.get());
    EXPECT_EQ(ComponentToText(copy.get()), text) << text.toStdString();
  }

  // A few settings read back as values, not only as text.
  TLXRSysData copy(nullptr);
  ReadComponentText(ComponentToText(sysData), &copy);
  EXPECT_EQ(copy.SysData(), sdPageNo);
  EXPECT_EQ(copy.DisplayName(), QStringLiteral("Page"));
  EXPECT_EQ(copy.Format(), QStringLiteral("@N @ND0 @NR1 "));
  TLXRSysData emptyFormat(nullptr);
  ReadComponentText(ComponentToText(cleared), &emptyFormat);
  // An empty format must survive the round trip and not fall back to the sdTime default.
  EXPECT_TRUE(emptyFormat.Format().isEmpty());
  TLXRLabel labelCopy(nullptr);
  ReadComponentText(ComponentToText(label), &labelCopy);
  EXPECT_EQ(labelCopy.Angle(), 270);
  EXPECT_EQ(labelCopy.Comments()->Count(), 2);
  EXPECT_EQ(labelCopy.HighLights()->Count(), 1);
  EXPECT_EQ(labelCopy.Hint(), QStringLiteral("typed hint"));
  EXPECT_FALSE(labelCopy.LXPrintWhen()->RepeatedValues());
}

// The band's text holds three objects, and each must come back in order with its class, band,
// report and owner set.
TEST_F(TextObjects, ABandReadsItsObjectsBackInOrder) {
  auto* a = Add<TLXRLabel>();
  a->SetName(QStringLiteral("A"));
  auto* b = Add<TLXRExpression>();
  b->SetName(QStringLiteral("B"));
  b->SetExpression(QStringLiteral("Orders.Name"));
  auto* c = Add<TLXRSysData>();
  c->SetName(QStringLiteral("C"));
  const QByteArray text = ComponentToText(Band);

  for (bool loading : {false, true}) {
    TTestBand* target = AddBand();
    Report->Loading = loading;
    ReadComponentText(text, target);
    Report->Loading = false;
    ASSERT_EQ(target->Objects.Count(), 3);
    EXPECT_EQ(target->Object(0)->ClassName(), QStringLiteral("TLXRLabel"));
    EXPECT_EQ(target->Object(1)->ClassName(), QStringLiteral("TLXRExpression"));
    EXPECT_EQ(target->Object(2)->ClassName(), QStringLiteral("TLXRSysData"));
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(target->Object(i)->ParentBand(), target);
      EXPECT_EQ(target->Object(i)->LXReport(), Report.get());
      EXPECT_EQ(target->Object(i)->Owner(), target);
      // Names stored in a template are not taken while the report reads it.
      EXPECT_EQ(target->Object(i)->Name().isEmpty(), loading);
    }
    EXPECT_EQ(static_cast<TLXRExpression*>(target->Object(1))->Expression(),
              QStringLiteral("Orders.Name"));
    // While loading, the names are dropped, so the text can match the source only in the
    // non-loading pass.
    if (!loading) {
      EXPECT_EQ(ComponentToText(target), text);
    }
  }
}

// A nested object inside a label raises EReadError. DisplayName stays "kept" although its line
// comes before the nested object, and no child component is added.
TEST_F(TextObjects, AnObjectReadsNoObjectsIntoItself) {
  auto* label = Add<TLXRLabel>();
  label->SetDisplayName(QStringLiteral("kept"));
  const QByteArray text =
      "object Outer: TLXRLabel\n"
      "  DisplayName = 'changed'\n"
      "  object Inner: TLXRLabel\n"
      "  end\n"
      "end\n";
  try {
    ReadComponentText(text, label);
    ADD_FAILURE() << "read";
  } catch (const EReadError& e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("cannot be placed")))
        << e.Message().toStdString();
  }
  EXPECT_EQ(label->DisplayName(), QStringLiteral("kept"));
  EXPECT_EQ(label->ComponentCount(), 0);
}

// Looks up each class by name in the class registry and checks that it derives from TLXRControl.
TEST(TextObjectClasses, AreRegisteredAtStartUp) {
  for (const char* name : {"TLXRLabel", "TLXRExpression", "TLXRSysData"}) {
    const TClass* cls = GetClass(QLatin1String(name));
    ASSERT_NE(cls, nullptr) << name;
    EXPECT_TRUE(cls->InheritsFrom(TLXRControl::StaticClass()));
  }
}

}  // namespace
}  // namespace lxr::test
