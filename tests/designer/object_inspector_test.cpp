// The object inspector: its rows (sorted, sub-objects collapsed one level deeper, no cycles), what
// its cells show, what its in-place editors write and what they leave alone, the messages it
// sends the designer, objects freed while shown, and the designer window that hosts it and saves
// the template it edits.
#include "designer/inspector/object_inspector.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <memory>

#include "designer/inspector/inspector_rows.h"
#include "designer/model/designer_component.h"
#include "designer/pageview/page_view.h"
#include "designer/widgets/combo_boxes.h"
#include "designer/window/report_designer.h"
#include "engine/band.h"
#include "engine/report.h"
#include "engine/text_objects.h"
#include "platform/core/filer.h"
#include "platform/core/propaccess.h"
#include "platform/graphics/font.h"
#include "platform/printing/printer.h"
#include "platform/ui/dialog_recorder.h"

namespace lxr {

// Two properties holding one font, a text and a colour; every write is noted.
class TInspectorSample : public TComponent {
  LXR_OBJECT(TInspectorSample, TComponent)
 public:
  explicit TInspectorSample(TComponent* AOwner = nullptr)
      : TComponent(AOwner), FFont(std::make_unique<TFont>()) {}
  static void DeclareProperties(TPropertyTable& table) {
    using C = TInspectorSample;
    table.For<C>()
        .Object<TFont>("Caption", &C::Shared, nullptr)
        .Object<TFont>("Body", &C::Shared, nullptr)
        .String("Title", &C::Title, &C::SetTitle)
        .Integer("Tint", &C::Tint, &C::SetTint, clWhite)
        .Type("TColor", &ColorIdents())
        .Component<TComponent>("Partner", &C::Partner, &C::SetPartner);
  }
  TFont* Shared() const { return FFont.get(); }
  QString Title() const { return FTitle; }
  void SetTitle(const QString& v) {
    FTitle = v;
    Written << QStringLiteral("Title");
  }
  int Tint() const { return FTint; }
  void SetTint(int v) {
    FTint = v;
    Written << QStringLiteral("Tint");
  }
  TComponent* Partner() const { return FPartner; }
  void SetPartner(TComponent* v) {
    if (FPartner) FPartner->RemoveFreeNotification(this);
    FPartner = v;
    if (FPartner) FPartner->FreeNotification(this);
  }
  QStringList Written;

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FPartner) FPartner = nullptr;
  }

 private:
  std::unique_ptr<TFont> FFont;
  QString FTitle;
  int FTint = clBtnFace;
  TComponent* FPartner = nullptr;
};
LXR_IMPLEMENT_CLASS(TInspectorSample, TComponent)

