#include "tests/engine/control_fixture.h"

#include <QBuffer>
#include <QImage>
#include <algorithm>

#include "platform/core/sysutils.h"
#include "platform/graphics/emf_enumerator.h"
#include "platform/graphics/emf_format.h"
#include "platform/graphics/metafile_canvas.h"

namespace lxr::test {

LXR_IMPLEMENT_CLASS(TTestReport, TLXPrintComponent)
LXR_IMPLEMENT_CLASS(TTestBand, TLXRControl)

// ---- Report ---------------------------------------------------------------------------------

TTestReport::TTestReport(TComponent* owner) : TLXPrintComponent(owner) {}

TTestReport::~TTestReport() {
  // Moving the list out first means each band's destructor erases itself from an empty Bands, not
  // from the vector this loop is walking.
  const std::vector<TTestBand*> bands = std::move(Bands);
  Bands.clear();
  for (TTestBand* band : bands) delete band;
}

// One pass over every object's DisplayName in band order, with the suffix growing on each match:
// with objects "A" then "A1", Base "A" becomes "A1" and then "A2".
QString TTestReport::GetUniqueName(const QString& Base) {
  QString result = Base;
  int counter = 0;
  for (TTestBand* band : Bands)
    for (int i = 0; i < band->Objects.Count(); ++i)
      if (band->Object(i)->DisplayName() == result) result = Base + QString::number(++counter);
  return result;
}

int TTestReport::GetBandLineNo(TBandType BandType) {
  // The first band of the requested type wins, and -1 means no band has that type.
  for (TTestBand* band : Bands)
    if (band->BandType == BandType) return band->Line;
  return -1;
}

void TTestReport::SelectElements(TLXRSelectMode SelectMode) {
  // Records the mode so tests can check which selection was asked for, then passes each band as
  // both arguments.
  SelectCalls << SelectMode;
  for (TTestBand* band : Bands) SelectBandElements(*band, *band, SelectMode);
}

// ---- Band -----------------------------------------------------------------------------------

TTestBand::TTestBand(TComponent* owner) : TLXRControl(owner, TBandTag{}) {
  // Only a TTestReport owner links the band. With any other owner, or none, the band has no report
  // and is not listed.
  if (auto* report = dynamic_cast<TTestReport*>(owner)) {
    SetLXReport(report);
    report->Bands.push_back(this);
  }
}

TTestBand::~TTestBand() {
  while (Objects.Count() > 0) delete Object(Objects.Count() - 1);
  // Unlists the band only after its objects are gone, while LXReport() still names the report.
  if (auto* report = dynamic_cast<TTestReport*>(LXReport())) {
    auto& bands = report->Bands;
    bands.erase(std::remove(bands.begin(), bands.end(), this), bands.end());
  }
}

void TTestBand::GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) {
  // The base class's children come first, then the listed objects in order, so streaming writes
  // the objects as this band's children.
  TLXRControl::GetChildren(proc, root);
  for (int i = 0; i < Objects.Count(); ++i) proc(Object(i));
}

// ---- Surface --------------------------------------------------------------------------------

int TTestSurface::SendToForm(int Msg, int WParam, int LParam) {
  // Appends three ints per call, so tests compare against flat {Msg, WParam, LParam} triples.
  Messages << Msg << WParam << LParam;
  // The fixed reply lets tests check that UpdateDesigner returns what the surface answers.
  return Answer;
}

void TTestSurface::InvalidateControl(TLXRControl*) {
  ++Invalidations;
}

// ---- Metafile helpers -----------------------------------------------------------------------

void RecordInto(TMetafile& metafile, int width, int height,
                const std::function<void(TCanvas&)>& draw) {
  // The size is set before the canvas is opened on the metafile.
  metafile.SetWidth(width);
  metafile.SetHeight(height);
  TMetafileCanvas canvas(&metafile, QStringLiteral("LXReport tests"), QStringLiteral("page"));
  draw(canvas);
  // Records are read only after Finish has completed the recording.
  canvas.Finish();
}

