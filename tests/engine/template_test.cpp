// Template files: the layout (length, UTF-16LE header, the report's component text), a full
// round trip that gives the same bytes again, and damaged files that leave the report as it was.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "engine/text_objects.h"
#include "engine/texts.h"
#include "platform/core/stream.h"
#include "tests/engine/report_fixture.h"

namespace lxr::test {
namespace {

// Returns the bytes SaveReportToStream writes, so the tests compare whole template files in memory
// without touching the disk.
QByteArray Save(TLXReport& report) {
  TMemoryStream stream;
  report.SaveReportToStream(stream);
  return stream.Bytes();
}

// The stream is rewound to 0 after writing; without that the load would start reading at the end
// of the bytes just written.
void Load(TLXReport& report, const QByteArray& bytes) {
  TMemoryStream stream;
  stream.WriteBytes(bytes);
  stream.SetPosition(0);
  report.LoadReportFromStream(stream);
}

// Encodes v as four bytes, least significant first, the order the length prefix of a template is
// read in. Example: -2 is 0xFFFFFFFE, which gives the bytes FE FF FF FF.
QByteArray Int32(qint32 v) {
  QByteArray out(4, '\0');
  for (int i = 0; i < 4; ++i) out[i] = char((quint32(v) >> (8 * i)) & 0xFF);
  return out;
}

// Build fills a report with enough variety that a round trip which loses or reorders anything
// changes the saved bytes.
class Templates : public ReportFixture {
 protected:
  // A report with every kind of band and object there is, two groups, parameters, variables
  // with calculations, columns and bars.
  void Build(TLXReport& r) {
    // The report is emptied first so its band list holds exactly the bands added below, in that
    // order, which the round-trip test compares index by index.
    r.DeleteAllBands();
    const TBandType types[] = {btReportTitle, btPageHeader,   btColumnHeader, btDetail,
                               btSubDetail,   btColumnFooter, btPageFooter,   btReportSummary};
    for (TBandType t : types) r.AddBand(t, true);
    int h = 0, f = 0;
    r.AddGroup(h, f, true, true, false, 40, QStringLiteral("Region"));
    r.AddGroup(h, f, false, false, true, 0, QStringLiteral("Amount > 4"));
    r.GetBand(r.GetIndexBand(btDetail))->SetStretch(true);
    r.GetBand(r.GetIndexBand(btDetail))->SetOutlineExpression(QStringLiteral("Region"));
    // This runs over every band, the group bands included, and gives each one a label, a summed
    // expression and a system field; that is why the round trip expects three objects per band.
    for (TLXRBand* band : r.Bands()) {
      auto* label =
          static_cast<TLXRLabel*>(band->Object(band->AddElement(&TLXRLabel::StaticClass())));
      label->SetBounds(10, 2, 120, 18);
      label->Font()->SetSize(11);
      auto* expr = static_cast<TLXRExpression*>(
          band->Object(band->AddElement(&TLXRExpression::StaticClass())));
      expr->SetExpression(QStringLiteral("Amount * 2"));
      expr->SetFormat(QStringLiteral("@N #,##0.00 "));
      expr->Calculation()->SetCalcType(ctSum);
      expr->SetObjectPosition(opBottomBand);
      auto* sys =
          static_cast<TLXRSysData*>(band->Object(band->AddElement(&TLXRSysData::StaticClass())));
      sys->SetSysData(sdPageNo);
      sys->SetLeft(400);
    }
    // One parameter and one variable are added, and the round trip and the damaged-file test both
    // count on exactly one of each.
    TLXRParameter* p = r.Parameters()->Add();
    p->SetName(QStringLiteral("Since"));
    p->SetDisplayLabel(QStringLiteral("Orders since"));
    p->SetValue(Variant(2020));
    p->SetParameterMode(pmAskUndefined);
    TLXRVariable* v = r.Variables()->Add();
    v->SetName(QStringLiteral("Total"));
    v->SetExpression(QStringLiteral("Amount"));
    v->Calculation()->SetCalcType(ctSum);
    v->Calculation()->SetResetType(rtEndGroup);
    // The reset group is named by the same text that was given to the first AddGroup, so the
    // reference has to survive saving and loading.
    v->Calculation()->SetResetGroup(QStringLiteral("Region"));
    r.SetColumnNumber(2);
    r.SetColumnSpace(12);
    r.SetBarNumber(2);
    r.SetPageNoStartAt(5);
    r.SetPageNoCountBy(2);
    // These printer settings are checked after loading, where they must come back as stored rather
    // than taken from the printer.
    r.PrinterSetting()->SetPaperSize(psA5);
    r.PrinterSetting()->SetOrientation(spoLandscape);
    r.PrinterSetting()->SetOutputBin(sbManual);
    r.PrinterSetting()->SetDuplex(sdVertical);
    r.PrinterSetting()->Margins()->SetByDefault(false);
    r.PrinterSetting()->Margins()->SetLeft(123);
  }
};

TEST_F(Templates, LayoutIsLengthHeaderAndComponentText) {
  const QByteArray bytes = Save(*Report);
  ASSERT_GT(bytes.size(), 8);
  // The first four bytes are the header's length in bytes, least significant first. Example: a
  // header of 20 characters gives n = 40, and the component text then starts at byte 44.
  const qint32 n = qint32(quint8(bytes[0]) | quint8(bytes[1]) << 8 | quint8(bytes[2]) << 16 |
                          quint8(bytes[3]) << 24);
  const QString header = GetString(0, 1080) + QLatin1Char(' ') + GetString(0, 1081) +
                         QLatin1Char(' ') + GetString(0, 1082);
  // The length counts bytes, so it must be twice the header's character count.
  ASSERT_EQ(n, header.size() * 2);
  QString read;
  for (int i = 0; i < n; i += 2)
    read += QChar(ushort(quint8(bytes[4 + i]) | quint8(bytes[5 + i]) << 8));
  EXPECT_EQ(read, header);
  EXPECT_TRUE(bytes.mid(4 + n).startsWith("object "));
  EXPECT_TRUE(bytes.mid(4 + n).startsWith("object TLXReport"));
}

TEST_F(Templates, RoundTripGivesTheSameBytes) {
  Build(*Report);
  const QByteArray first = Save(*Report);
  TLXReport copy(nullptr);
  // The copy has no bands, parameters or settings of its own, so everything compared below must
  // have come from the bytes.
  Load(copy, first);
  EXPECT_EQ(copy.BandCount(), Report->BandCount());
  for (int i = 0; i < copy.BandCount(); ++i) {
    EXPECT_EQ(copy.GetBand(i)->BandType(), Report->GetBand(i)->BandType());
    EXPECT_EQ(copy.GetBand(i)->DisplayName(), Report->GetBand(i)->DisplayName());
    EXPECT_EQ(copy.GetBand(i)->Objects.Count(), 3);
    EXPECT_EQ(copy.GetBand(i)->OwnerReport(), &copy);
  }
  EXPECT_EQ(copy.Parameters()->Count(), 1);
  EXPECT_EQ(copy.Variables()->Count(), 1);
  EXPECT_EQ(copy.ColumnNumber(), 2);
  EXPECT_EQ(copy.BarNumber(), 2);
  // Kept as stored, not taken from the printer.
  EXPECT_EQ(copy.PrinterSetting()->PaperSize(), psA5);
  EXPECT_EQ(copy.PrinterSetting()->Orientation(), spoLandscape);
  EXPECT_EQ(copy.PrinterSetting()->OutputBin(), sbManual);
  EXPECT_EQ(copy.PrinterSetting()->Duplex(), sdVertical);
  EXPECT_EQ(copy.PrinterSetting()->Margins()->Left(), 123);
  // Identical bytes on saving again show that nothing read was dropped, reordered or added.
  EXPECT_EQ(Save(copy), first);
  // Loading again into a loaded report gives the same report.
  Load(copy, first);
  EXPECT_EQ(Save(copy), first);
}

TEST_F(Templates, ALoadKeepsNothingOfThePreviousTemplate) {
  Build(*Report);
  const QByteArray full = Save(*Report);
  TLXReport bare(nullptr);
  const QByteArray empty = Save(bare);
  // Each order of loading ends with exactly what the last file holds.
  struct Case {
    const char* what;
    const QByteArray* first;
    const QByteArray* last;
  } cases[] = {{"full, then bare", &full, &empty},
               {"bare, then full", &empty, &full},
               {"full, then full", &full, &full}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TLXReport target(nullptr);
    // Loading one file and then another must give the same counts as loading only the second into
    // a fresh report. "full, then bare" catches leftovers, and "full, then full" catches items
    // added twice.
    Load(target, *c.first);
    Load(target, *c.last);
    TLXReport fresh(nullptr);
    Load(fresh, *c.last);
    EXPECT_EQ(target.Variables()->Count(), fresh.Variables()->Count());
    EXPECT_EQ(target.Parameters()->Count(), fresh.Parameters()->Count());
    EXPECT_EQ(target.BandCount(), fresh.BandCount());
    // A band left over ahead of it would shift the group header's index.
    EXPECT_EQ(target.GetIndexBand(btGroupHeader), fresh.GetIndexBand(btGroupHeader));
  }
}

// Each setting a template leaves out is a new report's, whatever was read before: the other
// way round the file saved again gains what the earlier template set.
TEST_F(Templates, WhatATemplateLeavesOutIsANewReportsWhateverWasReadBefore) {
  Build(*Report);
  // These settings are written into full on top of Build's; when bare is loaded afterwards, they
  // must fall back to a new report's, which the saved text shows.
  Report->SetTwoPass(true);
  Report->SetTag(7);
  Report->SetHelpContext(12);
  Report->SetAnimatedStatus(false);
  Report->SetOptions(TLXROptions{});
  Report->Frame()->SetFrameType(TLXFrameType{ftLeft, ftTop});
  Report->Font()->SetSize(15);
  Report->LXProperty()->SetTitle(QStringLiteral("Everything"));
  Report->LXProperty()->Comments()->Add(QStringLiteral("a comment"));
  Report->Language()->SetAutoDetect(true);
  const QByteArray full = Save(*Report);
  // The temporary report lives until the end of the statement, so bare is the file of a report
  // just constructed.
  const QByteArray bare = Save(*std::make_unique<TLXReport>(nullptr));
  for (const auto& [first, last] : {std::pair{&full, &bare}, std::pair{&bare, &full}}) {
    TLXReport target(nullptr);
    Load(target, *first);
    Load(target, *last);
    // Compared as QString, a mismatch prints as readable text.
    EXPECT_EQ(QString::fromUtf8(Save(target)), QString::fromUtf8(*last));
  }

  // Not the component's name, its handlers, nor the dataset the program gave it: a template
  // that names no dataset runs on the program's.
  TComponent owner(nullptr);
  auto* set = new TMemDataSet(&owner);
  auto* target = new TLXReport(&owner);
  target->SetName(QStringLiteral("Sales"));
  target->SetDataSet(set);
  // The handler, the component name and the dataset belong to the program rather than the
  // template, so neither load may touch them.
  bool called = false;
  target->OnBeginColumn = [&called](TObject*, int) { called = true; };
  Load(*target, full);
  Load(*target, bare);
  EXPECT_EQ(target->Name(), QStringLiteral("Sales"));
  EXPECT_EQ(target->DataSet(), set);
  ASSERT_TRUE(target->OnBeginColumn);
  // Calling it shows it is still the lambda set before, not merely some callable.
  target->OnBeginColumn(nullptr, 0);
  EXPECT_TRUE(called);
}

// The demo templates, read one after another in either order, save as each does alone.
TEST_F(Templates, ADemoTemplateReadAfterAnotherSavesAsItDoesAlone) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // Names are sorted, so the pairs run in the same order on every run.
  const QStringList names = QDir(QStringLiteral(LXR_EXAMPLES_DIR))
                                .entryList({QStringLiteral("*.lxr")}, QDir::Files, QDir::Name);
  ASSERT_GE(names.size(), 4);
  // Loads `before` (if any), then `name`, into one report and saves it to the same out.lxr each
  // time. It returns the text after the four-byte length, or an empty string if the file cannot be
  // opened, which the assertion on `alone` catches.
  const auto savedAfter = [&](const QString& before, const QString& name) {
    TLXReport report(nullptr);
    if (!before.isEmpty()) report.LoadReport(QStringLiteral(LXR_EXAMPLES_DIR "/") + before);
    report.LoadReport(QStringLiteral(LXR_EXAMPLES_DIR "/") + name);
    const QString out = dir.filePath(QStringLiteral("out.lxr"));
    report.SaveReport(out);
    QFile file(out);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll().mid(4)) : QString();
  };
  for (const QString& name : names) {
    const QString alone = savedAfter(QString(), name);
    ASSERT_FALSE(alone.isEmpty()) << name.toStdString();
    // The list includes `name` itself, so reading the same template twice is covered. The loop
    // makes names squared pairs of loads.
    for (const QString& before : names) {
      SCOPED_TRACE((before + QStringLiteral(", then ") + name).toStdString());
      EXPECT_EQ(savedAfter(before, name), alone);
    }
  }
}

