#pragma once

// A save as a Qt device, for the writers of Qt that write into one (the PDF writer, the image
// writer), so that their files take the saving road too.

#include <QIODevice>
#include <QString>
#include <exception>
#include <functional>

#include "platform/core/export_macro.h"
#include "platform/core/file_save.h"

namespace lxr {

// Open for writing from the start. A write that fails fails the device (the Qt writer stops
// there) and Commit raises that error as the save raised it (EWriteError naming the file and the
// system's reason); otherwise Commit puts the file in place. Destroyed without Commit, the old
// file stays as it was.
class LXR_PROGRAM_EXPORT TFileSaveDevice : public QIODevice {
 public:
  // Raises as TFileSave does (the file cannot be made, is a folder, is not writable).
  explicit TFileSaveDevice(const QString& fileName);
  ~TFileSaveDevice() override;

  // Raises the error of the first write that failed, if one did.
  void CheckWrites() const;
  void Commit();

  bool isSequential() const override { return false; }
  qint64 size() const override;
  bool seek(qint64 pos) override;

 protected:
  qint64 readData(char* data, qint64 maxSize) override;
  qint64 writeData(const char* data, qint64 size) override;

 private:
  // Runs a step of the save; its error fails the device and is kept for Commit.
  bool Guarded(const std::function<void()>& work);

  TFileSave FSave;
  std::exception_ptr FError;
};

}  // namespace lxr
