#pragma once

// The designer's dialogs as a program may open them on its own report, options, picture or
// text: each shows its dialog through the modal seam and answers whether OK changed anything.

#include <QString>

#include "platform/core/export_macro.h"
#include "platform/graphics/pen_brush.h"

class QWidget;

namespace lxr {

class TCollection;
class TLXRDOptions;
class TLXRDataManager;
class TLXReport;
class TPicture;

// Shows the builder on Expression in LangShift's language. DataManager, Variables (a
// collection of TLXRVariable) and Parameters (of TLXRParameter) may be null. True and the new
// text in Expression on OK; false and Expression unchanged on Cancel.
LXR_EXPORT bool ExpressionBuilder(QString& Expression, int LangShift, TLXRDataManager* DataManager,
                                  TCollection* Variables, TCollection* Parameters);

// Opens the dialog on Format in the language LangShift; true, with Format replaced, after OK.
LXR_EXPORT bool EditDisplayFormat(QString& Format, int LangShift, QWidget* Owner = nullptr);

// The designer's groups command: shows the dialog on Report's groups in LangShift's language
// and, when the user changed anything, rebuilds the report's group bands from the list (the
// bands of deleted groups are freed only then). Answers whether it did; the caller then rebuilds
// its page view. However the dialog is closed, a change is kept: the dialog has no cancel.
LXR_EXPORT bool EditReportGroups(TLXReport& Report, int LangShift);

// Shows the options dialog in LangShift's language over a copy of Options; OK copies the dialog
// back. Answers whether OK changed any of them. The rulers' unit opens on centimetres, the unit
// the page view starts with, and its choice is not kept.
LXR_EXPORT bool EditDesignerOptions(TLXRDOptions& Options, int LangShift);

// Opens the pen dialog on Width and Style (the designer's current frame width and pen style)
// in LangShift's language. On OK it returns true with Width := the thickness typed (1 when the
// edit holds no number) and Style := the style chosen; on Cancel it returns false and changes
// neither.
LXR_EXPORT bool EditPenStyle(int LangShift, int& Width, TPenStyle& Style, QWidget* Owner = nullptr);

// Edits Picture in a picture editor in LangShift's language: true and Picture replaced by the
// edited copy on OK; false with Picture untouched otherwise.
LXR_EXPORT bool LXRChangePicture(int LangShift, TPicture* Picture);

// Edits Report's settings in the dialog in LangShift's language, run through the modal seam.
// On OK the settings are written back, asking before a band that holds objects is deleted.
// Answers whether the report changed (OK with something set otherwise); the caller then rebuilds
// its page view.
LXR_EXPORT bool EditReportSettings(TLXReport& Report, int LangShift);

}  // namespace lxr
