#pragma once

// The pictures of the designer window: tool-bar buttons, palette glyphs, the band titles'
// collapse glyphs and the status line's logo. The desktop theme's icon is taken where a standard
// name fits; our own drawings (resources/icons/designer_*.xpm) otherwise, so every button has a
// picture with no theme at all.

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QString>

namespace lxr {

// The picture of a designer button by its objectName ("btnNewReport", "btnAlignLeft", ...);
// a null icon for a name the designer has no button of.
QIcon DesignerButtonIcon(const QString& ControlName);
// Our own drawing of that button (16 x 16), whatever the theme offers; null for an unknown name.
QImage DesignerButtonDrawing(const QString& ControlName);
// The palette glyph of a printable-object class by class name ("TLXRLabel", in any case); the
// generic object glyph for a class without one of its own.
QIcon PaletteGlyph(const QString& ClassName);
// The band title's glyph (9 x 9): minus while expanded, plus while collapsed.
QPixmap TreeGlyph(bool Expanded);
// The small picture of the status line's logo panel.
QPixmap DesignerLogo();

}  // namespace lxr
