// The designer's clipboard of printable objects: the entry and MIME forms (see the header) and
// the system clipboard.
#include "designer/model/designer_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QtEndian>
#include <memory>

#include "engine/band.h"
#include "engine/control.h"
#include "engine/report.h"
#include "platform/core/exceptions.h"
#include "platform/core/filer.h"
#include "platform/core/stream.h"

namespace lxr {

namespace {

// Every read failure goes through here, so the EReadError carries the offset both in its message
// and in its error place, with the MIME type as the object. Being [[noreturn]], it serves as a
// guard that needs no return after it.
[[noreturn]] void Refuse(qsizetype Offset, const QString& Message) {
  throw EReadError(
      QStringLiteral("Objects on the clipboard, offset %1: %2").arg(Offset).arg(Message),
      TErrorPlace{.Offset = Offset, .Object = QString::fromLatin1(kObjectsMimeType)});
}

// Only ASCII letters, digits and underscore pass; any other UTF-16 unit, non-ASCII letters
// included, fails.
bool IsClassNameChar(QChar C) {
  return (C >= QLatin1Char('A') && C <= QLatin1Char('Z')) ||
         (C >= QLatin1Char('a') && C <= QLatin1Char('z')) ||
         (C >= QLatin1Char('0') && C <= QLatin1Char('9')) || C == QLatin1Char('_');
}

// An empty name, or one longer than kMaxClassName (255), is refused before its characters are
// looked at. Writer and reader both use this test, so a name that is written also reads back.
bool IsClassName(const QString& Name) {
  if (Name.isEmpty() || Name.size() > TClipboardLimits::kMaxClassName) return false;
  for (QChar c : Name)
    if (!IsClassNameChar(c)) return false;
  return true;
}

// No bounds check: callers must first make sure four bytes exist at Offset.
quint32 ReadLE32(const QByteArray& In, qsizetype Offset) {
  return qFromLittleEndian<quint32>(In.constData() + Offset);
}

// Reads one entry that begins Base bytes into the data read; Number counts it from 1 in a list
// (0 for an entry alone), for the error.
TClipboardEntry ParseEntryAt(const QByteArray& Bytes, qsizetype Base, quint32 Number) {
  // This prefix starts every message, so entry 3 of a list reports "object 3: …" while a lone
  // entry (Number 0) has no prefix.
  const QString which = Number ? QStringLiteral("object %1: ").arg(Number) : QString();
  // Size is tested first, so an oversized entry is refused at Base even when its header is well
  // formed.
  if (Bytes.size() > TClipboardLimits::kMaxEntryBytes)
    Refuse(Base, which + QStringLiteral("an entry of %1 bytes is larger than %2")
                             .arg(Bytes.size())
                             .arg(TClipboardLimits::kMaxEntryBytes));
  if (Bytes.size() < 2)
    Refuse(Base, which + QStringLiteral("the entry ends before its class name's length"));
  // The count is of UTF-16 units, not bytes: N of 5 needs 2 + 10 = 12 bytes before the stream
  // starts.
  const int length = qFromLittleEndian<quint16>(Bytes.constData());
  if (length < 1 || length > TClipboardLimits::kMaxClassName)
    Refuse(Base, which + QStringLiteral("a class name of %1 characters").arg(length));
  // The cast keeps the product in qsizetype; a 255-character name needs at least 512 bytes.
  if (Bytes.size() < 2 + 2 * qsizetype(length))
    Refuse(Base + 2, which + QStringLiteral("the entry ends inside its class name"));
  TClipboardEntry entry;
  entry.ClassName.reserve(length);
  for (int i = 0; i < length; ++i)
    entry.ClassName.append(QChar(qFromLittleEndian<quint16>(Bytes.constData() + 2 + 2 * i)));
  if (!IsClassName(entry.ClassName))
    Refuse(Base + 2, which + QStringLiteral("the class name holds characters no class name has"));
  // The stream is everything after the name and may be empty; its content is only checked when
  // ReadComponentText reads it during a paste.
  entry.Stream = Bytes.mid(2 + 2 * qsizetype(length));
  return entry;
}

}  // namespace

std::vector<TLXRControl*> ObjectsToCopy(const TLXReport& Report, bool WholeSelectedBands) {
  std::vector<TLXRControl*> objects;
  for (TLXRBand* band : Report.Bands()) {
    // A band's own selection counts only with WholeSelectedBands; the result follows band order,
    // then object order within each band.
    const bool whole = WholeSelectedBands && band->Selected();
    for (int i = 0; i < band->Objects.Count(); ++i)
      if (whole || band->Object(i)->Selected()) objects.push_back(band->Object(i));
  }
  return objects;
}

// ---------------------------------------------------------------------------------------------
// The forms

QByteArray ClipboardEntryBytes(const TClipboardEntry& Entry) {
  // The name is checked on write with the same test the reader uses, so no entry is produced that
  // the reader would refuse for its name.
  if (!IsClassName(Entry.ClassName))
    throw EWriteError(
        QStringLiteral("'%1' cannot name a class on the clipboard").arg(Entry.ClassName));
  // The stream is measured against what remains after the 2-byte count and the name's 2N bytes, so
  // the whole entry stays within kMaxEntryBytes; a 10-character name leaves kMaxEntryBytes − 22
  // bytes for the stream.
  if (Entry.Stream.size() > TClipboardLimits::kMaxEntryBytes - 2 - 2 * Entry.ClassName.size())
    throw EWriteError(QStringLiteral("The object of class %1 is too large for the clipboard")
                          .arg(Entry.ClassName));
  TMemoryStream out;
  // The size fits in 16 bits because IsClassName capped it at 255.
  out.WriteUInt16(quint16(Entry.ClassName.size()));
  for (QChar c : Entry.ClassName) out.WriteUInt16(c.unicode());
  out.WriteBytes(Entry.Stream);
  return out.Bytes();
}

QByteArray ClipboardEntryBytes(TLXRControl& Control) {
  return ClipboardEntryBytes(TClipboardEntry{Control.ClassName(), ComponentToText(&Control)});
}

TClipboardEntry ParseClipboardEntry(const QByteArray& Bytes) {
  return ParseEntryAt(Bytes, 0, 0);
}

QByteArray ClipboardPayload(const std::vector<QByteArray>& Entries) {
  // The count is checked before anything is written, so a list that is too long produces no
  // partial output.
  if (Entries.size() > size_t(TClipboardLimits::kMaxEntries))
    throw EWriteError(QStringLiteral("%1 objects are more than the clipboard takes (%2)")
                          .arg(Entries.size())
                          .arg(TClipboardLimits::kMaxEntries));
  TMemoryStream out;
  out.WriteUInt32(quint32(Entries.size()));
  for (const QByteArray& entry : Entries) {
    // Each entry is tested against the bytes written so far plus its 4-byte length, so the payload
    // is refused before it would exceed kMaxPayloadBytes. The entries themselves are not parsed
    // again here.
    if (entry.size() > TClipboardLimits::kMaxEntryBytes ||
        out.Bytes().size() + 4 + entry.size() > TClipboardLimits::kMaxPayloadBytes)
      throw EWriteError(QStringLiteral("The objects are too large for the clipboard"));
    out.WriteUInt32(quint32(entry.size()));
    out.WriteBytes(entry);
  }
  return out.Bytes();
}

std::vector<TClipboardEntry> ParseClipboardPayload(const QByteArray& Payload) {
  if (Payload.size() > TClipboardLimits::kMaxPayloadBytes)
    Refuse(0, QStringLiteral("%1 bytes are more than %2")
                  .arg(Payload.size())
                  .arg(TClipboardLimits::kMaxPayloadBytes));
  if (Payload.size() < 4) Refuse(0, QStringLiteral("the data ends before the count of objects"));
  // The count is bounded before any entries are read, so a forged count cannot drive a long loop.
  const quint32 count = ReadLE32(Payload, 0);
  if (count > quint32(TClipboardLimits::kMaxEntries))
    Refuse(0, QStringLiteral("a count of %1 objects is more than %2")
                  .arg(count)
                  .arg(TClipboardLimits::kMaxEntries));
  std::vector<TClipboardEntry> entries;
  qsizetype at = 4;
  // at is always the offset of the next length field: each round needs 4 bytes for L and then L
  // bytes.
  for (quint32 i = 0; i < count; ++i) {
    if (Payload.size() - at < 4)
      Refuse(at, QStringLiteral("the data ends before object %1 of %2").arg(i + 1).arg(count));
    const quint32 length = ReadLE32(Payload, at);
    // The comparison is against the bytes that follow the length field. With 20 bytes, at = 4 and
    // L = 20, only 12 remain, so the entry is refused. The earlier check keeps this subtraction
    // from going negative.
    if (length > quint32(Payload.size() - at - 4))
      Refuse(at, QStringLiteral("object %1 claims %2 bytes, more than the data holds")
                     .arg(i + 1)
                     .arg(length));
    at += 4;
    // Passing at as Base makes the entry's errors name a position in the whole payload; i + 1
    // numbers the entries from 1.
    entries.push_back(ParseEntryAt(Payload.mid(at, qsizetype(length)), at, i + 1));
    at += qsizetype(length);
  }
  // Bytes left over after the declared entries are refused rather than ignored.
  if (at != Payload.size())
    Refuse(at, QStringLiteral("%1 bytes follow the last object").arg(Payload.size() - at));
  return entries;
}

// ---------------------------------------------------------------------------------------------
// A paste into a band

TPasteResult PasteEntries(TLXRBand& Band, const std::vector<TClipboardEntry>& Entries) {
  TPasteResult result;
  for (const TClipboardEntry& entry : Entries) {
    // A class that is not registered and a class the band will not add (a negative index) both end
    // up in Missing, each name listed once.
    const TLXRControlClass cls = TLXRBand::GetClassByName(entry.ClassName);
    const int index = cls ? Band.AddElement(cls) : -1;
    if (index < 0) {
      if (!result.Missing.contains(entry.ClassName)) result.Missing << entry.ClassName;
      continue;
    }
    TLXRControl* object = Band.Object(index);
    try {
      // The stream is read only after the object is in the band.
      ReadComponentText(entry.Stream, object);
      // Clearing the name keeps the source's component name off the pasted object.
      if (!object->Name().isEmpty()) object->SetName(QString());
    } catch (const Exception& e) {
      // On any Exception the new object is deleted, "Class (cause)" is recorded and the remaining
      // entries are still pasted.
      delete object;
      result.Unreadable << QStringLiteral("%1 (%2)").arg(entry.ClassName, e.Message());
      continue;
    }
    result.Pasted.push_back(object);
  }
  return result;
}

void RaiseWhatWasNotPasted(const TPasteResult& Result) {
  // Missing classes take precedence: when both lists hold something, only EClassNotFound is
  // raised.
  if (!Result.Missing.isEmpty())
    throw EClassNotFound(
        QStringLiteral("Objects of a class that is not registered were not pasted: %1")
            .arg(Result.Missing.join(QStringLiteral(", "))),
        TErrorPlace{.Object = Result.Missing.join(QStringLiteral(", "))});
  if (!Result.Unreadable.isEmpty())
    throw EReadError(QStringLiteral("Objects on the clipboard could not be read: %1")
                         .arg(Result.Unreadable.join(QStringLiteral("; "))));
}

// ---------------------------------------------------------------------------------------------
// The system clipboard

void PutObjectsOnClipboard(const std::vector<QByteArray>& Entries) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  // The clipboard is cleared only when it holds our format, so text or images from other programs
  // stay.
  if (Entries.empty()) {
    if (ClipboardHasObjects()) clipboard->clear();
    return;
  }
  auto data = std::make_unique<QMimeData>();
  // ClipboardPayload can throw EWriteError here, before the clipboard is touched; the unique_ptr
  // then frees the data.
  data->setData(QString::fromLatin1(kObjectsMimeType), ClipboardPayload(Entries));
  QByteArray text;
  // Each entry is parsed again to take its stream for the plain-text form; a malformed entry
  // throws before the clipboard changes.
  for (const QByteArray& entry : Entries) text += ParseClipboardEntry(entry).Stream;
  data->setText(QString::fromUtf8(text));
  // Qt's setMimeData takes ownership, hence release.
  clipboard->setMimeData(data.release());
}

bool ClipboardHasObjects() {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  return data && data->hasFormat(QString::fromLatin1(kObjectsMimeType));
}

std::vector<TClipboardEntry> ObjectsOnClipboard() {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  // Missing or foreign data gives an empty list; only malformed data of our type throws.
  if (!data || !data->hasFormat(QString::fromLatin1(kObjectsMimeType))) return {};
  return ParseClipboardPayload(data->data(QString::fromLatin1(kObjectsMimeType)));
}

}  // namespace lxr
