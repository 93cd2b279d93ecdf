// The text-file printer on recorded pages and, through the PDF export, as pdftotext reads it.
#include "autoprint/print_text.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <memory>
#include <vector>

#include "autoprint/auto_print_startup.h"
#include "export/startup.h"
#include "platform/core/exceptions.h"
#include "platform/core/strings.h"
#include "platform/graphics/code_pages.h"
#include "platform/graphics/font_metrics.h"
#include "platform/graphics/text_layout.h"
#include "platform/ui/dialog_recorder.h"
#include "tests/autoprint/recorded_pages.h"
#include "tests/outside_tools.h"

namespace lxr::test {
namespace {

class PrintTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Dir.isValid());
    RegisterAutoPrintClasses();
    Owner = std::make_unique<TComponent>(nullptr);
    Printer = new TLXPrintText(Owner.get());
    Printer->SetAnimatedStatus(false);
    // Only the page-number footer, so the text lines are easy to tell apart.
    Printer->Header()->Clear();
    Printer->Footer()->Clear();
    Printer->Footer()->Add(QStringLiteral("%A%Rpage %PN bar %BN"));
  }

  QString Write(const QByteArray& bytes, const QString& name = QStringLiteral("text.txt")) {
    const QString path = Dir.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
  }

  // The texts of the lines of one bar, page after page, without the footer.
  QStringList BarLines(int bar) const {
    QStringList out;
    for (const auto& page : Printer->Pages())
      if (page->intNumBar == bar)
        for (const TPageText& t : PageTexts(*page))
          if (!t.Text.startsWith(QStringLiteral("page "))) out << t.Text;
    return out;
  }

  int PrintableWidth() const {
    const TPageInfo& p = *Printer->Pages().front();
    return p.PageWidth() - p.OffsetLeft - p.OffsetRight;
  }

  QTemporaryDir Dir;
  std::unique_ptr<TComponent> Owner;
  TLXPrintText* Printer = nullptr;
};

// ---- Reading ----------------------------------------------------------------------------------

