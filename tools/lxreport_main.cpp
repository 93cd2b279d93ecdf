// The lxreport command-line program.
//
//   lxreport demo   shows what the library does so far: the interface texts in every language
//                   and a component tree written in the text form and read back.
#include <QCoreApplication>
#include <QTextStream>

#include "engine/language.h"
#include "engine/report_types.h"
#include "engine/startup.h"
#include "engine/texts.h"
#include "platform/core/exceptions.h"
#include "platform/core/filer.h"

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
  return same ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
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