namespace {

class ObjectInspectorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetPrinterBackendsForTesting(QStringLiteral("virtual"));
    Report = std::make_unique<TLXReport>(nullptr);
    Report->SetName(QStringLiteral("Sales"));
    Report->DeleteAllBands();
    Report->AddBand(btReportTitle, true);
    Report->AddBand(btDetail, true);
    Title = Report->Bands()[0];
    Detail = Report->Bands()[1];
    for (int i = 0; i < 3; ++i) {
      auto* label =
          dynamic_cast<TLXRLabel*>(Detail->Object(Detail->AddElement(&TLXRLabel::StaticClass())));
      label->SetDisplayName(QStringLiteral("Label%1").arg(i));
      Labels.push_back(label);
    }
    Own = std::make_unique<TfrmLXROI>();
    Inspector = Own.get();
    Inspector->OnOwnerMessage = [this](int Msg, int WParam, int LParam) {
      Sent.push_back({Msg, WParam, LParam});
      return 0;
    };
    Inspector->show();
    Inspector->AddComponent(Report.get());
  }
  void TearDown() override {
    Own.reset();
    Report.reset();
    ResetPrinterBackends();
  }

  // Chooses the list entry of Object as the user does.
  void Choose(TComponent* Object) {
    const int i = Inspector->IndexOf(Object);
    ASSERT_GE(i, 0);
    Inspector->cbOI()->setCurrentIndex(i);
    emit Inspector->cbOI()->activated(i);
  }
  // The grid row of a property by its path ("Left", "Font.Size"); -1 when not listed.
  int RowOf(const QString& Path) const {
    const QStringList parts = Path.split(QLatin1Char('.'));
    const TInspectorLines& lines = Inspector->sgOI()->Lines;
    int from = 1;
    for (qsizetype level = 0; level < parts.size(); ++level) {
      int found = -1;
      for (int r = from; r < int(lines.size()) && lines[size_t(r)].Row.Level >= level; ++r)
        if (lines[size_t(r)].Row.Level == level && lines[size_t(r)].Row.pi->Name == parts[level]) {
          found = r;
          break;
        }
      if (found < 0) return -1;
      from = found + 1;
      if (level + 1 == parts.size()) return found;
    }
    return -1;
  }
  // Makes the value cell of Path current (its rows opened first), as a click does.
  void Select(const QString& Path) {
    const QStringList parts = Path.split(QLatin1Char('.'));
    for (qsizetype i = 1; i < parts.size(); ++i) {
      const int parent = RowOf(parts.mid(0, i).join(QLatin1Char('.')));
      ASSERT_GT(parent, 0);
      if (!Inspector->sgOI()->Lines[size_t(parent)].Row.Expanded)
        ToggleInspectorRow(Inspector->sgOI()->Lines, parent, TInspectorGrid::DefaultRowHeight);
    }
    Inspector->sgOI()->LinesChanged();
    const int row = RowOf(Path);
    ASSERT_GT(row, 0) << Path.toStdString();
    Inspector->sgOI()->SetCurrent(1, row);
    ASSERT_EQ(Inspector->sgOI()->Row(), row);
  }
  void Type(const QString& Path, const QString& Text) {
    Select(Path);
    ASSERT_TRUE(Inspector->edInplaceEditor()->isVisible()) << Path.toStdString();
    Inspector->edInplaceEditor()->selectAll();
    QTest::keyClicks(Inspector->edInplaceEditor(), Text);
    QTest::keyClick(Inspector->edInplaceEditor(), Qt::Key_Return);
  }
  void Pick(const QString& Path, const QString& Item) {
    Select(Path);
    ASSERT_TRUE(Inspector->cbInplaceEditor()->isVisible()) << Path.toStdString();
    const int i = Inspector->cbInplaceEditor()->findText(Item);
    ASSERT_GE(i, 0) << Item.toStdString();
    Inspector->cbInplaceEditor()->setCurrentIndex(i);
    emit Inspector->cbInplaceEditor()->activated(i);
  }
  // Ticks exactly Names in the set dialog the "..." button of Path opens, and confirms it.
  void EditSet(const QString& Path, const QStringList& Names) {
    Select(Path);
    ASSERT_TRUE(Inspector->btnInplaceEditor()->isVisible()) << Path.toStdString();
    bool shown = false;
    TModalRunnerScope runner([&](QDialog* form) {
      auto* list = form->findChild<QTreeWidget*>(QStringLiteral("lvEditor"));
      if (!list) return mrCancel;
      shown = true;
      for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = list->topLevelItem(i);
        item->setCheckState(0, Names.contains(item->text(0)) ? Qt::Checked : Qt::Unchecked);
      }
      return mrOk;
    });
    Inspector->btnInplaceEditor()->click();
    EXPECT_TRUE(shown);
  }
  QString Cell(const QString& Path) const {
    const int row = RowOf(Path);
    return row > 0 ? Inspector->sgOI()->Lines[size_t(row)].Value : QStringLiteral("<none>");
  }

  struct TSent {
    int Msg, WParam, LParam;
    bool operator==(const TSent&) const = default;
  };
  TDesignerScope Designer;
  TDialogRecorder Dialogs;
  std::unique_ptr<TLXReport> Report;
  TLXRBand *Title = nullptr, *Detail = nullptr;
  std::vector<TLXRLabel*> Labels;
  std::unique_ptr<TfrmLXROI> Own;
  // The inspector the helpers drive: the test's own, or the one a designer window made.
  TfrmLXROI* Inspector = nullptr;
  std::vector<TSent> Sent;
};

