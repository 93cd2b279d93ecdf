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
  // Writes the pages since the last save as one complete file. Pages are written as the next
  // one begins, so only the items of one page are held at a time.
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
  // A text record as an item of its own, never glued to the one before.
  void AddTextItem(const TLXRTextFragment& Fragment);
  void StartJob();
  void EndJob();
  // Writes the open page from the items collected for it, and frees them.
  void FlushPage();
  void WritePage(int OffsetX, int OffsetY);
  void WriteBitmap(int Index, const TImage& Image);
  void WriteCrossRef();

  TLXRECompression FCompression = seFlate;
  TLXRECompressionMethod FCompressionMethod = cmNormal;
  int FAnsiCodePage = 1252;

  // A page is open from NewPage until its items are written; the file is begun by the first.
  bool FPageOpen = false;
  bool FOffsetsKnown = false;
  bool FJobStarted = false;
  int FPageOffsetX = 0, FPageOffsetY = 0;
  QByteArray Stream;             // the file as written so far
  std::vector<qint64> CrossRef;  // offset by object number, -1 when not written yet
  TLXRPDFFonts tblFont;
  std::vector<TImage> tblImage;
  std::vector<std::vector<int>> lstPages;  // per node: its object number, then its pages
  int ObjNo = 4;
  int intTotalPages = 0;
};

}  // namespace lxr
