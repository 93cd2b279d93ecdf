#pragma once

// Recognises data grids by their published properties, never by class, so grids of any maker
// print: a column-collection grid ("DataSource" and "Columns" whose items publish "FieldName"),
// a selected-fields grid ("DataSource" and a "Selected" list of field lines) and a fields grid
// ("DataSource" and a "Fields" collection). Probing never raises.

#include <QString>

#include "platform/core/export_macro.h"

namespace lxr {

class TComponent;
class TDataSet;
class TField;
class TObject;
class TStrings;

// Whether the component is a data grid; IsWW and IsTMS say which kind. Both flags are set for
// every kind, so a grid of one kind never leaves the flags of another behind.
LXR_PROGRAM_EXPORT bool PropIsDBGrid(const TComponent* AComponent, bool& IsWW, bool& IsTMS);
// The dataset of the grid's data source; null when there is none.
TDataSet* GetPropAsDataSet(const TComponent* AComponent);
// The object in "Columns" or, for a grid without that property, in "Fields".
TObject* GetPropAsColumns(const TComponent* AComponent);
// The selected-field list of a selected-fields grid.
TStrings* GetPropAsSelected(const TComponent* AComponent);
// The selected-row list ("SelectedRows").
TObject* GetPropAsSelectedList(const TComponent* AComponent);
// The field shown in a column of the grid, on an active dataset; null when there is none or,
// with CheckVisible, when the column is hidden.
TField* GetColumnField(const TComponent* Grid, int Index, bool CheckVisible);
// Appends the names of the grids AComponent owns, searching into owned controls.
LXR_PROGRAM_EXPORT void FillGridList(const TComponent* AComponent, TStrings* List);
// Options of the platform's data grid; every other grid shows lines and titles.
bool GridShowsLines(const TComponent* Grid, bool Vertical);
bool GridShowsTitles(const TComponent* Grid);

}  // namespace lxr