TEST(InspectorRows, OpeningShowsOneLevelAndClosingHidesAllLevels) {
  // Row 1 holds an object A whose row 2 holds B, whose row 3 is B's; row 4 is A's again.
  TObject a, b;
  TInspectorLines lines(6);
  const struct {
    int Level;
    TObject* Parent;
    bool Children;
  } rows[] = {
      {0, nullptr, true}, {1, &a, true}, {2, &b, false}, {1, &a, false}, {0, nullptr, false}};
  for (size_t i = 0; i < std::size(rows); ++i) {
    lines[i + 1].HasRecord = true;
    lines[i + 1].Row.Level = rows[i].Level;
    lines[i + 1].Row.ParentObject = rows[i].Parent;
    lines[i + 1].Row.HasChildren = rows[i].Children;
    lines[i + 1].Height = rows[i].Level == 0 ? 18 : 0;
  }
  auto heights = [&] {
    std::vector<int> h;
    for (size_t i = 1; i < lines.size(); ++i) h.push_back(lines[i].Height);
    return h;
  };
  EXPECT_FALSE(ToggleInspectorRow(lines, 5, 18)) << "a row without children";
  ASSERT_TRUE(ToggleInspectorRow(lines, 1, 18));
  EXPECT_EQ(heights(), (std::vector<int>{18, 18, 0, 18, 18})) << "only A's own rows";
  ASSERT_TRUE(ToggleInspectorRow(lines, 2, 18));
  EXPECT_EQ(heights(), (std::vector<int>{18, 18, 18, 18, 18}));
  ASSERT_TRUE(ToggleInspectorRow(lines, 1, 18));
  EXPECT_EQ(heights(), (std::vector<int>{18, 0, 0, 0, 18})) << "both levels hidden";
  EXPECT_FALSE(lines[2].Row.Expanded) << "the inner row closed too";
  ASSERT_TRUE(ToggleInspectorRow(lines, 1, 18));
  EXPECT_EQ(heights(), (std::vector<int>{18, 18, 0, 18, 18})) << "the inner level stays closed";

  EXPECT_TRUE(ObjectInParentRow(lines, &b, 3));
  EXPECT_FALSE(ObjectInParentRow(lines, &b, 2)) << "rows below are not looked at";
  EXPECT_FALSE(ObjectInParentRow(lines, nullptr, 0));
}

TEST(InspectorRows, ColourDigitsAndWhatAListWrites) {
  const struct {
    TColor Color;
    const char* Text;
  } colours[] = {{clRed, "R:ff G:00 B:00"},
                 {TColor(0x123456), "R:56 G:34 B:12"},
                 {clBtnFace, "R:c0 G:c0 B:c0"}};
  for (const auto& c : colours) EXPECT_EQ(ColorCellText(c.Color), c.Text) << c.Text;

  TLXRLabel label(nullptr);
  TFont font;
  // Value lists may be sorted: an enumeration's value is its name's ordinal, not its place.
  const struct {
    const TPropInfo* Prop;
    int Index;
    const char* Item;
    const char* Writes;
  } lists[] = {{GetPropInfo(label, "Transparent"), 1, "True", "1"},
               {GetPropInfo(label, "Alignment"), 0, "taCenter", "2"},
               {GetPropInfo(label, "Alignment"), 1, "unknown", "1"},
               {GetPropInfo(font, "Name"), 1, "Courier", "Courier"},
               {GetPropInfo(font, "Charset"), 1, "ANSI_CHARSET", "ANSI_CHARSET"}};
  for (const auto& l : lists) {
    ASSERT_NE(l.Prop, nullptr);
    EXPECT_EQ(ValueListCommitText(*l.Prop, l.Index, QLatin1String(l.Item)), l.Writes)
        << l.Prop->Name.toStdString() << " " << l.Item;
  }
  EXPECT_TRUE(IsColorProperty(*GetPropInfo(label, "BackColor")));
  EXPECT_FALSE(IsColorProperty(*GetPropInfo(label, "Left")));
}

TEST_F(ObjectInspectorTest, TheListNamesTheReportItsBandsAndObjectsSorted) {
  QStringList texts;
  for (int i = 0; i < Inspector->cbOI()->count(); ++i) texts << Inspector->cbOI()->itemText(i);
  EXPECT_EQ(texts,
            (QStringList{"BandDetail: TLXRBand", "BandReportTitle: TLXRBand", "Label0: TLXRLabel",
                         "Label1: TLXRLabel", "Label2: TLXRLabel", "Sales: TLXReport"}));
}

