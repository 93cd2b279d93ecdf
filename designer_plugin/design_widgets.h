#pragma once

// The widgets the form editor places, one class per widget-box entry. Their meta-object class
// names are the components' own names (the form editor stores and looks up widgets by them),
// so they stand outside the library's namespace: ::TLXReport hosts an lxr::TLXReport.
// Components without a window are TComponentHost blocks; the rest are the real controls.
// The shared library holds them and this header is installed: the code uic makes from a form
// includes it (the plugin names it) and creates them.

#include <QString>
#include <QWidget>

#include "designer/widgets/color_button.h"
#include "designer/widgets/combo_boxes.h"
#include "designer/widgets/number_edit.h"
#include "designer/widgets/ruler.h"
#include "designer_plugin/component_host.h"
#include "engine/ui/preview_controls.h"

namespace lxr {
// A new widget of the widget-box class ClassName; null for a class the box does not hold.
LXR_EXPORT QWidget* CreateDesignWidget(const QString& ClassName, QWidget* Parent);
}  // namespace lxr

// --- Component blocks --------------------------------------------------------------------------

class LXR_EXPORT TLXReport : public lxr::TComponentHost {
  Q_OBJECT
 public:
  explicit TLXReport(QWidget* parent = nullptr);
};
class LXR_EXPORT TLXRDesigner : public lxr::TComponentHost {
  Q_OBJECT
 public:
  explicit TLXRDesigner(QWidget* parent = nullptr);
};
class LXR_EXPORT TLXRDataManager : public lxr::TComponentHost {
  Q_OBJECT
 public:
  explicit TLXRDataManager(QWidget* parent = nullptr);
};
class LXR_EXPORT TLXPrintData : public lxr::TComponentHost {
  Q_OBJECT
 public:
  explicit TLXPrintData(QWidget* parent = nullptr);
};
class LXR_EXPORT TLXPrintStringGrid : public lxr::TComponentHost {
  Q_OBJECT
 public:
  explicit TLXPrintStringGrid(QWidget* parent = nullptr);
};
class LXR_EXPORT TLXPrintListView : public lxr::TComponentHost {
  Q_OBJECT
 public:
  explicit TLXPrintListView(QWidget* parent = nullptr);
};
class LXR_EXPORT TLXPrintText : public lxr::TComponentHost {
  Q_OBJECT
 public:
  explicit TLXPrintText(QWidget* parent = nullptr);
};
class LXR_EXPORT TLXRCompositeReport : public lxr::TComponentHost {
  Q_OBJECT
 public:
  explicit TLXRCompositeReport(QWidget* parent = nullptr);
};
class LXR_EXPORT TLXRExportToText : public lxr::TComponentHost {
  Q_OBJECT
 public:
  explicit TLXRExportToText(QWidget* parent = nullptr);
};
class LXR_EXPORT TLXRExportToCSV : public lxr::TComponentHost {
  Q_OBJECT
 public:
  explicit TLXRExportToCSV(QWidget* parent = nullptr);
};
class LXR_EXPORT TLXRExportToEMF : public lxr::TComponentHost {
  Q_OBJECT
 public:
  explicit TLXRExportToEMF(QWidget* parent = nullptr);
};
class LXR_EXPORT TLXRExportToWMF : public lxr::TComponentHost {
  Q_OBJECT
 public:
  explicit TLXRExportToWMF(QWidget* parent = nullptr);
};
class LXR_EXPORT TLXRExportToBMP : public lxr::TComponentHost {
  Q_OBJECT
 public:
  explicit TLXRExportToBMP(QWidget* parent = nullptr);
};
class LXR_EXPORT TLXRExportToHTML : public lxr::TComponentHost {
  Q_OBJECT
 public:
  explicit TLXRExportToHTML(QWidget* parent = nullptr);
};
class LXR_EXPORT TLXRExportToXML : public lxr::TComponentHost {
  Q_OBJECT
 public:
  explicit TLXRExportToXML(QWidget* parent = nullptr);
};
class LXR_EXPORT TLXRExportToExcel : public lxr::TComponentHost {
  Q_OBJECT
 public:
  explicit TLXRExportToExcel(QWidget* parent = nullptr);
};
class LXR_EXPORT TLXRExportToLotus : public lxr::TComponentHost {
  Q_OBJECT
 public:
  explicit TLXRExportToLotus(QWidget* parent = nullptr);
};
class LXR_EXPORT TLXRExportToQuattroPro : public lxr::TComponentHost {
  Q_OBJECT
 public:
  explicit TLXRExportToQuattroPro(QWidget* parent = nullptr);
};
class LXR_EXPORT TLXRExportToRTF : public lxr::TComponentHost {
  Q_OBJECT
 public:
  explicit TLXRExportToRTF(QWidget* parent = nullptr);
};
class LXR_EXPORT TLXRExportToPDF : public lxr::TComponentHost {
  Q_OBJECT
 public:
  explicit TLXRExportToPDF(QWidget* parent = nullptr);
};
class LXR_EXPORT TLXRExportToTIFF : public lxr::TComponentHost {
  Q_OBJECT
 public:
  explicit TLXRExportToTIFF(QWidget* parent = nullptr);
};

// --- Real controls -----------------------------------------------------------------------------

class LXR_EXPORT TLXRPreview : public lxr::TLXRPreview {
  Q_OBJECT
 public:
  explicit TLXRPreview(QWidget* parent = nullptr) : lxr::TLXRPreview(parent) {}
};
class LXR_EXPORT TLXRuler : public lxr::TLXRuler {
  Q_OBJECT
 public:
  // On a form the ruler stays where it is put, rather than taking an edge of its parent.
  explicit TLXRuler(QWidget* parent = nullptr) : lxr::TLXRuler(parent) { SetAlign(lxr::lxaNone); }
};
class LXR_EXPORT TColorButton : public lxr::TColorButton {
  Q_OBJECT
 public:
  explicit TColorButton(QWidget* parent = nullptr) : lxr::TColorButton(parent) {}
};
class LXR_EXPORT TLXColorsCombo : public lxr::TLXColorsCombo {
  Q_OBJECT
 public:
  explicit TLXColorsCombo(QWidget* parent = nullptr) : lxr::TLXColorsCombo(parent) {}
};
class LXR_EXPORT TLXFontNamesCombo : public lxr::TLXFontNamesCombo {
  Q_OBJECT
 public:
  explicit TLXFontNamesCombo(QWidget* parent = nullptr) : lxr::TLXFontNamesCombo(parent) {}
};
class LXR_EXPORT TLXFontSizesCombo : public lxr::TLXFontSizesCombo {
  Q_OBJECT
 public:
  explicit TLXFontSizesCombo(QWidget* parent = nullptr) : lxr::TLXFontSizesCombo(parent) {}
};
class LXR_EXPORT TLXBrushPenStyleCombo : public lxr::TLXBrushPenStyleCombo {
  Q_OBJECT
 public:
  explicit TLXBrushPenStyleCombo(QWidget* parent = nullptr) : lxr::TLXBrushPenStyleCombo(parent) {}
};
class LXR_EXPORT TLXNumberEdit : public lxr::TLXNumberEdit {
  Q_OBJECT
 public:
  explicit TLXNumberEdit(QWidget* parent = nullptr) : lxr::TLXNumberEdit(parent) {}
};
