// The expression builder: its linked lists with and without a data manager, variables and
// parameters, what a double click or a button inserts at the caret, Validate's answers through
// the dialog service with the dialog staying open, OK and Cancel, and its captions in two
// languages.
#include "designer/dialogs/expression_builder.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

#include "engine/data_manager.h"
#include "engine/report_types.h"
#include "platform/data/sql_query.h"
#include "platform/ui/dialog_recorder.h"
#include "tests/platform/qstring_printer.h"

namespace lxr {

// Lets gtest print an entry as its tag and quoted text when a comparison of entries fails.
void PrintTo(const TExpBuilderEntry& Entry, std::ostream* os) {
  *os << Entry.Tag << ":\"" << Entry.Text.toStdString() << '"';
}

namespace {

using TAct = std::function<TModalResult(TfrmExpBuilder& Form)>;

// Opens the builder on Text; Act plays the user on the shown form and answers how it closes.
bool Build(QString& Text, const TAct& Act, int Shift = 0, TLXRDataManager* Manager = nullptr,
           TCollection* Variables = nullptr, TCollection* Parameters = nullptr) {
  // Each dialog shown while this scope lives comes here: the builder is shown, so its widgets take
  // clicks and report visibility, and Act decides the modal result.
  TModalRunnerScope modal([&](QDialog* Dialog) {
    auto* form = dynamic_cast<TfrmExpBuilder*>(Dialog);
    EXPECT_NE(form, nullptr);
    // Anything but the builder fails the test and closes as cancelled.
    if (!form) return mrCancel;
    form->show();
    return Act(*form);
  });
  // True when the form closes with OK, and then Text takes the memo's text; otherwise Text keeps
  // its value, as OnlyOkHandsTheTextBack shows.
  return ExpressionBuilder(Text, Shift, Manager, Variables, Parameters);
}

QStringList Items(const QListWidget* List) {
  QStringList items;
  for (int i = 0; i < List->count(); ++i) items << List->item(i)->text();
  return items;
}

// Clicks the entry Text of List, as the user selects it.
void Pick(QListWidget* List, const QString& Text) {
  // The exact text must match one entry only; the assertion ends Pick but not its caller.
  const QList<QListWidgetItem*> found = List->findItems(Text, Qt::MatchExactly);
  ASSERT_EQ(found.size(), 1) << Text.toStdString() << " in " << Items(List).join('|').toStdString();
  // Scrolling first keeps the item's rectangle inside the viewport, where the click lands.
  List->scrollToItem(found[0]);
  // A real mouse click, so the list's own selection handling and the form's reaction to it run.
  QTest::mouseClick(List->viewport(), Qt::LeftButton, {}, List->visualItemRect(found[0]).center());
  // The click must have made it the current item.
  ASSERT_EQ(List->currentItem(), found[0]) << Text.toStdString();
}

void Choose(TfrmExpBuilder& Form, int Type, const QString& SubType) {
  // Picking the type first refills lbSubType, so the subtype is then looked up among the new
  // entries.
  Pick(Form.lbType, Form.lbType->item(Type)->text());
  Pick(Form.lbSubType, SubType);
}

void DoubleClickValue(TfrmExpBuilder& Form, const QString& Text) {
  Pick(Form.lbValue, Text);
  // After Pick the item is current and scrolled into view, so its rectangle is where the double
  // click goes.
  const QRect rect = Form.lbValue->visualItemRect(Form.lbValue->currentItem());
  QTest::mouseDClick(Form.lbValue->viewport(), Qt::LeftButton, {}, rect.center());
}

// Puts Text into the memo with the characters from Start to End selected.
void SetMemo(TfrmExpBuilder& Form, const QString& Text, int Start, int End) {
  Form.memoExpression->setPlainText(Text);
  QTextCursor cursor = Form.memoExpression->textCursor();
  // The anchor at Start and the position at End select that range; equal values leave only a
  // caret, so 1, 1 in xy puts it between x and y.
  cursor.setPosition(Start);
  cursor.setPosition(End, QTextCursor::KeepAnchor);
  Form.memoExpression->setTextCursor(cursor);
}

// Not sorted: tests that compare with the sorted value list sort a copy, and FillItems gives them
// in its own order, so only the count is compared there.
const QStringList kSystemNames = {"BandLineNo", "BarCount",    "BarNo",    "ColumnCount",
                                  "ColumnNo",   "Date",        "DateTime", "DetailNo",
                                  "Keywords",   "PageCount",   "PageNo",   "ReportTitle",
                                  "Subject",    "Time",        "Author"};

TEST(ExpressionBuilderTest, ListsWithoutSourcesOfferSystemDataConstantsOperatorsAndFunctions) {
  QStringList system = kSystemNames;
  // lbValue shows its values sorted, so the expected system list is sorted too.
  std::sort(system.begin(), system.end());
  struct Case {
    int Type;
    QString SubType;  // empty: the first, or none
    QStringList SubTypes;
    QStringList Values;
  };
  // Type rows 0 to 4 are data sources, variables, constants, operators and functions; without a
  // manager row 0 has no subtypes and no values, and an empty SubTypes leaves that list unchecked.
  const Case cases[] = {
      {0, "", {}, {}},
      {1, "System variables", {"System variables", "Custom variables", "Parameters"}, system},
      {1, "Custom variables", {"System variables", "Custom variables", "Parameters"}, {}},
      {1, "Parameters", {"System variables", "Custom variables", "Parameters"}, {}},
      {2, "<All>", {"<All>"}, {"''", "False", "NULL", "True"}},
      {3, "Arithmetic", {"Arithmetic", "Comparison", "Logic"}, {"*", "+", "-", "/"}},
      {3, "Comparison", {"Arithmetic", "Comparison", "Logic"}, {"<", "<=", "<>", "=", ">", ">="}},
      {3, "Logic", {"Arithmetic", "Comparison", "Logic"}, {"AND", "NOT", "OR"}},
      {4,
       "Conversion",
       {"Conversion", "Date/time", "Math", "Program Flow", "Aggregate", "String"},
       {"CHR(string)", "DATETOSTR(datetime)", "FLOATTOSTR(number)", "INTTOSTR(number)",
        "ORD(number)", "STRTOFLOAT(string)", "STRTOINT(string)"}},
      {4, "Program Flow", {}, {"IIF(boolean, string, string)", "IS"}},
      {4,
       "Aggregate",
       {},
       {"AVG(number, ..., number)", "COUNT(number, ..., number)", "MAX(number, ..., number)",
        "MIN(number, ..., number)", "SUM(number, ..., number)"}},
      {4,
       "String",
       {},
       {"LOWER(string)", "SUBSTRING(string, number, number)", "TRIM(string)", "TRIMLEFT(string)",
        "TRIMRIGHT(string)", "UPPER(string)"}},
  };
  // Cancel is returned, so text stays unchanged.
  QString text = "unchanged";
  Build(text, [&](TfrmExpBuilder& f) {
    // Opens on the data sources row with no subtypes, since no manager was given.
    EXPECT_EQ(f.lbType->currentRow(), 0) << "opens on the data sources";
    EXPECT_EQ(f.lbSubType->count(), 0);
    EXPECT_EQ(f.FDataManager, nullptr);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.SubType.toStdString());
      Pick(f.lbType, f.lbType->item(c.Type)->text());
      if (!c.SubTypes.isEmpty()) {
        EXPECT_EQ(Items(f.lbSubType), c.SubTypes);
      }
      // An empty SubType keeps the subtype the type switch selected.
      if (!c.SubType.isEmpty()) Pick(f.lbSubType, c.SubType);
      EXPECT_EQ(Items(f.lbValue), c.Values);
      // QStringList::value(0) gives an empty string for an empty list, which is then the expected
      // hint.
      EXPECT_EQ(f.lblHint->text(), c.Values.value(0)) << "the hint shows the first entry";
    }
    // Picking a value shows it in the hint.
    Pick(f.lbValue, "UPPER(string)");
    EXPECT_EQ(f.lblHint->text(), "UPPER(string)");
    return mrCancel;
  });
}

