#pragma once

// The HTML and XML filters: the cell grid as an HTML table (fonts, colours, pictures as files
// beside the page) and as XML records with one attribute per filled cell. Both write UTF-8.

#include <QString>
#include <QStringList>

#include "export/spreadsheet.h"
#include "platform/core/export_macro.h"

namespace lxr {

class TFont;

class LXR_EXPORT TLXRExportToHTML : public TLXRExportToSpreadsheet {
  LXR_OBJECT(TLXRExportToHTML, TLXRExportToSpreadsheet)
 public:
  explicit TLXRExportToHTML(TComponent* AOwner);
  ~TLXRExportToHTML() override;

  void StartExport() override;
  void SaveToFile(const QString& FileName) override;
  // The pictures of the pages written before are taken back with them.
  void AbortExport() override;
  void WriteFileBegin() override;
  void WriteFileEnd() override;
  void WriteRowStart() override;
  void WriteRowEnd() override;
  void WriteData(TSpreadsheetCellType CellType, const TLXRMFERecord* Item, int Row, int Column,
                 const QString& Value, TAlignment Alignment, TColor Color) override;

  // 'color="#RRGGBB"' (with "bg" before it for a background); empty for black.
  static QString GetHTMLColor(TColor Color, bool Background);
  // The HTML font size of a size in points; "-1" for a size that has none.
  static QString GetHTMLFontSize(int Size);
  // Text (already escaped) in a font tag with the font's face, size, colour and styles.
  static QString GetHTMLTextWithFont(const QString& Text, const TFont& Font);

  // The page background, written into the body tag; set at the start of each file.
  TColor BodyBackColor = clWhite;

 private:
  // Saves the picture beside the page under a name no file had; answers that name.
  QString SavePicture(const TBitmap& Bitmap);
  int FPictureNumber = 0;
  // The picture files this save made, removed again when the page cannot be written.
  QStringList FPictureFiles;
  // Those of the whole run, removed again when the run's files are taken back.
  QStringList FRunPictureFiles;
};

class LXR_EXPORT TLXRExportToXML : public TLXRExportToSpreadsheet {
  LXR_OBJECT(TLXRExportToXML, TLXRExportToSpreadsheet)
 public:
  explicit TLXRExportToXML(TComponent* AOwner);
  ~TLXRExportToXML() override;

  void WriteFileBegin() override;
  void WriteFileEnd() override;
  void WriteRowStart() override;
  void WriteRowEnd() override;
  void WriteData(TSpreadsheetCellType CellType, const TLXRMFERecord* Item, int Row, int Column,
                 const QString& Value, TAlignment Alignment, TColor Color) override;
};

// S escaped for an XML attribute or text: the five entities, tabs and line breaks as
// character references (attribute values would lose them), and characters XML cannot hold at
// all as U+FFFD. The HTML filter uses it as well.
LXR_EXPORT QString EscapeMarkupText(const QString& S);

}  // namespace lxr