TEST(TextFileLines, LineEndingsTabsAndEncodings) {
  const TCodePage& oem = *TCodePage::OfNumber(437);
  const TCodePage& ansi = TCodePage::Ansi();
  struct Case {
    QByteArray Bytes;
    QStringList Lines;
  };
  const Case cases[] = {
      {"", {}},
      {"one", {"one"}},
      {"one\n", {"one"}},
      {"a\nb\r\nc\rd", {"a", "b", "c", "d"}},
      {"a\r\n\r\n\n\rb\n", {"a", "", "", "", "b"}},
      {"\r", {""}},
      {"a\tb\n\tc\n12345678\td", {"a       b", "        c", "12345678        d"}},
      {"\xEF\xBB\xBFutf \xC3\xA9t\xC3\xA9", {QStringLiteral("utf \u00E9t\u00E9")}},
      {"not utf \xE9t\xE9", {QStringLiteral("not utf \u00E9t\u00E9")}},  // the ANSI page
      {"R&D", {"R&D"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TextFileLines(c.Bytes, cpANSI, oem, ansi), c.Lines) << c.Bytes.toStdString();
}

TEST(TextFileLines, OemCharactersBecomeTheirAnsiCounterparts) {
  const TCodePage& oem = *TCodePage::OfNumber(437);
  const TCodePage& ansi = TCodePage::Ansi();
  // caf\x82 is "café" in the OEM page; the box and its shading have no ANSI characters.
  EXPECT_EQ(OemToAnsi("caf\x82 \xE1", oem, ansi), QStringLiteral("caf\u00E9 \u00DF"));
  EXPECT_EQ(OemToAnsi("\xDA\xC4\xC2\xBF\n\xB3\xB0\xBA\xDB\n\xC9\xCD\xBC", oem, ansi),
            QStringLiteral("+-++\n|#|#\n+=+"));
  EXPECT_EQ(TextFileLines("\x82\xC4", cpASCII, oem, ansi), QStringList{QStringLiteral("\u00E9-")});
  EXPECT_EQ(TextFileLines("\x82", cpANSI, oem, ansi), QStringList{QStringLiteral("\u201A")});
}

// ---- Pages ------------------------------------------------------------------------------------

TEST_F(PrintTextTest, EmptyFileGivesOnePageWithItsHeaderAndFooterOnly) {
  Printer->Header()->Add(QStringLiteral("%A%Cheading"));
  Printer->Header()->Add(QStringLiteral("once only"));
  Printer->SetFileName(Write(""));
  Printer->Prepare();
  ASSERT_EQ(Printer->NumPages(), 1);
  QStringList texts;
  for (const TPageText& t : PageTexts(*Printer->Pages().front())) texts << t.Text;
  EXPECT_EQ(texts, (QStringList{"heading", "page 1 bar 1"}));
}

TEST_F(PrintTextTest, ShortLinesFillPagesWithoutLosingOrCuttingOne) {
  QByteArray text;
  for (int i = 1; i <= 300; ++i) text += "line " + QByteArray::number(i) + "\n";
  Printer->SetFileName(Write(text));
  Printer->Prepare();
  ASSERT_GT(Printer->NumPages(), 1);
  QStringList expected;
  for (int i = 1; i <= 300; ++i) expected << QStringLiteral("line %1").arg(i);
  EXPECT_EQ(BarLines(0), expected);
  const int line = TFontMetrics::Of(*Printer->Font())->Height();
  for (const auto& page : Printer->Pages()) {
    const std::vector<TPageText> texts = PageTexts(*page);
    ASSERT_GE(texts.size(), 2u);
    // The last line ends above the footer, which sits at the bottom of the printable area.
    const TPageText& last = texts[texts.size() - 2];
    EXPECT_LE(last.Y + line, texts.back().Y) << "page " << page->intNumPage;
  }
  EXPECT_EQ(Printer->NumBars(), 1);
}

TEST_F(PrintTextTest, LongLinesGoOnOverBarsOrWrap) {
  Printer->SetFileName(
      Write(QByteArray("short\n") + QByteArray("0123456789").repeated(30) + "\n\nend"));
  Printer->Prepare();
  ASSERT_GE(Printer->NumBars(), 2);
  const int P = PrintableWidth();
  const QString longLine = QStringLiteral("0123456789").repeated(30);
  // Each bar shows the next slice; the character crossing a bar edge shows on both.
  QString joined;
  for (int bar = 0; bar < Printer->NumBars(); ++bar) {
    const QStringList lines = BarLines(bar);
    ASSERT_EQ(lines.size(), 4) << bar;
    const QString slice = lines[1];
    const int start = Printer->GetStartChar(longLine, P * bar);
    // Only what the bar shows: up to the character crossing its right edge, not the rest.
    EXPECT_EQ(slice, longLine.mid(start, slice.size())) << bar;
    const auto metrics = TFontMetrics::Of(*Printer->Font());
    EXPECT_LT(metrics->TextWidth(slice.chopped(1)), P) << bar;
    if (start + slice.size() < longLine.size()) {
      EXPECT_GE(metrics->TextWidth(slice), P) << bar;
    }
    EXPECT_LE(start, joined.size()) << "nothing skipped between bars";
    joined = joined.left(start) + slice;
    if (bar > 0) {
      // Lines that end before the bar print as blank lines there.
      EXPECT_EQ(lines[0], QStringLiteral(" "));
      EXPECT_EQ(lines[3], QStringLiteral(" "));
    }
  }
  EXPECT_EQ(joined, longLine);
  EXPECT_EQ(BarLines(0)[2], QStringLiteral(" "));  // the empty line: one blank line

  Printer->SetWordWrap(true);
  Printer->Prepare();
  EXPECT_EQ(Printer->NumBars(), 1);
  EXPECT_EQ(BarLines(0).join(QString()).remove(QLatin1Char(' ')),
            QStringLiteral("short") + longLine + QStringLiteral("end"));
}

TEST_F(PrintTextTest, AWrappedLineTallerThanAPageGoesOnOverPages) {
  QStringList words;
  for (int i = 0; i < 3000; ++i) words << QStringLiteral("w%1").arg(i);
  Printer->SetFileName(Write(words.join(QLatin1Char(' ')).toUtf8()));
  Printer->SetWordWrap(true);
  Printer->Prepare();
  ASSERT_GT(Printer->NumPages(), 1);
  EXPECT_EQ(BarLines(0).join(QLatin1Char(' ')).split(QLatin1Char(' '), Qt::SkipEmptyParts), words);
}

// A line of a megabyte prints piece by piece: each page holds its own piece only, and the
// pieces give back the line whole and in order, over bars and wrapped alike.
TEST_F(PrintTextTest, AMegabyteLinePrintsWholeAndInOrder) {
  QString line;
  line.reserve(1 << 20);
  for (int i = 0; line.size() < (1 << 20); ++i) line += QStringLiteral("%1,").arg(i);
  Printer->SetFileName(Write(line.toLatin1() + "\nafter\n"));
  // Fixed pitch: each bar goes on where the one before ended.
  Printer->Font()->SetName(QStringLiteral("Courier New"));
  Printer->Font()->SetSize(10);
  Printer->Prepare();
  ASSERT_GT(Printer->NumBars(), 1000);
  const int P = PrintableWidth();
  // The texts of each bar, in one pass over the pages.
  std::vector<QStringList> bars(size_t(Printer->NumBars()));
  for (const auto& page : Printer->Pages())
    for (const TPageText& t : PageTexts(*page))
      if (!t.Text.startsWith(QStringLiteral("page "))) bars[size_t(page->intNumBar)] << t.Text;
  // In a fixed-pitch font a bar starts at the character its left edge falls on.
  const int charWidth = TFontMetrics::Of(*Printer->Font())->CharWidth(U'0');
  EXPECT_EQ(Printer->GetStartChar(line, P * 7), P * 7 / charWidth);
  QString joined;
  size_t biggest = 0;
  for (size_t bar = 0; bar < bars.size(); ++bar) {
    ASSERT_EQ(bars[bar].size(), 2) << bar;
    const qsizetype start = qint64(P) * qint64(bar) / charWidth;
    ASSERT_LE(start, joined.size()) << "nothing skipped between bars";
    joined.truncate(start);
    joined += bars[bar][0];
    biggest = std::max(biggest, size_t(bars[bar][0].size()));
  }
  EXPECT_EQ(joined, line);
  EXPECT_LT(biggest, 1000u);  // a bar's slice, never the rest of the line
  EXPECT_EQ(bars[0][1], QStringLiteral("after"));

  // Wrapped, one word of the whole line breaks between characters.
  Printer->SetWordWrap(true);
  Printer->Prepare();
  EXPECT_EQ(Printer->NumBars(), 1);
  EXPECT_GT(Printer->NumPages(), 100);
  const QStringList pieces = BarLines(0);
  EXPECT_EQ(pieces.last(), QStringLiteral("after"));
  EXPECT_EQ(pieces.mid(0, pieces.size() - 1).join(QString()), line);
  const auto metrics = TFontMetrics::Of(*Printer->Font());
  for (const QString& piece : pieces)
    ASSERT_LE(metrics->TextWidth(piece), P) << piece.toStdString();
}

TEST_F(PrintTextTest, AmpersandsAndTabsAreDrawnAsTheyStand) {
  Printer->SetFileName(Write("R&D\t&&x\n"));
  unsigned flags = 0;
  Printer->OnDrawText = [&](TCanvas&, QString& text, const TRect&, unsigned& f, int&, bool&) {
    if (text.startsWith(QStringLiteral("R&D"))) flags = f;
  };
  Printer->Prepare();
  EXPECT_EQ(BarLines(0), QStringList{QStringLiteral("R&D     &&x")});
  EXPECT_TRUE(flags & DT_NOPREFIX);
}

TEST_F(PrintTextTest, OemFilesPrintInTheAnsiCodePage) {
  Printer->SetFileName(Write("\xDA\xC4\xBF caf\x82"));
  Printer->SetCodePage(cpASCII);
  Printer->Prepare();
  EXPECT_EQ(BarLines(0), QStringList{QStringLiteral("+-+ caf\u00E9")});
  Printer->SetOemCodePage(999);
  try {
    Printer->Prepare();
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("OemCodePage"))) << e.Message().toStdString();
  }
  EXPECT_EQ(BarLines(0), QStringList{QStringLiteral("+-+ caf\u00E9")});  // the pages stay
}

