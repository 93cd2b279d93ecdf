#pragma once

// The PDF filter: the collected texts, lines and pictures of every report page written as one
// PDF page of the report's paper size, with a page tree of intermediate nodes, the fonts of the
// font table, image objects, the document information and the cross-reference table.

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>
#include <QString>
#include <vector>

#include "export/export_attributes.h"
#include "export/pdf_fonts.h"

namespace lxr {

class TLXRExportToPDF : public TLXRExportAttributes {
  LXR_OBJECT(TLXRExportToPDF, TLXRExportAttributes)
 public:
  explicit TLXRExportToPDF(TComponent* AOwner);
  ~TLXRExportToPDF() override;
  static void DeclareProperties(TPropertyTable& table);

  void StartExport() override;
  void NewPage(int APage, int ABar) override;
  void ExportEMFRecord(TEmfEnumerator& DC, const TEmfEnumRecord& EMFRecord) override;
  // Writes the pages since the last save as one complete file. Page contents are written as the
  // records come; the file is held in memory until this save.
  void SaveToFile(const QString& FileName) override;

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
  // The current local time as "yyyyMMddhhmmss".
  static QString PDFDateString();

  // The pieces the font table writes with. A line ends in CR LF.
  void WriteString(QByteArrayView Line);
  // The object that starts at the current end of the file.
  void AddRef(int Object);
  int GetNextRefIndex() { return ObjNo++; }
  // A whole stream object in the file's stream encoding; `Entries` go into its dictionary.
  void WriteStreamObject(int Object, QByteArrayView Data, QByteArrayView Entries = {});

  // Pages per intermediate node of the page tree.
  static constexpr int MaxKids = 10;

 private:
  struct TImage {
    int Object = 0;
    QImage Pixels;  // RGB888
  };
  void OpenPage();
  // Writes the open page's objects.
  void FlushPage();
  // Content of the open page, in its own pixels.
  void WriteText(const TLXRTextFragment& Fragment);
  void WriteItem(const TLXRMFERecord& Item, qint64 X, qint64 Top);
  void SetFill(TColor Color);
  void EndText();
  int PageHeight() const;
  void StartJob();
  void EndJob();
  void WriteBitmap(int Index, const TImage& Image);
  void WriteCrossRef();

  TLXRECompression FCompression = seFlate;
  TLXRECompressionMethod FCompressionMethod = cmNormal;
  int FAnsiCodePage = 1252;

  // A page is open from NewPage (or the first record) until it is written; its numbers are
  // taken when it opens, its content is written as records come, so no items are held.
  struct TOpenPage {
    int Object = 0, Body = 0, Length = 0, ProcSet = 0, Resources = 0;
    QByteArray Content;
    bool InText = false;
    int CurrentFont = -1;
    double CurrentSize = -1;
    TColor Fill = clBlack;
    bool Measured = false;
    TFont MeasuredFont;
    int FontIndex = 0;
    std::shared_ptr<const TFontMetrics> Metrics;
  };
  TOpenPage FPage;
  bool FPageOpen = false;
  bool FJobStarted = false;
  QByteArray Stream;             // the file as written so far
  std::vector<qint64> CrossRef;  // offset by object number, -1 when not written yet
  TLXRPDFFonts tblFont;
  std::vector<TImage> tblImage;
  std::vector<std::vector<int>> lstPages;  // per node: its object number, then its pages
  int ObjNo = 4;
  int intTotalPages = 0;
};

}  // namespace lxr
