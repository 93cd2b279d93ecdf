#pragma once

// The rich-text object: rich text (RTF) or plain text taken from a file or from a dataset
// field, laid out at the object's width and drawn as text, growing with its content when it
// stretches.

#include <QByteArray>
#include <QString>
#include <QTextDocument>
#include <memory>

#include "engine/control.h"
#include "platform/core/export_macro.h"
#include "platform/richtext/rich_text_layout.h"

namespace lxr {

class LXR_EXPORT TLXRichText : public TLXRControl {
  LXR_OBJECT(TLXRichText, TLXRControl)
 public:
  explicit TLXRichText(TComponent* AOwner);
  ~TLXRichText() override;
  static void DeclareProperties(TPropertyTable& table);

  // Loads the content (from FileName, else from the field Expression names) and measures or
  // draws it inside the frame. With Stretch the object answers the height the whole text
  // needs, however tall; without it, its own height, and only the lines that fit are drawn.
  // In the designer an object without a file shows its name.
  int Draw(TCanvas& ACanvas, TRect& ARect, int intBandHeight, unsigned Flags) override;

  const QString& FileName() const { return FFileName; }
  void SetFileName(const QString& Value);
  bool Stretch() const { return FStretch; }
  void SetStretch(bool Value);
  // A dataset name, ".", a field name.
  const QString& Expression() const { return FExpression; }
  void SetExpression(const QString& Value);

  // What the last Draw loaded; empty when the content could not be loaded.
  const QTextDocument& Document() const { return *FDocument; }

 private:
  // Reads the file or the field into the document. Anything missing or unreadable leaves the
  // document empty, so nothing of an earlier record prints in its place.
  void LoadContent();
  // The content laid out at `width` in `font`; kept while neither changes.
  const TRichTextLayout& Layout(int width, const TFont& font);

  QString FExpression;
  std::unique_ptr<QTextDocument> FDocument;
  QString FFileName;
  bool FStretch = true;
  // What the document was read from, so the same content is not read again.
  QByteArray FSource;
  bool FSourceLoaded = false;
  bool FHasContent = false;  // the source was read
  std::unique_ptr<TRichTextLayout> FLayout;
  TFont FLayoutFont;
};

// Registers the object with the report's object registry, after the barcode.
LXR_EXPORT void RegisterRichTextClasses();
LXR_EXPORT void UnRegisterRichTextClasses();

}  // namespace lxr