TEST_F(PrintTextTest, TheFileIsChosenInTheOpenDialogAndCancelKeepsThePages) {
  const QString path = Write("chosen\n");
  TDialogRecorder dialogs;
  const QList<TDialogCall>& calls = dialogs.Calls;
  dialogs.FileNames = {path};
  Printer->Prepare();
  ASSERT_EQ(calls.size(), 1);
  EXPECT_EQ(calls[0].Kind, dkOpenFile);
  EXPECT_EQ(calls[0].Caption, QStringLiteral("Select a text file"));
  EXPECT_EQ(calls[0].Filter, QStringLiteral("All files (*.*)|*.*"));
  EXPECT_EQ(calls[0].DefaultExt, QStringLiteral("txt"));
  EXPECT_EQ(Printer->FileName(), path);
  EXPECT_EQ(BarLines(0), QStringList{QStringLiteral("chosen")});
  Printer->Prepare();  // the file stays chosen
  EXPECT_EQ(calls.size(), 1);

  Printer->SetFileName(QString());
  Printer->Prepare();  // cancelled
  EXPECT_EQ(calls.size(), 2);
  EXPECT_EQ(Printer->FileName(), QString());
  EXPECT_EQ(BarLines(0), QStringList{QStringLiteral("chosen")});
}

TEST_F(PrintTextTest, AFileThatCannotBeReadIsNamedInTheError) {
  Printer->SetFileName(Write("kept\n"));
  Printer->Prepare();
  for (const QString& name : {Dir.filePath(QStringLiteral("missing.txt")), Dir.path()}) {
    Printer->SetFileName(name);
    try {
      Printer->Prepare();
      FAIL() << name.toStdString();
    } catch (const EStreamError& e) {
      EXPECT_EQ(e.FileName(), name) << e.Message().toStdString();
      EXPECT_TRUE(e.Message().contains(name)) << e.Message().toStdString();
    }
    EXPECT_EQ(BarLines(0), QStringList{QStringLiteral("kept")});
  }
}