TEST_F(Templates, FilesKeepTheNameTheyWereLoadedFrom) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString a = dir.filePath(QStringLiteral("a.lxr"));
  const QString b = dir.filePath(QStringLiteral("b.lxr"));
  Build(*Report);
  Report->SaveReport(a);
  // b holds a's very bytes, so FileName() equal to b shows the name comes from the path that was
  // read, not from anything the file holds.
  ASSERT_TRUE(QFile::copy(a, b));
  TLXReport copy(nullptr);
  copy.LoadReport(b);
  EXPECT_EQ(copy.FileName(), b);
  copy.SaveReport(b);
  copy.LoadReport(b);
  TLXReport again(nullptr);
  again.LoadReport(b);
  // A fresh load of b and a reload into a used report must save the same bytes.
  EXPECT_EQ(Save(again), Save(copy));
  // A file missing or damaged leaves the report as it was, its file name too.
  EXPECT_THROW(copy.LoadReport(dir.filePath(QStringLiteral("missing.lxr"))), EStreamError);
  EXPECT_EQ(copy.BandCount(), Report->BandCount());
  EXPECT_EQ(copy.FileName(), b);
  const QString damaged = dir.filePath(QStringLiteral("damaged.lxr"));
  QFile file(damaged);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // The size is given explicitly because the bytes contain zeros. The length 8 takes "not a te" as
  // the header, leaving "mplate" as component text, which does not begin with an object.
  file.write(QByteArray("\x08\0\0\0not a template", 18));
  file.close();
  EXPECT_THROW(copy.LoadReport(damaged), EReadError);
  EXPECT_EQ(copy.BandCount(), Report->BandCount());
  EXPECT_EQ(copy.FileName(), b);
}

