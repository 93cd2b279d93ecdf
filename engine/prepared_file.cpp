#include "engine/prepared_file.h"

#include <algorithm>
#include <memory>
#include <tuple>
#include <vector>

#include "engine/export_base.h"
#include "engine/print_base.h"
#include "engine/texts.h"
#include "engine/utils.h"
#include "platform/core/checked.h"
#include "platform/core/stream.h"
#include "platform/core/strings.h"
#include "platform/graphics/emf_format.h"

namespace lxr {

namespace {

constexpr int kRecordFieldsSize = 8 * 4;
// The smallest metafile a record can hold: the header record and the EOF record.
constexpr qint64 kMinMetafileSize = kEmfHeaderMinSize + 20;
constexpr qint64 kMinRecordSize = kRecordFieldsSize + kMinMetafileSize;

// ---- Writing ----------------------------------------------------------------------------------

void WriteText(TStream& stream, const QString& text) {
  const QByteArray bytes = TextToUtf16LE(text);
  stream.WriteInt32(qint32(bytes.size()));
  stream.WriteBytes(bytes);
}

// The records of an empty metafile (header and EOF) keeping its size: a page nothing was drawn
// on still needs a metafile a reader can find the end of.
QByteArray EmptyMetafileBytes(int mmWidth, int mmHeight) {
  TMetafile empty;
  empty.SetMMWidth(mmWidth);
  empty.SetMMHeight(mmHeight);
  empty.SetRecords(TEmfRecordingInfo(), QByteArray());
  return empty.Data();
}

void WriteRecord(TStream& stream, const TPageInfo* page) {
  if (!page) {
    for (int field = 0; field < 2; ++field) stream.WriteInt32(-1);
    for (int field = 2; field < 8; ++field) stream.WriteInt32(0);
    stream.WriteBytes(EmptyMetafileBytes(0, 0));
    return;
  }
  stream.WriteInt32(page->intNumPage);
  stream.WriteInt32(page->intNumBar);
  stream.WriteInt32(page->FPageWidth);
  stream.WriteInt32(page->FPageHeight);
  stream.WriteInt32(page->OffsetLeft);
  stream.WriteInt32(page->OffsetRight);
  stream.WriteInt32(page->OffsetTop);
  stream.WriteInt32(page->OffsetBottom);
  // The enhanced bytes even for a picture loaded from a Windows metafile: the format holds
  // enhanced metafiles only.
  const std::shared_ptr<const TMetafile> data = page->Data();
  if (data->Empty())
    stream.WriteBytes(EmptyMetafileBytes(data->MMWidth(), data->MMHeight()));
  else
    stream.WriteBytes(data->Data());
}

void WriteHeader(TStream& stream, const TLXPrintBaseComponent& report, int pages, int bars) {
  const TLXProperty* props = report.LXProperty();
  WriteText(stream, QStringLiteral("LXRP") + ProductHeaderText(report.GetLanguageShift()));
  WriteText(stream, QString(LXRPreparedReservedLength, QLatin1Char(' ')));
  WriteText(stream, props->Author());
  WriteText(stream, props->Keywords());
  WriteText(stream, props->Subject());
  WriteText(stream, props->Title());
  stream.WriteInt32(pages);
  stream.WriteInt32(bars);
}

// The header, then every bar of each of `pages` (numbers from 0) in order.
void WritePages(TStream& stream, const TLXPrintBaseComponent& report,
                const std::vector<int>& pages) {
  const int bars = report.NumBars();
  WriteHeader(stream, report, int(pages.size()), bars);
  for (int page : pages)
    for (int bar = 0; bar < bars; ++bar) WriteRecord(stream, report.GetPage(page, bar));
}

// ---- Reading ----------------------------------------------------------------------------------

// Reads the parts of a prepared report, checking each length and count against the bytes the
// stream still holds before anything is allocated for it.
class TPreparedReader {
 public:
  explicit TPreparedReader(TStream& stream)
      : FStream(stream), FStart(stream.Position()), FSize(stream.Size()) {}

  qint64 Offset() const { return FStream.Position() - FStart; }
  qint64 Remaining() const { return FSize - FStream.Position(); }

  // The fault `what` of the value `field` at `offset`, in the record of `page` and `bar` once
  // the record has given them.
  [[noreturn]] void Fail(const QString& what, qint64 offset, const char* field = nullptr,
                         qint64 page = -1, qint64 bar = -1) const {
    throw EPreparedFileError(
        QStringLiteral("The prepared report is damaged at byte %1: %2").arg(offset).arg(what),
        {.Offset = offset, .Field = QLatin1String(field)}, page, bar);
  }

