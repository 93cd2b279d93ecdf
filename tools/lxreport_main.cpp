// The lxreport command-line program.
//
//   lxreport demo   shows what the library does so far: the interface texts in every language
//                   and a component tree written in the text form and read back.
#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QPdfWriter>
#include <QTextStream>

#include "engine/language.h"
#include "engine/print_base.h"
#include "engine/report_types.h"
#include "engine/startup.h"
#include "engine/texts.h"
#include "platform/core/exceptions.h"
#include "platform/core/filer.h"
#include "platform/graphics/metafile_canvas.h"
#include "platform/graphics/metafile_player.h"
#include "platform/graphics/text_layout.h"

namespace {

// A small component holding report variables, to show streaming.
class TDemoReport : public lxr::TComponent {
  LXR_OBJECT(TDemoReport, lxr::TComponent)
 public:
  explicit TDemoReport(lxr::TComponent* owner)
      : TComponent(owner),
        FVariables(std::make_unique<lxr::TLXRVariables>(this)),
        FLanguage(std::make_unique<lxr::TLXRLanguage>()) {}
  static void DeclareProperties(lxr::TPropertyTable& t) {
    using C = TDemoReport;
    t.For<C>()
        .Object<lxr::TLXRLanguage>("Language", &C::Language, &C::SetLanguage)
        .Object<lxr::TCollection>("Variables", &C::Variables, nullptr);
  }
  lxr::TLXRVariables* Variables() const { return FVariables.get(); }
  lxr::TLXRLanguage* Language() const { return FLanguage.get(); }
  void SetLanguage(const lxr::TLXRLanguage* l) { FLanguage->Assign(l); }

 private:
  std::unique_ptr<lxr::TLXRVariables> FVariables;
  std::unique_ptr<lxr::TLXRLanguage> FLanguage;
};
LXR_IMPLEMENT_CLASS(TDemoReport, lxr::TComponent)

// Two pages drawn the way a report producer draws them: a frame, a title, wrapped text.
class TDemoPages : public lxr::TLXPrintComponent {
 public:
  using TLXPrintComponent::TLXPrintComponent;
  void PrepareReport() override {
    TLXPrintComponent::PrepareReport();
    BeginDoc();
    for (int page = 0; page < 2; ++page) {
      NewPage(false);
      lxr::TMetafileCanvas* canvas = MFCanvas();
      canvas->Font()->SetName(QStringLiteral("Arial"));
      canvas->Font()->SetSize(16);
      canvas->Font()->SetStyle({lxr::fsBold});
      canvas->TextOut(60, 60,
                      QStringLiteral("LXReport demo, page %1 of %2").arg(page + 1).arg(NumPages()));
      canvas->Font()->SetSize(10);
      canvas->Font()->SetStyle({});
      lxr::TRect box{60, 110, 730, 400};
      canvas->DrawText(
          lxr::GetString(GetLanguageShift(), 1082) +
              QStringLiteral(": pages are enhanced metafiles, measured with fixed font metrics, "
                             "so they come out the same on every machine and stay text in PDF."),
          box, lxr::DT_WORDBREAK | lxr::DT_NOPREFIX);
      canvas->Brush()->SetColor(lxr::RGBColor(220, 230, 250));
      canvas->Rectangle(60, 200, 730, 260);
    }
    EndDoc();
  }
};

// Prepares the demo pages and writes them as EMF files and one PDF into `folder`.
int WritePages(QTextStream& out, const QString& folder) {
  QDir().mkpath(folder);
  TDemoPages pages(nullptr);
  pages.SetAnimatedStatus(false);
  pages.SetTwoPass(true);  // so the first page knows the page count
  pages.Frame()->SetFrameType({lxr::ftTop, lxr::ftBottom, lxr::ftLeft, lxr::ftRight});
  pages.Prepare();
  QPdfWriter pdf(folder + QStringLiteral("/pages.pdf"));
  pdf.setPageSize(QPageSize(QPageSize::A4));
  pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
  pdf.setResolution(96);
  QPainter painter(&pdf);
  for (int i = 0; i < pages.NumPages(); ++i) {
    const lxr::TPageInfo* page = pages.GetPage(i, 0);
    page->Data()->SaveToFile(folder + QStringLiteral("/page%1.emf").arg(i + 1));
    if (i > 0) pdf.newPage();
    lxr::PlayMetafile(*page->Data(), painter, QRectF(0, 0, page->PageWidth(), page->PageHeight()));
  }
  painter.end();
  out << "\nPrepared " << pages.NumPages() << " pages into " << folder
      << ": page1.emf, page2.emf and pages.pdf\n";
  return 0;
}

int Demo(QTextStream& out) {
  out << lxr::GetString(0, 1080) << ' ' << lxr::GetString(0, 1081) << " - "
      << lxr::GetString(0, 1082) << "\n\n";
  const lxr::TEnumType& languages = EnumTypeOf(static_cast<lxr::TLXRLangID*>(nullptr));
  for (int shift = 0; shift < languages.Count(); ++shift) {
    out << QStringLiteral("%1  %2 | %3 | %4\n")
               .arg(languages.ValueName(shift), -12)
               .arg(lxr::GetString(shift, 2054), lxr::GetString(shift, 1104),
                    lxr::GetSysDataName(shift, lxr::sdPageCount));
  }

  lxr::RegisterClass(TDemoReport::StaticClass());
  TDemoReport report(nullptr);
  report.SetName(QStringLiteral("DemoReport"));
  report.Language()->SetLanguageID(lxr::lnGerman);
  lxr::TLXRVariable* total = report.Variables()->Add();
  total->SetName(QStringLiteral("Total"));
  total->SetExpression(QStringLiteral("Orders.Amount"));
  total->Calculation()->SetCalcType(lxr::ctSum);
  total->Calculation()->SetResetType(lxr::rtEndGroup);
  const QByteArray text = lxr::ComponentToText(&report);
  out << "\nA component tree in its text form:\n\n" << QString::fromUtf8(text);

  std::unique_ptr<lxr::TComponent> copy(lxr::CreateComponentFromText(text, nullptr));
  const bool same = lxr::ComponentToText(copy.get()) == text;
  out << "\nRead back and written again: " << (same ? "identical" : "DIFFERENT") << '\n';
  lxr::UnRegisterClass(TDemoReport::StaticClass());
  if (!same) return 1;
  return WritePages(out, QStringLiteral("demo-output"));
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  lxr::TEngineScope engine;
  QTextStream out(stdout);
  const QStringList args = app.arguments();
  const QString command = args.size() > 1 ? args[1] : QString();
  try {
    if (command == QLatin1String("demo")) return Demo(out);
  } catch (const lxr::Exception& e) {
    QTextStream(stderr) << "lxreport: " << e.Message() << '\n';
    return 1;
  }
  QTextStream(stderr) << "usage: lxreport demo\n";
  return 2;
}
