#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

#include "platform/core/export_macro.h"

namespace lxr {

// Where an error lies, as far as the code raising it knows. Each field is empty (a number -1)
// when unknown, so a caller can point at the place without reading the message.
struct LXR_EXPORT TErrorPlace {
  QString FileName{};  // the file being read or written
  qint64 Line = -1;    // line of a text form, from 1
  qint64 Column = -1;  // column in that line, from 1
  qint64 Offset = -1;  // bytes from where reading began
  QString Object{};    // the component, dataset or object the error is about
  QString Field{};     // the property, field, parameter or setting
};

// Root of every error the library raises. The message is user-visible text; the place carries
// the same facts for callers.
class LXR_EXPORT Exception : public std::exception {
 public:
  explicit Exception(QString message, TErrorPlace place = {})
      : FMessage(std::move(message)), FUtf8(FMessage.toUtf8()), FPlace(std::move(place)) {}
  const QString& Message() const noexcept { return FMessage; }
  const char* what() const noexcept override { return FUtf8.constData(); }

  const TErrorPlace& Place() const noexcept { return FPlace; }
  const QString& FileName() const noexcept { return FPlace.FileName; }
  qint64 Line() const noexcept { return FPlace.Line; }
  qint64 Column() const noexcept { return FPlace.Column; }
  qint64 Offset() const noexcept { return FPlace.Offset; }
  const QString& Object() const noexcept { return FPlace.Object; }
  const QString& Field() const noexcept { return FPlace.Field; }

  // Fills the fields still unknown from `outer`: a caller that knows more (the file a stream
  // came from) adds it to an error raised below before passing it on. The message stays.
  void AddPlace(const TErrorPlace& outer);

 private:
  QString FMessage;
  QByteArray FUtf8;
  TErrorPlace FPlace;
};

inline void Exception::AddPlace(const TErrorPlace& outer) {
  if (FPlace.FileName.isEmpty()) FPlace.FileName = outer.FileName;
  if (FPlace.Line < 0) FPlace.Line = outer.Line;
  if (FPlace.Column < 0) FPlace.Column = outer.Column;
  if (FPlace.Offset < 0) FPlace.Offset = outer.Offset;
  if (FPlace.Object.isEmpty()) FPlace.Object = outer.Object;
  if (FPlace.Field.isEmpty()) FPlace.Field = outer.Field;
}

// Runs `work` on the file `fileName`: an error it raises leaves naming the file.
template <class F>
decltype(auto) WithFileName(const QString& fileName, F&& work) {
  try {
    return work();
  } catch (Exception& e) {
    e.AddPlace({.FileName = fileName});
    throw;
  }
}

#define LXR_DECLARE_EXCEPTION(Name, Base) \
  class Name : public Base {              \
   public:                                \
    using Base::Base;                     \
  }

// Silent exception: aborts an operation without an error box.
LXR_DECLARE_EXCEPTION(EAbort, Exception);

LXR_DECLARE_EXCEPTION(EConvertError, Exception);
LXR_DECLARE_EXCEPTION(EInvalidCast, Exception);
LXR_DECLARE_EXCEPTION(EInvalidOperation, Exception);
LXR_DECLARE_EXCEPTION(EInvalidPointer, Exception);
LXR_DECLARE_EXCEPTION(EComponentError, Exception);
LXR_DECLARE_EXCEPTION(EOutOfResources, Exception);

LXR_DECLARE_EXCEPTION(EListError, Exception);
LXR_DECLARE_EXCEPTION(EStringListError, Exception);

LXR_DECLARE_EXCEPTION(EStreamError, Exception);
LXR_DECLARE_EXCEPTION(EFCreateError, EStreamError);
LXR_DECLARE_EXCEPTION(EFOpenError, EStreamError);
LXR_DECLARE_EXCEPTION(EFilerError, EStreamError);
LXR_DECLARE_EXCEPTION(EReadError, EFilerError);
LXR_DECLARE_EXCEPTION(EWriteError, EFilerError);
LXR_DECLARE_EXCEPTION(EClassNotFound, EFilerError);
LXR_DECLARE_EXCEPTION(EPropertyError, Exception);

LXR_DECLARE_EXCEPTION(EIntError, Exception);
LXR_DECLARE_EXCEPTION(EDivByZero, EIntError);
LXR_DECLARE_EXCEPTION(ERangeError, EIntError);
LXR_DECLARE_EXCEPTION(EIntOverflow, EIntError);
LXR_DECLARE_EXCEPTION(EMathError, Exception);
LXR_DECLARE_EXCEPTION(EInvalidOp, EMathError);
LXR_DECLARE_EXCEPTION(EZeroDivide, EMathError);
LXR_DECLARE_EXCEPTION(EOverflow, EMathError);
LXR_DECLARE_EXCEPTION(EUnderflow, EMathError);

LXR_DECLARE_EXCEPTION(EVariantError, Exception);
LXR_DECLARE_EXCEPTION(EVariantTypeCastError, EVariantError);
LXR_DECLARE_EXCEPTION(EVariantOverflowError, EVariantError);
LXR_DECLARE_EXCEPTION(EVariantInvalidOpError, EVariantError);

LXR_DECLARE_EXCEPTION(EDatabaseError, Exception);

LXR_DECLARE_EXCEPTION(EPrinter, Exception);
LXR_DECLARE_EXCEPTION(EInvalidGraphic, Exception);
LXR_DECLARE_EXCEPTION(EInvalidGraphicOperation, Exception);

}  // namespace lxr
