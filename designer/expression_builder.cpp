/*
 * Answers every call with false and leaves Expression unchanged, as on Cancel.
 */
#include "designer/expression_builder.h"

namespace lxr {

bool ExpressionBuilder(QString&, int, TLXRDataManager*, TCollection*, TCollection*) {
  return false;
}

}  // namespace lxr