// 500 lines with ampersands, tabs, long lines, empty lines and every line ending, printed in a
// fixed-pitch font and exported to PDF: pdftotext finds every line, character for character, in
// its place; the recorded pages hold each line at the left edge, one line under the other.
TEST_F(PrintTextTest, EveryCharacterOfAMixedFileLandsInThePdf) {
  ASSERT_TRUE(HaveTools({"pdftotext"})) << "pdftotext is not installed (scripts/install-deps)";
  TExportScope exports;
  QByteArray bytes;
  QStringList expected;
  const char* endings[] = {"\n", "\r\n", "\r"};
  for (int i = 0; i < 500; ++i) {
    QByteArray line;
    // (An empty line after one ended by CR would read as a CR LF ending.)
    if (i % 37 == 5 && (i - 1) % 3 != 2) {
      line = "";
    } else if (i % 50 == 7) {
      line = "long " + QByteArray::number(i) + " " + QByteArray("abcdefghij&").repeated(14);
    } else {
      line = "L" + QByteArray::number(i) + " R&D\tx&&y\t" + QByteArray::number(i * 7);
    }
    bytes += line;
    if (i < 499) bytes += endings[i % 3];
    expected << TextFileLines(line, cpANSI, TCodePage::Ansi(), TCodePage::Ansi()).value(0);
  }
  Printer->SetFileName(Write(bytes));
  Printer->Font()->SetName(QStringLiteral("Courier New"));
  Printer->Font()->SetSize(10);
  Printer->Prepare();
  ASSERT_GE(Printer->NumBars(), 2);
  ASSERT_GT(Printer->NumPages(), 5);

  // The recorded pages of the first bar: each line at the left offset, the next one lower.
  const int charWidth = TFontMetrics::Of(*Printer->Font())->CharWidth(U'x');
  const int columns = PrintableWidth() / charWidth;
  QStringList firstBar;
  for (const auto& page : Printer->Pages()) {
    if (page->intNumBar != 0) continue;
    int y = -1;
    for (const TPageText& t : PageTexts(*page)) {
      if (t.Text.startsWith(QStringLiteral("page "))) continue;
      EXPECT_EQ(t.X, page->OffsetLeft);
      EXPECT_GT(t.Y, y);
      y = t.Y;
      firstBar << t.Text;
    }
  }
  // Every line once, as far as the bar reaches (to the character crossing its edge, which the
  // page clips), an empty one as a blank.
  QStringList wanted = expected;
  for (QString& line : wanted)
    if (line.isEmpty()) line = QStringLiteral(" ");
  ASSERT_EQ(firstBar.size(), wanted.size());
  for (qsizetype i = 0; i < wanted.size(); ++i) {
    EXPECT_TRUE(wanted[i].startsWith(firstBar[i])) << i;
    EXPECT_GE(firstBar[i].size(), std::min(wanted[i].size(), qsizetype(columns))) << i;
    EXPECT_LE(firstBar[i].size(), columns + 1) << i;
  }

  const QString pdf = Dir.filePath(QStringLiteral("text.pdf"));
  TStringList chosen;
  for (int i = 1; i <= Printer->NumPages(); ++i) chosen.Add(QString::number(i));
  Printer->ExportTo(pdf, false, &chosen, &FindClass(QStringLiteral("TLXRExportToPDF")));
  const QStringList pdfPages =
      RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")})
          .split(QLatin1Char('\f'));
  // The PDF holds the pages page by page, each page's bars side by side.
  std::vector<const TPageInfo*> order;
  for (const auto& page : Printer->Pages()) order.push_back(page.get());
  std::stable_sort(order.begin(), order.end(), [](const TPageInfo* a, const TPageInfo* b) {
    return a->intNumPage != b->intNumPage ? a->intNumPage < b->intNumPage
                                          : a->intNumBar < b->intNumBar;
  });
  ASSERT_GE(pdfPages.size(), qsizetype(order.size()));
  auto collapse = [](const QString& s) { return s.simplified(); };
  int checked = 0;
  for (size_t k = 0; k < order.size(); ++k) {
    const QString pdfText = collapse(pdfPages[qsizetype(k)]);
    qsizetype from = 0;
    for (const TPageText& t : PageTexts(*order[k])) {
      // What lies wholly inside the bar: the reader leaves out what the page clips.
      const QString want = collapse(t.Text.left(columns - 1));
      if (want.isEmpty()) continue;
      if (want.startsWith(QStringLiteral("page "))) {  // the footer, under the lines
        EXPECT_TRUE(pdfText.endsWith(want)) << "PDF page " << k + 1;
        EXPECT_EQ(want, QStringLiteral("page %1 bar %2")
                            .arg(order[k]->intNumPage + 1)
                            .arg(order[k]->intNumBar + 1));
        continue;
      }
      const qsizetype at = pdfText.indexOf(want, from);
      ASSERT_GE(at, 0) << "PDF page " << k + 1 << ": " << want.toStdString();
      from = at + want.size();
      ++checked;
    }
  }
  EXPECT_GT(checked, 500);
}

}  // namespace
}  // namespace lxr::test
