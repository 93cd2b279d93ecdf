#pragma once

// The PDF filter: the collected texts, lines and pictures of every report page written as one
// PDF page of the report's paper size, with a page tree of intermediate nodes, the fonts of the
// font table, image objects, the document information and the cross-reference table.

#include <QByteArray>
#include <QByteArrayView>
#include <QCryptographicHash>
#include <QImage>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <array>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "export/export_attributes.h"
#include "platform/core/export_macro.h"
#include "platform/graphics/emf_format.h"
#include "platform/graphics/page_store.h"

namespace lxr {

class TCodePage;
struct TEmfDCState;
class TLXRPDFFonts;

// Encodings of stream data. Only ASCIIHex and Flate are written; the others stand for
// themselves in stored settings and are written as Flate.
LXR_ENUM(TLXRECompression, seASCIIHex, seASCII85, seLZW, seDCT, seFlate)
// The deflate level: stored blocks, the fastest level, zlib's default level.
LXR_ENUM(TLXRECompressionMethod, cmFastest, cmNormal, cmMaxCompress)

class LXR_EXPORT TLXRExportToPDF : public TLXRExportAttributes {
  LXR_OBJECT(TLXRExportToPDF, TLXRExportAttributes)
 public:
  explicit TLXRExportToPDF(TComponent* AOwner);
  ~TLXRExportToPDF() override;
  static void DeclareProperties(TPropertyTable& table);

  void StartExport() override;
  void NewPage(int APage, int ABar) override;
  void ExportEMFRecord(TEmfEnumerator& DC, const TEmfEnumRecord& EMFRecord) override;
  // Writes the pages since the last save as one complete file. The objects go to a temporary
  // file as the pages come (a few pages' worth is held in memory); this save adds the fonts,
  // the document information and the cross-reference table and puts the file in place whole.
  void SaveToFile(const QString& FileName) override;
  // A page is written as it comes; the fonts and the page count only at the save, and the font
  // files and metrics come from guarded process-wide caches.
  bool CanExportWhilePreparing() const override { return true; }

  // Encoding of image streams, page contents and embedded font programs.
  TLXRECompression Compression() const { return FCompression; }
  void SetCompression(TLXRECompression v) { FCompression = v; }
  TLXRECompressionMethod CompressionMethod() const { return FCompressionMethod; }
  void SetCompressionMethod(TLXRECompressionMethod v) { FCompressionMethod = v; }
  // The code page that stands for the system's: it decides the character set of fonts with the
  // default set.
  int AnsiCodePage() const { return FAnsiCodePage; }
  void SetAnsiCodePage(int v) { FAnsiCodePage = v; }

  // The colour as a fill ("rg") or stroke ("RG") operator, three decimals with ".".
  static QByteArray PDFColorOperator(TColor Color, bool Stroke);
  // The clock's local time (Now, which tests can fix) as "yyyyMMddhhmmss".
  static QString PDFDateString();
  // The media box of a page of these screen pixels, in points: the exact size of the sheet
  // whose pixels they are (A4 gives 595.28 x 841.89), otherwise the pixels at 96 per inch.
  // Sheet, in tenths of a millimetre, is the report's custom sheet, taken when these pixels
  // are its pixels.
  static QSizeF PagePoints(int Width, int Height, QSize Sheet = {});

  // The pieces the font table writes with. A line ends in CR LF.
  void WriteString(QByteArrayView Line);
  // The object that starts at the current end of the file.
  void AddRef(int Object);
  int GetNextRefIndex() { return ObjNo++; }
  // A whole stream object in the file's stream encoding; `Entries` go into its dictionary.
  void WriteStreamObject(int Object, QByteArrayView Data, QByteArrayView Entries = {});

  // Pages per intermediate node of the page tree.
  static constexpr int MaxKids = 10;
  // Saved graphics states a page nests at most; deeper saves of the records are counted but
  // save nothing, as readers limit the depth.
  static constexpr int kMaxSaveDepth = 28;

 private:
  // What the page's content has set, so that an operator is written only when it changes.
  struct TGraphicsState {
    TColor Fill = clBlack, Stroke = clBlack;
    double LineWidth = 1;
    int Dash = 0;   // PS_ style of the dash pattern
    int Cap = 0;    // PDF line cap
    int Join = 0;   // PDF line join
    int Font = -1;  // resource number: simple fonts from 0, composite ones negative below -1
    double Size = -1;
  };
  // The painting a shape record asks for, from the pen, the brush and the mix mode.
  struct TPaint {
    bool Stroke = false, Fill = false;
    int Hatch = -1;  // HS_ style of a hatched brush, -1 for a solid one
    TColor PenColor = clBlack, BrushColor = clBlack;
    int Width = 1;
    int Style = 0;  // PS_ style, PS_SOLID for pens wider than a pixel
    bool Inside = true;
  };
  void OpenPage();
  // Writes the open page's objects.
  void FlushPage();
  void StartJob();
  void EndJob();
  void WriteCrossRef();
  int PageHeight() const;
  // intSheetWidth x intSheetHeight.
  QSize PageSheet() const;

