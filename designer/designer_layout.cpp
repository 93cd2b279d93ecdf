/*
 * Both functions take the options, the panels and, for saving, a version, and return without
 * reading or changing any of them.
 */
#include "designer/designer_layout.h"

#include "designer/designer_component.h"

namespace lxr {

void SaveDesignerLayout(const TLXRDOptions& Options, const QString& Version,
                        const std::vector<QWidget*>& Panels) {
  (void)Options;
  (void)Version;
  (void)Panels;
}

void LoadDesignerLayout(TLXRDOptions& Options, const std::vector<QWidget*>& Panels) {
  (void)Options;
  (void)Panels;
}

}  // namespace lxr
