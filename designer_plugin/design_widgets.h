#pragma once

// The widgets the form editor places, one class per widget-box entry. Their meta-object class
// names are the components' own names (the form editor stores and looks up widgets by them),
// so they stand outside the library's namespace: ::TLXReport hosts an lxr::TLXReport.
// Components without a window are TComponentHost blocks; the rest are the real controls.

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
QWidget* CreateDesignWidget(const QString& ClassName, QWidget* Parent);
}  // namespace lxr

// --- Component blocks --------------------------------------------------------------------------

class TLXReport : public lxr::TComponentHost {
  Q_OBJECT
 public:
  explicit TLXReport(QWidget* parent = nullptr);
};
class TLXRDesigner : public lxr::TComponentHost {
  Q_OBJECT
 public:
  explicit TLXRDesigner(QWidget* parent = nullptr);
};
class TLXRDataManager : public lxr::TComponentHost {
  Q_OBJECT
 public:
  explicit TLXRDataManager(QWidget* parent = nullptr);
};
class TLXPrintData : public lxr::TComponentHost {
  Q_OBJECT
 public:
  explicit TLXPrintData(QWidget* parent = nullptr);
};
class TLXPrintStringGrid : public lxr::TComponentHost {
  Q_OBJECT
 public:
  explicit TLXPrintStringGrid(QWidget* parent = nullptr);
};
class TLXPrintListView : public lxr::TComponentHost {
  Q_OBJECT
 public:
  explicit TLXPrintListView(QWidget* parent = nullptr);
};
class TLXPrintText : public lxr::TComponentHost {
  Q_OBJECT
 public:
  explicit TLXPrintText(QWidget* parent = nullptr);
};
class TLXRCompositeReport : public lxr::TComponentHost {
  Q_OBJECT
 public:
  explicit TLXRCompositeReport(QWidget* parent = nullptr);
};
class TLXRExportToText : public lxr::TComponentHost {
  Q_OBJECT
 public:
  explicit TLXRExportToText(QWidget* parent = nullptr);
};
class TLXRExportToCSV : public lxr::TComponentHost {
  Q_OBJECT
 public:
  explicit TLXRExportToCSV(QWidget* parent = nullptr);
};
class TLXRExportToEMF : public lxr::TComponentHost {
  Q_OBJECT
 public:
  explicit TLXRExportToEMF(QWidget* parent = nullptr);
};
class TLXRExportToWMF : public lxr::TComponentHost {
  Q_OBJECT
 public:
  explicit TLXRExportToWMF(QWidget* parent = nullptr);
};
class TLXRExportToBMP : public lxr::TComponentHost {
  Q_OBJECT
 public:
  explicit TLXRExportToBMP(QWidget* parent = nullptr);
};
class TLXRExportToHTML : public lxr::TComponentHost {
  Q_OBJECT
 public:
  explicit TLXRExportToHTML(QWidget* parent = nullptr);
};
class TLXRExportToXML : public lxr::TComponentHost {
  Q_OBJECT
 public:
  explicit TLXRExportToXML(QWidget* parent = nullptr);
};
class TLXRExportToExcel : public lxr::TComponentHost {
  Q_OBJECT
 public:
  explicit TLXRExportToExcel(QWidget* parent = nullptr);
};
class TLXRExportToLotus : public lxr::TComponentHost {
  Q_OBJECT
 public:
  explicit TLXRExportToLotus(QWidget* parent = nullptr);
};
class TLXRExportToQuattroPro : public lxr::TComponentHost {
  Q_OBJECT
 public:
  explicit TLXRExportToQuattroPro(QWidget* parent = nullptr);
};
class TLXRExportToRTF : public lxr::TComponentHost {
  Q_OBJECT
 public:
  explicit TLXRExportToRTF(QWidget* parent = nullptr);
};
class TLXRExportToPDF : public lxr::TComponentHost {
  Q_OBJECT
 public:
  explicit TLXRExportToPDF(QWidget* parent = nullptr);
};
class TLXRExportToTIFF : public lxr::TComponentHost {
  Q_OBJECT
 public:
  explicit TLXRExportToTIFF(QWidget* parent = nullptr);
};

// --- Real controls -----------------------------------------------------------------------------

class TLXRPreview : public lxr::TLXRPreview {
  Q_OBJECT
 public:
  explicit TLXRPreview(QWidget* parent = nullptr) : lxr::TLXRPreview(parent) {}
};
class TLXRuler : public lxr::TLXRuler {
  Q_OBJECT
 public:
  // On a form the ruler stays where it is put, rather than taking an edge of its parent.
  explicit TLXRuler(QWidget* parent = nullptr) : lxr::TLXRuler(parent) { SetAlign(lxr::lxaNone); }
};
class TColorButton : public lxr::TColorButton {
  Q_OBJECT
 public:
  explicit TColorButton(QWidget* parent = nullptr) : lxr::TColorButton(parent) {}
};
class TLXColorsCombo : public lxr::TLXColorsCombo {
  Q_OBJECT
 public:
  explicit TLXColorsCombo(QWidget* parent = nullptr) : lxr::TLXColorsCombo(parent) {}
};
class TLXFontNamesCombo : public lxr::TLXFontNamesCombo {
  Q_OBJECT
 public:
  explicit TLXFontNamesCombo(QWidget* parent = nullptr) : lxr::TLXFontNamesCombo(parent) {}
};
class TLXFontSizesCombo : public lxr::TLXFontSizesCombo {
  Q_OBJECT
 public:
  explicit TLXFontSizesCombo(QWidget* parent = nullptr) : lxr::TLXFontSizesCombo(parent) {}
};
class TLXBrushPenStyleCombo : public lxr::TLXBrushPenStyleCombo {
  Q_OBJECT
 public:
  explicit TLXBrushPenStyleCombo(QWidget* parent = nullptr) : lxr::TLXBrushPenStyleCombo(parent) {}
};
class TLXNumberEdit : public lxr::TLXNumberEdit {
  Q_OBJECT
 public:
  explicit TLXNumberEdit(QWidget* parent = nullptr) : lxr::TLXNumberEdit(parent) {}
};