// Every kind of printable object lists the properties its class publishes, sorted, events left
// out, and among them every property a template writes for it.
TEST_F(ObjectInspectorTest, EachKindOfObjectListsItsPublishedProperties) {
  ASSERT_NE(LXRControls(), nullptr);
  for (const TLXRRegisterControl& entry : *LXRControls()) {
    SCOPED_TRACE(entry.ControlClassName.toStdString());
    const TLXRControlClass cls = TLXRBand::GetClassByName(entry.ControlClassName);
    ASSERT_NE(cls, nullptr);
    const int index = Detail->AddElement(cls);
    ASSERT_GE(index, 0);
    TLXRControl* object = Detail->Object(index);
    object->SetLeft(77);
    ASSERT_TRUE(Inspector->ObjectInspector(object, Inspector->sgOI(), InspectedKinds()));

    QStringList shown, published;
    for (const TInspectorLine& line : Inspector->sgOI()->Lines)
      if (line.HasRecord && line.Row.Level == 0) shown << line.Row.pi->Name;
    for (const TPropInfo* p : cls->Properties())
      if (p->Kind != tkMethod) published << p->Name;
    published.sort(Qt::CaseInsensitive);
    EXPECT_EQ(shown, published);

    // The template's text of the object: its own lines one level in.
    const QString text = QString::fromUtf8(ComponentToText(object));
    QStringList written;
    for (const QString& line : text.split(QLatin1Char('\n')))
      if (line.startsWith(QLatin1String("  ")) && line.at(2) != QLatin1Char(' ') &&
          line.contains(QLatin1String(" = ")))
        written << line.mid(2).section(QLatin1Char(' '), 0, 0).section(QLatin1Char('.'), 0, 0);
    ASSERT_TRUE(written.contains(QStringLiteral("Left"))) << text.toStdString();
    for (const QString& name : written) EXPECT_TRUE(shown.contains(name)) << name.toStdString();
  }
}

TEST_F(ObjectInspectorTest, AFontOpensIntoItsRowsAndItsSizeWritesTheLabelsFont) {
  Choose(Labels[0]);
  const int font = RowOf(QStringLiteral("Font"));
  ASSERT_GT(font, 0);
  const TInspectorLine& line = Inspector->sgOI()->Lines[size_t(font)];
  EXPECT_EQ(line.Value, "(TFont)");
  EXPECT_TRUE(line.Row.HasChildren);
  EXPECT_FALSE(line.Row.Expanded);
  EXPECT_EQ(Inspector->sgOI()->Lines[size_t(font) + 1].Height, 0) << "collapsed";
  EXPECT_EQ(Inspector->sgOI()->Lines[size_t(font) + 1].Row.Level, 1);
  // String lists are not opened.
  EXPECT_FALSE(Inspector->sgOI()->Lines[size_t(RowOf(QStringLiteral("Comments")))].Row.HasChildren);

  Type(QStringLiteral("Font.Size"), QStringLiteral("17"));
  EXPECT_EQ(Labels[0]->Font()->Size(), 17);
  EXPECT_EQ(Cell(QStringLiteral("Font.Size")), "17");
  // The size sets the font's height too: every cell shows what its property holds now.
  EXPECT_EQ(Cell(QStringLiteral("Font.Height")), QString::number(Labels[0]->Font()->Height()));
  EXPECT_NE(Labels[0]->Font()->Height(), -11);
  EXPECT_EQ(Labels[1]->Font()->Size(), Labels[2]->Font()->Size()) << "no other label changed";
  EXPECT_TRUE(Dialogs.Calls.isEmpty());
}

