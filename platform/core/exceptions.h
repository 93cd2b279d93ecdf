#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

#include "platform/core/export_macro.h"

namespace lxr {

// Root of every error the library raises. The message is user-visible text.
class LXR_EXPORT Exception : public std::exception {
 public:
  explicit Exception(QString message) : FMessage(std::move(message)), FUtf8(FMessage.toUtf8()) {}
  const QString& Message() const noexcept { return FMessage; }
  const char* what() const noexcept override { return FUtf8.constData(); }

 private:
  QString FMessage;
  QByteArray FUtf8;
};

#define LXR_DECLARE_EXCEPTION(Name, Base)                        \
  class Name : public Base {                                     \
   public:                                                       \
    explicit Name(QString message) : Base(std::move(message)) {} \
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
