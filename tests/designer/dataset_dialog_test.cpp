// The dataset dialog on a temporary SQLite file: the table SELECT it writes and reads back, the
// catalogue it lists, adding and changing datasets, names refused before anything changes,
// SQL that does not open, the file browser and the captions.
#include "designer/dialogs/dataset_dialog.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include "engine/band.h"
#include "engine/report.h"
#include "engine/text_objects.h"
#include "platform/core/stream.h"
#include "platform/data/field.h"
#include "platform/data/mem_dataset.h"
#include "platform/data/sql_query.h"
#include "platform/ui/dialog_recorder.h"
#include "tests/export/program_run.h"
#include "tests/outside_tools.h"
#include "tests/platform/pg_test_server.h"
#include "tests/platform/qstring_printer.h"

namespace lxr {

void PrintTo(const TOrderColumn& c, std::ostream* os) {
  *os << c.Name.toStdString() << (c.Descending ? " desc" : "");
}

namespace {

TEST(DatasetTableSql, WrittenQuotedAndReadBack) {
  struct Case {
    QString Table;
    QList<TOrderColumn> Order;
    QString Sql;
  };
  const Case cases[] = {
      {"people", {}, R"(SELECT * FROM "people")"},
      {"people",
       {{"name", true}, {"id", false}},
       R"(SELECT * FROM "people" ORDER BY "name" DESC, "id")"},
      {"odd \"t\"", {{"a, b", false}}, R"(SELECT * FROM "odd ""t""" ORDER BY "a, b")"},
      // A name is only ever a quoted identifier, whatever it holds.
      {R"(x"; DROP TABLE people; --)", {}, R"(SELECT * FROM "x""; DROP TABLE people; --")"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TableSelectSql(c.Table, c.Order), c.Sql);
    QString table;
    QList<TOrderColumn> order;
    ASSERT_TRUE(ParseTableSelectSql(c.Sql, &table, &order)) << c.Sql.toStdString();
    EXPECT_EQ(table, c.Table);
    EXPECT_EQ(order, c.Order);
  }
  // Anything the dialog did not write is the user's own SQL.
  for (const char* sql :
       {"SELECT * FROM people", R"(SELECT * FROM "people" WHERE 1)", R"(SELECT * FROM "a"b")",
        R"(SELECT * FROM "people" ORDER BY )", R"(SELECT * FROM "p" ORDER BY "a" ASC)",
        R"(SELECT * FROM "p" ORDER BY "a"; DELETE FROM "p")", R"(SELECT id FROM "people")"})
    EXPECT_FALSE(ParseTableSelectSql(QString::fromUtf8(sql), nullptr, nullptr)) << sql;
}

class DatasetDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    Path = Dir.filePath("data.db");
    QFile file(Path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    TSQLConnection writer(nullptr);
    writer.SetReadOnly(false);
    writer.SetDatabaseName(Path);
    for (const char* sql :
         {"CREATE TABLE people (id INTEGER PRIMARY KEY, name VARCHAR(20), city TEXT)",
          "CREATE INDEX byName ON people (name DESC, id)",
          "CREATE INDEX byLower ON people (lower(name))",
          "CREATE TABLE \"odd \"\"t\"\"\" (x INTEGER)",
          "INSERT INTO people VALUES (1, 'Bea', 'Oslo'), (2, 'Cid', 'Rome'), (3, 'Al', 'Lima')"})
      writer.ExecuteDirect(QString::fromUtf8(sql));
    Report = std::make_unique<TLXReport>(nullptr);
    Report->SetName("Report1");
    Form = std::make_unique<TfrmEditDS>();
    Form->repComponent = Report.get();
  }

  // Shows the dialog; `act` works the controls, then OK is pressed.
  TModalResult Show(const std::function<void(TfrmEditDS&)>& act, bool ok = true) {
    TModalRunnerScope runner([&](QDialog*) {
      act(*Form);
      (ok ? Form->btnOk : Form->btnCancel)->click();
      return TModalResult(Form->result());
    });
    Form->setResult(0);
    return Form->ShowModal();
  }

  void ChooseDatabase(TfrmEditDS& f, const QString& name) {
    f.cbDBName->setEditText(name);
    f.cbDBNameChange();
  }
  static void Choose(QComboBox* box, const QString& text) {
    box->setCurrentIndex(box->findText(text));
  }

  // Adds a table dataset through the dialog.
  TSQLQuery* AddTable(const QString& name, const QString& index) {
    EXPECT_EQ(Show([&](TfrmEditDS& f) {
                f.edDSName->setText(name);
                ChooseDatabase(f, Path);
                Choose(f.cbTables, "people");
                f.cbTablesClick();
                Choose(f.cbIndices, index);
              }),
              mrOk);
    return dynamic_cast<TSQLQuery*>(Form->DS());
  }

  static QStringList Names(TDataSet& set) {
    QStringList names;
    for (set.First(); !set.Eof(); set.Next()) names << set.FieldByName("name")->AsString();
    return names;
  }

  QTemporaryDir Dir;
  QString Path;
  std::unique_ptr<TLXReport> Report;
  std::unique_ptr<TfrmEditDS> Form;
};

TEST_F(DatasetDialog, ListsTablesAndIndexesOrderedByNamedColumns) {
  TSQLConnection c(nullptr);
  c.SetDatabaseName(Path);
  c.Open();
  EXPECT_EQ(TableNamesOf(c), QStringList({"odd \"t\"", "people"}));
  // The key's own index and an expression index are not offered.
  EXPECT_EQ(IndexNamesOf(c, "people"), QStringList({"byName"}));
  EXPECT_EQ(IndexNamesOf(c, "x') OR 1=1 --"), QStringList());
  EXPECT_EQ(IndexColumnsOf(c, "byName"), QList<TOrderColumn>({{"name", true}, {"id", false}}));
}

TEST_F(DatasetDialog, AddsTableDatasetOwnedByReportInIndexOrder) {
  TSQLQuery* q = AddTable("People", "byName");
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(q->Owner(), Report.get());
  EXPECT_EQ(q->Name(), "People");
  ASSERT_NE(q->Connection(), nullptr);
  EXPECT_EQ(q->Connection()->Owner(), Report.get());
  EXPECT_EQ(q->Connection()->DatabaseName(), Path);
  EXPECT_TRUE(q->Active());
  EXPECT_EQ(Names(*q), QStringList({"Cid", "Bea", "Al"}));
  EXPECT_EQ(GetFieldCount(q), 3);
  EXPECT_EQ(GetFieldDescription(q, 1), "name  String (20)");
  EXPECT_EQ(GetFieldDescription(q, 0), "id  Integer");
  EXPECT_EQ(GetFieldDescription(q, 3), "");
  // A second dataset on the same database shares its connection.
  Form->SetDS(nullptr);
  TSQLQuery* second = AddTable("People2", "none");
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->Connection(), q->Connection());
  EXPECT_EQ(second->SQL()->Text().trimmed(), R"(SELECT * FROM "people")");
}

TEST_F(DatasetDialog, TemplateKeepsDatasetItsSqlAndItsConnection) {
  TSQLQuery* q = AddTable("People", "byName");
  ASSERT_NE(q, nullptr);
  // The new connection is the report's, named as the report's components are.
  EXPECT_EQ(q->Connection()->Name(), "Connection1");
  TMemoryStream stream;
  Report->SaveReportToStream(stream);
  stream.SetPosition(0);
  TComponent owner(nullptr);
  auto* loaded = new TLXReport(&owner);
  loaded->LoadReportFromStream(stream);
  auto* back = dynamic_cast<TSQLQuery*>(loaded->FindComponent("People"));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->SQL()->Text(), q->SQL()->Text());
  // Read back closed on the template's own connection; the program opens it.
  EXPECT_FALSE(back->Active());
  ASSERT_NE(back->Connection(), nullptr);
  EXPECT_EQ(back->Connection()->Owner(), loaded);
  EXPECT_EQ(back->Connection()->DatabaseName(), Path);
  back->Open();
  EXPECT_EQ(Names(*back), QStringList({"Cid", "Bea", "Al"}));
  // A dataset added to the loaded report on the same database shares that connection.
  Form->repComponent = loaded;
  Form->SetDS(nullptr);
  TSQLQuery* more = AddTable("More", "none");
  ASSERT_NE(more, nullptr);
  EXPECT_EQ(more->Connection(), back->Connection());
  // One on another database gets a connection of its own, named anew.
  const QString other = Dir.filePath("other.db");
  ASSERT_TRUE(QFile::copy(Path, other));
  Form->SetDS(nullptr);
  EXPECT_EQ(Show([&](TfrmEditDS& f) {
              f.edDSName->setText("Elsewhere");
              ChooseDatabase(f, other);
              f.rbQuery->setChecked(true);
              f.memoSQL->setPlainText("SELECT name FROM people");
            }),
            mrOk);
  auto* elsewhere = dynamic_cast<TSQLQuery*>(Form->DS());
  ASSERT_NE(elsewhere, nullptr);
  EXPECT_EQ(elsewhere->Connection()->Name(), "Connection2");
  EXPECT_EQ(elsewhere->Connection()->Owner(), loaded);
  // A password typed into the name still finds the connection, which shows none.
  auto* server = new TSQLConnection(loaded);
  server->SetName("Server");
  server->SetDatabaseName("postgresql://ann:secret@db.example/sales");
  EXPECT_EQ(FindConnection(loaded, "postgresql://ann:other@db.example/sales"), server);
  EXPECT_EQ(FindConnection(loaded, "postgresql://ann@db.example/sales"), server);
  EXPECT_EQ(FindConnection(loaded, "postgresql://bob@db.example/sales"), nullptr);
}

// What the dialog adds is saved with its database and SQL, and the program finds both there.
TEST_F(DatasetDialog, SavedDatasetRunsInTheProgramWithoutADatabaseOption) {
  ASSERT_TRUE(test::HaveTools({"pdftotext"}));
  EXPECT_EQ(Show([&](TfrmEditDS& f) {
              f.edDSName->setText("People");
              ChooseDatabase(f, Path);
              f.rbQuery->setChecked(true);
              f.memoSQL->setPlainText("SELECT name, city FROM people ORDER BY city");
            }),
            mrOk);
  auto* q = dynamic_cast<TSQLQuery*>(Form->DS());
  ASSERT_NE(q, nullptr);
  Report->SetDataSet(q);
  TLXRBand* detail = Report->GetBand(Report->GetIndexBand(btDetail));
  ASSERT_NE(detail, nullptr);
  for (auto [left, field] : {std::pair{0, "People.name"}, std::pair{200, "People.city"}}) {
    auto* e = new TLXRExpression(detail);
    detail->Objects.Add(e);
    e->SetBounds(left, 0, 180, 16);
    e->SetExpression(QLatin1String(field));
  }
  const QString file = Dir.filePath("people.lxr");
  Report->SaveReport(file);

  const test::TRun dump = test::Lxreport({"dump", file});
  ASSERT_EQ(dump.Status, 0) << dump.Err.toStdString();
  const qsizetype connection = dump.Out.indexOf("object Connection1: TSQLConnection");
  ASSERT_GE(connection, 0) << dump.Out.toStdString();
  EXPECT_GE(dump.Out.indexOf("DatabaseName = '" + Path + "'", connection), 0);
  const qsizetype query = dump.Out.indexOf("object People: TSQLQuery");
  EXPECT_GT(query, connection);
  EXPECT_GE(dump.Out.indexOf("Connection = Connection1", query), 0) << dump.Out.toStdString();

  const QString pdf = Dir.filePath("people.pdf");
  const test::TRun run = test::Lxreport({"export", file, "-o", pdf});
  ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
  const QString text = test::RunTool("pdftotext", {"-layout", pdf, "-"}).simplified();
  EXPECT_TRUE(text.contains("Al Lima Bea Oslo Cid Rome")) << text.toStdString();
}

// A template's relative database lies beside it: the dialog lists its tables and indexes
// wherever the designer runs.
TEST_F(DatasetDialog, RelativeDatabaseOfATemplateIsBrowsedBesideIt) {
  auto* connection = new TSQLConnection(Report.get());
  connection->SetName("Connection1");
  connection->SetDatabaseName("data.db");
  auto* q = new TSQLQuery(Report.get());
  q->SetName("People");
  q->SetConnection(connection);
  q->SQL()->SetText(TableSelectSql("people", {{"name", true}, {"id", false}}));
  const QString file = Dir.filePath("people.lxr");
  Report->SaveReport(file);
  TComponent owner(nullptr);
  auto* loaded = new TLXReport(&owner);
  const QString cwd = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(QDir::tempPath()));
  loaded->LoadReport(file);
  Form->repComponent = loaded;
  Form->SetDS(dynamic_cast<TSQLQuery*>(loaded->FindComponent("People")));
  TDialogRecorder recorder;
  Form->FormActivate();
  QDir::setCurrent(cwd);
  EXPECT_TRUE(recorder.CallsOf(dkMessageBox).empty());
  EXPECT_TRUE(Form->rbTable->isChecked());
  EXPECT_EQ(Form->cbTables->currentText(), "people");
  EXPECT_EQ(Form->cbIndices->currentText(), "byName");
}

// A new dataset starts on the database the report already reads, its tables listed; a report
// without one starts on none.
TEST_F(DatasetDialog, ANewDatasetStartsOnTheReportsDatabase) {
  EXPECT_EQ(Show([&](TfrmEditDS& f) {
              EXPECT_EQ(f.cbDBName->currentText(), "");
              EXPECT_EQ(f.cbTables->count(), 0);
            }, false),
            mrCancel);
  auto* connection = new TSQLConnection(Report.get());
  connection->SetName("Connection1");
  connection->SetDatabaseName(Path);
  TDialogRecorder recorder;
  EXPECT_EQ(Show([&](TfrmEditDS& f) {
              EXPECT_EQ(f.cbDBName->currentText(), Path);
              EXPECT_EQ(f.cbTables->count(), 2);
              f.edDSName->setText("People");
              Choose(f.cbTables, "people");
              f.cbTablesClick();
            }),
            mrOk);
  EXPECT_TRUE(recorder.Calls.isEmpty());
  auto* q = dynamic_cast<TSQLQuery*>(Form->DS());
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(q->Connection(), connection);
  EXPECT_EQ(Names(*q), QStringList({"Bea", "Cid", "Al"}));
}

// A relative database typed into the dialog is the file browsed from the working folder; the
// template saved elsewhere names that file, and reads it from anywhere.
TEST_F(DatasetDialog, ATypedRelativeDatabaseIsTheOneBrowsedWhereverTheTemplateGoes) {
  QDir(Dir.path()).mkpath("reports");
  const QString cwd = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(Dir.path()));
  const TModalResult result = Show([&](TfrmEditDS& f) {
    f.edDSName->setText("People");
    ChooseDatabase(f, "data.db");
    Choose(f.cbTables, "people");
    f.cbTablesClick();
  });
  QDir::setCurrent(cwd);
  ASSERT_EQ(result, mrOk);
  auto* q = dynamic_cast<TSQLQuery*>(Form->DS());
  ASSERT_NE(q, nullptr);
  const QString file = Dir.filePath("reports/people.lxr");
  Report->SaveReport(file);
  EXPECT_EQ(q->Connection()->DatabaseName(), Path) << "outside the template's folder: whole";
  EXPECT_TRUE(q->Active());
  TComponent owner(nullptr);
  auto* loaded = new TLXReport(&owner);
  loaded->LoadReport(file);
  auto* back = dynamic_cast<TSQLQuery*>(loaded->FindComponent("People"));
  ASSERT_NE(back, nullptr);
  back->Open();
  EXPECT_EQ(Names(*back), QStringList({"Bea", "Cid", "Al"}));
}

TEST_F(DatasetDialog, EditRoundTripsAndCancelChangesNothing) {
  struct Case {
    const char* Label;
    QString Sql;
    bool ShownAsQuery;
  };
  const Case cases[] = {
      {"table by index", R"(SELECT * FROM "people" ORDER BY "name" DESC, "id")", false},
      {"table in its own order", R"(SELECT * FROM "people")", false},
      {"query", "SELECT name FROM people WHERE id > 1", true},
      // An order no index gives stays the user's SQL.
      {"order of no index", R"(SELECT * FROM "people" ORDER BY "city")", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Label);
    auto* connection = new TSQLConnection(Report.get());
    connection->SetName(QString("Db%1").arg(Report->ComponentCount()));
    connection->SetDatabaseName(Path);
    auto* q = new TSQLQuery(Report.get());
    q->SetName(QString("Q%1").arg(Report->ComponentCount()));
    q->SetConnection(connection);
    q->SQL()->SetText(c.Sql);
    q->Open();
    const TDataSetSettings before = SettingsOf(*q);
    for (bool ok : {false, true}) {
      Form->SetDS(q);
      TDataSetSettings shown;
      bool typeEnabled = true;
      Show(
          [&](TfrmEditDS& f) {
            shown = f.Settings();
            typeEnabled = f.rgDSType->isEnabled();
            f.edDSName->setText("Renamed");
          },
          ok);
      EXPECT_EQ(shown.IsQuery, c.ShownAsQuery);
      EXPECT_EQ(SqlOf(shown), c.Sql);
      EXPECT_EQ(shown.DatabaseName, Path);
      EXPECT_FALSE(typeEnabled);
      TDataSetSettings after = SettingsOf(*q);
      EXPECT_EQ(after.Name, ok ? "Renamed" : before.Name);
      after.Name = before.Name;
      EXPECT_EQ(after, before);
      EXPECT_EQ(q->Connection(), connection);
      EXPECT_TRUE(q->Active());
    }
    delete q;
  }
}

TEST_F(DatasetDialog, OtherDatasetOnlyRenamed) {
  auto* mem = new TMemDataSet(Report.get());
  mem->SetName("Mem");
  mem->AddField("Name", ftString, 20);
  Form->SetDS(mem);
  bool databaseEnabled = true, tablesEnabled = true;
  EXPECT_EQ(Show([&](TfrmEditDS& f) {
              databaseEnabled = f.cbDBName->isEnabled();
              tablesEnabled = f.gbTable->isEnabled();
              f.edDSName->setText("Renamed");
            }),
            mrOk);
  EXPECT_FALSE(databaseEnabled);
  EXPECT_FALSE(tablesEnabled);
  EXPECT_EQ(mem->Name(), "Renamed");
  EXPECT_EQ(Form->DS(), mem);
  EXPECT_EQ(GetFieldDescription(mem, 0), "Name  String (20)");
}

TEST_F(DatasetDialog, SameTableChosenAgainListsNothingAgain) {
  Form->FormActivate();
  ChooseDatabase(*Form, Path);
  Choose(Form->cbTables, "people");
  Form->cbTablesClick();
  ASSERT_EQ(Form->cbIndices->count(), 2);
  TSQLConnection writer(nullptr);
  writer.SetReadOnly(false);
  writer.SetDatabaseName(Path);
  writer.ExecuteDirect("CREATE INDEX byCity ON people (city)");
  Form->cbTablesClick();
  EXPECT_EQ(Form->cbIndices->count(), 2);
  Choose(Form->cbTables, "odd \"t\"");
  Form->cbTablesClick();
  Choose(Form->cbTables, "people");
  Form->cbTablesClick();
  EXPECT_EQ(Form->cbIndices->findText("byCity"), 1);
}

TEST_F(DatasetDialog, NameRefusedBeforeAnythingIsCreatedOrChanged) {
  auto* other = new TSQLConnection(Report.get());
  other->SetName("Taken");
  const int count = Report->ComponentCount();
  for (const char* name : {"", "1abc", "a b", "Taken", "TAKEN"}) {
    SCOPED_TRACE(name);
    TDialogRecorder recorder;
    Form->SetDS(nullptr);
    EXPECT_NE(Show([&](TfrmEditDS& f) {
                f.edDSName->setText(name);
                ChooseDatabase(f, Path);
              }),
              mrOk);
    EXPECT_EQ(Form->DS(), nullptr);
    EXPECT_EQ(Report->ComponentCount(), count);
    ASSERT_EQ(recorder.CallsOf(dkMessageBox).size(), 1);
    EXPECT_EQ(recorder.CallsOf(dkMessageBox)[0].Icon, mbiError);
  }
}

TEST_F(DatasetDialog, SqlThatDoesNotOpenIsReportedAndUndone) {
  // Added: nothing is left in the report.
  const int count = Report->ComponentCount();
  for (const char* sql : {"SELECT nothing FROM nowhere", ""}) {
    SCOPED_TRACE(sql);
    TDialogRecorder recorder;
    Form->SetDS(nullptr);
    EXPECT_NE(Show([&](TfrmEditDS& f) {
                f.edDSName->setText("Bad");
                ChooseDatabase(f, Path);
                f.rbQuery->setChecked(true);
                f.memoSQL->setPlainText(sql);
              }),
              mrOk);
    EXPECT_EQ(Form->DS(), nullptr);
    EXPECT_EQ(Report->FindComponent("Bad"), nullptr);
    EXPECT_EQ(Report->ComponentCount(), count);
    ASSERT_EQ(recorder.CallsOf(dkMessageBox).size(), 1);
    EXPECT_TRUE(recorder.CallsOf(dkMessageBox)[0].Text.contains("Bad"))
        << recorder.CallsOf(dkMessageBox)[0].Text.toStdString();
  }
  // Changed: the dataset keeps what it was and stays open.
  TSQLQuery* q = AddTable("People", "byName");
  ASSERT_NE(q, nullptr);
  const TDataSetSettings before = SettingsOf(*q);
  TDialogRecorder recorder;
  EXPECT_NE(Show([&](TfrmEditDS& f) {
              f.edDSName->setText("Other");
              f.rbQuery->setChecked(true);
              f.memoSQL->setPlainText("SELECT * FROM missing");
            }),
            mrOk);
  EXPECT_EQ(recorder.CallsOf(dkMessageBox).size(), 1);
  EXPECT_EQ(SettingsOf(*q), before);
  EXPECT_TRUE(q->Active());
  EXPECT_EQ(Names(*q), QStringList({"Cid", "Bea", "Al"}));
}

TEST_F(DatasetDialog, MissingDatabaseIsReportedNotCreated) {
  const int count = Report->ComponentCount();
  TDialogRecorder recorder;
  const QString missing = Dir.filePath("missing.db");
  Show([&](TfrmEditDS& f) {
    f.edDSName->setText("X");
    f.cbDBName->setEditText(missing);
    // Leaving the field twice reports the missing file once.
    for (int i = 0; i < 2; ++i) RunGuarded(&f, [&] { f.cbDBNameChange(); });
    f.rbQuery->setChecked(true);
    f.memoSQL->setPlainText("SELECT 1");
  });
  EXPECT_EQ(Form->DS(), nullptr);
  EXPECT_EQ(recorder.CallsOf(dkMessageBox).size(), 2);
  EXPECT_FALSE(QFile::exists(missing));
  EXPECT_EQ(Report->ComponentCount(), count);
}

TEST_F(DatasetDialog, FileBrowserKeepsWhatWasTyped) {
  for (bool chosen : {false, true}) {
    TDialogRecorder recorder;
    recorder.FileNames = {chosen ? std::optional<QString>(Path) : std::nullopt};
    QString name, database, tables;
    Show(
        [&](TfrmEditDS& f) {
          f.edDSName->setText("Typed");
          f.cbDBName->setEditText("typed.db");
          f.btnDirectory->click();
          name = f.edDSName->text();
          database = f.cbDBName->currentText();
          tables = f.cbTables->currentText();
        },
        false);
    EXPECT_EQ(name, "Typed");
    EXPECT_EQ(database, chosen ? Path : "typed.db");
    EXPECT_EQ(tables, chosen ? "odd \"t\"" : "");
    ASSERT_EQ(recorder.CallsOf(dkOpenFile).size(), 1);
    EXPECT_EQ(recorder.CallsOf(dkOpenFile)[0].FileName, "typed.db");
  }
}

TEST_F(DatasetDialog, CaptionsAndQueryBuilderButton) {
  for (int shift : {0, 4}) {
    Form->SetLangShift(shift);
    EXPECT_EQ(Form->windowTitle(), "DataSet properties:");
    EXPECT_EQ(Form->lblDSName->text(), "DataSet Name:");
    EXPECT_EQ(Form->rgDSType->title(), " Data type ");
    EXPECT_EQ(Form->gbTable->title(), " Table properties ");
    EXPECT_EQ(Form->btnQueryBuilder->text(), "Query Builder");
  }
  int built = 0;
  Form->OnQueryBuilder = [&] { ++built; };
  Form->FormActivate();
  EXPECT_FALSE(Form->btnQueryBuilder->isVisibleTo(Form.get()));
  Form->rbQuery->setChecked(true);
  EXPECT_TRUE(Form->btnQueryBuilder->isVisibleTo(Form.get()));
  EXPECT_TRUE(Form->gbQuery->isVisibleTo(Form.get()));
  EXPECT_FALSE(Form->gbTable->isVisibleTo(Form.get()));
  Form->btnQueryBuilder->click();
  EXPECT_EQ(built, 1);
}

TEST_F(DatasetDialog, Screenshot) {
  auto* connection = new TSQLConnection(Report.get());
  connection->SetName("Db");
  connection->SetDatabaseName(Path);
  auto* q = new TSQLQuery(Report.get());
  q->SetName("People");
  q->SetConnection(connection);
  q->SQL()->SetText(TableSelectSql("people", {{"name", true}, {"id", false}}));
  Form->SetDS(q);
  Form->FormActivate();
  EXPECT_EQ(Form->cbIndices->currentText(), "byName");
  const QImage shot = Form->grab().toImage();
  EXPECT_EQ(shot.size(), QSize(402, 312) * shot.devicePixelRatio());
  const QString folder = QCoreApplication::applicationDirPath() + "/screenshots";
  ASSERT_TRUE(QDir().mkpath(folder));
  EXPECT_TRUE(shot.save(folder + "/dataset.png"));
}

// A PostgreSQL connection in a schema of the test's own, dropped afterwards.
class PgDatasetDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    QString error;
    server = TestPgServer(error);
    ASSERT_NE(server, nullptr) << error.toStdString();
    c.SetDatabaseName(server->Address());
    c.SetPassword(server->password);
    c.SetReadOnly(false);  // the test makes its tables through it
    schema = QStringLiteral("dsdialog_%1_%2")
                 .arg(QCoreApplication::applicationPid())
                 .arg(::testing::UnitTest::GetInstance()->random_seed());
    c.ExecuteDirect(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(schema));
    c.ExecuteDirect(QStringLiteral("CREATE SCHEMA %1").arg(schema));
    c.ExecuteDirect(QStringLiteral("SET search_path TO %1").arg(schema));
  }
  void TearDown() override {
    if (!server) return;
    try {
      c.ExecuteDirect(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(schema));
    } catch (const Exception&) {
    }
  }
  const PgTestServer* server = nullptr;
  TSQLConnection c{nullptr};
  QString schema;
};

// Tables and index orders of a PostgreSQL database.
TEST_F(PgDatasetDialog, ListsTablesAndIndexOrdersWithDescendingColumns) {
  for (const char* sql : {
           "CREATE TABLE people (id integer PRIMARY KEY, name varchar(20), city text, "
           "born date, code text UNIQUE)",
           "CREATE INDEX by_name ON people (name DESC, id)",
           "CREATE INDEX by_city_born ON people (city, born DESC) INCLUDE (name)",
           "CREATE INDEX by_lower ON people (lower(name))",
           "CREATE INDEX by_hash ON people USING hash (city)",
           "CREATE TABLE \"odd \"\"t\"\"\" (x integer)",
           "CREATE INDEX \"odd ix\" ON \"odd \"\"t\"\"\" (x DESC)",
           "CREATE VIEW adults AS SELECT * FROM people",
           "INSERT INTO people VALUES (1, 'Bea', 'Oslo', '2001-02-03', 'b'), "
           "(2, 'Cid', 'Rome', NULL, 'c'), (3, 'Al', 'Lima', '1999-12-31', 'a')"})
    c.ExecuteDirect(QString::fromUtf8(sql));
  EXPECT_EQ(TableNamesOf(c), QStringList({"adults", "odd \"t\"", "people"}));
  // The key's own index, an expression and an unordered (hash) index are not offered; a
  // unique constraint's index is.
  EXPECT_EQ(IndexNamesOf(c, "people"), QStringList({"by_city_born", "by_name", "people_code_key"}));
  EXPECT_EQ(IndexNamesOf(c, "odd \"t\""), QStringList({"odd ix"}));
  EXPECT_EQ(IndexNamesOf(c, "x') OR 1=1 --"), QStringList());
  EXPECT_EQ(IndexColumnsOf(c, "by_name"), QList<TOrderColumn>({{"name", true}, {"id", false}}));
  // Included columns are no part of the order.
  EXPECT_EQ(IndexColumnsOf(c, "by_city_born"),
            QList<TOrderColumn>({{"city", false}, {"born", true}}));
  EXPECT_EQ(IndexColumnsOf(c, "odd ix"), QList<TOrderColumn>({{"x", true}}));
  // The SELECT of an index order runs on the server and gives that order.
  TSQLQuery q(nullptr);
  q.SetConnection(&c);
  q.SQL()->SetText(TableSelectSql("people", IndexColumnsOf(c, "by_name")));
  q.Open();
  QStringList names;
  for (q.First(); !q.Eof(); q.Next()) names << q.FieldByName("name")->AsString();
  EXPECT_EQ(names, QStringList({"Cid", "Bea", "Al"}));
}

// A template saved with a server connection keeps no password: the program takes it from the
// driver's own sources (PGPASSWORD here), and without one it fails naming the connection.
TEST_F(PgDatasetDialog, TemplateConnectionTakesThePasswordFromTheEnvironment) {
  c.ExecuteDirect(QStringLiteral("CREATE TABLE %1.people (name text)").arg(schema));
  c.ExecuteDirect(QStringLiteral("INSERT INTO %1.people VALUES ('Bea'), ('Al')").arg(schema));
  QTemporaryDir dir;
  const QString file = dir.filePath("people.lxr");
  {
    TLXReport report(nullptr);
    report.SetName("Report1");
    auto* connection = new TSQLConnection(&report);
    connection->SetName("Connection1");
    // A password written into the address is no more kept than one set by code.
    QString address = server->Address();
    address.replace(server->user + "@", server->user + ":" + server->password + "@");
    connection->SetDatabaseName(address);
    connection->SetPassword(server->password);
    auto* q = new TSQLQuery(&report);
    q->SetName("People");
    q->SetConnection(connection);
    q->SQL()->SetText(QStringLiteral("SELECT name FROM %1.people ORDER BY name").arg(schema));
    q->Open();
    report.SetDataSet(q);
    TLXRBand* detail = report.GetBand(report.GetIndexBand(btDetail));
    auto* e = new TLXRExpression(detail);
    detail->Objects.Add(e);
    e->SetBounds(0, 0, 180, 16);
    e->SetExpression("People.name");
    report.SaveReport(file);
  }
  QFile saved(file);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  EXPECT_FALSE(saved.readAll().contains(server->password.toUtf8()));

  const QString out = dir.filePath("people.txt");
  const QString noFile = "PGPASSFILE=" + dir.filePath("none");
  test::TRun run =
      test::Lxreport({"export", file, "-o", out}, test::TDisplay::None,
                     {"PGPASSWORD=" + server->password, noFile});
  ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
  QFile text(out);
  ASSERT_TRUE(text.open(QIODevice::ReadOnly));
  EXPECT_TRUE(QString::fromUtf8(text.readAll()).simplified().startsWith("Al Bea"));

  run = test::Lxreport({"export", file, "-o", dir.filePath("none.txt")}, test::TDisplay::None,
                       {"PGPASSWORD=", noFile});
  EXPECT_EQ(run.Status, 1);
  EXPECT_TRUE(run.Err.contains(file) && run.Err.contains("Connection1")) << run.Err.toStdString();
  EXPECT_FALSE(run.Err.contains(server->password)) << run.Err.toStdString();
  EXPECT_FALSE(QFile::exists(dir.filePath("none.txt")));
}

}  // namespace
}  // namespace lxr
