#include "platform/data/sql_query.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <optional>

#include "platform/core/date_parse.h"
#include "platform/core/exceptions.h"
#include "platform/core/sysutils.h"
#include "platform/data/sql_column_reader.h"
#include "platform/data/sql_scan.h"
#include "platform/data/sql_session.h"
#include "platform/data/sql_statement_watch.h"
#include "platform/data/sql_values.h"
#include "platform/data/sqlite_reader.h"

namespace lxr {

namespace {

// Prepares a statement and binds the parameters to its placeholders in order; false with the
// driver's message in `error` when the statement cannot be prepared.
bool PrepareStatement(QSqlQuery& q, const QString& sql, const QStringList& order,
                      const TParams& params, QString& error) {
  if (!q.prepare(sql)) {
    error = SqlErrorText(q.lastError());
    return false;
  }
  for (int i = 0; i < order.size(); ++i) {
    TParam* p = params.ParamByName(order[i]);
    q.bindValue(i, ToQVariant(p->Value(), p->DataType()));
  }
  return true;
}

// The statement to run: refuses a text that holds none.
QString StatementOf(const TStrings& text, QStringList& order, const QString& query) {
  const QString source = text.Text();
  if (source.trimmed().isEmpty())
    throw EDatabaseError(QStringLiteral("SQL statement is empty"), {.Object = query});
  if (HoldsNoStatement(source))
    throw EDatabaseError(QStringLiteral("The SQL holds only comments, no statement"),
                         {.Object = query});
  return PositionalSql(source, order);
}

}  // namespace

LXR_IMPLEMENT_CLASS(TSQLQuery, TDataSet)

void TSQLQuery::DeclareProperties(TPropertyTable& table) {
  using C = TSQLQuery;
  table.For<C>()
      .Component<TSQLConnection>("Connection", &C::Connection, &C::SetConnection)
      .Object<TStrings>("SQL", &C::SQL, &C::SetSQL)
      .Object<TParams>("Params", &C::Params, &C::SetParams);
}

TSQLQuery::TSQLQuery(TComponent* owner)
    : TDataSet(owner),
      FSQL(std::make_unique<TStringList>()),
      FParams(std::make_unique<TParams>(this)) {
  FSQL->OnChange = [this](TObject*) { SQLChanged(); };
}

TSQLQuery::~TSQLQuery() {
  Destroying();
  FSQL->OnChange = nullptr;
  SetConnection(nullptr);
}

void TSQLQuery::SetConnection(TSQLConnection* value) {
  if (value == FConnection) return;
  if (Active() && !IsDestroying()) Close();
  if (FConnection) {
    FConnection->DetachQuery(this);
    FConnection->RemoveFreeNotification(this);
  }
  FConnection = value;
  if (FConnection) {
    FConnection->AttachQuery(this);
    FConnection->FreeNotification(this);
  }
}

void TSQLQuery::SetSQL(const TStrings* value) {
  FSQL->Assign(value);
}

void TSQLQuery::SetParams(const TParams* value) {
  FParams->Assign(value);
}

void TSQLQuery::SQLChanged() {
  if (Active()) Close();
  // Rebuild the list from the text, keeping the values of parameters that stay.
  const QStringList names = ParamNamesOf(FSQL->Text());
  TParams fresh(this);
  for (const QString& n : names) {
    TParam* p = fresh.Add();
    if (TParam* old = FParams->FindParam(n)) p->Assign(old);
    p->SetName(n);
  }
  FParams->Assign(&fresh);
}

void TSQLQuery::CheckConnection() const {
  if (!FConnection)
    throw EDatabaseError(
        QStringLiteral("%1: Missing connection").arg(Name().isEmpty() ? ClassName() : Name()));
}

void TSQLQuery::Notification(TComponent* component, TOperation operation) {
  TDataSet::Notification(component, operation);
  if (operation == opRemove && component == FConnection) {
    if (component->IsDestroying()) {
      // The connection closes its queries as it goes; only the reference is left to clear.
      FConnection = nullptr;
    } else {
      // It only leaves the owner the two share: the link holds, on both ends, until one goes.
      FConnection->FreeNotification(this);
    }
  }
}

int TSQLQuery::ExecSQL() {
  CheckConnection();
  FConnection->Open();
  QStringList order;
  const QString sql = StatementOf(*FSQL, order, Name());
  FConnection->CheckStatement(sql);
  QString error;
  int affected = -1;
  {
    const QSqlDatabase db = QSqlDatabase::database(FConnection->ConnectionName(), false);
    // Declared first, so the watch also bounds the read-only transaction's start and end.
    const TStatementWatch watch(db, FConnection->Timeout());
    {
      TReadOnlyScope scope(db, FConnection->ReadOnly(), error);
      std::optional<TLostSessionScope> lost;
      QSqlQuery q(db);
      if (error.isNull() && PrepareStatement(q, sql, order, *FParams, error)) {
        if (!q.exec())
          error = SqlErrorText(q.lastError());
        else
          affected = q.numRowsAffected();
      }
      // A statement the watch ended fails for that reason, whatever the driver says of it.
      if (!error.isNull() && watch.Expired()) error = watch.Message();
      scope.End();
      // After the rollback, which may be what finds the session gone.
      if (!error.isNull() && ServerSessionLost(db)) lost.emplace();
    }
  }
  if (!error.isNull()) throw EDatabaseError(FConnection->Scrub(error), {.Object = Name()});
  FRowsAffected = affected;
  return affected;
}

void TSQLQuery::InternalOpen() {
  CheckConnection();
  FConnection->Open();
  QStringList order;
  const QString sql = StatementOf(*FSQL, order, Name());
  for (const QString& n : order) FParams->ParamByName(n);
  FConnection->CheckStatement(sql);

  QString error;
  QSqlRecord record;
  std::vector<std::unique_ptr<TColumnReader>> readers;
  std::vector<int> sizes;
  {
    QSqlDatabase db = QSqlDatabase::database(FConnection->ConnectionName(), false);
    // Declared first, so the watch also bounds the read-only transaction's start and end.
    const TStatementWatch watch(db, FConnection->Timeout());
    {
      TReadOnlyScope scope(db, FConnection->ReadOnly(), error);
      std::optional<TLostSessionScope> lost;
      QSqlQuery q(db);
      q.setForwardOnly(true);
      if (error.isNull() && PrepareStatement(q, sql, order, *FParams, error)) {
        if (!q.exec()) {
          error = SqlErrorText(q.lastError());
        } else if (!q.isSelect()) {
          error = QStringLiteral("The statement returns no result set");
        } else {
          record = q.record();
          const int columns = record.count();
          // Field types: the declared type when known. A server states every column's type
          // itself, expressions included; SQLite has none for an expression, which is then judged
          // by its values.
          const QString driver = db.driverName();
          const bool sqlite = driver == QLatin1String("QSQLITE");
          const std::vector<QString> declared =
              sqlite ? DeclaredTypes(db, record) : std::vector<QString>(size_t(columns));
          sizes.resize(size_t(columns));
          for (int c = 0; c < columns; ++c) {
            int& size = sizes[size_t(c)];
            TFieldType t = FieldTypeFromDeclaredType(declared[size_t(c)], size);
            const bool byValues = t == ftUnknown && sqlite && declared[size_t(c)].isEmpty();
            if (t == ftUnknown && !byValues) t = FieldTypeFromMeta(record.field(c), driver, size);
            if (t == ftUnknown && !byValues) t = ftString;
            readers.push_back(std::make_unique<TColumnReader>(record.fieldName(c), t, byValues));
            FRows.InsertColumn(c);
          }
          // Each value is read once, straight into the record cache; from SQLite without the
          // driver's QVariant of every value.
          TStoredDateReader dates(FormatSettings());
          if (sqlite3_stmt* statement = sqlite ? SqliteStatement(q) : nullptr) {
            ReadSqliteRows(statement, FRows, readers, dates, error);
          } else {
            while (q.next()) {
              const int row = FRows.AppendRow();
              for (int c = 0; c < columns; ++c)
                readers[size_t(c)]->Read(FRows, row, c, q.value(c), dates);
            }
            if (q.lastError().isValid()) error = SqlErrorText(q.lastError());
          }
        }
      }
      // A statement the watch ended fails for that reason, whatever the driver says of it.
      if (!error.isNull() && watch.Expired()) error = watch.Message();
      scope.End();
      // After the rollback, which may be what finds the session gone.
      if (!error.isNull() && ServerSessionLost(db)) lost.emplace();
    }
  }
  if (!error.isNull()) throw EDatabaseError(FConnection->Scrub(error), {.Object = Name()});

  const int columns = record.count();
  std::vector<TFieldType> types(static_cast<size_t>(columns));
  std::vector<int> longest(static_cast<size_t>(columns), 0);
  for (int c = 0; c < columns; ++c) {
    types[size_t(c)] = readers[size_t(c)]->Finish(FRows, c);
    if (types[size_t(c)] != ftString) continue;
    longest[size_t(c)] = std::max(1, FRows.MaxTextLength(c));
    // TEXT without a size: as wide as the longest value.
    if (sizes[size_t(c)] == 0) sizes[size_t(c)] = longest[size_t(c)];
  }

  // Fields defined beforehand bind by name; otherwise every column gets a field.
  bool hasPersistent = false;
  for (TField* f : FieldList())
    if (!f->IsDefaultField()) hasPersistent = true;
  if (hasPersistent) {
    for (TField* f : FieldList()) {
      const int c = record.indexOf(f->FieldName());
      if (c < 0 && f->FieldKind() == fkData)
        throw EDatabaseError(QStringLiteral("%1: Field '%2' not found")
                                 .arg(Name().isEmpty() ? ClassName() : Name(), f->FieldName()),
                             {.Object = Name(), .Field = f->FieldName()});
      SetFieldNo(f, c + 1);
      // A field defined beforehand keeps its own type: the column's values are converted.
      if (c >= 0 && f->DataType() != types[size_t(c)])
        FRows.ConvertColumn(c, [f](const Variant& v) { return FieldValue(*f, v); });
    }
  } else {
    for (int c = 0; c < columns; ++c) {
      TField* f =
          CreateDefaultField(record.fieldName(c), types[size_t(c)], sizes[size_t(c)], c + 1);
      // A text column shows as wide as its longest value or its name, whichever is wider, and
      // no wider than its declared size: short names in a VARCHAR(40) take no 40 characters.
      if (types[size_t(c)] == ftString)
        f->SetDisplayWidth(std::clamp(std::max(longest[size_t(c)], int(f->FieldName().size())), 1,
                                      std::max(sizes[size_t(c)], 1)));
    }
  }
  FRows.Squeeze();
}

}  // namespace lxr
