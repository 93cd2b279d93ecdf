// Deflating and inflating the data the standard orders report (examples/orders.lxr) really
// deflates: the column stream of every packed page, and with --pdf the content streams of a PDF
// of the report (made by `lxreport export` or bench_report --pdf). Each is deflated with a kept
// zlib stream at level 1 and with libdeflate at levels 1 to 6, and inflated by both; prints
// microseconds and bytes a page for each, then the page packer's own pack and unpack times.
//
//   bench_deflate --rows N [--db FILE] [--pdf REPORT.pdf] [--runs K]
#include <libdeflate.h>
#include <zlib.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "bench/bench_db.h"
#include "bench/bench_measure.h"
#include "bench/orders_report.h"
#include "engine/report.h"
#include "export/startup.h"
#include "platform/core/exceptions.h"
#include "platform/data/sql_query.h"
#include "platform/graphics/metafile.h"
#include "platform/graphics/page_store.h"

namespace {

using lxr::bench::Clock;
using lxr::bench::SecondsSince;
using Inputs = std::vector<QByteArray>;

// zlib's inflate of a whole stream whose size is not known.
QByteArray ZInflate(QByteArrayView z) {
  // Inflates into a growing buffer. It starts at four times the input plus 64 bytes and doubles
  // whenever inflate has filled it, so a stream of any ratio comes out whole.
  z_stream s{};
  if (inflateInit(&s) != Z_OK) throw std::runtime_error("inflateInit");
  QByteArray out(qsizetype(z.size()) * 4 + 64, Qt::Uninitialized);
  s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(z.data()));
  s.avail_in = uInt(z.size());
  int result = Z_OK;
  while (result == Z_OK) {
    // total_out equal to the buffer's size means the last call stopped for lack of room, so
    // doubling gives the next call fresh space after what is already written.
    if (s.total_out == uLong(out.size())) out.resize(out.size() * 2);
    s.next_out = reinterpret_cast<Bytef*>(out.data() + s.total_out);
    s.avail_out = uInt(out.size() - qsizetype(s.total_out));
    // The loop ends on anything but Z_OK. A complete stream gives Z_STREAM_END; a damaged or
    // truncated one gives an error code, which the check after inflateEnd turns into an exception.
    result = inflate(&s, Z_NO_FLUSH);
  }
  out.resize(qsizetype(s.total_out));
  inflateEnd(&s);
  if (result != Z_STREAM_END) throw std::runtime_error("a stream does not inflate");
  return out;
}

// The bytes each page's packer deflates: its packed form inflated again.
Inputs PageColumns(const lxr::TLXReport& report, qint64& emfBytes, double& packSeconds,
                   double& unpackSeconds) {
  Inputs columns;
  std::vector<QByteArray> emfs;
  // The metafile bytes are copied out first, so the timed loops below measure only packing and
  // unpacking, not fetching the pages.
  for (const auto& page : report.Pages()) emfs.push_back(page->Data()->Data());
  std::vector<QByteArray> packed;
  auto start = Clock::now();
  // Each page is packed and unpacked only once, so these two figures are single timings rather
  // than medians like the deflate ones.
  for (const QByteArray& emf : emfs) packed.push_back(lxr::PackDrawingBytes(emf));
  packSeconds = SecondsSince(start);
  start = Clock::now();
  // The unpacked result is thrown away; only the time counts.
  for (const QByteArray& p : packed) lxr::UnpackDrawingBytes(p, qint64(1) << 30);
  unpackSeconds = SecondsSince(start);
  emfBytes = 0;
  for (size_t i = 0; i < emfs.size(); ++i) {
    emfBytes += emfs[i].size();
    // Skips the first 10 bytes of each packed page and inflates the rest as a zlib stream.
    columns.push_back(ZInflate(QByteArrayView(packed[i]).sliced(10)));
  }
  return columns;
}

// The inflated data of every FlateDecode stream of the file that is not an image or a font.
Inputs PdfContentStreams(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read the PDF");
  const QByteArray pdf = file.readAll();
  Inputs streams;
  qsizetype at = 0;
  // indexOf also finds the tail of every "endstream". The check of the three bytes before the
  // match skips those, so only stream openings are handled.
  while ((at = pdf.indexOf("stream", at)) >= 0) {
    if (at >= 3 && pdf.sliced(at - 3, 3) == "end") {
      at += 6;
      continue;
    }
    // The dictionary is taken as the text from the last "obj" before the keyword up to the
    // keyword, so the filters below look only at this object's header.
    const qsizetype dict = pdf.lastIndexOf("obj", at);
    const QByteArray head = pdf.sliced(dict, at - dict);
    qsizetype begin = at + 6;
    // The data begins after the end-of-line that follows the keyword, either CR LF or LF alone.
    if (pdf[begin] == '\r') ++begin;
    if (pdf[begin] == '\n') ++begin;
    const qsizetype end = pdf.indexOf("endstream", begin);
    if (end < 0) break;
    // In PDF, /Subtype marks typed streams such as images, and /Length1 marks embedded font
    // programs. Those are left out, and so is any stream without /FlateDecode.
    if (head.contains("/FlateDecode") && !head.contains("/Subtype") && !head.contains("/Length1"))
      streams.push_back(ZInflate(QByteArrayView(pdf).sliced(begin, end - begin)));
    // Searching resumes just after "endstream", which is 9 bytes long.
    at = end + 9;
  }
  return streams;
}

