#pragma once

// The barcode object: a one-dimensional barcode of a fixed value or of a dataset field, in one
// of four symbologies, drawn as filled bars from the top-left corner inside the frame. No
// human-readable text is printed.
//
// On a page the bars are marked as one picture: a comment group around their records (the
// public comments "begin group", with the bars' bounds and the name LXRPictureGroupName, and
// "end group"). The table-shaped exports turn such a group into one picture, as they drop
// filled rectangles; every other reader skips comments and draws the bars as they are.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

#include "engine/control.h"
#include "platform/core/export_macro.h"
#include "platform/graphics/emf_format.h"

namespace lxr {

inline constexpr char16_t LXRPictureGroupName[] = u"LXReport picture";
// The data of the comment that opens a picture group around Bounds (right and bottom
// exclusive), and of the one that closes it.
LXR_EXPORT QByteArray PictureGroupBegin(const TRect& Bounds);
LXR_EXPORT QByteArray PictureGroupEnd();
// The bounds (inclusive, as records give them) of a comment's data that opens a picture group;
// nothing for any other comment.
LXR_EXPORT std::optional<TEmfRectL> ReadPictureGroupBegin(QByteArrayView Data);
LXR_EXPORT bool IsPictureGroupEnd(QByteArrayView Data);

LXR_ENUM(TBarCodeType, bcCode39, bcInterleaved2of5, bcPostnet, bcUPCA)
LXR_ENUM(TBarType, btNarrow, btWide)

class LXR_EXPORT TLXBarCode : public TLXRControl {
  LXR_OBJECT(TLXBarCode, TLXRControl)
 public:
  explicit TLXBarCode(TComponent* AOwner);
  static void DeclareProperties(TPropertyTable& table);

  // Measuring answers the base's height; drawing draws the bars (also when the object is not
  // due) in the colour the frame left on the pen.
  int Draw(TCanvas& ACanvas, TRect& ARect, int intBandHeight, unsigned Flags) override;

  // The text to encode, upper case: the field Expression names (empty when it is missing or
  // cannot be read) or Value.
  QString GetBarCode() const;

  TBarCodeType BarCodeType() const { return FBarCodeType; }
  void SetBarCodeType(TBarCodeType Value);
  int NarrowWidth() const { return FNarrowWidth; }
  void SetNarrowWidth(int Value);
  int WideWidth() const { return FWideWidth; }
  void SetWideWidth(int Value);
  bool Vertical() const { return FVertical; }
  void SetVertical(bool Value);
  const QString& Value() const { return FValue; }
  void SetValue(const QString& Value);
  // A dataset name, ".", a field name; used instead of Value when set.
  const QString& Expression() const { return FExpression; }
  void SetExpression(const QString& Value);

  // The code byte of a character in a symbology's table and its position there, or 0 and -1.
  static quint8 FindCode(QChar C, TBarCodeType Type, int& Index);
  // The element codes of a text as the symbology draws it: for the bar symbologies "0" narrow
  // bar, "1" narrow space, "2" wide bar, "3" wide space; for POSTNET "0" short bar, "1" full
  // bar, "2" space. Empty when the text draws nothing.
  static QString Elements(TBarCodeType Type, const QString& Text);

 protected:
  void DrawBarLine(TCanvas& ACanvas, TBarType BarType, bool IsBar, bool IsShort);
  // The rectangle every bar of the elements covers, drawn from the current position; empty
  // when none is drawn.
  TRect BarsBounds(TCanvas& ACanvas, const QString& S, bool Postnet);
  void DrawBarString(TCanvas& ACanvas, const QString& S);
  void DrawPostnetString(TCanvas& ACanvas, const QString& S);

  int intRecLeft = 0;
  int intRecTop = 0;
  int intRecHeight = 0;
  int intRecWidth = 0;

 private:
  // One DrawBarLine per element code of S, read as bar or POSTNET codes; others are ignored.
  void DrawElements(TCanvas& ACanvas, const QString& S, bool Postnet);

  TBarCodeType FBarCodeType = bcPostnet;
  int FNarrowWidth = 1;
  int FWideWidth = 3;
  bool FVertical = false;
  QString FValue;
  QString FExpression;
  bool FOnPage = false;  // drawing on a metafile: bars are not kept inside the object
  TRect* FMeasure = nullptr;  // while measuring: the bars are added here instead of drawn
};

// Registers the barcode with the object registry, after the objects already there.
LXR_EXPORT void RegisterBarCodeClasses();
LXR_EXPORT void UnRegisterBarCodeClasses();

}  // namespace lxr