TEST_F(Templates, DamagedFilesRaiseAndLeaveTheReportAsItWas) {
  Build(*Report);
  const QByteArray good = Save(*Report);
  // Takes the header's byte length from the prefix so each case can rebuild a file around the good
  // header and body.
  const qint32 n = qint32(quint8(good[0]) | quint8(good[1]) << 8);
  const QByteArray header = good.mid(4, n);
  const QByteArray body = good.mid(4 + n);
  QByteArray badChild = body;
  // Each replacement turns one valid word in the body into something the reader must refuse;
  // replace changes every occurrence.
  badChild.replace("TLXRSysData", "TLXRNoSuchKind");
  QByteArray badBars = body;
  badBars.replace("BarNumber = 2", "BarNumber = 0");
  QByteArray badType = body;
  badType.replace("BandType = btDetail", "BandType = btSideways");
  // "length past the end" declares more than is there. Example: with n = 40 and a body of 1000
  // bytes, it claims 2042 bytes where 1040 follow. An odd length cannot be whole UTF-16 units.
  struct Case {
    const char* what;
    QByteArray bytes;
  } cases[] = {
      {"empty", QByteArray()},
      {"short length", QByteArray("\x02\x00", 2)},
      {"negative length", Int32(-2) + header + body},
      {"odd length", Int32(n - 1) + header + body},
      {"length past the end", Int32(n + 2 * qint32(body.size()) + 2) + header + body},
      {"no body", Int32(n) + header},
      {"body cut short", Int32(n) + header + body.left(body.size() / 2)},
      {"unknown object class", Int32(n) + header + badChild},
      {"zero bars", Int32(n) + header + badBars},
      {"unknown band type", Int32(n) + header + badType},
      {"another root class",
       Int32(n) + header + QByteArray("object L: TLXRLabel\n  Left = 3\nend\n")},
      {"not UTF-8",
       Int32(n) + header + QByteArray("object R: TLXReport\n  FileName = '\xff'\nend\n")},
  };
  TLXReport target(nullptr);
  Load(target, good);
  // A file name of its own, so the comparison of saved bytes also shows that a failed load keeps
  // it.
  target.SetFileName(QStringLiteral("kept.lxr"));
  const QByteArray before = Save(target);
  // Pointers to bands, the variable and the parameter are kept to show that a failed load leaves
  // the very same items in place, not copies.
  const std::vector<TLXRBand*> bands = target.Bands();
  const TLXRVariable* variable = target.Variables()->GetVariable(0);
  const TLXRParameter* parameter = (*target.Parameters())[0];
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Only EReadError is caught; any other exception escapes and fails the test.
    try {
      Load(target, c.bytes);
      ADD_FAILURE() << "read without an error";
    } catch (const EReadError& e) {
      // It says where: the line of the text, or the byte of the header.
      EXPECT_TRUE(e.Line() >= 1 || e.Offset() >= 0) << e.what();
    }
    EXPECT_EQ(Save(target), before);
    EXPECT_EQ(target.Bands(), bands);
    // The very items: a view holding them holds no freed one.
    ASSERT_EQ(target.Variables()->Count(), 1);
    EXPECT_EQ(target.Variables()->GetVariable(0), variable);
    ASSERT_EQ(target.Parameters()->Count(), 1);
    EXPECT_EQ((*target.Parameters())[0], parameter);
    // The loading flag must be cleared even when reading stops with an error.
    EXPECT_FALSE(target.InternalLoading());
    for (TLXRBand* band : target.Bands()) EXPECT_EQ(band->Owner(), &target);
  }
}

}  // namespace
}  // namespace lxr::test