  // Content of the open page, in its own pixels from the lower left corner (pdf_export.cpp).
  void WriteText(TEmfEnumerator& DC, const TEmfEnumRecord& Record);
  void WriteTextDecoration(const TFontMetrics& Metrics, TFontStyles Style, double X, double Y,
                           double Width, double Cos, double Sin);
  void SelectFont(int Resource, double Size);
  void SetFill(TColor Color);
  void EndText();
  // Shapes, paths, clips and pictures (pdf_shapes.cpp).
  void WriteShape(TEmfEnumerator& DC, const TEmfEnumRecord& Record);
  void WritePicture(TEmfEnumerator& DC, const TEmfRecordView& Record);
  void WriteImage(const QImage& Pixels, double X, double Top, double Width, double Height);
  void FillBox(TColor Color, double Left, double Top, double Width, double Height);
  // The box filled with the paint's brush, solid or hatched.
  void FillArea(const TPaint& Paint, double Left, double Top, double Width, double Height);
  // The fill colour or hatch pattern of the paint's brush.
  void SetBrush(const TPaint& Paint);
  TPaint PaintOf(const TEmfDCState& State, bool Closed) const;
  void SetStroke(const TPaint& Paint);
  // Fills and strokes the path built in FPath with the paint's operator.
  void PaintPath(const TPaint& Paint, bool EvenOdd);
  void SaveState();
  void RestoreState(qint32 Level);
  // Path building into FPath, in the record's pixels (the content counts from the page's foot).
  void PathMove(double X, double Y);
  void PathLine(double X, double Y);
  void PathCurve(double X1, double Y1, double X2, double Y2, double X3, double Y3);
  void PathClose();
  void PathEllipse(double Left, double Top, double Right, double Bottom);
  void PathRoundRect(double Left, double Top, double Right, double Bottom, double Rx, double Ry);

  TLXRECompression FCompression = seFlate;
  TLXRECompressionMethod FCompressionMethod = cmNormal;
  int FAnsiCodePage = 1252;

  // A page is open from NewPage (or the first record) until it is written; its numbers are
  // taken when it opens, its content is written as records come, so no items are held.
  struct TOpenPage {
    int Object = 0, Body = 0, Length = 0, ProcSet = 0, Resources = 0;
    QByteArray Content;
    bool InText = false;
    TGraphicsState State;
    std::vector<TGraphicsState> Saved;
    int SavedOverflow = 0;
    // The resources the page uses, by their numbers.
    std::set<int> Fonts, UnicodeFonts, Images, Hatches;
    // Between BEGINPATH and ENDPATH shapes build the path instead of painting.
    bool InPathBracket = false;
  };
  TOpenPage FPage;
  // The path being built, as operators.
  QByteArray FPath;
  bool FPathOpen = false;  // a figure has been started in FPath
  // The logical fonts of the last texts, each looked up once: pages alternate between a few.
  struct TTextFont {
    TLogFontW LogFont;
    TFont Font;
    std::shared_ptr<const TFontMetrics> Metrics;
    int Simple = 0;                       // in the font table
    const TCodePage* CodePage = nullptr;  // the simple font's
  };
  std::array<TTextFont, 8> FTextFonts;
  size_t FTextFontCount = 0, FNextTextFont = 0;
  const TTextFont& TextFont(const TLogFontW& LogFont);
  bool FPageOpen = false;
  bool FJobStarted = false;
  QByteArray Stream;  // the file's last bytes, not yet in FSpool
  // The file's earlier bytes (a temporary file made once the file outgrows a batch), their
  // count and the digest of them (the file's identifier).
  std::unique_ptr<TSpillFile> FSpool;
  qint64 FSpooled = 0;
  QCryptographicHash FDigest{QCryptographicHash::Md5};
  // Moves Stream to the temporary file.
  void Spool();
  qint64 WrittenSize() const { return FSpooled + Stream.size(); }
  std::vector<qint64> CrossRef;  // offset by object number, -1 when not written yet
  std::unique_ptr<TLXRPDFFonts> tblFont;  // the file's fonts (export/pdf_fonts.h)
  // Image objects by the digest of their pixels: a picture met again is the same object.
  std::map<QByteArray, int> FImageByDigest;
  std::vector<int> tblImage;  // object numbers, by resource number - 1
  // The tiling pattern of each hatch style, written when first used; 0 until then.
  std::array<int, 6> FHatchObjects{};
  std::vector<std::vector<int>> lstPages;  // per node: its object number, then its pages
  int ObjNo = 4;
  int intTotalPages = 0;
};

}  // namespace lxr