  qint32 ReadInt(const char* what) {
    if (Remaining() < 4)
      Fail(QStringLiteral("the file ends where the %1 should be").arg(QLatin1String(what)),
           Offset(), what);
    return FStream.ReadInt32();
  }

  // A count or length that must not be negative and, as `unit` bytes each, must fit in the
  // rest of the file.
  qint32 ReadCount(const char* what, qint64 unit) {
    const qint64 at = Offset();
    const qint32 value = ReadInt(what);
    if (value < 0)
      Fail(QStringLiteral("the %1 %2 is negative").arg(QLatin1String(what)).arg(value), at, what);
    if (unit > 0 && value > Remaining() / unit)
      Fail(QStringLiteral("the %1 %2 does not fit in the %3 bytes that follow")
               .arg(QLatin1String(what))
               .arg(value)
               .arg(Remaining()),
           at, what);
    return value;
  }

  QString ReadText(const char* what) {
    const qint32 length = ReadCount(what, 1);
    return TextFromUtf16LE(FStream.ReadBytes(length));
  }

  // One page record; null for a placeholder.
  std::unique_ptr<TPageInfo> ReadRecord() {
    const qint64 at = Offset();
    auto page = std::make_unique<TPageInfo>();
    page->intNumPage = ReadInt("page number");
    page->intNumBar = ReadInt("bar number");
    page->FPageWidth = ReadInt("page width");
    page->FPageHeight = ReadInt("page height");
    page->OffsetLeft = ReadInt("left offset");
    page->OffsetRight = ReadInt("right offset");
    page->OffsetTop = ReadInt("top offset");
    page->OffsetBottom = ReadInt("bottom offset");
    ReadMetafile(*page->EditData(), page->intNumPage, page->intNumBar);
    if (page->intNumPage < 0 || page->intNumBar < 0) return nullptr;
    const qint64 pageNumber = page->intNumPage, barNumber = page->intNumBar;
    // Page and bar numbers become the store's page and bar counts: beyond the highest page
    // a report can hold they would overflow them or send viewers and writers through
    // billions of pages that are not there.
    for (auto [number, what, field] : {std::tuple{&page->intNumPage, "page", "page number"},
                                       {&page->intNumBar, "bar", "bar number"}})
      *number = CheckedRead<int>(
          *number, 0, LXRMaxPageNumber - 1, [&, what = what, field = field](qint32 value) {
            Fail(QStringLiteral("the %1 number %2 is beyond the highest possible %3")
                     .arg(QLatin1String(what))
                     .arg(value)
                     .arg(LXRMaxPageNumber - 1),
                 at, field, pageNumber, barNumber);
          });
    // The page size becomes the size of every export surface and picture: a page of no size
    // would export as nothing and succeed, a huge one overflow the sums of all pages.
    for (auto [size, what, field] : {std::tuple{&page->FPageWidth, "width", "page width"},
                                     {&page->FPageHeight, "height", "page height"}})
      *size = CheckedRead<int>(
          *size, 1, LXRPreparedMaxPageSide, [&, what = what, field = field](qint32 value) {
            Fail(QStringLiteral("page %1 of bar %2 has the impossible %3 %4 (a page is 1 to %5 "
                                "pixels wide and high)")
                     .arg(pageNumber + 1)
                     .arg(barNumber + 1)
                     .arg(QLatin1String(what))
                     .arg(value)
                     .arg(LXRPreparedMaxPageSide),
                 at, field, pageNumber, barNumber);
          });
    for (auto [offset, what, field] : {std::tuple{&page->OffsetLeft, "left", "left offset"},
                                       {&page->OffsetRight, "right", "right offset"},
                                       {&page->OffsetTop, "top", "top offset"},
                                       {&page->OffsetBottom, "bottom", "bottom offset"}})
      *offset = CheckedRead<int>(
          *offset, -LXRPreparedMaxPageSide, LXRPreparedMaxPageSide,
          [&, what = what, field = field](qint32 value) {
            Fail(QStringLiteral("page %1 of bar %2 has the impossible %3 offset %4")
                     .arg(pageNumber + 1)
                     .arg(barNumber + 1)
                     .arg(QLatin1String(what))
                     .arg(value),
                 at, field, pageNumber, barNumber);
          });
    return page;
  }