TEST(ExpressionBuilderTest, CodedEntriesDecodeTheirTagAndPlaceholders) {
  struct Case {
    QString Coded;
    TExpBuilderEntry Want;
  };
  // The first five characters are the tag, leading blanks allowed, and the rest the text; a tag
  // that is no number gives 1, a shorter string is all tag, and the empty string gives 1 with no
  // text. In the text %s, %a, %x and %% give string, %n number, %b boolean, %d datetime, and a
  // lone % at the end stays.
  const Case cases[] = {
      {"40005UPPER(%s)", {"UPPER(string)", 40005}},
      {"40002POWER(%n, %n)", {"POWER(number, number)", 40002}},
      {"40003IIF(%b, %a, %a)", {"IIF(boolean, string, string)", 40003}},
      {"40001DAY(%d)", {"DAY(datetime)", 40001}},
      {"   12X%", {"X%", 12}},  // leading blanks; a lone "%" at the end stays
      {"00003%x%%", {"stringstring", 3}},
      {"1 2 3Y", {"Y", 1}},      // not a number: tag 1
      {"abcdeText", {"Text", 1}},
      {"123", {"", 123}},
      {"", {"", 1}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DecodeExpBuilderEntry(c.Coded, 0), c.Want) << c.Coded.toStdString();
  // The second argument is the language shift; 3 gives the German placeholder word.
  EXPECT_EQ(DecodeExpBuilderEntry("40005UPPER(%s)", 3).Text, "UPPER(Zeichenkette)");
}

// A data manager over a dataset captioned Orders, read from an SQLite file, with report
// variables and parameters beside it.
class ExpressionBuilderData : public ::testing::Test {
 protected:
  void SetUp() override {
    // QTemporaryDir removes the folder, and the database in it, when the fixture goes.
    ASSERT_TRUE(dir.isValid());
    const QString db = dir.filePath("orders.db");
    // Creates the database file empty before the connection is pointed at it.
    QFile empty(db);
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    connection.SetDatabaseName(db);
    // Writable, since the next two statements create and fill the table.
    connection.SetReadOnly(false);
    connection.ExecuteDirect("CREATE TABLE orders(id INTEGER, customer TEXT, qty INTEGER)");
    // One row: the lists and Validate need the query's fields, not its data.
    connection.ExecuteDirect("INSERT INTO orders VALUES (7, 'Alder & Sons', 12)");
    orders.SetName("qryOrders");
    orders.SetConnection(&connection);
    orders.SQL()->SetText("SELECT id, customer, qty FROM orders");
    // Opened so its fields are known to the data manager's lists and to Validate.
    orders.Open();
    TLXRDataset* item = manager.Datasets()->Add();
    item->SetDataset(&orders);
    // The caption, not the query's name, is what the subtype list shows and what [Orders.field]
    // names.
    item->SetCaption("Orders");
    manager.Datasets()->Add()->SetCaption("Empty");  // no dataset: a caption without fields

    // Total has a value and Heading none; Validate accepts both by name.
    TLXRVariable* total = variables.Add();
    total->SetName("Total");
    total->SetCurValue(Variant(41.5));
    variables.Add()->SetName("Heading");  // no value yet
    // Region's display label is Area, and Validate accepts area, so a parameter is also known by
    // its display label, in any case of letters.
    TLXRParameter* region = parameters.Add();
    region->SetName("Region");
    region->SetDisplayLabel("Area");
    region->SetValue(Variant(QString("North")));
    // MinQty has no value and still validates.
    parameters.Add()->SetName("MinQty");
  }

  bool Open(QString& Text, const TAct& Act, int Shift = 0) {
    // The builder with this fixture's manager, variables and parameters.
    return Build(Text, Act, Shift, &manager, &variables, &parameters);
  }

  // Declared in the order they depend on each other and destroyed in reverse, so the manager goes
  // before the query and the query before the connection.
  QTemporaryDir dir;
  TSQLConnection connection{nullptr};
  TSQLQuery orders{nullptr};
  TLXRDataManager manager{nullptr};
  TLXRVariables variables{nullptr};
  TLXRParameters parameters{nullptr};
};

TEST_F(ExpressionBuilderData, ListsOfferDatasetsFieldsVariablesAndParameters) {
  QString text;
  Open(text, [&](TfrmExpBuilder& f) {
    // The manager passed in is the form's FDataManager.
    EXPECT_EQ(f.FDataManager, &manager);
    // With a manager, the data sources row lists datasets by caption in collection order and
    // selects the first.
    EXPECT_EQ(Items(f.lbSubType), QStringList({"Orders", "Empty"}));
    EXPECT_EQ(f.lbSubType->currentRow(), 0);
    // The fields of Orders, sorted although the query gives them as id, customer, qty.
    EXPECT_EQ(Items(f.lbValue), QStringList({"customer", "id", "qty"})) << "sorted";
    // A dataset without a query has no fields, and the hint is then empty.
    Pick(f.lbSubType, "Empty");
    EXPECT_EQ(Items(f.lbValue), QStringList());
    EXPECT_EQ(f.lblHint->text(), "");
    Choose(f, 1, "Custom variables");
    EXPECT_EQ(Items(f.lbValue), QStringList({"Heading", "Total"}));
    Pick(f.lbSubType, "Parameters");
    EXPECT_EQ(Items(f.lbValue), QStringList({"MinQty", "Region"}));
    // The tags that file the entries: lbType index, and lbType * 10000 + lbSubType index.
    EXPECT_EQ(TfrmExpBuilder::FillItems(f.lstSubType, 0), QStringList({"Orders", "Empty"}));
    EXPECT_EQ(TfrmExpBuilder::FillItems(f.lstValue, 0), QStringList({"id", "customer", "qty"}));
    EXPECT_EQ(TfrmExpBuilder::FillItems(f.lstValue, 10002), QStringList({"Region", "MinQty"}));
    EXPECT_EQ(TfrmExpBuilder::FillItems(f.lstValue, 10000).size(), kSystemNames.size());
    return mrCancel;
  });
}

TEST_F(ExpressionBuilderData, InsertingReplacesTheSelectionAtTheCaret) {
  struct Case {
    const char* Name;
    QString Text;
    int Start, End;
    std::function<void(TfrmExpBuilder&)> Act;
    QString Want;
  };
  // Fields go in as [Caption.field] without blanks; functions, system data, constants and logic
  // words get a blank each side; <>, the parentheses and * go in bare. A selection is replaced, an
  // empty one inserts at the caret.
  const Case cases[] = {
      {"field over a selection", "a + b", 4, 5,
       [](TfrmExpBuilder& f) { DoubleClickValue(f, "customer"); }, "a + [Orders.customer]"},
      {"field at the caret", "xy", 1, 1, [](TfrmExpBuilder& f) { DoubleClickValue(f, "qty"); },
       "x[Orders.qty]y"},
      {"function with a blank each side", "x", 1, 1,
       [](TfrmExpBuilder& f) {
         Choose(f, 4, "String");
         DoubleClickValue(f, "UPPER(string)");
       },
       "x UPPER(string) "},
      {"system data", "", 0, 0,
       [](TfrmExpBuilder& f) {
         Choose(f, 1, "System variables");
         DoubleClickValue(f, "PageNo");
       },
       " PageNo "},
      {"constant over a selection", "a = b", 4, 5,
       [](TfrmExpBuilder& f) {
         // The constant replaces b, and its leading blank follows the one already there, giving
         // two.
         Choose(f, 2, "<All>");
         DoubleClickValue(f, "''");
       },
       "a =  '' "},
      {"logical button", "ab", 1, 1, [](TfrmExpBuilder& f) { f.btnAND->click(); }, "a AND b"},
      {"operator button over a selection", "a ? b", 2, 3,
       [](TfrmExpBuilder& f) { f.btnNE->click(); }, "a <> b"},
      {"buttons one after another", "", 0, 0,
       [](TfrmExpBuilder& f) {
         // Each click inserts at the caret the previous one left: ( then NOT with its blanks, then
         // ) and *.
         for (QPushButton* b : {f.btnLParen, f.btnNOT, f.btnRParen, f.btnMul}) b->click();
       },
       "( NOT )*"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // OK hands the memo back, so before is replaced by what the case leaves in the memo.
    QString text = "before";
    EXPECT_TRUE(Open(text, [&](TfrmExpBuilder& f) {
      // SetMemo replaces the whole memo first, so the opening text plays no part.
      SetMemo(f, c.Text, c.Start, c.End);
      c.Act(f);
      return mrOk;
    }));
    EXPECT_EQ(text, c.Want);
  }
}

TEST_F(ExpressionBuilderData, ValidateShowsItsAnswerAndTheDialogStaysOpen) {
  // The message Validate shows for any expression it accepts.
  const QString valid = "Expression is valid and no error is found.";
  struct Case {
    QString Text;
    QString Message;
    TMsgBoxIcon Icon;
  };
  // Names match in any case of letters; system data, functions, bracketed fields, variables,
  // parameters and a parameter's display label are accepted, and so is an empty memo. An unknown
  // name, bracketed or not, is named in the error without brackets.
  const Case cases[] = {
      {"PageNo + 1", valid, mbiInformation},
      {"  pageno * PageCount - DetailNo", valid, mbiInformation},
      {"UPPER(Author) + ReportTitle", valid, mbiInformation},
      {"YEAR(DateTime) + DAY(Date)", valid, mbiInformation},
      {"BandLineNo", valid, mbiInformation},
      {"[Orders.qty] * 2 + [Orders.id]", valid, mbiInformation},
      {"Total * 2", valid, mbiInformation},
      {"UPPER(Heading)", valid, mbiInformation},
      {"Region + 'x'", valid, mbiInformation},
      {"MinQty", valid, mbiInformation},
      {"area", valid, mbiInformation},
      {"", valid, mbiInformation},
      {"NoSuchName", "Field 'NoSuchName' not found", mbiError},
      {"[Orders.nothere]", "Field 'Orders.nothere' not found", mbiError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text.toStdString());
    // Collects the message boxes the dialog service is asked for during this case.
    TDialogRecorder dialogs;
    QString text = "kept";
    // The builder closes through Cancel, so Open answers false and text stays kept.
    EXPECT_FALSE(Open(text, [&](TfrmExpBuilder& f) {
      f.memoExpression->setPlainText(c.Text);
      // Validate reports and returns to the form.
      f.btnValidate->click();
      EXPECT_TRUE(f.isVisible()) << "the dialog stays open";
      // Validate sets no modal result.
      EXPECT_EQ(f.result(), 0);
      f.btnCancel->click();
      // Cancel hides the form and sets its result, which is handed back below.
      EXPECT_FALSE(f.isVisible());
      return TModalResult(f.result());
    }));
    EXPECT_EQ(text, "kept");
    // One message box per Validate click.
    ASSERT_EQ(dialogs.Calls.size(), 1);
    EXPECT_EQ(dialogs.Calls[0].Kind, dkMessageBox);
    EXPECT_EQ(dialogs.Calls[0].Icon, c.Icon);
    EXPECT_EQ(dialogs.Calls[0].Text, c.Message);
  }
}

TEST(ExpressionBuilderTest, ValidateRefusesNamesNothingOffers) {
  // Without variables and parameters their names are unknown like any other.
  TDialogRecorder dialogs;
  QString text;
  // No manager, variables or parameters are passed.
  Build(text, [](TfrmExpBuilder& f) {
    // The third expression also ends in an error; only its icon is checked below.
    for (const char* name : {"Total", "Region", "1 +"}) {
      f.memoExpression->setPlainText(name);
      f.btnValidate->click();
    }
    return mrCancel;
  });
  ASSERT_EQ(dialogs.Calls.size(), 3);
  EXPECT_EQ(dialogs.Calls[0].Text, "Field 'Total' not found");
  EXPECT_EQ(dialogs.Calls[1].Text, "Field 'Region' not found");
  for (const TDialogCall& call : dialogs.Calls) EXPECT_EQ(call.Icon, mbiError);
}

TEST_F(ExpressionBuilderData, OnlyOkHandsTheTextBack) {
  struct Case {
    const char* Name;
    std::function<TModalResult(TfrmExpBuilder&)> Close;
    bool Want;
  };
  // Escape closes the form as Cancel does; the modal result is given directly.
  const Case cases[] = {
      {"OK", [](TfrmExpBuilder& f) { f.btnOk->click(); return TModalResult(f.result()); }, true},
      {"Cancel",
       [](TfrmExpBuilder& f) { f.btnCancel->click(); return TModalResult(f.result()); }, false},
      {"Escape",
       [](TfrmExpBuilder& f) {
         QTest::keyClick(&f, Qt::Key_Escape);
         EXPECT_FALSE(f.isVisible());
         return mrCancel;
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    QString text = "PageNo";
    EXPECT_EQ(Open(text,
                   [&](TfrmExpBuilder& f) {
                     // The memo opens on the text passed in.
                     EXPECT_EQ(f.memoExpression->toPlainText(), "PageNo") << "opens on the text";
                     // Selecting all makes the ( button replace PageNo.
                     f.memoExpression->selectAll();
                     f.btnLParen->click();
                     QTest::keyClicks(f.memoExpression, "[Orders.qty]");
                     // Return goes into the memo as a line break instead of closing the dialog, so
                     // the result keeps the newline.
                     QTest::keyClick(f.memoExpression, Qt::Key_Return);
                     QTest::keyClicks(f.memoExpression, "+ 1");
                     f.btnRParen->click();
                     return c.Close(f);
                   }),
              c.Want);
    // OK hands back the edited text with its newline; Cancel and Escape leave PageNo.
    EXPECT_EQ(text, c.Want ? "([Orders.qty]\n+ 1)" : "PageNo");
  }
}

TEST(ExpressionBuilderTest, CaptionsFollowTheLanguage) {
  struct Case {
    int Shift;
    QString Title, Ok, Cancel;
    QStringList Types, Variables;
    QString Upper;
  };
  // Shift 0 is English and 3 German; Validate's caption is the same in both.
  const Case cases[] = {
      {0, "LXRExpression Builder", "&OK", "&Cancel",
       {"Data sources", "Variables list", "Constants", "Operators", "Functions"},
       {"System variables", "Custom variables", "Parameters"}, "UPPER(string)"},
      {3, "LXRExpression-Generator", "&OK", "&Abbrechen",
       {"Datenquellen", "Variablenliste", "Konstanten", "Operatoren", "Funktionen"},
       {"Systemvariablen", "Benutzerdefinierte Variablen", "Parameter"}, "UPPER(Zeichenkette)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Shift);
    QString text;
    Build(
        text,
        [&](TfrmExpBuilder& f) {
          EXPECT_EQ(f.windowTitle(), c.Title);
          EXPECT_EQ(f.btnOk->text(), c.Ok);
          EXPECT_EQ(f.btnCancel->text(), c.Cancel);
          EXPECT_EQ(f.btnValidate->text(), "Validate");
          EXPECT_EQ(Items(f.lbType), c.Types);
          // Row 1 is the variables list in either language.
          Pick(f.lbType, c.Types[1]);
          EXPECT_EQ(Items(f.lbSubType), c.Variables);
          EXPECT_EQ(Items(f.lbValue).value(0), "Author") << "system data keep English names";
          Pick(f.lbType, c.Types[4]);
          // Row 5 is chosen by index since its caption differs by language; in English it is
          // String.
          f.lbSubType->setCurrentRow(5);
          EXPECT_TRUE(Items(f.lbValue).contains(c.Upper));
          // Another language refills the lists and keeps what is chosen.
          f.SetLangShift(c.Shift == 0 ? 3 : 0);
          // The chosen rows survive the refill.
          EXPECT_EQ(f.lbType->currentRow(), 4);
          EXPECT_EQ(f.lbSubType->currentRow(), 5);
          // The title follows the new language.
          EXPECT_NE(f.windowTitle(), c.Title);
          return mrCancel;
        },
        c.Shift);
  }
}

TEST_F(ExpressionBuilderData, Screenshot) {
  QString text = "UPPER([Orders.customer]) + ' ' + INTTOSTR(PageNo)";
  Open(text, [&](TfrmExpBuilder& f) {
    Choose(f, 4, "String");
    Pick(f.lbValue, "UPPER(string)");
    // Saved beside the test executable, in a screenshots folder that mkpath creates when absent.
    const QString folder = QCoreApplication::applicationDirPath() + "/screenshots";
    EXPECT_TRUE(QDir().mkpath(folder));
    // grab renders the shown form with the string function selected and its hint showing.
    EXPECT_TRUE(f.grab().save(folder + "/expression-builder.png"));
    return mrCancel;
  });
}

}  // namespace
}  // namespace lxr
