/*
 * Shared stateless helpers: built-in icons decoded from a compiled-in table of XPM data, text
 * padding and casing, locale-aware number reading, the value-to-text rule, parsing page-range
 * texts into a sorted set, UTF-16LE bytes, entity escaping for HTML and XML, temporary file names
 * and a two-colour border. Each function works on its arguments; the icon table and the temporary
 * directory are the outside data they read.
 */
#include "engine/utils.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <algorithm>
#include <set>

#include "platform/core/embedded.h"
#include "platform/core/strings.h"
#include "platform/core/sysutils.h"
#include "platform/graphics/canvas.h"

namespace lxr {

extern const EmbeddedFile lxr_icons[];
extern const int lxr_icons_count;

// --- Icons -----------------------------------------------------------------------------------

QImage LXRBuiltInImage(const char* FileName) {
  // Pixmaps exist only in a GUI application.
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return QImage();
  // Linear search by exact name; the first entry with the name wins. A name not in the table, or
  // bytes that do not decode as XPM, give a null image.
  for (int i = 0; i < lxr_icons_count; ++i) {
    if (qstrcmp(lxr_icons[i].name, FileName) != 0) continue;
    QImage image;
    image.loadFromData(lxr_icons[i].data, int(lxr_icons[i].size), "XPM");
    return image;
  }
  return QImage();
}

QIcon LXRBuiltInIcon(const char* FileName) {
  const QImage image = LXRBuiltInImage(FileName);
  return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
}

QIcon LXRThemedIcon(const char* ThemeName, const char* FileName) {
  const QIcon own = LXRBuiltInIcon(FileName);
  // A null ThemeName skips the theme lookup; otherwise the built-in icon is the fallback for a
  // theme without that name.
  return ThemeName ? QIcon::fromTheme(QLatin1String(ThemeName), own) : own;
}

// --- Text ----------------------------------------------------------------------------------

QString GetFieldName(const QString& S) {
  // The first dot, so "a.b.c" gives "b.c".
  const qsizetype dot = S.indexOf(u'.');
  return dot < 0 ? QString() : S.mid(dot + 1);
}

QString SetDSExpression(const QString& DS, const QString& Field) {
  if (!DS.isEmpty() && !Field.isEmpty()) return DS + u'.' + Field;
  // With either part empty no dot is added: ("", "Amount") gives "Amount".
  return DS + Field;
}

QString PadLSpace(const QString& S, int N) {
  // Example: PadLSpace("7", 3) gives "  7"; a negative N leaves S unchanged.
  return S.size() >= N ? S : QString(N - S.size(), u' ') + S;
}

QString PadRSpace(const QString& S, int N) {
  return S.size() >= N ? S : S + QString(N - S.size(), u' ');
}

QString ReplaceChr(const QString& S, QChar OldChar, QChar NewChar) {
  QString result = S;
  return result.replace(OldChar, NewChar);
}

QString Proper(const QString& S) {
  QString result;
  result.reserve(S.size());
  bool upper = true;
  for (qsizetype i = 0; i < S.size();) {
    // A surrogate pair is one character: splitting it would leave it unconverted.
    const qsizetype len =
        S[i].isHighSurrogate() && i + 1 < S.size() && S[i + 1].isLowSurrogate() ? 2 : 1;
    const QString ch = S.mid(i, len);
    result += upper ? AnsiUpperCase(ch) : AnsiLowerCase(ch);
    // Only a plain blank starts a new word, so "a-b" becomes "A-b" and a tab does not capitalise
    // what follows.
    upper = ch == QLatin1String(" ");
    i += len;
  }
  return result;
}

QString GetNextSpace(const QString& S, int Index) {
  // Index is 1-based, and values below 1 count as 1: GetNextSpace("ab cd", 4) starts at offset 3,
  // finds no blank and returns "cd".
  const qsizetype start = std::max(Index, 1) - 1;
  if (start >= S.size()) return QStringLiteral(" ");
  qsizetype end = S.indexOf(u' ', start);
  if (end < 0) end = S.size();
  // An Index on a blank gives an empty word, answered with a single blank like the past-the-end
  // case.
  return end == start ? QStringLiteral(" ") : S.mid(start, end - start);
}

QString AddLeadingZeros(const QString& S, int N) {
  return S.size() >= N ? S : QString(N - S.size(), u'0') + S;
}

// --- Numbers -------------------------------------------------------------------------------

double StrToFloatDef(const QString& S, double Default) {
  // Blank text gives Default without an attempt to read it.
  if (Trim(S).isEmpty()) return Default;
  double value;
  return TryStrToFloat(S, value) ? value : Default;
}

int GetIDigits() {
  // The locale data here knows fraction digits only for money; it stands for numbers too.
  return FormatSettings().CurrencyDecimals;
}

int GetCharWidth(const TCanvas& ACanvas, int Width) {
  const int digit = ACanvas.TextWidth(QStringLiteral("0"));
  if (digit <= 0) return 0;
  // Integer arithmetic: exact halves, whatever the floating-point rounding mode.
  int quotient = Width / digit;
  // In qint64, so doubling the remainder cannot overflow; in C++ the remainder takes Width's sign,
  // and away moves the quotient outward from zero.
  const qint64 twiceRest = 2 * qint64(Width % digit);
  const int away = Width < 0 ? -1 : 1;
  const qint64 magnitude = twiceRest < 0 ? -twiceRest : twiceRest;
  // With an 8-pixel digit: Width 20 gives quotient 2, twice rest 8, a half with an even quotient,
  // so 2; Width 28 gives 3 with twice rest 8, odd, so 4; Width 25 gives twice rest 2, so 3.
  if (magnitude > digit || (magnitude == digit && quotient % 2 != 0)) quotient += away;
  return quotient;
}

QString GetValueStr(const Variant& Value, const QString& Format) {
  const TVarType type = Value.VarType();
  // Only whether Format is empty matters here; its text is not applied to the value.
  if (!Format.isEmpty() && type >= varInteger && type <= varDate)
    return FloatToStr(Value.AsDouble());
  return VarToStr(Value);
}

// --- Page ranges ---------------------------------------------------------------------------

void GetValidPages(const QString& Text, TStrings* List) {
  if (!List) return;
  std::set<int> pages;
  // Digits of the current number; its value saturates just above the highest page number.
  bool haveNumber = false;
  int number = 0;
  bool pending = false;
  int rangeFrom = 0;

  auto addPage = [&pages](int page) { pages.insert(page); };

  // One pass; a number ends at a non-digit or at the last character, so a number at the end of the
  // text is still taken.
  for (qsizetype p = 0; p < Text.size(); ++p) {
    const QChar c = Text[p];
    const bool digit = c >= u'0' && c <= u'9';
    if (digit) {
      haveNumber = true;
      // Clamping keeps number from overflowing on a long digit run and still marks it as too high.
      number = std::min(number * 10 + (c.unicode() - u'0'), LXRMaxPageNumber + 1);
    }
    if ((!digit || p == Text.size() - 1) && haveNumber) {
      if (number > LXRMaxPageNumber) {
        // No such page: a pending range runs to the last possible page, a lone number is lost.
        if (pending)
          for (int page = rangeFrom; page <= LXRMaxPageNumber; ++page) addPage(page);
        pending = false;
        rangeFrom = 0;
      } else {
        addPage(number);
        if (pending) {
          // Either order of range ends is taken: for "1-3" rangeFrom is 2, so page 2 joins 1 and
          // 3; for "5-3" rangeFrom is 6, the loop adds nothing, and only 5 and 3 remain.
          for (int page = rangeFrom; page < number; ++page) addPage(page);
          pending = false;
          rangeFrom = 0;
        } else {
          // One past the number, so rangeFrom is nonzero after any accepted number, even 0, and
          // the start of a range is not added again.
          rangeFrom = number + 1;
        }
      }
      haveNumber = false;
      number = 0;
    }
    // This runs after a number has been ended by the same character, so in "3-" the dash sees
    // rangeFrom 4 and opens a range; a leading dash, or one after a too-high number, opens
    // nothing.
    if (c == u'-' && rangeFrom != 0) pending = true;
  }

  // The set has already sorted the pages and dropped duplicates; the list is emptied and refilled
  // between BeginUpdate and EndUpdate.
  List->BeginUpdate();
  List->Clear();
  for (int page : pages) List->Add(QString::number(page));
  List->EndUpdate();
}

// --- Files ---------------------------------------------------------------------------------

QByteArray TextToUtf16LE(const QString& S) {
  // The low byte comes first for each code unit; a surrogate pair stays as its two units.
  QByteArray bytes(S.size() * 2, Qt::Uninitialized);
  char* out = bytes.data();
  for (QChar c : S) {
    *out++ = char(c.unicode() & 0xFF);
    *out++ = char(c.unicode() >> 8);
  }
  return bytes;
}

QString TextFromUtf16LE(QByteArrayView Bytes) {
  // Unit by unit, so that whatever the file holds (lone surrogates too) comes back unchanged.
  QString text(Bytes.size() / 2, Qt::Uninitialized);
  const auto* in = reinterpret_cast<const uchar*>(Bytes.data());
  for (qsizetype i = 0; i < text.size(); ++i)
    text[i] = QChar(char16_t(in[2 * i] | in[2 * i + 1] << 8));
  return text;
}

QString ReplaceSystemChars(const QString& S) {
  QString result;
  result.reserve(S.size());
  for (const QChar c : S) {
    switch (c.unicode()) {
      case u'"':
        result += QLatin1String("&quot;");
        break;
      case u'&':
        result += QLatin1String("&amp;");
        break;
      case u'\'':
        result += QLatin1String("&apos;");
        break;
      case u'<':
        result += QLatin1String("&lt;");
        break;
      case u'>':
        result += QLatin1String("&gt;");
        break;
      // Numeric references: XML knows no named entities beyond the five above.
      case 169:
        result += QLatin1String("&#169;");
        break;
      case 176:
        result += QLatin1String("&#176;");
        break;
      case 177:
        result += QLatin1String("&#177;");
        break;
      case 182:
        result += QLatin1String("&#182;");
        break;
      case 8482:
        result += QLatin1String("&#8482;");
        break;
      default:
        result += c;
    }
  }
  return result;
}

namespace {

QString ChangeFileExt(const QString& path, const QString& ext) {
  const qsizetype slash = path.lastIndexOf(u'/');
  const qsizetype dot = path.lastIndexOf(u'.');
  // Only a dot after the last "/" counts as an extension, so a dot in a folder name is kept and
  // Ext is simply appended.
  return (dot > slash ? path.left(dot) : path) + ext;
}

}  // namespace

QString GetUniqueFileName(const QString& Ext) {
  const QString dir = QDir::tempPath();
  QString name;
  // At most 100 tries; when every name tried exists, the last one is returned anyway.
  for (int attempt = 0; attempt < 100; ++attempt) {
    QTemporaryFile file(dir + QStringLiteral("/LXRXXXXXX.tmp"));
    if (file.open()) {
      // The unique part is the one QTemporaryFile put in place of XXXXXX; Ext replaces ".tmp".
      name = ChangeFileExt(file.fileName(), Ext);
    } else {
      // The directory cannot be written: a name that is likely unused is the best there is.
      name = dir + QStringLiteral("/LXR") +
             QString::number(QRandomGenerator::global()->generate() & 0xFFFFFF, 16) + Ext;
    }
    // The temporary file is removed here; the caller's file does not exist yet.
    if (!QFileInfo::exists(name)) break;
  }
  return name;
}

// --- Drawing -------------------------------------------------------------------------------

void DrawBorder(TCanvas& ACanvas, const TRect& R, TColor TopLeftColor, TColor BottomRightColor) {
  TPen* pen = ACanvas.Pen();
  pen->SetWidth(1);
  pen->SetStyle(psSolid);
  pen->SetColor(TopLeftColor);
  // From bottom-left up to top-left and across to top-right; the second line runs down and back to
  // bottom-left, so the two colours meet at those corners.
  ACanvas.Polyline({{R.Left, R.Bottom}, {R.Left, R.Top}, {R.Right, R.Top}});
  pen->SetColor(BottomRightColor);
  ACanvas.Polyline({{R.Right, R.Top}, {R.Right, R.Bottom}, {R.Left, R.Bottom}});
}

}  // namespace lxr
