/*
 * Prints a text file or a CSV file as a table without a template. ParseFileTableOptions reads the
 * command line, refuses --text together with --csv and --oem without --text, and settles where the
 * output goes. TableFileCommand registers the input file, makes sure neither output overwrites it
 * and resolves the export filter before reading anything. It then builds a TLXPrintText or a
 * string grid with a TLXPrintStringGrid, adds the title, prepares the pages and hands them to
 * DeliverTablePages.
 */
#include "tools/table_command_files.h"

#include "autoprint/print_grid.h"
#include "autoprint/print_grid_csv.h"
#include "autoprint/print_text.h"
#include "platform/core/exceptions.h"
#include "platform/core/file_save.h"
#include "platform/graphics/code_pages.h"
#include "platform/ui/string_grid.h"
#include "tools/export_command.h"
#include "tools/table_command.h"

namespace lxr::tool {

namespace {

struct TFileTableOptions {
  QString Text;
  QString Csv;
  TTableOutput Output;
  QString Title;
  // Chooses the ASCII code page over ANSI for the text file.
  bool Oem = false;
};

TFileTableOptions ParseFileTableOptions(const QStringList& args) {
  TFileTableOptions o;
  for (qsizetype i = 0; i < args.size(); ++i) {
    const QString& a = args[i];
    auto value = [&]() -> QString {
      if (i + 1 >= args.size()) throw TUsageError{QStringLiteral("%1 needs a value").arg(a)};
      return args[++i];
    };
    if (TakeTableOutputOption(a, value, o.Output))
      continue;
    else if (a == QLatin1String("--text"))
      o.Text = value();
    else if (a == QLatin1String("--csv"))
      o.Csv = value();
    else if (a == QLatin1String("--title"))
      o.Title = value();
    else if (a == QLatin1String("--oem"))
      o.Oem = true;
    else
      throw TUsageError{QStringLiteral("unknown argument %1").arg(a)};
  }
  if (!o.Text.isEmpty() && !o.Csv.isEmpty())
    throw TUsageError{QStringLiteral("--text and --csv: one file at a time")};
  // --oem changes only how a text file is read, so it is refused with --csv.
  if (o.Oem && o.Text.isEmpty())
    throw TUsageError{QStringLiteral("--oem is for text files (--text FILE)")};
  SettleTableOutput(o.Output);
  return o;
}

// A title line over the table: text, never macros.
QString TitleLine(const QString& macros, QString title) {
  // '%' is doubled: "50%" becomes "50%%". Each printer passes its own macro prefix.
  return macros + title.replace(QLatin1Char('%'), QStringLiteral("%%"));
}

}  // namespace

bool TableFromFile(const QStringList& args) {
  return args.contains(QStringLiteral("--text")) || args.contains(QStringLiteral("--csv"));
}

int TableFileCommand(const QStringList& args) {
  const TFileTableOptions o = ParseFileTableOptions(args);
  TRunInputs inputs;
  inputs.Add(o.Text, QStringLiteral("text file"));
  inputs.Add(o.Csv, QStringLiteral("CSV file"));
  // Neither the output file nor the screenshot may overwrite the file being printed.
  TRunInputs::CheckNotAnInput(o.Output.File);
  TRunInputs::CheckNotAnInput(o.Output.Screenshot);
  // Resolved before the input is read, so an unknown output format fails first.
  const TClass* filter = TableOutputFilter(o.Output);

  TComponent owner(nullptr);
  TLXAutoPrint* printer = nullptr;
  if (!o.Text.isEmpty()) {
    auto* text = new TLXPrintText(&owner);
    text->SetFileName(o.Text);
    // --oem picks cpASCII, otherwise cpANSI.
    text->SetCodePage(o.Oem ? cpASCII : cpANSI);
    // Text files are laid out in columns of characters.
    text->Font()->SetName(QStringLiteral("Courier New"));
    text->Font()->SetSize(10);
    // The text printer prints the every-page lines only.
    if (!o.Title.isEmpty()) text->Header()->Insert(0, TitleLine(QStringLiteral("%A%C"), o.Title));
    printer = text;
  } else {
    auto* grid = new TStringGrid(&owner);
    try {
      // The CSV file is decoded as ANSI. Conversion and operation errors are raised again with the
      // file name in front, as in "data.csv: MESSAGE".
      LoadStringGridFromCsv(*grid, ReadTextFileBytes(o.Csv), TCodePage::Ansi());
    } catch (const EConvertError& e) {
      throw EConvertError(QStringLiteral("%1: %2").arg(o.Csv, e.Message()));
    } catch (const EInvalidOperation& e) {
      throw EInvalidOperation(QStringLiteral("%1: %2").arg(o.Csv, e.Message()));
    }
    FitStringGridColumns(*grid, 8, 250);
    auto* table = new TLXPrintStringGrid(&owner);
    table->SetStringGrid(grid);
    table->SetWordWrap(true);  // a cell wider than its column wraps instead of being cut
    if (!o.Title.isEmpty()) table->Header()->Insert(0, TitleLine(QStringLiteral("%O%C"), o.Title));
    printer = table;
  }
  printer->SetAnimatedStatus(false);
  // The title is set on whichever printer was built, after its own header line was added.
  if (!o.Title.isEmpty()) printer->LXProperty()->SetTitle(o.Title);
  printer->Prepare();
  DeliverTablePages(*printer, o.Output, filter);
  return 0;
}

}  // namespace lxr::tool
