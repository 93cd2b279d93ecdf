#include "platform/core/filer.h"

#include "platform/core/component.h"
#include "platform/core/exceptions.h"

namespace lxr {

void TReader::ReadData(TComponent*) { throw EReadError(QStringLiteral("not yet")); }
void TReader::DefineProperty(const QString&, const std::function<void(const TFilerValue&)>&,
                             const std::function<TFilerValue()>&, bool) {}

}  // namespace lxr
