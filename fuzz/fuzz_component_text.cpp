// Feeds arbitrary bytes to the component-stream reader: it must raise EReadError naming the line
// or succeed, never crash, hang or read outside its input.
#include <QCoreApplication>
#include <cstdint>

#include "engine/report_types.h"
#include "engine/startup.h"
#include "platform/core/exceptions.h"
#include "platform/core/filer.h"
#include "platform/ui/list_view.h"

namespace {

// A component with a collection, a string list and nested objects, so the reader's paths are
// all reachable from a stream.
class TFuzzTarget : public lxr::TComponent {
  LXR_OBJECT(TFuzzTarget, lxr::TComponent)
 public:
  explicit TFuzzTarget(lxr::TComponent* owner)
      : TComponent(owner), FVariables(std::make_unique<lxr::TLXRVariables>(this)) {}
  static void DeclareProperties(lxr::TPropertyTable& t) {
    t.For<TFuzzTarget>().Object<lxr::TCollection>("Variables", &TFuzzTarget::Variables, nullptr);
  }
  lxr::TLXRVariables* Variables() const { return FVariables.get(); }
  void GetChildren(const std::function<void(lxr::TComponent*)>& proc, lxr::TComponent*) override {
    for (lxr::TComponent* c : ComponentList()) proc(c);
  }
  lxr::TComponent* GetChildOwner() override { return this; }

 private:
  std::unique_ptr<lxr::TLXRVariables> FVariables;
};
LXR_IMPLEMENT_CLASS(TFuzzTarget, lxr::TComponent)

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static int argc = 1;
  static char arg0[] = "fuzz";
  static char* argv[] = {arg0, nullptr};
  static QCoreApplication app(argc, argv);
  static lxr::TEngineScope engine;
  // The string grid and the list view read their cells, widths and items from streams too.
  static const bool registered =
      (lxr::RegisterClass(TFuzzTarget::StaticClass()), lxr::RegisterCellGridClasses(), true);
  (void)registered;
  const QByteArray text(reinterpret_cast<const char*>(data), qsizetype(size));
  try {
    TFuzzTarget target(nullptr);
    lxr::ReadComponentText(text, &target);
    lxr::ComponentToText(&target);
  } catch (const lxr::EReadError& e) {
    if (e.Line() < 1) __builtin_trap();  // every reading error names its line
  } catch (const lxr::Exception&) {
  }
  try {
    std::unique_ptr<lxr::TComponent> made(lxr::CreateComponentFromText(text, nullptr));
  } catch (const lxr::Exception&) {
  }
  return 0;
}