std::vector<TTextRecord> TextRecords(const TMetafile& metafile) {
  std::vector<TTextRecord> out;
  TEmfEnumerator e(metafile);
  // The enumerator passed in gives the font selected at the moment the text record is reached.
  // Returning true keeps the enumeration going.
  e.Enumerate([&](const TEmfEnumRecord& r, TEmfEnumerator& en) {
    if (r.Type() == EMR_EXTTEXTOUTW) {
      const TEmrExtTextOut t = TEmrExtTextOut::Read(r.View);
      const TLogFontW& font = en.State().Font.Font;
      out.push_back(
          {t.Text, t.Reference.x, t.Reference.y, font.Escapement, font.Height, font.Weight});
    }
    return true;
  });
  return out;
}

std::vector<TEmfRectL> PictureRects(const TMetafile& metafile) {
  std::vector<TEmfRectL> out;
  TEmfEnumerator(metafile).Enumerate([&](const TEmfEnumRecord& r, TEmfEnumerator&) {
    if (r.Type() == EMR_STRETCHDIBITS) {
      const TEmrStretchDIBits d = TEmrStretchDIBits::Read(r.View);
      // Turns origin plus extent into edges: xDest 10 with cxDest 40 gives a right edge of 50.
      out.push_back({d.xDest, d.yDest, d.xDest + d.cxDest, d.yDest + d.cyDest});
    }
    return true;
  });
  return out;
}

QByteArray Png(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::darkGreen);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

std::vector<TColor> FillColours(const TMetafile& metafile) {
  std::vector<TColor> out;
  TEmfEnumerator e(metafile);
  e.Enumerate([&](const TEmfEnumRecord& r, TEmfEnumerator& en) {
    const TLogBrush& brush = en.State().Brush.Brush;
    // Reads the brush in effect at each rectangle. Rectangles drawn with a null brush are left
    // out, so frame-only rectangles do not count as fills.
    if (r.Type() == EMR_RECTANGLE && brush.Style != BS_NULL) out.push_back(brush.Color);
    return true;
  });
  return out;
}

// ---- Fixture --------------------------------------------------------------------------------

void ControlFixture::SetUp() {
  // Registers the class only once, so SetUp can run for every test.
  if (!IsClassRegistered(TTestBand::StaticClass())) RegisterClass(TTestBand::StaticClass());
  Orders = std::make_unique<TMemDataSet>(nullptr);
  Orders->SetName(QStringLiteral("Orders"));
  Orders->AddField(QStringLiteral("Name"), ftString, 40);
  Orders->AddField(QStringLiteral("Amount"), ftFloat);
  Orders->AddField(QStringLiteral("Day"), ftDate);
  Orders->AppendRow({"Anna", 3.0, Variant::FromDate(EncodeDate(2020, 3, 14))});
  Orders->AppendRow({"Bob", 9.0, Variant::FromDate(EncodeDate(2021, 1, 2))});
  Orders->AppendRow({"Cleo", 4.0, Variant::FromDate(EncodeDate(2022, 7, 30))});
  // The dataset is opened only after all three rows are appended.
  Orders->Open();
  Manager = std::make_unique<TLXRDataManager>(nullptr);
  Manager->Datasets()->Add()->SetDataset(Orders.get());
  Report = std::make_unique<TTestReport>(nullptr);
  Report->Manager = Manager.get();
  Report->Data = Orders.get();
  // The band comes last because its constructor links it into Report.
  Band = AddBand();
}

void ControlFixture::TearDown() {
  // The report goes first, so its bands and their objects are destroyed while the manager and
  // dataset they point to still exist.
  Report.reset();
  Manager.reset();
  Orders.reset();
}

TTestBand* ControlFixture::AddBand() {
  // The band lists itself in the report, and the report's destructor deletes it.
  return new TTestBand(Report.get());
}

}  // namespace lxr::test
