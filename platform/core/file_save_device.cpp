/*
 * Adapts a TFileSave to Qt's QIODevice so that Qt writers can write through it. Each write and
 * seek runs inside Guarded, which keeps the first Exception and fails every later call. Commit
 * rethrows that kept error, or else closes the device and commits the save.
 */
#include "platform/core/file_save_device.h"

#include "platform/core/exceptions.h"
#include "platform/core/stream.h"

namespace lxr {

TFileSaveDevice::TFileSaveDevice(const QString& fileName) : FSave(fileName) {
  QIODevice::open(QIODevice::WriteOnly);
}

TFileSaveDevice::~TFileSaveDevice() = default;

void TFileSaveDevice::CheckWrites() const {
  if (FError) std::rethrow_exception(FError);
}

void TFileSaveDevice::Commit() {
  CheckWrites();
  close();
  FSave.Commit();
}

qint64 TFileSaveDevice::size() const {
  return const_cast<TFileSave&>(FSave).Stream().Size();
}

bool TFileSaveDevice::Guarded(const std::function<void()>& work) {
  if (FError) return false;
  try {
    work();
    return true;
  } catch (const Exception& e) {
    FError = std::current_exception();
    setErrorString(e.Message());
    return false;
  }
}

bool TFileSaveDevice::seek(qint64 pos) {
  // Qt's own position moves first, and the stream is only moved when Qt accepted the position.
  return QIODevice::seek(pos) && Guarded([&] { FSave.Stream().Seek(pos, soFromBeginning); });
}

qint64 TFileSaveDevice::readData(char*, qint64) {
  return -1;  // written only
}

qint64 TFileSaveDevice::writeData(const char* data, qint64 size) {
  return Guarded([&] { FSave.Stream().WriteBuffer(data, size); }) ? size : -1;
}

}  // namespace lxr
