/*
 * Backs the dataset dialog. Free helpers turn a table and an index order into a quoted SELECT and
 * parse that exact text back. Others query an open SQLite or PostgreSQL connection for its tables,
 * indexes and index columns. The dialog keeps its own browsing connection in FBrowse, lists the
 * tables of the typed database and the indexes of the chosen table, and keeps each index's column
 * order in FIndexOrders so that a picked entry becomes an ORDER BY. ShowModal runs FormActivate to
 * load the controls from DS; OK then reads them through Settings, checks the name, finds or
 * creates a report connection and opens the query, restoring an edited dataset when that fails.
 */
#include "designer/dialogs/dataset_dialog.h"

#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>

#include "designer/widgets/control_support.h"
#include "platform/core/exceptions.h"
#include "platform/data/field.h"
#include "platform/data/sql_query.h"
#include "platform/ui/dialogs.h"

namespace lxr {

namespace {

// Passed to SetClientSize at the end of the constructor; every control is placed at fixed
// coordinates inside this area.
constexpr int kClientWidth = 402;
constexpr int kClientHeight = 312;

// Text of cbIndices' first entry, which means no ordering. FIndexOrders has no slot for it, so
// entry i+1 pairs with FIndexOrders[i].
const QString& NoIndex() {
  static const QString text = QStringLiteral("none");
  return text;
}

// Runs a statement with one bound text on an open connection and answers its rows' columns.
std::vector<QStringList> Rows(TSQLConnection& connection, const QString& sql,
                              const QString& value = QString()) {
  TSQLQuery query(nullptr);
  query.SetConnection(&connection);
  query.SQL()->SetText(sql);
  // Only the first parameter is bound. A statement without parameters runs as written, and value
  // is then ignored.
  if (query.ParamCount() > 0) (*query.Params())[0]->SetAsString(value);
  query.Open();
  std::vector<QStringList> rows;
  // Every field is read as text, so callers compare values as strings, as IndexColumnsOf does with
  // "1".
  for (query.First(); !query.Eof(); query.Next()) {
    QStringList row;
    for (int i = 0; i < query.FieldCount(); ++i) row << query.Fields(i)->AsString();
    rows.push_back(row);
  }
  return rows;
}

bool IsSqlite(const TSQLConnection& connection) {
  return connection.DriverName() == QLatin1String("QSQLITE");
}

bool IsPostgres(const TSQLConnection& connection) {
  return connection.DriverName() == QLatin1String("QPSQL");
}

// A database name as a connection shows it: a password typed into it is no part of it (the
// template keeps none).
QString ShownDatabaseName(const QString& databaseName) {
  // A throwaway connection whose only use is to give the display form an owned connection would
  // show, so typed and stored names compare alike.
  TSQLConnection typed(nullptr);
  typed.SetDatabaseName(databaseName);
  return typed.DisplayDatabaseName();
}

QString UniqueComponentName(const TComponent* owner, const QString& base) {
  // Tries base1, base2 and so on, and answers the first name the owner does not yet use: with
  // Connection1 taken and Connection2 free, the answer is Connection2.
  for (int i = 1;; ++i) {
    const QString name = base + QString::number(i);
    if (!owner->FindComponent(name)) return name;
  }
}

}  // namespace

QString QuoteSqlIdentifier(const QString& name) {
  QString quoted = name;
  // ParseTableSelectSql undoes this doubling: the name my"t is written as "my""t".
  quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
  return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString TableSelectSql(const QString& table, const QList<TOrderColumn>& order) {
  QString sql = QStringLiteral("SELECT * FROM ") + QuoteSqlIdentifier(table);
  QStringList columns;
  for (const TOrderColumn& c : order)
    columns << QuoteSqlIdentifier(c.Name) + (c.Descending ? QStringLiteral(" DESC") : QString());
  // With no order the statement ends after the table, and ParseTableSelectSql reads that back as
  // an empty order.
  if (!columns.isEmpty()) sql += QStringLiteral(" ORDER BY ") + columns.join(QStringLiteral(", "));
  return sql;
}

bool ParseTableSelectSql(const QString& sql, QString* table, QList<TOrderColumn>* order) {
  // A quoted identifier: anything but a lone quote inside.
  static const QString ident = QStringLiteral("\"((?:[^\"]|\"\")*)\"");
  // Group 1 is the table and group 2 the whole ORDER BY list. Spacing and case must be exactly
  // what TableSelectSql writes, so any other layout or any extra clause is read as a query.
  static const QRegularExpression whole(
      QStringLiteral("^SELECT \\* FROM %1(?: ORDER BY (.*))?$").arg(ident),
      QRegularExpression::DotMatchesEverythingOption);
  // One quoted column and an optional DESC, followed by either a comma and blank before the next
  // column or the end of the text.
  static const QRegularExpression column(QStringLiteral("^%1( DESC)?(?:, |$)").arg(ident));
  // Worked case: SELECT * FROM "t" ORDER BY "a", "b" DESC gives table t and the order a ascending,
  // b descending.
  const QRegularExpressionMatch m = whole.match(sql.trimmed());
  if (!m.hasMatch()) return false;
  QList<TOrderColumn> columns;
  if (m.capturedLength(2) > 0) {
    QString rest = m.captured(2);
    while (!rest.isEmpty()) {
      const QRegularExpressionMatch c = column.match(rest);
      if (!c.hasMatch()) return false;
      columns.append({c.captured(1).replace(QLatin1String("\"\""), QLatin1String("\"")),
                      c.capturedLength(2) > 0});
      // Drops the matched column and its separator; a leftover that does not start with a quoted
      // name fails the next match.
      rest = rest.mid(c.capturedLength());
    }
    if (columns.isEmpty()) return false;
  } else if (m.lastCapturedIndex() >= 2) {
    return false;
  }
  // Outputs are written only on success, and either pointer may be null to test the text alone.
  if (table) *table = m.captured(1).replace(QLatin1String("\"\""), QLatin1String("\""));
  if (order) *order = columns;
  return true;
}

TDataSetSettings SettingsOf(const TSQLQuery& query) {
  TDataSetSettings s;
  s.Name = query.Name();
  // A dataset without a connection leaves DatabaseName empty.
  if (query.Connection()) s.DatabaseName = query.Connection()->DisplayDatabaseName();
  const QString sql = query.SQL()->Text().trimmed();
  // Any text the parser rejects, an empty one included, makes this a query dataset, and only then
  // is SQL kept; for a table dataset, SqlOf rebuilds the text from TableName and Order.
  s.IsQuery = !ParseTableSelectSql(sql, &s.TableName, &s.Order);
  if (s.IsQuery) s.SQL = sql;
  return s;
}

QString SqlOf(const TDataSetSettings& settings) {
  return settings.IsQuery ? settings.SQL : TableSelectSql(settings.TableName, settings.Order);
}

QStringList DatabaseNamesOf(const TComponent* owner) {
  QStringList names;
  // A null owner answers an empty list. Connections with an empty database name are skipped, and
  // display forms are listed, so two connections that show alike appear once.
  if (!owner) return names;
  for (TComponent* c : owner->ComponentList())
    if (auto* connection = dynamic_cast<TSQLConnection*>(c))
      if (!connection->DatabaseName().isEmpty()) names << connection->DisplayDatabaseName();
  names.removeDuplicates();
  names.sort(Qt::CaseInsensitive);
  return names;
}

TSQLConnection* FindConnection(const TComponent* owner, const QString& databaseName) {
  // Both sides are compared in display form, so a typed name matches a stored one that shows the
  // same; the first match in ComponentList wins.
  if (!owner || databaseName.isEmpty()) return nullptr;
  const QString shown = ShownDatabaseName(databaseName);
  for (TComponent* c : owner->ComponentList())
    if (auto* connection = dynamic_cast<TSQLConnection*>(c))
      if (connection->DisplayDatabaseName() == shown) return connection;
  return nullptr;
}

QStringList TableNamesOf(TSQLConnection& connection) {
  // Only the SQLite and PostgreSQL drivers are queried; any other driver answers an empty list
  // without running anything.
  QString sql;
  // The ESCAPE makes the underscore literal, so only names beginning with sqlite_ are left out,
  // not every name beginning with sqlite plus any character.
  if (IsSqlite(connection))
    sql = QStringLiteral(
        "SELECT name FROM sqlite_master WHERE type IN ('table', 'view') AND name NOT LIKE "
        "'sqlite\\_%' ESCAPE '\\'");
  else if (IsPostgres(connection))
    sql = QStringLiteral(
        "SELECT table_name FROM information_schema.tables WHERE table_schema = "
        "current_schema()");
  else
    return {};
  QStringList names;
  for (const QStringList& row : Rows(connection, sql)) names << row.value(0);
  names.sort(Qt::CaseInsensitive);
  return names;
}

QStringList IndexNamesOf(TSQLConnection& connection, const QString& table) {
  // An empty table name answers nothing before any query runs. Otherwise the table is bound to :t,
  // the one parameter Rows fills.
  if (table.isEmpty()) return {};
  QString sql;
  if (IsSqlite(connection))
    // Indexes made by CREATE INDEX on named columns only: an expression cannot be written as an
    // ORDER BY of quoted names.
    sql = QStringLiteral(
        "SELECT il.name FROM pragma_index_list(:t) AS il WHERE il.origin = 'c' AND NOT EXISTS "
        "(SELECT 1 FROM pragma_index_xinfo(il.name) AS ix WHERE ix.key = 1 AND ix.name IS NULL)");
  else if (IsPostgres(connection))
    // The ordered (B-tree) indexes of the table in the current schema, on named columns only.
    sql = QStringLiteral(
        "SELECT ic.relname FROM pg_index i JOIN pg_class ic ON ic.oid = i.indexrelid "
        "JOIN pg_class tc ON tc.oid = i.indrelid JOIN pg_namespace ns ON ns.oid = tc.relnamespace "
        "JOIN pg_am am ON am.oid = ic.relam WHERE tc.relname = :t AND ns.nspname = "
        "current_schema() AND NOT i.indisprimary AND am.amname = 'btree' AND i.indexprs IS NULL");
  else
    return {};
  QStringList names;
  // Sorted case-insensitively for cbIndices; ListIndexes then asks IndexColumnsOf about each name
  // in this same order.
  for (const QStringList& row : Rows(connection, sql, table)) names << row.value(0);
  names.sort(Qt::CaseInsensitive);
  return names;
}

QList<TOrderColumn> IndexColumnsOf(TSQLConnection& connection, const QString& index) {
  // Only key columns are answered: SQLite's key = 1 and PostgreSQL's k.pos <= indnkeyatts leave
  // out included columns, while seqno or pos keep the index's own column order. The PostgreSQL
  // option array counts from 0 and the ordinality from 1, hence pos - 1.
  if (index.isEmpty()) return {};
  QString sql;
  if (IsSqlite(connection))
    sql = QStringLiteral(
        "SELECT name, \"desc\" FROM pragma_index_xinfo(:i) WHERE key = 1 ORDER BY seqno");
  else if (IsPostgres(connection))
    // The key columns in their order; bit 0 of a column's option says DESC.
    sql = QStringLiteral(
        "SELECT a.attname, i.indoption[(k.pos - 1)::int] & 1 FROM pg_index i "
        "JOIN pg_class ic ON ic.oid = i.indexrelid "
        "JOIN pg_namespace ns ON ns.oid = ic.relnamespace "
        "CROSS JOIN LATERAL unnest(i.indkey::int2[]) WITH ORDINALITY AS k(attnum, pos) "
        "JOIN pg_attribute a ON a.attrelid = i.indrelid AND a.attnum = k.attnum "
        "WHERE ic.relname = :i AND ns.nspname = current_schema() AND k.pos <= i.indnkeyatts "
        "ORDER BY k.pos");
  else
    return {};
  QList<TOrderColumn> columns;
  for (const QStringList& row : Rows(connection, sql, index))
    columns.append({row.value(0), row.value(1) == QLatin1String("1")});
  return columns;
}

void CheckComponentName(const TComponent* owner, const TComponent* self, const QString& name) {
  // Checked in order: empty, not an identifier, already taken. self may keep its own name, and
  // with no owner only the first two checks apply.
  if (name.isEmpty()) throw EComponentError(QStringLiteral("The dataset needs a name"));
  if (!IsValidIdent(name))
    throw EComponentError(
        QStringLiteral("Component name \"%1\" is not a valid identifier").arg(name));
  const TComponent* other = owner ? owner->FindComponent(name) : nullptr;
  if (other && other != self)
    throw EComponentError(QStringLiteral("A component named %1 already exists").arg(name));
}

int GetFieldCount(const TDataSet* dataSet) {
  return dataSet ? dataSet->FieldCount() : 0;
}

QString GetFieldDescription(const TDataSet* dataSet, int index) {
  // A null dataset or an index outside 0 to FieldCount - 1 gives an empty text.
  if (!dataSet || index < 0 || index >= dataSet->FieldCount()) return {};
  const TField* field = dataSet->Fields(index);
  QString text =
      field->DisplayName() + QStringLiteral("  ") + FieldTypeName(field->DataType()).mid(2);
  if (field->Size() > 0) text += QStringLiteral(" (%1)").arg(field->Size());
  return text;
}

// --- The dialog ---------------------------------------------------------------------------

TfrmEditDS::TfrmEditDS(QWidget* parent)
    : TLXForm(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("frmEditDS"));
  lblDSName = CreateControl<QLabel>(this, "lblDSName", 8, 12, 100, 16);
  edDSName = CreateControl<QLineEdit>(this, "edDSName", 112, 8, 282, 21);
  lblDBName = CreateControl<QLabel>(this, "lblDBName", 8, 40, 100, 16);
  cbDBName = CreateControl<QComboBox>(this, "cbDBName", 112, 36, 256, 21);
  cbDBName->setEditable(true);
  // Typed text is never added to the list; it stays only as the edit text that cbDBNameChange and
  // Settings read.
  cbDBName->setInsertPolicy(QComboBox::NoInsert);
  btnDirectory = CreateEllipsisButton(this, "btnDirectory", 372, 36, 22, 21);

  rgDSType = CreateControl<QGroupBox>(this, "rgDSType", 8, 64, 386, 42);
  rbTable = CreateControl<QRadioButton>(rgDSType, "rbTable", 16, 18, 160, 17);
  rbTable->setChecked(true);
  rbQuery = CreateControl<QRadioButton>(rgDSType, "rbQuery", 200, 18, 160, 17);

  gbTable = CreateControl<QGroupBox>(this, "gbTable", 8, 110, 386, 120);
  lblTables = CreateControl<QLabel>(gbTable, "lblTables", 16, 28, 60, 16);
  cbTables = CreateControl<QComboBox>(gbTable, "cbTables", 80, 24, 290, 21);
  lblIndices = CreateControl<QLabel>(gbTable, "lblIndices", 16, 64, 60, 16);
  cbIndices = CreateControl<QComboBox>(gbTable, "cbIndices", 80, 60, 290, 21);
  // Same place as gbTable. rgDSTypeClick shows exactly one of the two, and the table box starts
  // visible to match rbTable being checked.
  gbQuery = CreateControl<QGroupBox>(this, "gbQuery", 8, 110, 386, 120);
  memoSQL = CreateControl<QPlainTextEdit>(gbQuery, "memoSQL", 8, 18, 370, 94);
  memoSQL->setLineWrapMode(QPlainTextEdit::NoWrap);
  memoSQL->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memoSQL->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  gbQuery->hide();

  lblFilter = CreateControl<QLabel>(this, "lblFilter", 8, 244, 100, 16);
  edFilter = CreateControl<QLineEdit>(this, "edFilter", 112, 240, 282, 21);
  // Our datasets read what their SQL selects; a condition belongs in the query's WHERE.
  edFilter->setEnabled(false);
  edFilter->setToolTip(QStringLiteral("Write the condition into the query's WHERE clause"));

  btnQueryBuilder = CreateControl<QPushButton>(this, "btnQueryBuilder", 8, 278, 110, 25);
  // Stays hidden until rgDSTypeClick finds the query type chosen and OnQueryBuilder set.
  btnQueryBuilder->hide();
  btnOk = CreateControl<QPushButton>(this, "btnOk", 238, 278, 75, 25);
  btnOk->setDefault(true);
  btnCancel = CreateControl<QPushButton>(this, "btnCancel", 319, 278, 75, 25);
  // Cancel closes with mrCancel by itself; OK has no modal result and closes only when btnOkClick
  // calls done.
  SetModalResult(btnCancel, mrCancel);

  // Every handler runs guarded: what the database or a setter raises is shown, never passed on
  // into the event loop.
  auto on = [this](auto* sender, auto signal, std::function<void()> handler) {
    // The handler is copied into the slot, so the temporary lambda passed to on may end after
    // connecting.
    connect(sender, signal, this, [this, handler] { RunGuarded(this, handler); });
  };
  on(cbDBName, &QComboBox::activated, [this] { cbDBNameChange(); });
  // Picking an entry and leaving the typed text both call cbDBNameChange; its FListedDatabase
  // check keeps the second call from listing again.
  on(cbDBName->lineEdit(), &QLineEdit::editingFinished, [this] { cbDBNameChange(); });
  on(btnDirectory, &QPushButton::clicked, [this] { btnDirectoryClick(); });
  on(cbTables, &QComboBox::activated, [this] { cbTablesClick(); });
  // toggled fires both when rbTable is checked and when it is unchecked, so this one handler
  // covers every switch between the two buttons.
  on(rbTable, &QRadioButton::toggled, [this] { rgDSTypeClick(); });
  on(btnQueryBuilder, &QPushButton::clicked, [this] {
    if (OnQueryBuilder) OnQueryBuilder();
  });
  on(btnOk, &QPushButton::clicked, [this] { btnOkClick(); });

  SetClientSize(kClientWidth, kClientHeight);
  FillStringsFromRes();
  CenterOnScreen();
}

TfrmEditDS::~TfrmEditDS() = default;

void TfrmEditDS::SetDS(TDataSet* value) {
  FDS = value;
}

void TfrmEditDS::FillStringsFromRes() {
  // The dialog's texts are the same in every language.
  setWindowTitle(QStringLiteral("DataSet properties:"));
  lblDSName->setText(QStringLiteral("DataSet Name:"));
  lblDBName->setText(QStringLiteral("DataBase Name:"));
  rgDSType->setTitle(QStringLiteral(" Data type "));
  rbTable->setText(QStringLiteral("table"));
  rbQuery->setText(QStringLiteral("query"));
  gbTable->setTitle(QStringLiteral(" Table properties "));
  lblTables->setText(QStringLiteral("Name:"));
  lblIndices->setText(QStringLiteral("Index:"));
  gbQuery->setTitle(QStringLiteral(" Query properties "));
  lblFilter->setText(QStringLiteral("Filter condition:"));
  btnOk->setText(QStringLiteral("OK"));
  btnCancel->setText(QStringLiteral("Cancel"));
  btnQueryBuilder->setText(QStringLiteral("Query Builder"));
}

TSQLConnection* TfrmEditDS::Browse() {
  const QString name = cbDBName->currentText().trimmed();
  // Null only for an empty name; a database that fails to open raises instead.
  if (name.isEmpty()) return nullptr;
  // Reuses the open browsing connection while the typed name is unchanged; a closed one, or one
  // for another name, is replaced.
  if (FBrowse && FBrowse->DatabaseName() == name && FBrowse->Connected()) return FBrowse.get();
  FBrowse = std::make_unique<TSQLConnection>(nullptr);
  FBrowse->SetDatabaseName(name);
  // A relative file of the report's own connection lies beside its template.
  if (const TSQLConnection* own = FindConnection(FDS ? FDS->Owner() : repComponent, name))
    FBrowse->SetBaseFolder(own->BaseFolder());
  // A failed open discards the connection before rethrowing, so the next call tries again instead
  // of handing out a closed one.
  try {
    FBrowse->Open();
  } catch (...) {
    FBrowse.reset();
    throw;
  }
  return FBrowse.get();
}

void TfrmEditDS::cbDBNameChange() {
  const QString name = cbDBName->currentText().trimmed();
  // Leaving the field without a change neither lists again nor repeats an error.
  if (!FListedDatabase.isNull() && name == FListedDatabase) return;
  // Stored before Browse runs, so a database that fails to open is not tried again until its name
  // changes.
  FListedDatabase = name;
  cbTables->clear();
  cbIndices->clear();
  FIndexOrders.clear();
  // FIndexedTable becomes null again, so the cbTablesClick below lists indexes even for a table
  // with the same name as before.
  FIndexedTable.clear();
  TSQLConnection* connection = Browse();
  if (!connection) return;
  cbTables->addItems(TableNamesOf(*connection));
  // The first table is selected when there is one; with none, cbTablesClick gets an empty name,
  // and cbIndices holds only the none entry.
  cbTables->setCurrentIndex(cbTables->count() > 0 ? 0 : -1);
  cbTablesClick();
}

void TfrmEditDS::btnDirectoryClick() {
  TFileDialogCall call;
  call.Parent = this;
  call.Title = QStringLiteral("Select database");
  call.Filter = QStringLiteral("SQLite databases|*.db;*.sqlite;*.sqlite3|All files|*.*");
  call.FileName = cbDBName->currentText();
  QString file = call.FileName;
  // A cancelled dialog changes nothing. A chosen file replaces the typed name, and its tables are
  // listed at once.
  if (!Dialogs().OpenFileName(call, &file)) return;
  cbDBName->setEditText(file);
  cbDBNameChange();
}

void TfrmEditDS::cbTablesClick() {
  const QString table = cbTables->currentText();
  // Skips a table whose indexes are already listed; a null FIndexedTable means nothing has been
  // listed yet.
  if (!FIndexedTable.isNull() && table == FIndexedTable) return;
  ListIndexes(table);
}

void TfrmEditDS::ListIndexes(const QString& table) {
  QStringList names;
  std::vector<QList<TOrderColumn>> orders;
  if (!table.isEmpty()) {
    if (TSQLConnection* connection = Browse()) {
      names = IndexNamesOf(*connection, table);
      // One IndexColumnsOf call per index, in the order of the names, so orders[i] belongs to
      // names[i].
      for (const QString& index : names) orders.push_back(IndexColumnsOf(*connection, index));
    }
  }
  // Only once the database answered: an error leaves the list as it was.
  cbIndices->clear();
  cbIndices->addItem(NoIndex());
  cbIndices->addItems(names);
  cbIndices->setCurrentIndex(0);
  // Stored only after cbIndices is filled, keeping entry i+1 paired with FIndexOrders[i].
  FIndexOrders = std::move(orders);
  FIndexedTable = table;
}

void TfrmEditDS::SelectOrder(const QList<TOrderColumn>& order) {
  cbIndices->setCurrentIndex(0);
  if (order.isEmpty()) return;
  // Names and directions must match exactly: the order a, b DESC does not pick an index on a, b.
  // With no match, none stays selected.
  for (size_t i = 0; i < FIndexOrders.size(); ++i)
    if (FIndexOrders[i] == order) {
      cbIndices->setCurrentIndex(int(i) + 1);
      return;
    }
}

void TfrmEditDS::rgDSTypeClick() {
  const bool query = rbQuery->isChecked();
  gbTable->setVisible(!query);
  gbQuery->setVisible(query);
  // The button needs both the query type and a set OnQueryBuilder.
  btnQueryBuilder->setVisible(query && OnQueryBuilder);
}

TDataSetSettings TfrmEditDS::Settings() const {
  TDataSetSettings s;
  s.Name = edDSName->text().trimmed();
  s.DatabaseName = cbDBName->currentText().trimmed();
  s.IsQuery = rbQuery->isChecked();
  if (s.IsQuery) {
    // Taken untrimmed; SettingsOf trims the text when a saved query is read back.
    s.SQL = memoSQL->toPlainText();
  } else {
    s.TableName = cbTables->currentText();
    const int index = cbIndices->currentIndex();
    // Entry 0 is none and leaves Order empty; the bound check covers entries beyond FIndexOrders.
    // Entry 2 takes FIndexOrders[1].
    if (index > 0 && size_t(index) <= FIndexOrders.size()) s.Order = FIndexOrders[index - 1];
  }
  return s;
}

void TfrmEditDS::FormActivate() {
  FillStringsFromRes();
  edDSName->clear();
  cbDBName->clear();
  cbDBName->addItems(DatabaseNamesOf(FDS ? FDS->Owner() : repComponent));
  cbDBName->setEditText(QString());
  cbTables->clear();
  cbIndices->clear();
  FIndexOrders.clear();
  FIndexedTable = QString();
  // Both are null again, so the first cbDBNameChange and cbTablesClick of this showing always
  // list.
  FListedDatabase = QString();
  memoSQL->clear();
  edFilter->clear();
  rbTable->setChecked(true);
  // The choice between table and query is open only for a new dataset; an edited one keeps its
  // kind.
  rgDSType->setEnabled(!FDS);
  const auto* query = dynamic_cast<const TSQLQuery*>(FDS);
  for (QWidget* w : std::initializer_list<QWidget*>{cbDBName, btnDirectory, gbTable, gbQuery})
    w->setEnabled(!FDS || query);
  if (FDS) edDSName->setText(FDS->Name());
  if (!FDS && cbDBName->count() > 0) {
    // A new dataset starts on the database the report already reads, its tables listed.
    cbDBName->setEditText(cbDBName->itemText(0));
    // Guarded so that a database that cannot be opened leaves the dialog usable with empty lists.
    RunGuarded(this, [this] { cbDBNameChange(); });
  }
  if (query) {
    const TDataSetSettings s = SettingsOf(*query);
    cbDBName->setEditText(s.DatabaseName);
    bool shownAsTable = false;
    if (!s.IsQuery) {
      // A table dataset shows as one only while its database lists the table and an index of
      // that order; otherwise its SQL shows as it is.
      RunGuarded(this, [&] {
        cbDBNameChange();
        const int row = cbTables->findText(s.TableName);
        if (row < 0) return;
        cbTables->setCurrentIndex(row);
        cbTablesClick();
        SelectOrder(s.Order);
        // Table "t" with order a ascending shows as a table only if cbIndices found an index on
        // exactly a; an empty order needs the table alone.
        shownAsTable = s.Order.isEmpty() || cbIndices->currentIndex() > 0;
      });
    }
    if (!shownAsTable) {
      rbQuery->setChecked(true);
      // The dataset's stored text, trimmed, not one rebuilt from the parsed settings.
      memoSQL->setPlainText(query->SQL()->Text().trimmed());
    }
  }
  // Shows the box that matches the radio button finally checked.
  rgDSTypeClick();
}

TModalResult TfrmEditDS::ShowModal() {
  // Loaded once per showing: coming back from the file dialog or the query builder keeps what
  // the user typed.
  if (!RunGuarded(this, [this] { FormActivate(); })) return mrCancel;
  // Answers what RunModal gives; a successful btnOkClick ends it through done with mrOk.
  return RunModal(this);
}

void TfrmEditDS::btnOkClick() {
  const TDataSetSettings s = Settings();
  TComponent* owner = FDS ? FDS->Owner() : repComponent;
  // Only a new dataset needs repComponent; an edited one is added to its own owner.
  if (!FDS && !owner)
    throw EComponentError(QStringLiteral("There is no report to add the dataset to"));
  // Checked before anything is created or changed.
  CheckComponentName(owner, FDS, s.Name);
  auto* existing = dynamic_cast<TSQLQuery*>(FDS);
  // A dataset that is not an SQL query only gets its new name; its database and SQL are neither
  // checked nor used.
  if (FDS && !existing) {
    FDS->SetName(s.Name);
    done(int(mrOk));
    return;
  }
  if (s.DatabaseName.isEmpty())
    throw EDatabaseError(QStringLiteral("Choose the database of dataset %1").arg(s.Name));
  if (!s.IsQuery && s.TableName.isEmpty())
    throw EDatabaseError(QStringLiteral("Choose the table of dataset %1").arg(s.Name));

  // The dataset's own connection while it names that database; else the owner's one.
  TSQLConnection* connection =
      existing && existing->Connection() &&
              existing->Connection()->DisplayDatabaseName() == ShownDatabaseName(s.DatabaseName)
          ? existing->Connection()
          : FindConnection(owner, s.DatabaseName);
  // Holds a connection made here until the query opens; if anything throws before the release
  // below, the unique_ptr destroys it.
  std::unique_ptr<TSQLConnection> newConnection;
  if (!connection) {
    newConnection = std::make_unique<TSQLConnection>(owner);
    newConnection->SetName(UniqueComponentName(owner, QStringLiteral("Connection")));
    newConnection->SetDatabaseName(s.DatabaseName);
    // A relative file is the one browsed: beside the working folder. Saved, the template names
    // it as it finds it from its own folder.
    newConnection->SetBaseFolder(QDir::currentPath());
    connection = newConnection.get();
  }
  std::unique_ptr<TSQLQuery> created;
  TSQLQuery* query = existing;
  if (!query) {
    // Created with the report as owner but held by created, so a query that fails to open is
    // destroyed, not left in the report.
    created = std::make_unique<TSQLQuery>(owner);
    query = created.get();
  }
  // What the edited dataset was, to put back when the new settings do not open.
  const QString oldName = query->Name();
  TSQLConnection* oldConnection = query->Connection();
  const QString oldSql = query->SQL()->Text();
  const bool wasActive = query->Active();
  try {
    // Any of these steps may raise; the catch restores an edited query and always reports the
    // failure as EDatabaseError.
    query->Close();
    query->SetName(s.Name);
    query->SetConnection(connection);
    query->SQL()->SetText(SqlOf(s));
    query->Open();
  } catch (const Exception& e) {
    // Only an edited dataset is restored; a query created here is destroyed by its unique_ptr as
    // the exception leaves.
    if (existing) {
      query->Close();
      query->SetName(oldName);
      query->SetConnection(oldConnection);
      query->SQL()->SetText(oldSql);
      if (wasActive) {
        try {
          query->Open();
        } catch (const Exception&) {
          // It did not open before either; it stays closed.
        }
      }
    }
    throw EDatabaseError(
        QStringLiteral("Dataset %1 cannot be opened: %2").arg(s.Name, e.Message()));
  }
  // Both objects were created with owner, so once released they stay with the report; before this
  // point, a failure destroyed them.
  created.release();
  newConnection.release();
  // From here on, DS answers the stored dataset, whether new or edited.
  FDS = query;
  done(int(mrOk));
}

}  // namespace lxr
