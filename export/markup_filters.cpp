/*
 * Writes the export's grid as an HTML table or as XML records, through the row and cell hooks of
 * TLXRExportToSpreadsheet. EscapeMarkupText is used by both writers for every text they emit. The
 * HTML writer turns fonts and colours into old-style font and colour attributes. It saves each
 * picture as a bitmap file in the page's folder and keeps two lists of the files it made:
 * FPictureFiles covers one SaveToFile call and FRunPictureFiles the whole run, so a failed page or
 * an aborted export can delete them.
 */
#include "export/markup_filters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include "engine/utils.h"
#include "export/record_pictures.h"
#include "platform/core/exceptions.h"
#include "platform/core/sysutils.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/color.h"
#include "platform/graphics/font.h"

namespace lxr {

LXR_IMPLEMENT_CLASS(TLXRExportToHTML, TLXRExportToSpreadsheet)
LXR_IMPLEMENT_CLASS(TLXRExportToXML, TLXRExportToSpreadsheet)

QString EscapeMarkupText(const QString& S) {
  const QString escaped = ReplaceSystemChars(S);
  QString out;
  out.reserve(escaped.size());
  for (qsizetype i = 0; i < escaped.size(); ++i) {
    const QChar c = escaped.at(i);
    const char16_t u = c.unicode();
    // Tab, newline and carriage return become numeric references, so they survive inside attribute
    // values, where XML would normalise them to spaces; a tab gives "&#9;".
    if (u == u'\t' || u == u'\n' || u == u'\r') {
      out += QStringLiteral("&#%1;").arg(int(u));
    } else if (c.isHighSurrogate() && i + 1 < escaped.size() &&
               escaped.at(i + 1).isLowSurrogate()) {
      // A well-formed surrogate pair is copied whole, and both units are consumed.
      out += c;
      out += escaped.at(++i);
    } else if (u < 0x20 || c.isSurrogate() || u == 0xFFFE || u == 0xFFFF) {
      // Other control characters, lone surrogates, U+FFFE and U+FFFF are not allowed in XML, so
      // each one becomes U+FFFD.
      out += QChar(0xFFFD);
    } else {
      out += c;
    }
  }
  return out;
}

// ---------------------------------------------------------------------------------------------
// HTML

TLXRExportToHTML::TLXRExportToHTML(TComponent* AOwner) : TLXRExportToSpreadsheet(AOwner) {
  // This writer takes only text and picture records.
  FRecordKinds = TLXRMFERecordKinds{rkText, rkPicture};
}

TLXRExportToHTML::~TLXRExportToHTML() = default;

QString TLXRExportToHTML::GetHTMLColor(TColor Color, bool Background) {
  // The low byte is written first, then the middle byte, then the high byte. For example, rgb
  // 0x00336699 gives "996633".
  const quint32 rgb = quint32(ColorToRGB(Color));
  const QString digits = QStringLiteral("%1%2%3")
                             .arg(rgb & 0xFF, 2, 16, QLatin1Char('0'))
                             .arg((rgb >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
                             .arg((rgb >> 16) & 0xFF, 2, 16, QLatin1Char('0'))
                             .toUpper();
  // Black yields no attribute at all, and callers skip an empty result, so black falls back to the
  // browser's default.
  if (digits == QLatin1String("000000")) return QString();
  return (Background ? QStringLiteral("bg") : QString()) + QStringLiteral("color=\"#") + digits +
         QLatin1Char('"');
}

// Point sizes map onto HTML font sizes 1 to 6, so 12 gives "3". Sizes below 6 or above 35 give
// "-1", which tells the caller to leave size out.
QString TLXRExportToHTML::GetHTMLFontSize(int Size) {
  if (Size >= 6 && Size <= 7) return QStringLiteral("1");
  if (Size >= 8 && Size <= 9) return QStringLiteral("2");
  if (Size >= 10 && Size <= 13) return QStringLiteral("3");
  if (Size >= 14 && Size <= 17) return QStringLiteral("4");
  if (Size >= 18 && Size <= 23) return QStringLiteral("5");
  if (Size >= 24 && Size <= 35) return QStringLiteral("6");
  return QStringLiteral("-1");
}

// The Text argument arrives already escaped. Bold ends up outermost, so bold underlined text
// becomes <b><u>text</u></b>.
QString TLXRExportToHTML::GetHTMLTextWithFont(const QString& Text, const TFont& Font) {
  QString text = Text;
  const TFontStyles style = Font.Style();
  if (style.Contains(fsUnderline)) text = QStringLiteral("<u>") + text + QStringLiteral("</u>");
  if (style.Contains(fsItalic)) text = QStringLiteral("<i>") + text + QStringLiteral("</i>");
  if (style.Contains(fsBold)) text = QStringLiteral("<b>") + text + QStringLiteral("</b>");
  QString result = QStringLiteral("<font ");
  // The face is named only when it differs from "MS Sans Serif".
  if (Font.Name() != QLatin1String("MS Sans Serif"))
    result += QStringLiteral("face=\"") + EscapeMarkupText(Font.Name()) + QStringLiteral("\" ");
  const QString size = GetHTMLFontSize(Font.Size());
  if (size != QLatin1String("-1")) result += QStringLiteral("size=") + size;
  const QString color = GetHTMLColor(Font.Color(), false);
  if (!color.isEmpty()) result += QLatin1Char(' ') + color;
  result += QLatin1Char('>');
  return result + text + QStringLiteral("</font>");
}

void TLXRExportToHTML::StartExport() {
  TLXRExportToSpreadsheet::StartExport();
  // FRunPictureFiles collects the pictures of every file in the run, for AbortExport to delete.
  FRunPictureFiles.clear();
}

void TLXRExportToHTML::AbortExport() {
  // Each name was made for this run (created new), so nobody else's file goes.
  for (const QString& path : std::as_const(FRunPictureFiles)) QFile::remove(path);
  // The list is cleared, so a second abort deletes nothing.
  FRunPictureFiles.clear();
  TLXRExportToSpreadsheet::AbortExport();
}

void TLXRExportToHTML::SaveToFile(const QString& FileName) {
  // Numbering restarts for each file, but SavePicture skips names that already exist, so pictures
  // from an earlier file are never overwritten.
  FPictureNumber = 0;
  FPictureFiles.clear();
  try {
    TLXRExportToSpreadsheet::SaveToFile(FileName);
  } catch (...) {
    // A page that was not written leaves none of its pictures behind.
    for (const QString& path : FPictureFiles) QFile::remove(path);
    FPictureFiles.clear();
    throw;
  }
  // On success the files stay on disk; they remain listed in FRunPictureFiles, so a later abort
  // still removes them.
  FPictureFiles.clear();
}

void TLXRExportToHTML::WriteFileBegin() {
  // The body background is remembered so that WriteData gives bgcolor only to cells whose
  // background differs from it.
  BodyBackColor = FBackColor;
  const TLXProperty* p = Properties();
  WriteString(QStringLiteral("<html>\r\n<head>\r\n<meta http-equiv=\"Content-Type\"\r\n"
                             "content=\"text/html; charset=UTF-8\">\r\n"
                             "<meta name=\"AUTHOR\" content=\"") +
              EscapeMarkupText(p->Author()) +
              QStringLiteral("\">\r\n<meta name=\"KEYWORDS\" content=\"") +
              EscapeMarkupText(p->Keywords()) +
              QStringLiteral("\">\r\n<meta name=\"GENERATOR\" content=\"Varnholt LXReport\">\r\n"
                             "<title>") +
              EscapeMarkupText(p->Title()) + QStringLiteral("</title>\r\n</head>\r\n\r\n<body ") +
              GetHTMLColor(BodyBackColor, true) + QStringLiteral(">\r\n<table border=1>\r\n"));
}

void TLXRExportToHTML::WriteFileEnd() {
  WriteString(QStringLiteral("</table>\r\n</body>\r\n</html>\r\n"));
}

void TLXRExportToHTML::WriteRowStart() {
  WriteString(QStringLiteral("  <TR>\r\n"));
}

void TLXRExportToHTML::WriteRowEnd() {
  WriteString(QStringLiteral("  </TR>\r\n"));
}

QString TLXRExportToHTML::SavePicture(const TBitmap& Bitmap) {
  // Beside the page, under a name created here and now: an existing file is never replaced,
  // and two pictures of one export never share a name.
  const QFileInfo page(FDestinationFileName);
  const QDir folder = page.dir();
  const QString stem =
      page.completeBaseName().isEmpty() ? QStringLiteral("page") : page.completeBaseName();
  // Each attempt takes the next number, so a page "report.html" yields "report_1.bmp", then
  // "report_2.bmp", and so on.
  for (int attempt = 0; attempt < 100000; ++attempt) {
    const QString name = QStringLiteral("%1_%2.bmp").arg(stem).arg(++FPictureNumber);
    const QString path = folder.filePath(name);
    QFile file(path);
    // NewOnly fails when the name exists, and then the next number is tried. Any other failure to
    // open throws.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
      if (file.exists()) continue;
      throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2")
                              .arg(QDir::toNativeSeparators(path), file.errorString()));
    }
    // The empty file is listed before the bitmap is written, so even if Bitmap.SaveToFile throws,
    // the path is still removed on failure or abort.
    file.close();
    FPictureFiles << path;
    FRunPictureFiles << path;
    Bitmap.SaveToFile(path);
    // The name alone is returned, because the picture sits in the page's own folder.
    return name;
  }
  throw EFCreateError(QStringLiteral("Cannot create a picture file beside \"%1\"")
                          .arg(QDir::toNativeSeparators(FDestinationFileName)));
}

void TLXRExportToHTML::WriteData(TSpreadsheetCellType, const TLXRMFERecord* Item, int, int,
                                 const QString& Value, TAlignment Alignment, TColor) {
  QString attributes;
  if (Item && Item->Kind == rkText && Item->BackColor != BodyBackColor)
    attributes = QLatin1Char(' ') + GetHTMLColor(Item->BackColor, true);
  QString content;
  // Only a non-blank value is escaped, wrapped in its font and given alignment. A picture is used
  // only when the value is blank.
  if (!Trim(Value).isEmpty()) {
    content = EscapeMarkupText(Value);
    if (Item && Item->Kind == rkText) content = GetHTMLTextWithFont(content, *Item->Font);
    if (Alignment == taRightJustify)
      attributes += QStringLiteral(" align=\"right\"");
    else if (Alignment == taCenter)
      attributes += QStringLiteral(" align=\"center\"");
  } else if (Item && Item->Kind == rkPicture && Item->Bitmap && !Item->Bitmap->Empty()) {
    const QString name = SavePicture(*Item->Bitmap);
    // At its size on the page, which a record picture's bitmap holds at a finer resolution.
    const QSize size = PictureDisplaySize(*Item);
    // The file name is percent-encoded as a URL and then escaped for the attribute.
    content = QStringLiteral("<img src=\"") +
              EscapeMarkupText(QString::fromLatin1(QUrl::toPercentEncoding(name))) +
              QStringLiteral("\" width=\"%1\" height=\"%2\">").arg(size.width()).arg(size.height());
  } else {
    // A cell with neither text nor picture gets a non-breaking space.
    content = QStringLiteral("&nbsp;");
  }
  WriteString(QStringLiteral("    <TD") + attributes + QLatin1Char('>') + content +
              QStringLiteral("</TD>\r\n"));
}

// ---------------------------------------------------------------------------------------------
// XML

TLXRExportToXML::TLXRExportToXML(TComponent* AOwner) : TLXRExportToSpreadsheet(AOwner) {}

TLXRExportToXML::~TLXRExportToXML() = default;

void TLXRExportToXML::WriteFileBegin() {
  WriteString(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
                             "<!-- Generated by ") +
              ProductKey() + QStringLiteral(" -->  \r\n<RECORDS>\r\n"));
}

void TLXRExportToXML::WriteFileEnd() {
  WriteString(QStringLiteral("\r\n</RECORDS>"));
}

void TLXRExportToXML::WriteRowStart() {
  // The ROW element is left open. Each WriteData adds a ColumnN attribute to it, and WriteRowEnd
  // closes it as an empty element.
  WriteString(QStringLiteral("  <RECORD>\r\n    <ROW"));
}

void TLXRExportToXML::WriteRowEnd() {
  WriteString(QStringLiteral("\r\n    />\r\n  </RECORD>\r\n"));
}

void TLXRExportToXML::WriteData(TSpreadsheetCellType, const TLXRMFERecord*, int, int Column,
                                const QString& Value, TAlignment, TColor) {
  // An empty value writes no attribute, so its column is simply absent from the row. Column 0 is
  // written as Column1.
  if (Value.isEmpty()) return;
  // The value was cut before escaping, so no entity is ever split.
  WriteString(QStringLiteral("\r\n     Column%1=\"").arg(Column + 1) + EscapeMarkupText(Value) +
              QLatin1Char('"'));
}

}  // namespace lxr