TEST_F(ObjectInspectorTest, TwoPropertiesOfOneObjectOpenOnceAndAColourShowsItsSwatch) {
  TInspectorSample sample;
  ASSERT_TRUE(Inspector->ObjectInspector(&sample, Inspector->sgOI(), InspectedKinds()));
  EXPECT_TRUE(Inspector->sgOI()->Lines[size_t(RowOf(QStringLiteral("Body")))].Row.HasChildren);
  EXPECT_FALSE(Inspector->sgOI()->Lines[size_t(RowOf(QStringLiteral("Caption")))].Row.HasChildren);
  EXPECT_EQ(RowOf(QStringLiteral("Caption.Size")), -1);
  EXPECT_GT(RowOf(QStringLiteral("Body.Size")), 0);

  // The colour (a system colour) as a swatch of its RGB value, and the list opens on it.
  Select(QStringLiteral("Tint"));
  ASSERT_TRUE(Inspector->LXColorsCombo()->isVisible());
  EXPECT_EQ(Inspector->LXColorsCombo()->ColorValue(), ColorToRGB(clBtnFace));
  Inspector->sgOI()->viewport()->repaint();
  const QImage shot = Inspector->sgOI()->viewport()->grab().toImage();
  const QRect cell = Inspector->sgOI()->CellRect(1, RowOf(QStringLiteral("Tint")));
  // The list lies over the cell; the swatch of the row is drawn under it. The bold text shows
  // the value differs from the declared default.
  Inspector->LXColorsCombo()->hide();
  Inspector->sgOI()->viewport()->repaint();
  const QImage under = Inspector->sgOI()->viewport()->grab().toImage();
  EXPECT_EQ(QColor(under.pixel(cell.left() + 10, cell.top() + 8)), QColor(192, 192, 192));
  EXPECT_EQ(QColor(under.pixel(cell.left() + 2, cell.top() + 8)), QColor(Qt::black)) << "outline";
  (void)shot;
  EXPECT_TRUE(sample.Written.isEmpty()) << "showing the list writes nothing";

  // Leaving a text row unchanged for the colour row writes neither.
  Select(QStringLiteral("Title"));
  ASSERT_TRUE(Inspector->edInplaceEditor()->isVisible());
  Select(QStringLiteral("Tint"));
  Select(QStringLiteral("Title"));
  EXPECT_TRUE(sample.Written.isEmpty()) << sample.Written.join(',').toStdString();

  // A colour chosen from the list is written as its number.
  Select(QStringLiteral("Tint"));
  Inspector->LXColorsCombo()->SetColorValue(clRed);
  EXPECT_EQ(sample.Tint(), clRed);
  EXPECT_EQ(Cell(QStringLiteral("Tint")), QString::number(clRed));
}

TEST_F(ObjectInspectorTest, ListsWriteIndexesForEnumerationsAndTheTextBoxWritesWhatIsTyped) {
  Choose(Labels[1]);
  Pick(QStringLiteral("Transparent"), QStringLiteral("False"));
  EXPECT_FALSE(Labels[1]->Transparent());
  Pick(QStringLiteral("Transparent"), QStringLiteral("True"));
  EXPECT_TRUE(Labels[1]->Transparent());
  EXPECT_EQ(GetOrdProp(*Labels[1], QStringLiteral("Transparent")), 1);
  // An enumeration's list names its values from the lowest up.
  Select(QStringLiteral("Alignment"));
  QStringList listed;
  for (int i = 0; i < Inspector->cbInplaceEditor()->count(); ++i)
    listed << Inspector->cbInplaceEditor()->itemText(i);
  EXPECT_EQ(listed, QStringList({"taLeftJustify", "taRightJustify", "taCenter"}));
  Pick(QStringLiteral("Alignment"), QStringLiteral("taCenter"));
  EXPECT_EQ(Labels[1]->Alignment(), taCenter);
  EXPECT_EQ(Cell(QStringLiteral("Alignment")), "taCenter");

  Type(QStringLiteral("Left"), QStringLiteral("123"));
  EXPECT_EQ(Labels[1]->Left(), 123);
  EditSet(QStringLiteral("Font.Style"), {"fsBold", "fsItalic"});
  EXPECT_EQ(Labels[1]->Font()->Style(), (TFontStyles{fsBold, fsItalic}));
  EXPECT_EQ(Cell(QStringLiteral("Font.Style")), "[fsBold,fsItalic]");
  EXPECT_TRUE(Dialogs.Calls.isEmpty());

  // Letters for a number, names typed into a set: the error is shown, the property and the cell
  // keep their values, and leaving the box afterwards writes nothing more.
  const struct {
    const char* Path;
    const char* Typed;
    const char* Kept;
  } refused[] = {{"Left", "abc", "123"}, {"Font.Style", "[fsUnderline]", "[fsBold,fsItalic]"}};
  for (const auto& r : refused) {
    SCOPED_TRACE(r.Path);
    Dialogs.Calls.clear();
    Type(QLatin1String(r.Path), QLatin1String(r.Typed));
    ASSERT_EQ(Dialogs.CallsOf(dkMessageBox).size(), 1);
    EXPECT_EQ(Cell(QLatin1String(r.Path)), r.Kept);
    EXPECT_EQ(Inspector->edInplaceEditor()->text(), r.Kept);
    Select(QStringLiteral("Top"));
    EXPECT_EQ(Dialogs.CallsOf(dkMessageBox).size(), 1);
  }
  EXPECT_EQ(Labels[1]->Left(), 123);
  EXPECT_EQ(Labels[1]->Font()->Style(), (TFontStyles{fsBold, fsItalic}));
}

