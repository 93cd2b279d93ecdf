#pragma once

// The dataset dialog: adds an SQL dataset to a report or changes one. A dataset reads either a
// whole table in the order of one of its indexes (the dialog writes that SELECT itself, every
// name quoted) or the SQL the user writes. Its database is one of the report's connections,
// found by its database name or created with the report as owner, so the template keeps both.
// Also the two helpers with which the report explorer lists a dataset's fields.

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/form.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace lxr {

class TComponent;
class TDataSet;
class TSQLConnection;
class TSQLQuery;

// One column of a table dataset's order.
struct TOrderColumn {
  QString Name;
  bool Descending = false;
  bool operator==(const TOrderColumn&) const = default;
};

// What the dialog edits, without widgets.
struct TDataSetSettings {
  QString Name;
  QString DatabaseName;
  bool IsQuery = false;
  // A table dataset: the table and its order (empty: the table's own order).
  QString TableName;
  QList<TOrderColumn> Order;
  // A query dataset: the statement.
  QString SQL;
  bool operator==(const TDataSetSettings&) const = default;
};

// An SQL identifier in double quotes, an inner quote doubled.
QString QuoteSqlIdentifier(const QString& name);
// "SELECT * FROM "table" ORDER BY "a", "b" DESC": every row of a table in an index's order.
QString TableSelectSql(const QString& table, const QList<TOrderColumn>& order);
// Recognises exactly what TableSelectSql writes; false for any other text.
bool ParseTableSelectSql(const QString& sql, QString* table, QList<TOrderColumn>* order);

// The settings a dataset shows: a query whose text TableSelectSql wrote is a table dataset.
TDataSetSettings SettingsOf(const TSQLQuery& query);
// The SQL a dataset of these settings runs.
QString SqlOf(const TDataSetSettings& settings);

// The database names of the connections `owner` owns, sorted, each once.
QStringList DatabaseNamesOf(const TComponent* owner);
// The connection `owner` owns with that database name; null when none.
TSQLConnection* FindConnection(const TComponent* owner, const QString& databaseName);
// The tables and views of an open connection, sorted, without the database's own.
QStringList TableNamesOf(TSQLConnection& connection);
// The indexes of a table that order it by named columns, sorted (the primary key's own index is
// not among them: it is the table's order anyway).
QStringList IndexNamesOf(TSQLConnection& connection, const QString& table);
QList<TOrderColumn> IndexColumnsOf(TSQLConnection& connection, const QString& index);

// Raises EComponentError unless `name` is an identifier no other component of `owner` has.
void CheckComponentName(const TComponent* owner, const TComponent* self, const QString& name);

// The number of fields of a dataset (0 for null).
int GetFieldCount(const TDataSet* dataSet);
// "Name  String (20)": the field's display name, two blanks, its type's name and, when it has
// a size, the size in parentheses. Empty for an index out of range.
QString GetFieldDescription(const TDataSet* dataSet, int index);

class TfrmEditDS : public TLXForm {
 public:
  explicit TfrmEditDS(QWidget* parent = nullptr);
  ~TfrmEditDS() override;

  // The dataset edited, or null to add one. Only an SQL dataset is taken; any other dataset
  // only gets its name changed.
  TDataSet* DS() const { return FDS; }
  void SetDS(TDataSet* value);
  // The owner of a new dataset and of a new connection: the report.
  TComponent* repComponent = nullptr;
  // What btnQueryBuilder runs; the button shows only while it is set and the query box shows.
  std::function<void()> OnQueryBuilder;

  void FillStringsFromRes() override;

  // Loads the controls from DS; runs once per showing.
  void FormActivate();
  // Loads the controls and shows the dialog through the modal seam; mrOk after OK has stored.
  TModalResult ShowModal();

  // The settings the controls hold.
  TDataSetSettings Settings() const;

  void cbDBNameChange();
  void btnDirectoryClick();
  void cbTablesClick();
  void rgDSTypeClick();
  void btnOkClick();

  QLabel* lblDSName = nullptr;
  QLineEdit* edDSName = nullptr;
  QLabel* lblDBName = nullptr;
  QComboBox* cbDBName = nullptr;
  QPushButton* btnDirectory = nullptr;
  QGroupBox* rgDSType = nullptr;
  QRadioButton* rbTable = nullptr;
  QRadioButton* rbQuery = nullptr;
  QGroupBox* gbTable = nullptr;
  QLabel* lblTables = nullptr;
  QComboBox* cbTables = nullptr;
  QLabel* lblIndices = nullptr;
  QComboBox* cbIndices = nullptr;
  QGroupBox* gbQuery = nullptr;
  QPlainTextEdit* memoSQL = nullptr;
  QLabel* lblFilter = nullptr;
  QLineEdit* edFilter = nullptr;
  QPushButton* btnOk = nullptr;
  QPushButton* btnCancel = nullptr;
  QPushButton* btnQueryBuilder = nullptr;

 private:
  // The browsing connection on the typed database; null when it cannot be opened.
  TSQLConnection* Browse();
  void ListIndexes(const QString& table);
  void SelectOrder(const QList<TOrderColumn>& order);
  void Apply(TSQLQuery& query, const TDataSetSettings& s);

  TDataSet* FDS = nullptr;
  // Lists tables and indexes; owned by the dialog, never by the report.
  std::unique_ptr<TSQLConnection> FBrowse;
  // The orders of cbIndices' entries after "none".
  std::vector<QList<TOrderColumn>> FIndexOrders;
  QString FIndexedTable;
  // The database name the table list was last made for (null: none yet).
  QString FListedDatabase;
};

}  // namespace lxr