// Totals over all inputs for one method: the median seconds of deflating and of inflating, and the
// compressed bytes of the final run.
struct Result {
  double deflateSeconds = 0, inflateSeconds = 0;
  qint64 bytes = 0;
};

// Every input deflated by `deflate` (into the output given, sized to its result) and inflated
// back by `inflate` into a buffer of the input's size, `runs` times; the medians.
template <typename Deflate, typename Inflate>
Result Time(const Inputs& inputs, int runs, Deflate deflate, Inflate inflate) {
  // out is reused by every run and each run overwrites every entry, so the byte count taken after
  // the loop is that of the last run.
  std::vector<QByteArray> out(inputs.size());
  std::vector<double> deflating, inflating;
  for (int run = 0; run < runs; ++run) {
    auto start = Clock::now();
    for (size_t k = 0; k < inputs.size(); ++k) deflate(inputs[k], out[k]);
    deflating.push_back(SecondsSince(start));
    QByteArray back;
    start = Clock::now();
    for (size_t k = 0; k < inputs.size(); ++k) {
      // back gets the original size, so a decoder must produce exactly that many bytes for the
      // inflate to count as a success.
      back.resize(inputs[k].size());
      if (!inflate(out[k], back)) throw std::runtime_error("a stream does not inflate");
    }
    inflating.push_back(SecondsSince(start));
  }
  Result r;
  for (const QByteArray& o : out) r.bytes += o.size();
  r.deflateSeconds = lxr::bench::Median(deflating);
  r.inflateSeconds = lxr::bench::Median(inflating);
  return r;
}

// zlib at level 1 with streams kept and reset, as the packer had them.
Result ZlibLevel1(const Inputs& inputs, int runs) {
  // One deflate stream and one inflate stream are made once and reset for each input, which keeps
  // stream allocation out of the timed loops.
  z_stream d{}, i{};
  deflateInit(&d, 1);
  inflateInit(&i);
  const Result r = Time(
      inputs, runs,
      [&](const QByteArray& in, QByteArray& out) {
        deflateReset(&d);
        // deflateBound gives room for the worst case, so a single Z_FINISH call must complete the
        // stream; anything but Z_STREAM_END is an error.
        out.resize(qsizetype(deflateBound(&d, uLong(in.size()))));
        d.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
        d.avail_in = uInt(in.size());
        d.next_out = reinterpret_cast<Bytef*>(out.data());
        d.avail_out = uInt(out.size());
        if (deflate(&d, Z_FINISH) != Z_STREAM_END) throw std::runtime_error("deflate");
        out.resize(qsizetype(d.total_out));
      },
      [&](QByteArray& z, QByteArray& back) {
        inflateReset(&i);
        i.next_in = reinterpret_cast<Bytef*>(z.data());
        i.avail_in = uInt(z.size());
        i.next_out = reinterpret_cast<Bytef*>(back.data());
        i.avail_out = uInt(back.size());
        // With Z_FINISH and an output buffer of the original size, Z_STREAM_END shows the whole
        // stream came out in this one call.
        return inflate(&i, Z_FINISH) == Z_STREAM_END;
      });
  deflateEnd(&d);
  inflateEnd(&i);
  return r;
}

Result Libdeflate(const Inputs& inputs, int level, int runs) {
  // The compressor and decompressor are freed by their libdeflate functions when these unique_ptrs
  // leave scope, also when Time throws.
  std::unique_ptr<libdeflate_compressor, decltype(&libdeflate_free_compressor)> c(
      libdeflate_alloc_compressor(level), libdeflate_free_compressor);
  std::unique_ptr<libdeflate_decompressor, decltype(&libdeflate_free_decompressor)> d(
      libdeflate_alloc_decompressor(), libdeflate_free_decompressor);
  return Time(
      inputs, runs,
      [&](const QByteArray& in, QByteArray& out) {
        // libdeflate_zlib_compress returns 0 when the output does not fit. Sizing the buffer by
        // the bound first makes 0 a plain failure.
        out.resize(qsizetype(libdeflate_zlib_compress_bound(c.get(), size_t(in.size()))));
        const size_t n = libdeflate_zlib_compress(c.get(), in.data(), size_t(in.size()), out.data(),
                                                  size_t(out.size()));
        if (n == 0) throw std::runtime_error("libdeflate_zlib_compress");
        out.resize(qsizetype(n));
      },
      [&](QByteArray& z, QByteArray& back) {
        // With a null actual-size pointer, libdeflate succeeds only when the data fills the buffer
        // exactly, which here is the original length set by Time.
        return libdeflate_zlib_decompress(d.get(), z.data(), size_t(z.size()), back.data(),
                                          size_t(back.size()), nullptr) == LIBDEFLATE_SUCCESS;
      });
}

