/*
 * Maps designer control names and printable-object class names to pictures through two constant
 * tables. Button lookups scan kButtons by exact objectName and pass the row's theme name and
 * built-in file to the icon loaders of engine/utils. Class lookups upper-case the name and fall
 * back to a generic glyph. The remaining functions load fixed built-in drawings and turn an image
 * into a pixmap only when it is not null.
 */
#include "designer/widgets/designer_icons.h"

#include <QImage>
#include <array>

#include "engine/utils.h"

namespace lxr {

namespace {

// One row of kButtons, matched by ControlName; FileName names the built-in drawing that
// DesignerButtonDrawing returns whatever the theme offers.
struct TButtonPicture {
  const char* ControlName;
  // The freedesktop name the desktop theme may have a picture for; null where none fits.
  const char* ThemeName;
  const char* FileName;
};

// Every button of the designer's tool bars and the two fixed palette buttons.
constexpr std::array kButtons = {
    // The standard bar.
    TButtonPicture{"btnNewReport", "document-new", "designer_new_report.xpm"},
    TButtonPicture{"btnWizardReport", nullptr, "designer_wizard_report.xpm"},
    TButtonPicture{"btnOpenReport", "document-open", "designer_open_report.xpm"},
    TButtonPicture{"btnSaveToFile", "document-save", "designer_save_report.xpm"},
    TButtonPicture{"btnPrint", "document-print", "designer_print.xpm"},
    TButtonPicture{"btnPreview", "document-print-preview", "designer_preview.xpm"},
    TButtonPicture{"btnCut", "edit-cut", "designer_cut.xpm"},
    TButtonPicture{"btnCopy", "edit-copy", "designer_copy.xpm"},
    TButtonPicture{"btnPaste", "edit-paste", "designer_paste.xpm"},
    TButtonPicture{"btnClear", "edit-delete", "designer_delete.xpm"},
    TButtonPicture{"btnFront", nullptr, "designer_bring_to_front.xpm"},
    TButtonPicture{"btnBack", nullptr, "designer_send_to_back.xpm"},
    TButtonPicture{"btnGroup", "edit-select-all", "designer_select_all.xpm"},
    TButtonPicture{"btnUnGroup", nullptr, "designer_unselect_all.xpm"},
    TButtonPicture{"btnInvertGroup", nullptr, "designer_invert_selection.xpm"},
    TButtonPicture{"btnLayout", nullptr, "designer_preferences.xpm"},
    TButtonPicture{"btnReportSet", nullptr, "designer_report_properties.xpm"},
    TButtonPicture{"btnGroups", nullptr, "designer_groups.xpm"},
    TButtonPicture{"btnLXRExplorer", nullptr, "designer_explorer.xpm"},
    TButtonPicture{"btnLXRObjectInspector", nullptr, "designer_inspector.xpm"},
    TButtonPicture{"btnAbout", "help-about", "designer_about.xpm"},
    TButtonPicture{"btnClose", "window-close", "designer_close.xpm"},
    // The font bar.
    TButtonPicture{"btnBold", "format-text-bold", "designer_bold.xpm"},
    TButtonPicture{"btnItalic", "format-text-italic", "designer_italic.xpm"},
    TButtonPicture{"btnUnderline", "format-text-underline", "designer_underline.xpm"},
    TButtonPicture{"btnLeftJustify", "format-justify-left", "designer_left_justify.xpm"},
    TButtonPicture{"btnCenterJustify", "format-justify-center", "designer_center_justify.xpm"},
    TButtonPicture{"btnRightJustify", "format-justify-right", "designer_right_justify.xpm"},
    TButtonPicture{"btnBackColor", nullptr, "designer_back_color.xpm"},
    TButtonPicture{"btnFrameColor", nullptr, "designer_frame_color.xpm"},
    TButtonPicture{"btnFontColor", nullptr, "designer_font_color.xpm"},
    // The frame bar.
    TButtonPicture{"btnUpLine", nullptr, "designer_top_line.xpm"},
    TButtonPicture{"btnLeftLine", nullptr, "designer_left_line.xpm"},
    TButtonPicture{"btnDownLine", nullptr, "designer_bottom_line.xpm"},
    TButtonPicture{"btnRightLine", nullptr, "designer_right_line.xpm"},
    TButtonPicture{"btnTypeLine", nullptr, "designer_line_type.xpm"},
    // The alignment bar.
    TButtonPicture{"btnAlignLeft", nullptr, "designer_align_left.xpm"},
    TButtonPicture{"btnAlignHCenter", nullptr, "designer_align_h_center.xpm"},
    TButtonPicture{"btnAlignHWinCenter", nullptr, "designer_align_h_win_center.xpm"},
    TButtonPicture{"btnAlignHSpace", nullptr, "designer_align_h_space.xpm"},
    TButtonPicture{"btnAlignRight", nullptr, "designer_align_right.xpm"},
    TButtonPicture{"btnAlignTop", nullptr, "designer_align_top.xpm"},
    TButtonPicture{"btnAlignVCenter", nullptr, "designer_align_v_center.xpm"},
    TButtonPicture{"btnAlignVWinCenter", nullptr, "designer_align_v_win_center.xpm"},
    TButtonPicture{"btnAlignVSpace", nullptr, "designer_align_v_space.xpm"},
    TButtonPicture{"btnAlignBottom", nullptr, "designer_align_bottom.xpm"},
    // The element palette's own buttons.
    TButtonPicture{"btnArrow", nullptr, "designer_arrow.xpm"},
    TButtonPicture{"btnBand", nullptr, "designer_band.xpm"},
};

// One row of kClassGlyphs. UpperClassName must be written in upper case, because PaletteGlyph
// compares it with the upper-cased caller name and a mixed-case entry would never match.
struct TClassGlyph {
  const char* UpperClassName;
  const char* FileName;
};

// The fallback drawing for classes absent from kClassGlyphs, also listed under LXRCONTROL.
constexpr const char* kGenericGlyph = "designer_object.xpm";

// Keyed by the upper-cased class name, so the case a caller spells it in does not matter;
// "LXRCONTROL" is the generic object, the glyph of every class without one here.
constexpr std::array kClassGlyphs = {
    TClassGlyph{"TLXRLABEL", "designer_label.xpm"},
    TClassGlyph{"TLXREXPRESSION", "designer_expression.xpm"},
    TClassGlyph{"TLXRSYSDATA", "designer_system_data.xpm"},
    TClassGlyph{"TLXRIMAGE", "designer_image.xpm"},
    TClassGlyph{"TLXRLINE", "designer_line.xpm"},
    TClassGlyph{"TLXRRECTANGLE", "designer_rectangle.xpm"},
    TClassGlyph{"TLXRELLIPSE", "designer_ellipse.xpm"},
    TClassGlyph{"TLXBARCODE", "designer_barcode.xpm"},
    TClassGlyph{"TLXRICHTEXT", "designer_rich_text.xpm"},
    TClassGlyph{"LXRCONTROL", kGenericGlyph},
};

// A linear search with an exact, case-sensitive comparison, so the first matching row wins and
// "btnnewreport" finds nothing.
const TButtonPicture* FindButton(const QString& ControlName) {
  for (const TButtonPicture& b : kButtons)
    if (ControlName == QLatin1String(b.ControlName)) return &b;
  return nullptr;
}

// Returns a null pixmap, rather than converting, when the built-in image comes back null.
QPixmap BuiltInPixmap(const char* FileName) {
  const QImage image = LXRBuiltInImage(FileName);
  return image.isNull() ? QPixmap() : QPixmap::fromImage(image);
}

}  // namespace

// An unknown name yields a default-constructed null QIcon. A known one passes both the theme name,
// which may be null, and the drawing's file name to LXRThemedIcon.
QIcon DesignerButtonIcon(const QString& ControlName) {
  const TButtonPicture* b = FindButton(ControlName);
  if (!b) return {};
  return LXRThemedIcon(b->ThemeName, b->FileName);
}

// Skips the theme and loads the row's own drawing, so the picture is the same on every desktop.
QImage DesignerButtonDrawing(const QString& ControlName) {
  const TButtonPicture* b = FindButton(ControlName);
  return b ? LXRBuiltInImage(b->FileName) : QImage();
}

QIcon PaletteGlyph(const QString& ClassName) {
  // Upper-casing makes the lookup case-insensitive: "TLXRLabel" and "tlxrlabel" both become
  // "TLXRLABEL" and get designer_label.xpm.
  const QString upper = ClassName.toUpper();
  const char* file = kGenericGlyph;
  // The scan never breaks, so a repeated key would resolve to its last row, and an unmatched name
  // keeps kGenericGlyph.
  for (const TClassGlyph& g : kClassGlyphs)
    if (upper == QLatin1String(g.UpperClassName)) file = g.FileName;
  return LXRBuiltInIcon(file);
}

QPixmap TreeGlyph(bool Expanded) {
  // An expanded band gets the minus glyph and a collapsed one the plus glyph; a failed load gives
  // a null pixmap.
  return BuiltInPixmap(Expanded ? "designer_tree_minus.xpm" : "designer_tree_plus.xpm");
}

QPixmap DesignerLogo() {
  return BuiltInPixmap("designer_logo.xpm");
}

}  // namespace lxr
