#pragma once

// Reads rich text (RTF) into a QTextDocument: fonts, colours, bold, italic, underline, strike,
// sizes, paragraphs with their alignment, indents, spacing and tab stops, line breaks, Unicode
// and code-page characters, and PNG, JPEG and EMF pictures. Destinations that carry no text
// (style sheets, document information, headers, footnotes, ...) are skipped; table cells become
// tab-separated lines.
//
// Sizes are stored in screen pixels (96 per inch) so the layout needs no further conversion:
// indents, margins, tab positions and fixed line heights as pixel values of the block format,
// font sizes as points. A picture is an image of the document whose name is a "lxr-picture:"
// URL; its resource holds the decoded graphic (RtfPicture reads it back).

#include <QByteArrayView>
#include <QString>
#include <QTextDocument>
#include <memory>

#include "platform/core/exceptions.h"

namespace lxr {

class TGraphic;

// RTF that cannot be read: the message says what is wrong, Offset() where (bytes from the
// start of the input) and Field() the control word ("\\fs") whose value it is, where one is.
class ERtfError : public EReadError {
 public:
  ERtfError(const QString& message, qsizetype offset, const QString& field = QString());
};

// Groups may nest this deep; deeper input is refused rather than followed.
inline constexpr int kRtfMaxGroupDepth = 200;

// Whether the bytes begin as RTF does ("{\rtf").
bool IsRtf(QByteArrayView bytes);

// Replaces the document's content with the RTF. Raises ERtfError (the document is then left
// empty). A picture that does not decode is left out.
void ReadRtf(QByteArrayView rtf, QTextDocument& document);

// Replaces the document's content with plain text: one paragraph per line (CR LF, LF or CR),
// each aligned as given.
void ReadPlainText(const QString& text, QTextDocument& document,
                   Qt::Alignment alignment = Qt::AlignLeft);

// The graphic of a picture image the reader placed; null for any other name.
std::shared_ptr<const TGraphic> RtfPicture(const QTextDocument& document, const QString& name);

}  // namespace lxr