TEST_F(ObjectInspectorTest, ChoosingAnUnselectedObjectTellsTheDesignerWhichOne) {
  Labels[0]->SetSelected(true);
  Sent.clear();
  Choose(Labels[0]);
  Choose(Report.get());
  EXPECT_TRUE(Sent.empty()) << "already selected, and the report";
  Choose(Labels[2]);
  Choose(Title);
  EXPECT_EQ(Sent,
            (std::vector<TSent>{{WM_LXRECHANGESELECTED, 1, 2}, {WM_LXRECHANGESELECTED, 0, -1}}));

  // The designer's own choice shows the object as the list's does; hidden, nothing changes.
  Sent.clear();
  Inspector->SelectComponent(Labels[1]);
  EXPECT_EQ(Inspector->SelectedComponent(), Labels[1]);
  EXPECT_GT(RowOf(QStringLiteral("WordWrap")), 0);
  Inspector->hide();
  Inspector->SelectComponent(Labels[0]);
  EXPECT_EQ(Inspector->SelectedComponent(), Labels[1]);
  Inspector->show();
  EXPECT_EQ(Sent, (std::vector<TSent>{
                      {WM_LXRECHANGESELECTED, 1, 1}, {WM_SHOWLXROI, 0, 0}, {WM_SHOWLXROI, 1, 0}}));
}

TEST_F(ObjectInspectorTest, AFreedObjectLeavesTheListAndTheGrid) {
  Choose(Labels[1]);
  const int before = Inspector->cbOI()->count();
  delete Labels[1];
  EXPECT_EQ(Inspector->cbOI()->count(), before - 1);
  EXPECT_EQ(Inspector->IndexOf(Labels[1]), -1);
  EXPECT_EQ(Inspector->sgOI()->RowCount(), 1) << "only the fixed row";
  EXPECT_EQ(Inspector->InspectedObject(), nullptr);
  Inspector->sgOI()->viewport()->repaint();

  // An object shown in sub-rows goes: its rows go at once, the others come back afterwards.
  auto* partner = new TInspectorSample(Report.get());
  TInspectorSample sample;
  sample.SetPartner(partner);
  ASSERT_TRUE(Inspector->ObjectInspector(&sample, Inspector->sgOI(), InspectedKinds()));
  ASSERT_GT(RowOf(QStringLiteral("Partner.Title")), 0);
  delete partner;
  EXPECT_EQ(Inspector->sgOI()->RowCount(), 1);
  QTest::qWait(1);
  EXPECT_GT(RowOf(QStringLiteral("Title")), 0);
  EXPECT_GT(RowOf(QStringLiteral("Partner")), 0);
  EXPECT_EQ(RowOf(QStringLiteral("Partner.Title")), -1);
}