void Compare(const char* what, const Inputs& inputs, int runs) {
  // Every figure is an average per stream, and the count is kept at least 1 so an empty list
  // divides by 1. Example: 0.0003 s of deflating over 2 streams prints 150.0 us.
  const double n = double(std::max<size_t>(1, inputs.size()));
  qint64 raw = 0;
  for (const QByteArray& input : inputs) raw += input.size();
  std::printf("%s: %zu streams, %.0f bytes each before deflating\n", what, inputs.size(),
              double(raw) / n);
  std::printf("  %-14s %12s %12s %12s\n", "", "deflate us", "inflate us", "bytes");
  auto print = [&](const char* name, const Result& r) {
    std::printf("  %-14s %12.1f %12.1f %12.0f\n", name, r.deflateSeconds * 1e6 / n,
                r.inflateSeconds * 1e6 / n, double(r.bytes) / n);
  };
  print("zlib 1", ZlibLevel1(inputs, runs));
  for (int level = 1; level <= 6; ++level)
    print(QByteArray("libdeflate " + QByteArray::number(level)).constData(),
          Libdeflate(inputs, level, runs));
}

}  // namespace

int main(int argc, char** argv) {
  // Must run before QApplication is made, because the application reads the platform setting when
  // it starts.
  lxr::bench::UseBenchSurroundings();
  QApplication app(argc, argv);
  const QStringList args = QApplication::arguments();
  const int rows = lxr::bench::IntArg(args, QStringLiteral("--rows"), 0);
  // At least one run, so Median never receives an empty list.
  const int runs = std::max(1, lxr::bench::IntArg(args, QStringLiteral("--runs"), 5));
  const qsizetype dbAt = args.indexOf(QStringLiteral("--db"));
  const qsizetype pdfAt = args.indexOf(QStringLiteral("--pdf"));
  // --rows is required even with --db. It is printed, and it sizes a database made when none
  // exists.
  if (rows <= 0) {
    std::fprintf(stderr,
                 "usage: bench_deflate --rows N [--db FILE] [--pdf REPORT.pdf] [--runs K]\n");
    return 2;
  }
  QTemporaryDir scratch;
  // dbAt > 0 skips the program name at index 0. Without a path after --db, the database goes into
  // the scratch folder, which is removed when scratch leaves scope.
  const QString db = dbAt > 0 && dbAt + 1 < args.size()
                         ? args[dbAt + 1]
                         : scratch.filePath(QStringLiteral("orders.db"));
  try {
    // An existing file is used as it stands; only a missing one is generated.
    if (!QFile::exists(db)) lxr::bench::MakeDatabase(db, rows);
    lxr::TExportScope library;  // the engine's classes
    lxr::TSQLConnection connection(nullptr);
    lxr::TSQLQuery orders(nullptr);
    lxr::bench::SetUpOrdersQuery(connection, orders, db);
    lxr::TLXReport report(nullptr);
    lxr::bench::LoadOrdersReport(report, orders, QStringLiteral(LXR_ORDERS_TEMPLATE));
    report.Prepare();
    qint64 emfBytes = 0;
    double pack = 0, unpack = 0;
    const Inputs columns = PageColumns(report, emfBytes, pack, unpack);
    // Keeping the page count at least 1 keeps the per-page averages finite for a report without
    // pages.
    const double pages = double(std::max<size_t>(1, columns.size()));
    std::printf("standard orders report, %d rows, %zu pages, %.0f metafile bytes a page\n", rows,
                columns.size(), double(emfBytes) / pages);
    std::printf("page packer: pack %.1f us, unpack %.1f us a page\n", pack * 1e6 / pages,
                unpack * 1e6 / pages);
    // What the packer adds by joining its columns into one buffer before deflating them.
    QByteArray joined;
    std::vector<double> copying;
    // One buffer is resized to each column in turn and filled, and the median over the runs is
    // reported per page.
    for (int run = 0; run < runs; ++run) {
      const auto start = Clock::now();
      for (const QByteArray& c : columns) {
        joined.resize(c.size());
        std::memcpy(joined.data(), c.constData(), size_t(c.size()));
      }
      copying.push_back(SecondsSince(start));
    }
    std::printf("joining the columns: %.2f us a page\n", lxr::bench::Median(copying) * 1e6 / pages);
    Compare("packed page columns", columns, runs);
    // PDF streams are compared only when --pdf has a path after it.
    if (pdfAt > 0 && pdfAt + 1 < args.size())
      Compare("PDF content streams", PdfContentStreams(args[pdfAt + 1]), runs);
  } catch (const lxr::Exception& e) {
    std::fprintf(stderr, "bench_deflate: %s\n", qPrintable(e.Message()));
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_deflate: %s\n", e.what());
    return 1;
  }
  return 0;
}