namespace lxr::test {
namespace {

// The owners' work (notifications, names compared) per object of reading a template and
// destroying the report again, with `count` labels over two bands. Each band lists its objects
// once each, in the order of the stream.
double ReadWorkPerObject(int count) {
  QByteArray bytes;
  {
    TLXReport report(nullptr);
    report.DeleteAllBands();
    TLXRBand* bands[] = {report.GetBand(report.AddBand(btDetail, true)),
                         report.GetBand(report.AddBand(btSubDetail, true))};
    for (int i = 0; i < count; ++i) {
      // Labels alternate between the bands, so band b holds labels b, b+2, and so on. Example:
      // object 2 of band 1 is label 5, which has the text "Text 5".
      TLXRBand* band = bands[i % 2];
      auto* label = new TLXRLabel(band);
      label->SetName(QStringLiteral("Label%1").arg(i));
      band->Objects.Add(label);
      label->SetDisplayName(QStringLiteral("Text %1").arg(i));
    }
    bytes = Save(report);
  }
  TComponentWork& work = ComponentWork();
  // The counters are read before and after, so only the loading and destruction in the next scope
  // are counted.
  const auto before = work.notifications.load() + work.nameComparisons.load();
  {
    TLXReport report(nullptr);
    Load(report, bytes);
    EXPECT_EQ(report.BandCount(), 2);
    for (int b = 0; b < report.BandCount(); ++b) {
      TLXRBand* band = report.GetBand(b);
      EXPECT_EQ(band->Objects.Count(), count / 2);
      bool inOrder = true;
      for (int i = 0; i < band->Objects.Count(); ++i)
        inOrder =
            inOrder && band->Object(i)->DisplayName() == QStringLiteral("Text %1").arg(2 * i + b);
      EXPECT_TRUE(inOrder) << "band " << b;
    }
  }
  // Per-object work covers both reading and destroying the report, since the inner scope has
  // ended.
  return double(work.notifications.load() + work.nameComparisons.load() - before) / count;
}

// Reading a template of many objects costs each the same work however many there are: an
// object telling each of the others, or a name searched among them, would make the work per
// object of eight times as many objects eight times as large.
TEST(TemplateScale, EachObjectReadCostsTheSameWorkHoweverManyThereAre) {
  // Work that grew with the number of objects would make `large` about eight times `small`; the
  // bound allows 1.5 times plus a small constant.
  const double small = ReadWorkPerObject(500), large = ReadWorkPerObject(4000);
  EXPECT_LT(large, 1.5 * small + 2)
      << "per object: " << small << " of 500, " << large << " of 4000";
}

TEST(TemplateReferences, DatasetsOfTheOwnerAreNamedAndFoundAgain) {
  TComponent form(nullptr);
  form.SetName(QStringLiteral("Form1"));
  auto* orders = new TMemDataSet(&form);
  orders->SetName(QStringLiteral("Orders"));
  auto* lines = new TMemDataSet(&form);
  lines->SetName(QStringLiteral("Lines"));
  auto* report = new TLXReport(&form);
  report->SetName(QStringLiteral("Report1"));
  report->SetDataSet(orders);
  report->GetBand(report->AddBand(btSubDetail, true))->SetDataset(lines);
  const QByteArray bytes = Save(*report);
  // The reference is saved as the owner's name, a dot and the dataset's name.
  EXPECT_TRUE(bytes.contains("DataSet = Form1.Orders"));

  // The copy has the same owner, so "Form1.Orders" is found among its siblings.
  auto* copy = new TLXReport(&form);
  copy->SetName(QStringLiteral("Report2"));
  Load(*copy, bytes);
  EXPECT_EQ(copy->Name(), QStringLiteral("Report2"));  // reading never renames the report
  EXPECT_EQ(copy->DataSet(), orders);
  EXPECT_EQ(copy->GetBand(copy->GetIndexBand(btSubDetail))->OwnDataset(), lines);
  // Deleting the dataset clears the band's reference instead of leaving it pointing at a freed
  // object.
  delete lines;
  EXPECT_EQ(copy->GetBand(copy->GetIndexBand(btSubDetail))->OwnDataset(), nullptr);
}

}  // namespace
}  // namespace lxr::test