// The designer window opens the inspector, keeps its button in step, selects what the inspector
// asks for, refills it when the page view is rebuilt and saves what it edited.
TEST_F(ObjectInspectorTest, TheDesignerHostsTheInspectorAndSavesWhatItEdits) {
  Own.reset();
  TLXRDesigner designer;
  designer.SetReport(Report.get());
  auto window = std::make_unique<TfrmReportDesigner>(&designer);
  window->setWindowState(Qt::WindowNoState);
  window->resize(1000, 700);
  window->show();
  TfrmLXROI* inspector = window->frmLXROI();
  ASSERT_NE(inspector, nullptr);
  Inspector = inspector;
  EXPECT_TRUE(inspector->isVisible());
  EXPECT_EQ(inspector->parentWidget(), window.get());
  EXPECT_TRUE(window->btnLXRObjectInspector()->isChecked());
  EXPECT_EQ(inspector->SelectedComponent(), Report.get());

  // The inspector's choice becomes the designer's selection.
  Choose(Labels[2]);
  EXPECT_EQ(designer.SelectedList(), std::vector<TLXRControl*>{Labels[2]});
  EXPECT_TRUE(Labels[2]->Selected());
  Choose(Detail);
  EXPECT_TRUE(designer.SelectedList().empty());
  EXPECT_TRUE(Detail->Selected());
  EXPECT_EQ(window->Perform(WM_LXRECHANGESELECTED, 7, 0), 0) << "out of range: nothing";
  EXPECT_TRUE(designer.SelectedList().empty());

  // A rebuilt page view refills the list.
  Report->AddBand(btPageFooter, true);
  window->ScrollBox()->ReCreateBands();
  EXPECT_GE(inspector->IndexOf(Report->Bands().back()), 0);

  // The button hides and shows it.
  window->btnLXRObjectInspector()->click();
  EXPECT_FALSE(inspector->isVisible());
  EXPECT_FALSE(window->btnLXRObjectInspector()->isChecked());
  window->btnLXRObjectInspector()->click();
  EXPECT_TRUE(inspector->isVisible());
  EXPECT_TRUE(window->btnLXRObjectInspector()->isChecked());

  // Edits, then the template saved over its file: the old one kept as the backup.
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("sales.lxr"));
  Report->SaveReport(file);
  QFile original(file);
  ASSERT_TRUE(original.open(QIODevice::ReadOnly));
  const QByteArray before = original.readAll();
  original.close();
  Choose(Labels[0]);
  Type(QStringLiteral("Left"), QStringLiteral("231"));
  Pick(QStringLiteral("Alignment"), QStringLiteral("taRightJustify"));
  Type(QStringLiteral("Font.Size"), QStringLiteral("19"));
  EditSet(QStringLiteral("Font.Style"), {"fsUnderline"});
  // Typed but not yet committed: saving commits it.
  Select(QStringLiteral("Top"));
  Inspector->edInplaceEditor()->selectAll();
  QTest::keyClicks(Inspector->edInplaceEditor(), QStringLiteral("33"));
  Dialogs.FileNames << file;
  window->btnSaveToFile()->click();
  ASSERT_EQ(Dialogs.CallsOf(dkSaveFile).size(), 1);
  EXPECT_EQ(Dialogs.CallsOf(dkSaveFile)[0].FileName, file);
  EXPECT_EQ(Dialogs.CallsOf(dkSaveFile)[0].DefaultExt, "lxr");
  EXPECT_TRUE(Dialogs.CallsOf(dkMessageBox).isEmpty());

  QFile backup(dir.filePath(QStringLiteral("sales.~lxr")));
  ASSERT_TRUE(backup.open(QIODevice::ReadOnly));
  EXPECT_EQ(backup.readAll(), before);
  TLXReport read(nullptr);
  read.LoadReport(file);
  TLXRControl* label = read.Bands()[1]->Object(0);
  EXPECT_EQ(label->Left(), 231);
  EXPECT_EQ(label->Top(), 33);
  EXPECT_EQ(label->Alignment(), taRightJustify);
  EXPECT_EQ(label->Font()->Size(), 19);
  EXPECT_EQ(label->Font()->Style(), TFontStyles{fsUnderline});
  window.reset();
}

TEST(DesignerBackup, TheBackupNameReplacesTheExtension) {
  const struct {
    const char* File;
    const char* Backup;
  } names[] = {{"/a/sales.lxr", "/a/sales.~lxr"},
               {"/a.b/sales", "/a.b/sales.~lxr"},
               {"report.v2.lxr", "report.v2.~lxr"}};
  for (const auto& n : names)
    EXPECT_EQ(TfrmReportDesigner::BackupFileName(QLatin1String(n.File)), n.Backup) << n.File;
}

TEST_F(ObjectInspectorTest, WithoutTheOptionTheDesignerOpensNoInspector) {
  TLXRDesigner designer;
  designer.SetReport(Report.get());
  designer.Options()->SetShowInspector(false);
  TfrmReportDesigner window(&designer);
  window.setWindowState(Qt::WindowNoState);
  window.show();
  EXPECT_EQ(window.frmLXROI(), nullptr);
  EXPECT_FALSE(window.btnLXRObjectInspector()->isChecked());
}

}  // namespace
}  // namespace lxr
