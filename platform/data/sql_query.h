#pragma once

#include <QString>
#include <memory>

#include "platform/core/export_macro.h"
#include "platform/core/strings.h"
#include "platform/data/dataset.h"
#include "platform/data/sql_connection.h"
#include "platform/data/sql_params.h"

namespace lxr {

// An SQL statement run over a TSQLConnection. Open runs it and reads every row once into a
// scrollable cache; ExecSQL runs a statement without a result. Params are refreshed from the
// SQL text whenever it changes (values of parameters that stay are kept).
class LXR_EXPORT TSQLQuery : public TDataSet {
  LXR_OBJECT(TSQLQuery, TDataSet)
 public:
  explicit TSQLQuery(TComponent* owner);
  ~TSQLQuery() override;

  static void DeclareProperties(TPropertyTable& table);

  TSQLConnection* Connection() const { return FConnection; }
  void SetConnection(TSQLConnection* value);
  TStrings* SQL() const { return FSQL.get(); }
  void SetSQL(const TStrings* value);
  TParams* Params() const { return FParams.get(); }
  void SetParams(const TParams* value);
  TParam* ParamByName(const QString& name) const { return FParams->ParamByName(name); }
  int ParamCount() const { return FParams->Count(); }

  // Runs the statement; returns the number of rows affected.
  int ExecSQL();
  int RowsAffected() const { return FRowsAffected; }

 protected:
  // A query stored open opens when read only on a connection that is open by then: one stored
  // without a connection, or with a template's (which never opens while it is read), stays
  // closed, and the program opens it once it has bound and checked it.
  bool CanOpenWhenLoaded() const override { return FConnection && FConnection->Connected(); }
  void InternalOpen() override;
  void Notification(TComponent* component, TOperation operation) override;

 private:
  void SQLChanged();
  void CheckConnection() const;

  TSQLConnection* FConnection = nullptr;
  std::unique_ptr<TStringList> FSQL;
  std::unique_ptr<TParams> FParams;
  int FRowsAffected = -1;
};

}  // namespace lxr