 private:
  // The metafile of the record of `page` and `bar` (as the record gives them).
  void ReadMetafile(TMetafile& metafile, qint64 page, qint64 bar) {
    const qint64 at = Offset();
    constexpr int kPeek = kEmfHeaderBytesOffset + 4;
    constexpr char kField[] = "metafile";
    if (Remaining() < kMinMetafileSize)
      Fail(QStringLiteral("the file ends where a page's metafile should be"), at, kField, page,
           bar);
    const QByteArray head = FStream.ReadBytes(kPeek);
    if (EmfU32(head.constData()) != EMR_HEADER || EmfU32(head.constData() + 40) != kEmfSignature)
      Fail(QStringLiteral("a page's metafile does not begin with an enhanced-metafile header"), at,
           kField, page, bar);
    const quint32 size = EmfU32(head.constData() + kEmfHeaderBytesOffset);
    if (size < kMinMetafileSize || qint64(size) > Remaining() + kPeek || size > kEmfMaxBytes)
      Fail(QStringLiteral("a page's metafile claims %1 bytes where %2 remain")
               .arg(size)
               .arg(Remaining() + kPeek),
           at, kField, page, bar);
    QByteArray bytes = head + FStream.ReadBytes(qint64(size) - kPeek);
    try {
      metafile.LoadFromBytes(bytes);
    } catch (const EMetafileError& e) {
      Fail(e.Message(), at, kField, page, bar);
    }
  }

  TStream& FStream;
  qint64 FStart;
  qint64 FSize;
};

}  // namespace

void TLXPrintBaseComponent::SavePreparedReportToStream(TStream& AStream) {
  if (!Prepared()) PrepareReport();
  if (!Prepared()) return;
  CheckPagesWhole(QString());
  std::vector<int> pages(size_t(std::max(NumPages(), 0)));
  for (size_t i = 0; i < pages.size(); ++i) pages[i] = int(i);
  WritePages(AStream, *this, pages);
}

void TLXPrintBaseComponent::SavePreparedReport(const QString& FileName) {
  SavePreparedPages(FileName, false, nullptr);
}

void TLXPrintBaseComponent::SavePreparedPages(const QString& FileName, bool IsSeparatePages,
                                              const TStrings* lstValidPages) {
  if (!Prepared()) PrepareReport();
  if (!Prepared()) return;
  CheckPagesWhole(FileName);
  const std::vector<int> pages = ChosenPages(lstValidPages);
  if (pages.empty()) return;

  if (!IsSeparatePages) {
    SaveToFileAtomically(FileName, [&](TStream& file) { WritePages(file, *this, pages); });
    return;
  }
  // All or nothing: a page that cannot be written leaves none of this run's files behind.
  TFileSaveBatch batch;
  const int bars = NumBars();
  for (int page : pages) {
    for (int bar = 0; bar < bars; ++bar) {
      // A file holding only a placeholder would show nothing: a missing bar gets no file.
      const TPageInfo* info = GetPage(page, bar);
      if (!info) continue;
      SaveToFileAtomically(LXRSeparatePageFileName(FileName, page, bar), [&](TStream& file) {
        WriteHeader(file, *this, 1, 1);
        WriteRecord(file, info);
      });
    }
  }
  batch.Commit();
}

void TLXPrintBaseComponent::LoadPreparedReportFromStream(TStream& AStream) {
  TPreparedReader reader(AStream);
  reader.ReadText("signature length");
  reader.ReadText("reserved text length");
  const QString author = reader.ReadText("author length");
  const QString keywords = reader.ReadText("keywords length");
  const QString subject = reader.ReadText("subject length");
  const QString title = reader.ReadText("title length");
  const qint32 pageCount = reader.ReadCount("page count", 0);
  const qint32 barCount = reader.ReadCount("bar count", 0);
  const qint64 records = qint64(pageCount) * barCount;
  if (records > reader.Remaining() / kMinRecordSize)
    reader.Fail(QStringLiteral("%1 pages of %2 bars do not fit in the %3 bytes that follow")
                    .arg(pageCount)
                    .arg(barCount)
                    .arg(reader.Remaining()),
                reader.Offset() - 8, "page count");

  // Read aside: the store changes only once the whole file has been read.
  std::vector<std::unique_ptr<TPageInfo>> pages;
  pages.reserve(size_t(records));
  for (qint64 i = 0; i < records; ++i) {
    if (auto page = reader.ReadRecord()) {
      // Packed at once: a file of thousands of pages is never held whole.
      page->Pack();
      pages.push_back(std::move(page));
    }
  }

  FreePages();
  for (auto& page : pages) AddPage(std::move(page));
  LXProperty()->SetAuthor(author);
  LXProperty()->SetKeywords(keywords);
  LXProperty()->SetSubject(subject);
  LXProperty()->SetTitle(title);
  SetPrepared(true);
  SetCurPage(0);
  SetCurBar(0);
}

void TLXPrintBaseComponent::LoadPreparedReport(const QString& FileName) {
  TFileStream file(FileName, fmOpenRead | fmShareDenyWrite);
  WithFileName(FileName, [&] { LoadPreparedReportFromStream(file); });
}

}  // namespace lxr
