#pragma once

// The designer's clipboard of printable objects. Copied objects go to the system clipboard, so
// that they paste into another designer window, also one of another process:
//
//   MIME type application/x-lxreport-objects (kObjectsMimeType), little-endian throughout:
//     offset 0   4 bytes  count C of entries (at most TClipboardLimits::kMaxEntries)
//     then C times:
//                4 bytes  L, the entry's length in bytes (at most kMaxEntryBytes)
//                L bytes  the entry
//     nothing after the last entry.
//
//   One entry (the form every copied object takes):
//     offset 0       2 bytes  N, the number of characters of the object's class name (1..255)
//     offset 2       2N bytes the class name in UTF-16LE, no terminator (letters, digits, '_')
//     offset 2 + 2N  rest     the object's component stream (the text form ComponentToText
//                             writes), with every stored property, its position included.
//
// The same copy also puts the component streams, one after another, on the clipboard as
// text/plain, for a person to read. The reader of the MIME data takes outside input: it
// refuses anything beyond the limits or out of form with an EReadError naming the offset.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace lxr {

class TLXRBand;
class TLXRControl;
class TLXReport;

inline constexpr char kObjectsMimeType[] = "application/x-lxreport-objects";

struct TClipboardLimits {
  static constexpr int kMaxEntries = 10000;
  static constexpr int kMaxClassName = 255;
  static constexpr qsizetype kMaxEntryBytes = 16 * 1024 * 1024;
  static constexpr qsizetype kMaxPayloadBytes = 64 * 1024 * 1024;
};

// What one entry holds.
struct TClipboardEntry {
  QString ClassName;
  QByteArray Stream;
  bool operator==(const TClipboardEntry&) const = default;
};

// The entry of ClassName with Stream after it; EWriteError for a class name out of form.
QByteArray ClipboardEntryBytes(const TClipboardEntry& Entry);
// The entry of Control: its class name and its component stream.
QByteArray ClipboardEntryBytes(TLXRControl& Control);
// Reads one entry; EReadError (with the offset) when it is out of form or beyond the limits.
TClipboardEntry ParseClipboardEntry(const QByteArray& Bytes);

// The MIME data of Entries (each as ClipboardEntryBytes wrote it); EWriteError beyond the limits.
QByteArray ClipboardPayload(const std::vector<QByteArray>& Entries);
// Reads the MIME data, every entry checked; EReadError (with the offset) for anything out of
// form or beyond the limits.
std::vector<TClipboardEntry> ParseClipboardPayload(const QByteArray& Payload);

// What a paste made of the entries read from the clipboard.
struct TPasteResult {
  // The objects read into the band, in entry order.
  std::vector<TLXRControl*> Pasted;
  // Classes no object can be made of (not registered, or no printable object), each once.
  QStringList Missing;
  // Entries whose stream could not be read, as "Class (cause)": their objects were deleted
  // again, so the band holds nothing half read.
  QStringList Unreadable;
};

// Reads each entry into a new object of Band, as a paste does: a class by its name, the stream
// into the object (its component name dropped: objects are known by their display names), and
// the object deleted again when the stream cannot be read.
TPasteResult PasteEntries(TLXRBand& Band, const std::vector<TClipboardEntry>& Entries);
// Raises what a paste left out: EClassNotFound naming the classes, else EReadError naming the
// objects and causes; nothing when all were pasted.
void RaiseWhatWasNotPasted(const TPasteResult& Result);

// Puts Entries on the system clipboard (our MIME type and their streams as text); an empty list
// clears what of ours the clipboard holds.
void PutObjectsOnClipboard(const std::vector<QByteArray>& Entries);
// The objects on the system clipboard: none when it holds no data of ours; EReadError when
// the data there is out of form (nothing of it is used then).
std::vector<TClipboardEntry> ObjectsOnClipboard();
// Whether the system clipboard holds objects (of this or another designer).
bool ClipboardHasObjects();

// The objects a copy takes: the selected objects of every band in list order, and with
// WholeSelectedBands every object of a selected band too.
std::vector<TLXRControl*> ObjectsToCopy(const TLXReport& Report, bool WholeSelectedBands);

}  // namespace lxr
