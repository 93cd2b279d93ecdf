/*
 * Defines the constructors of the component-block widgets and the factory that creates any
 * widget-box class from its name. Each block is a TComponentHost built around a new, ownerless
 * library component of the same name from lxr, handed over as a unique_ptr. CreateDesignWidget
 * looks the name up in a static map of creation functions. The map holds the same 29 class names
 * as DesignPaletteGroups.
 */
#include "designer_plugin/design_widgets.h"

#include <functional>
#include <map>
#include <memory>

#include "autoprint/print_data.h"
#include "autoprint/print_grid.h"
#include "autoprint/print_text.h"
#include "designer/model/designer_component.h"
#include "engine/data_manager.h"
#include "engine/print_base.h"
#include "engine/report.h"
#include "export/markup_filters.h"
#include "export/pdf_export.h"
#include "export/picture_filters.h"
#include "export/rtf_filter.h"
#include "export/text_filters.h"
#include "export/worksheet_filters.h"

namespace {

template <class Component>
std::unique_ptr<lxr::TComponent> Make() {
  // The component is made with no owner, so only the host's unique_ptr holds it.
  return std::make_unique<Component>(nullptr);
}

}  // namespace

// One name serves both sides. For example, LXR_COMPONENT_BLOCK(TLXReport) defines ::TLXReport's
// constructor, hosting a new lxr::TLXReport.
#define LXR_COMPONENT_BLOCK(Name) \
  Name::Name(QWidget* parent) : lxr::TComponentHost(parent, Make<lxr::Name>()) {}

LXR_COMPONENT_BLOCK(TLXReport)
LXR_COMPONENT_BLOCK(TLXRDesigner)
LXR_COMPONENT_BLOCK(TLXRDataManager)
LXR_COMPONENT_BLOCK(TLXPrintData)
LXR_COMPONENT_BLOCK(TLXPrintStringGrid)
LXR_COMPONENT_BLOCK(TLXPrintListView)
LXR_COMPONENT_BLOCK(TLXPrintText)
LXR_COMPONENT_BLOCK(TLXRCompositeReport)
LXR_COMPONENT_BLOCK(TLXRExportToText)
LXR_COMPONENT_BLOCK(TLXRExportToCSV)
LXR_COMPONENT_BLOCK(TLXRExportToEMF)
LXR_COMPONENT_BLOCK(TLXRExportToWMF)
LXR_COMPONENT_BLOCK(TLXRExportToBMP)
LXR_COMPONENT_BLOCK(TLXRExportToHTML)
LXR_COMPONENT_BLOCK(TLXRExportToXML)
LXR_COMPONENT_BLOCK(TLXRExportToExcel)
LXR_COMPONENT_BLOCK(TLXRExportToLotus)
LXR_COMPONENT_BLOCK(TLXRExportToQuattroPro)
LXR_COMPONENT_BLOCK(TLXRExportToRTF)
LXR_COMPONENT_BLOCK(TLXRExportToPDF)
LXR_COMPONENT_BLOCK(TLXRExportToTIFF)

#undef LXR_COMPONENT_BLOCK

namespace lxr {

namespace {

template <class Widget>
QWidget* New(QWidget* Parent) {
  // The map below qualifies each class with ::. Inside namespace lxr an unqualified name would
  // find the library class rather than the form-editor widget.
  return new Widget(Parent);
}

}  // namespace

QWidget* CreateDesignWidget(const QString& ClassName, QWidget* Parent) {
  using TFactory = QWidget* (*)(QWidget*);
  // The map is built once. Lookup is an exact, case-sensitive match on QString, so "tlxreport"
  // yields null.
  static const std::map<QString, TFactory> factories{
      {"TLXReport", New<::TLXReport>},
      {"TLXRDesigner", New<::TLXRDesigner>},
      {"TLXRDataManager", New<::TLXRDataManager>},
      {"TLXPrintData", New<::TLXPrintData>},
      {"TLXPrintStringGrid", New<::TLXPrintStringGrid>},
      {"TLXPrintListView", New<::TLXPrintListView>},
      {"TLXPrintText", New<::TLXPrintText>},
      {"TLXRCompositeReport", New<::TLXRCompositeReport>},
      {"TLXRPreview", New<::TLXRPreview>},
      {"TLXRuler", New<::TLXRuler>},
      {"TLXRExportToText", New<::TLXRExportToText>},
      {"TLXRExportToCSV", New<::TLXRExportToCSV>},
      {"TLXRExportToEMF", New<::TLXRExportToEMF>},
      {"TLXRExportToWMF", New<::TLXRExportToWMF>},
      {"TLXRExportToBMP", New<::TLXRExportToBMP>},
      {"TLXRExportToHTML", New<::TLXRExportToHTML>},
      {"TLXRExportToXML", New<::TLXRExportToXML>},
      {"TLXRExportToExcel", New<::TLXRExportToExcel>},
      {"TLXRExportToLotus", New<::TLXRExportToLotus>},
      {"TLXRExportToQuattroPro", New<::TLXRExportToQuattroPro>},
      {"TLXRExportToRTF", New<::TLXRExportToRTF>},
      {"TLXRExportToPDF", New<::TLXRExportToPDF>},
      {"TLXRExportToTIFF", New<::TLXRExportToTIFF>},
      {"TColorButton", New<::TColorButton>},
      {"TLXColorsCombo", New<::TLXColorsCombo>},
      {"TLXFontNamesCombo", New<::TLXFontNamesCombo>},
      {"TLXFontSizesCombo", New<::TLXFontSizesCombo>},
      {"TLXBrushPenStyleCombo", New<::TLXBrushPenStyleCombo>},
      {"TLXNumberEdit", New<::TLXNumberEdit>},
  };
  const auto found = factories.find(ClassName);
  return found == factories.end() ? nullptr : found->second(Parent);
}

}  // namespace lxr
