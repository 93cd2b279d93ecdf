// Feeds arbitrary bytes as the user's settings file to the settings store: every typed read must
// answer missing, a value or unreadable without crashing or hanging, a file that was read must
// take a write and read it back, and a file that was not read must refuse the write and stay
// as it was.
#include <QFile>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "fuzz/fuzz_support.h"
#include "platform/ui/settings_store.h"

namespace {

const char* const kNames[] = {"Version",     "DisplayGrid",    "GridSizeX", "Color", "Toolbars",
                              "pnlFontLeft", "pnlModeVisible", "a",         "b"};

void ReadAll(const lxr::TSettingsStore& store) {
  for (const char* name : kNames) {
    const QString n = QLatin1String(name);
    (void)store.ReadInteger(n);
    (void)store.ReadBool(n);
    const lxr::TSettingValue<QString> text = store.ReadString(n);
    if (text.Present() && text.Value.size() > lxr::TSettingsStore::kMaxText) std::abort();
  }
}

QByteArray FileBytes(const QString& fileName) {
  QFile file(fileName);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  lxr::fuzz::StartDrawing("fuzz_settings_store");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const lxr::fuzz::TScratch scratch;
  if (!scratch.IsValid()) return 0;
  const QString fileName = scratch.File(QStringLiteral("settings.ini"));
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  {
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) return 0;
  }
  // The designer's key, and keys the seeds hold.
  for (const QString& key : {QStringLiteral("\\SOFTWARE\\Varnholt\\LXReport\\Designer"),
                             QStringLiteral("a"), QStringLiteral("a/b")}) {
    const QByteArray before = FileBytes(fileName);
    lxr::TSettingsStore store(key, fileName);
    ReadAll(store);
    store.WriteInteger(QStringLiteral("GridSizeX"), 12);
    const bool readable = store.FileProblem().isEmpty();
    try {
      store.Flush();
      if (!readable) std::abort();  // a file that was not read was replaced
    } catch (const lxr::ESettingsError& e) {
      if (readable) {  // a scratch file that was read could not be written
        std::fprintf(stderr, "%s\n", e.what());
        std::abort();
      }
      if (FileBytes(fileName) != before) std::abort();
      continue;
    }
    const lxr::TSettingsStore again(key, fileName);
    const lxr::TSettingValue<int> v = again.ReadInteger(QStringLiteral("GridSizeX"));
    if (!v.Present() || v.Value != 12) std::abort();
  }
  return 0;
}
