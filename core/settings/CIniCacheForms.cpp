// The seven address forms of every value kind: each names its file and section and hands over to
// the kind's read or write in CIniCacheValues.cpp.
#include "core/settings/CIniCache.h"

#include "core/settings/IniValueText.h"

// String
std::string CIniCache::GetStringByIndex(int fileIndex, int sectionIndex, std::string_view key,
                                        std::string_view defaultText, bool create)
{
    // The address from ByIndexes is a temporary that lasts until ReadText has returned and the
    // std::string result is built, so the caller owns its text. Both indexes are plain ints and a
    // swap still compiles: 2, 5 asks for section 5 of file 2, while 5, 2 asks for section 2 of
    // file 5.
    return ReadText(ByIndexes(fileIndex, sectionIndex), key, defaultText, create);
}

// The file goes by number but the section by name, so the caller needs no section index. Section
// and key are neighbours of the same type, and the compiler won't notice if they are exchanged.
std::string CIniCache::GetStringByFileIndex(int fileIndex, std::string_view section,
                                            std::string_view key, std::string_view defaultText,
                                            bool create)
{
    return ReadText(ByFileIndex(fileIndex, section), key, defaultText, create);
}

// The path sits after the default and before create, although ByPath takes it first. The
// string_view arguments must not be built from a null char pointer, which is undefined behaviour
// in C++; pass an empty literal when there is no text.
std::string CIniCache::GetStringFromFile(std::string_view section, std::string_view key,
                                         std::string_view defaultText, const std::string& path,
                                         bool create)
{
    return ReadText(ByPath(path, section), key, defaultText, create);
}

// File and section both come from Current(), which is asked again on each call. Two calls with the
// same key therefore address the same place only while the answer of Current() stays the same in
// between.
std::string CIniCache::GetCurrentString(std::string_view key, std::string_view defaultText,
                                        bool create)
{
    return ReadText(Current(), key, defaultText, create);
}

// The Alt forms take their path from m_strSecondFile at the moment of the call. Changing that
// member redirects the next Alt read or write without any change at the call site.
std::string CIniCache::GetAltString(std::string_view section, std::string_view key,
                                    std::string_view defaultText, bool create)
{
    return ReadText(ByPath(m_strSecondFile, section), key, defaultText, create);
}

std::string CIniCache::GetSystemString(std::string_view section, std::string_view key,
                                       std::string_view defaultText, bool create)
{
    // Same route as an explicit path, with m_strSystemFile as the file. Since ByPath resolves it
    // like any other path, a read here and a GetStringFromFile call given the same path and
    // section build their address from equal inputs.
    return ReadText(ByPath(m_strSystemFile, section), key, defaultText, create);
}

// The short name without a prefix means the file in m_strDefaultFile. The default text and create
// go to ReadText unchanged, so the effect of a missing key or of create is decided there and not
// in this form.
std::string CIniCache::GetString(std::string_view section, std::string_view key,
                                 std::string_view defaultText, bool create)
{
    return ReadText(ByPath(m_strDefaultFile, section), key, defaultText, create);
}

void CIniCache::PutStringByIndex(int fileIndex, int sectionIndex, std::string_view key,
                                 CValueText value)
{
    // The parameter value is this function's own object and outlives the WriteText call, so a view
    // into it stays valid for the whole write. It must not be kept after that, because value is
    // destroyed when the function returns.
    WriteText(ByIndexes(fileIndex, sectionIndex), key, value.View());
}

void CIniCache::PutStringByFileIndex(int fileIndex, std::string_view section, std::string_view key,
                                     CValueText value)
{
    WriteText(ByFileIndex(fileIndex, section), key, value.View());
}

// Here the path is the last argument, after the value, whereas the matching getter has create
// behind it. Keep this in mind when turning a read into a write: the default becomes the value and
// create is dropped.
void CIniCache::PutStringFromFile(std::string_view section, std::string_view key, CValueText value,
                                  const std::string& path)
{
    WriteText(ByPath(path, section), key, value.View());
}

void CIniCache::PutCurrentString(std::string_view key, CValueText value)
{
    // Uses the same Current() as GetCurrentString, so a write followed by a read of the same key
    // meets the same file and section as long as nothing changes what Current() returns.
    WriteText(Current(), key, value.View());
}

void CIniCache::PutAltString(std::string_view section, std::string_view key, CValueText value)
{
    WriteText(ByPath(m_strSecondFile, section), key, value.View());
}

void CIniCache::PutSystemString(std::string_view section, std::string_view key, CValueText value)
{
    WriteText(ByPath(m_strSystemFile, section), key, value.View());
}

void CIniCache::PutString(std::string_view section, std::string_view key, CValueText value)
{
    WriteText(ByPath(m_strDefaultFile, section), key, value.View());
}

// Bool
bool CIniCache::GetBoolByIndex(int fileIndex, int sectionIndex, std::string_view key,
                               bool defaultValue, bool create)
{
    // The default and create are both bool and stand side by side, so exchanging them compiles
    // silently. With false, true the default is false and create is on; with true, false the
    // default is true and create is off.
    return ReadBool(ByIndexes(fileIndex, sectionIndex), key, defaultValue, create);
}

bool CIniCache::GetBoolByFileIndex(int fileIndex, std::string_view section, std::string_view key,
                                   bool defaultValue, bool create)
{
    return ReadBool(ByFileIndex(fileIndex, section), key, defaultValue, create);
}

bool CIniCache::GetBoolFromFile(std::string_view section, std::string_view key, bool defaultValue,
                                const std::string& path, bool create)
{
    // ReadBool gets the same kind of address as ReadText; only the reader differs between the
    // kinds. A new value kind can therefore reuse ByIndexes, ByFileIndex, ByPath and Current() and
    // needs just its own read and write step.
    return ReadBool(ByPath(path, section), key, defaultValue, create);
}

bool CIniCache::GetCurrentBool(std::string_view key, bool defaultValue, bool create)
{
    return ReadBool(Current(), key, defaultValue, create);
}

bool CIniCache::GetAltBool(std::string_view section, std::string_view key, bool defaultValue,
                           bool create)
{
    return ReadBool(ByPath(m_strSecondFile, section), key, defaultValue, create);
}

bool CIniCache::GetSystemBool(std::string_view section, std::string_view key, bool defaultValue,
                              bool create)
{
    return ReadBool(ByPath(m_strSystemFile, section), key, defaultValue, create);
}

bool CIniCache::GetBool(std::string_view section, std::string_view key, bool defaultValue,
                        bool create)
{
    return ReadBool(ByPath(m_strDefaultFile, section), key, defaultValue, create);
}

void CIniCache::PutBoolByIndex(int fileIndex, int sectionIndex, std::string_view key, bool value)
{
    // Bools have no writer of their own: the value is turned into text first and then takes the
    // same WriteText path as strings. The object returned by IniBoolToText lives until the end of
    // the full expression, so it is still there while WriteText runs.
    WriteText(ByIndexes(fileIndex, sectionIndex), key, IniBoolToText(value));
}

void CIniCache::PutBoolByFileIndex(int fileIndex, std::string_view section, std::string_view key,
                                   bool value)
{
    WriteText(ByFileIndex(fileIndex, section), key, IniBoolToText(value));
}

void CIniCache::PutBoolFromFile(std::string_view section, std::string_view key, bool value,
                                const std::string& path)
{
    WriteText(ByPath(path, section), key, IniBoolToText(value));
}

void CIniCache::PutCurrentBool(std::string_view key, bool value)
{
    // C++ does not fix the order in which Current() and IniBoolToText(value) are evaluated.
    // Neither may depend on the other having run first, which matters if one of them is ever given
    // side effects.
    WriteText(Current(), key, IniBoolToText(value));
}

void CIniCache::PutAltBool(std::string_view section, std::string_view key, bool value)
{
    WriteText(ByPath(m_strSecondFile, section), key, IniBoolToText(value));
}

void CIniCache::PutSystemBool(std::string_view section, std::string_view key, bool value)
{
    WriteText(ByPath(m_strSystemFile, section), key, IniBoolToText(value));
}

// The argument is converted to bool before anything is stored. The int 2 becomes true, and so does
// the string literal "0", because a literal decays to a non-null pointer. Text that is to be
// stored as it stands belongs in PutString.
void CIniCache::PutBool(std::string_view section, std::string_view key, bool value)
{
    WriteText(ByPath(m_strDefaultFile, section), key, IniBoolToText(value));
}

// Int
int CIniCache::GetIntByIndex(int fileIndex, int sectionIndex, std::string_view key,
                             int defaultValue, bool create)
{
    // An int default and a bool create convert into each other without a cast. Passing true, 5 by
    // mistake gives a default of 1 and create set to true, since 5 is non-zero.
    return ReadInt(ByIndexes(fileIndex, sectionIndex), key, defaultValue, create);
}

int CIniCache::GetIntByFileIndex(int fileIndex, std::string_view section, std::string_view key,
                                 int defaultValue, bool create)
{
    return ReadInt(ByFileIndex(fileIndex, section), key, defaultValue, create);
}

int CIniCache::GetIntFromFile(std::string_view section, std::string_view key, int defaultValue,
                              const std::string& path, bool create)
{
    // The default is handed over as a number, not as text, so how it relates to the stored text is
    // a matter for ReadInt alone. The path is passed on exactly as the caller wrote it.
    return ReadInt(ByPath(path, section), key, defaultValue, create);
}

int CIniCache::GetCurrentInt(std::string_view key, int defaultValue, bool create)
{
    return ReadInt(Current(), key, defaultValue, create);
}

int CIniCache::GetAltInt(std::string_view section, std::string_view key, int defaultValue,
                         bool create)
{
    return ReadInt(ByPath(m_strSecondFile, section), key, defaultValue, create);
}

int CIniCache::GetSystemInt(std::string_view section, std::string_view key, int defaultValue,
                            bool create)
{
    return ReadInt(ByPath(m_strSystemFile, section), key, defaultValue, create);
}

// A floating-point default is cut to a whole number before ReadInt sees it: 7.9 arrives as 7 and
// -7.9 as -7. Use GetDouble when the fraction counts.
int CIniCache::GetInt(std::string_view section, std::string_view key, int defaultValue, bool create)
{
    return ReadInt(ByPath(m_strDefaultFile, section), key, defaultValue, create);
}

void CIniCache::PutIntByIndex(int fileIndex, int sectionIndex, std::string_view key, int value)
{
    // The two ints before the key are the address and the one after it is the value. For 1, 3,
    // key, 40 the text made from 40 goes to section 3 of file 1.
    WriteText(ByIndexes(fileIndex, sectionIndex), key, IniIntToText(value));
}

void CIniCache::PutIntByFileIndex(int fileIndex, std::string_view section, std::string_view key,
                                  int value)
{
    WriteText(ByFileIndex(fileIndex, section), key, IniIntToText(value));
}

void CIniCache::PutIntFromFile(std::string_view section, std::string_view key, int value,
                               const std::string& path)
{
    WriteText(ByPath(path, section), key, IniIntToText(value));
}

void CIniCache::PutCurrentInt(std::string_view key, int value)
{
    // The number is turned into text before WriteText is entered, so the write step works on
    // characters and does not know which kind produced them.
    WriteText(Current(), key, IniIntToText(value));
}

void CIniCache::PutAltInt(std::string_view section, std::string_view key, int value)
{
    WriteText(ByPath(m_strSecondFile, section), key, IniIntToText(value));
}

void CIniCache::PutSystemInt(std::string_view section, std::string_view key, int value)
{
    WriteText(ByPath(m_strSystemFile, section), key, IniIntToText(value));
}

// An argument wider than int is narrowed at the call, before IniIntToText runs, so the text
// reflects the narrowed number. Values that need more than the int range have to go through
// another kind, such as text.
void CIniCache::PutInt(std::string_view section, std::string_view key, int value)
{
    WriteText(ByPath(m_strDefaultFile, section), key, IniIntToText(value));
}

// Double
double CIniCache::GetDoubleByIndex(int fileIndex, int sectionIndex, std::string_view key,
                                   double defaultValue, bool create)
{
    // An int default is widened to double without loss, since a double holds each 32-bit integer
    // exactly. The default 3 reaches ReadDouble as 3.0.
    return ReadDouble(ByIndexes(fileIndex, sectionIndex), key, defaultValue, create);
}

double CIniCache::GetDoubleByFileIndex(int fileIndex, std::string_view section,
                                       std::string_view key, double defaultValue, bool create)
{
    return ReadDouble(ByFileIndex(fileIndex, section), key, defaultValue, create);
}

double CIniCache::GetDoubleFromFile(std::string_view section, std::string_view key,
                                    double defaultValue, const std::string& path, bool create)
{
    return ReadDouble(ByPath(path, section), key, defaultValue, create);
}

double CIniCache::GetCurrentDouble(std::string_view key, double defaultValue, bool create)
{
    // Needs no address arguments, so the key is the only text the caller gives. The meaning of
    // that key depends on the section Current() yields at this moment.
    return ReadDouble(Current(), key, defaultValue, create);
}

double CIniCache::GetAltDouble(std::string_view section, std::string_view key, double defaultValue,
                               bool create)
{
    return ReadDouble(ByPath(m_strSecondFile, section), key, defaultValue, create);
}

double CIniCache::GetSystemDouble(std::string_view section, std::string_view key,
                                  double defaultValue, bool create)
{
    return ReadDouble(ByPath(m_strSystemFile, section), key, defaultValue, create);
}

double CIniCache::GetDouble(std::string_view section, std::string_view key, double defaultValue,
                            bool create)
{
    return ReadDouble(ByPath(m_strDefaultFile, section), key, defaultValue, create);
}

void CIniCache::PutDoubleByIndex(int fileIndex, int sectionIndex, std::string_view key,
                                 double value)
{
    // The number of digits that survive is set by IniDoubleToText, because WriteText receives
    // finished text. To change the precision of stored doubles, change that conversion and not the
    // seven forms.
    WriteText(ByIndexes(fileIndex, sectionIndex), key, IniDoubleToText(value));
}

void CIniCache::PutDoubleByFileIndex(int fileIndex, std::string_view section, std::string_view key,
                                     double value)
{
    WriteText(ByFileIndex(fileIndex, section), key, IniDoubleToText(value));
}

void CIniCache::PutDoubleFromFile(std::string_view section, std::string_view key, double value,
                                  const std::string& path)
{
    WriteText(ByPath(path, section), key, IniDoubleToText(value));
}

void CIniCache::PutCurrentDouble(std::string_view key, double value)
{
    WriteText(Current(), key, IniDoubleToText(value));
}

void CIniCache::PutAltDouble(std::string_view section, std::string_view key, double value)
{
    WriteText(ByPath(m_strSecondFile, section), key, IniDoubleToText(value));
}

void CIniCache::PutSystemDouble(std::string_view section, std::string_view key, double value)
{
    WriteText(ByPath(m_strSystemFile, section), key, IniDoubleToText(value));
}

// A float argument is widened first and carries its rounding along: 0.1f arrives as about
// 0.100000001490116 and not as the double nearest to 0.1. Pass a double where the exact stored
// digits matter.
void CIniCache::PutDouble(std::string_view section, std::string_view key, double value)
{
    WriteText(ByPath(m_strDefaultFile, section), key, IniDoubleToText(value));
}

// Color
COLORREF CIniCache::GetColorByIndex(int fileIndex, int sectionIndex, std::string_view key,
                                    COLORREF defaultValue, bool create)
{
    // COLORREF is a 32-bit value laid out as 0x00BBGGRR, with red in the lowest byte. Orange as
    // RGB(255, 128, 0) is 255 + 128 * 256 = 33023, or 0x000080FF, so a web-style constant 0xFF8000
    // used as the default would have red and blue exchanged.
    return ReadColor(ByIndexes(fileIndex, sectionIndex), key, defaultValue, create);
}

COLORREF CIniCache::GetColorByFileIndex(int fileIndex, std::string_view section,
                                        std::string_view key, COLORREF defaultValue, bool create)
{
    return ReadColor(ByFileIndex(fileIndex, section), key, defaultValue, create);
}

COLORREF CIniCache::GetColorFromFile(std::string_view section, std::string_view key,
                                     COLORREF defaultValue, const std::string& path, bool create)
{
    return ReadColor(ByPath(path, section), key, defaultValue, create);
}

COLORREF CIniCache::GetCurrentColor(std::string_view key, COLORREF defaultValue, bool create)
{
    // The default is an unsigned DWORD, so -1 arrives as 0xFFFFFFFF, which Windows calls
    // CLR_INVALID. It is passed to ReadColor unchanged, with no check that the top byte is zero.
    return ReadColor(Current(), key, defaultValue, create);
}

COLORREF CIniCache::GetAltColor(std::string_view section, std::string_view key,
                                COLORREF defaultValue, bool create)
{
    return ReadColor(ByPath(m_strSecondFile, section), key, defaultValue, create);
}

COLORREF CIniCache::GetSystemColor(std::string_view section, std::string_view key,
                                   COLORREF defaultValue, bool create)
{
    return ReadColor(ByPath(m_strSystemFile, section), key, defaultValue, create);
}

COLORREF CIniCache::GetColor(std::string_view section, std::string_view key, COLORREF defaultValue,
                             bool create)
{
    return ReadColor(ByPath(m_strDefaultFile, section), key, defaultValue, create);
}

void CIniCache::PutColorByIndex(int fileIndex, int sectionIndex, std::string_view key,
                                COLORREF value)
{
    // Colors have their own conversion although COLORREF is an integer type. Passing one to an Int
    // form compiles but takes the IniIntToText route instead, so keep Color writes paired with
    // Color reads.
    WriteText(ByIndexes(fileIndex, sectionIndex), key, IniColorToText(value));
}

void CIniCache::PutColorByFileIndex(int fileIndex, std::string_view section, std::string_view key,
                                    COLORREF value)
{
    WriteText(ByFileIndex(fileIndex, section), key, IniColorToText(value));
}

void CIniCache::PutColorFromFile(std::string_view section, std::string_view key, COLORREF value,
                                 const std::string& path)
{
    WriteText(ByPath(path, section), key, IniColorToText(value));
}

void CIniCache::PutCurrentColor(std::string_view key, COLORREF value)
{
    WriteText(Current(), key, IniColorToText(value));
}

void CIniCache::PutAltColor(std::string_view section, std::string_view key, COLORREF value)
{
    WriteText(ByPath(m_strSecondFile, section), key, IniColorToText(value));
}

void CIniCache::PutSystemColor(std::string_view section, std::string_view key, COLORREF value)
{
    WriteText(ByPath(m_strSystemFile, section), key, IniColorToText(value));
}

// The value must be a complete COLORREF, best made with the RGB macro, which puts the three
// components into the byte order the type expects. Nothing in this form rearranges them.
void CIniCache::PutColor(std::string_view section, std::string_view key, COLORREF value)
{
    WriteText(ByPath(m_strDefaultFile, section), key, IniColorToText(value));
}

// Font
void CIniCache::GetFontByIndex(int fileIndex, int sectionIndex, std::string_view key, LOGFONT& font,
                               std::string_view defaultFace, int defaultSize, bool create)
{
    // The result comes back through font, as the function returns void. The caller can supply a
    // default face and size only; weight, italic and the other LOGFONT fields have no default
    // parameter, so their values are up to ReadFont.
    ReadFont(ByIndexes(fileIndex, sectionIndex), key, font, defaultFace, defaultSize, create);
}

void CIniCache::GetFontByFileIndex(int fileIndex, std::string_view section, std::string_view key,
                                   LOGFONT& font, std::string_view defaultFace, int defaultSize,
                                   bool create)
{
    ReadFont(ByFileIndex(fileIndex, section), key, font, defaultFace, defaultSize, create);
}

void CIniCache::GetFontFromFile(std::string_view section, std::string_view key, LOGFONT& font,
                                std::string_view defaultFace, int defaultSize,
                                const std::string& path, bool create)
{
    // Argument order differs from ReadFont: the path stands between defaultSize and create here
    // but forms the address there. defaultFace should not point into font itself, because ReadFont
    // may fill font while it still needs the view.
    ReadFont(ByPath(path, section), key, font, defaultFace, defaultSize, create);
}

void CIniCache::GetCurrentFont(std::string_view key, LOGFONT& font, std::string_view defaultFace,
                               int defaultSize, bool create)
{
    ReadFont(Current(), key, font, defaultFace, defaultSize, create);
}

void CIniCache::GetAltFont(std::string_view section, std::string_view key, LOGFONT& font,
                           std::string_view defaultFace, int defaultSize, bool create)
{
    ReadFont(ByPath(m_strSecondFile, section), key, font, defaultFace, defaultSize, create);
}

void CIniCache::GetSystemFont(std::string_view section, std::string_view key, LOGFONT& font,
                              std::string_view defaultFace, int defaultSize, bool create)
{
    ReadFont(ByPath(m_strSystemFile, section), key, font, defaultFace, defaultSize, create);
}

void CIniCache::GetFont(std::string_view section, std::string_view key, LOGFONT& font,
                        std::string_view defaultFace, int defaultSize, bool create)
{
    // defaultSize is passed on as given; no conversion to lfHeight takes place in this form, so
    // its unit is whatever ReadFont expects. A LOGFONT face name has room for 31 characters plus
    // the terminator, and a longer default can't fit whole.
    ReadFont(ByPath(m_strDefaultFile, section), key, font, defaultFace, defaultSize, create);
}

void CIniCache::PutFontByIndex(int fileIndex, int sectionIndex, std::string_view key,
                               const LOGFONT& font)
{
    // Fonts bypass WriteText at this level and go to WriteFont as a whole structure. Which LOGFONT
    // fields are stored, and in what shape, is settled there, so a change to the font format needs
    // no edit in these forms.
    WriteFont(ByIndexes(fileIndex, sectionIndex), key, font);
}

void CIniCache::PutFontByFileIndex(int fileIndex, std::string_view section, std::string_view key,
                                   const LOGFONT& font)
{
    WriteFont(ByFileIndex(fileIndex, section), key, font);
}

void CIniCache::PutFontFromFile(std::string_view section, std::string_view key, const LOGFONT& font,
                                const std::string& path)
{
    WriteFont(ByPath(path, section), key, font);
}

void CIniCache::PutCurrentFont(std::string_view key, const LOGFONT& font)
{
    // The font is taken by const reference, so the caller's structure is read in place and must
    // stay alive and unchanged until the call returns.
    WriteFont(Current(), key, font);
}

void CIniCache::PutAltFont(std::string_view section, std::string_view key, const LOGFONT& font)
{
    WriteFont(ByPath(m_strSecondFile, section), key, font);
}

void CIniCache::PutSystemFont(std::string_view section, std::string_view key, const LOGFONT& font)
{
    WriteFont(ByPath(m_strSystemFile, section), key, font);
}

void CIniCache::PutFont(std::string_view section, std::string_view key, const LOGFONT& font)
{
    WriteFont(ByPath(m_strDefaultFile, section), key, font);
}

// Rect
RECT CIniCache::GetRectByIndex(int fileIndex, int sectionIndex, std::string_view key, int left,
                               int top, int right, int bottom, bool create)
{
    // The four ints are packed in the member order of RECT: left, top, right, bottom. The last two
    // are edges, not a size: a default 200 wide and 100 high at 10, 20 is passed as 10, 20, 210,
    // 120.
    return ReadRect(ByIndexes(fileIndex, sectionIndex), key, RECT{left, top, right, bottom},
                    create);
}

RECT CIniCache::GetRectByFileIndex(int fileIndex, std::string_view section, std::string_view key,
                                   int left, int top, int right, int bottom, bool create)
{
    return ReadRect(ByFileIndex(fileIndex, section), key, RECT{left, top, right, bottom}, create);
}

RECT CIniCache::GetRectFromFile(std::string_view section, std::string_view key, int left, int top,
                                int right, int bottom, const std::string& path, bool create)
{
    return ReadRect(ByPath(path, section), key, RECT{left, top, right, bottom}, create);
}

RECT CIniCache::GetCurrentRect(std::string_view key, int left, int top, int right, int bottom,
                               bool create)
{
    // The default RECT is built on each call, whether or not ReadRect ends up using it. It is a
    // temporary, but the result is returned by value and so does not depend on it.
    return ReadRect(Current(), key, RECT{left, top, right, bottom}, create);
}

RECT CIniCache::GetAltRect(std::string_view section, std::string_view key, int left, int top,
                           int right, int bottom, bool create)
{
    return ReadRect(ByPath(m_strSecondFile, section), key, RECT{left, top, right, bottom}, create);
}

RECT CIniCache::GetSystemRect(std::string_view section, std::string_view key, int left, int top,
                              int right, int bottom, bool create)
{
    return ReadRect(ByPath(m_strSystemFile, section), key, RECT{left, top, right, bottom}, create);
}

RECT CIniCache::GetRect(std::string_view section, std::string_view key, int left, int top,
                        int right, int bottom, bool create)
{
    // No ordering of the edges is enforced here: a default with right smaller than left reaches
    // ReadRect as it is. Callers that need a normalized rectangle must arrange the edges
    // themselves.
    return ReadRect(ByPath(m_strDefaultFile, section), key, RECT{left, top, right, bottom}, create);
}

void CIniCache::PutRectByIndex(int fileIndex, int sectionIndex, std::string_view key, int left,
                               int top, int right, int bottom)
{
    // Like fonts, rectangles have a writer of their own, which receives all four edges in one
    // call. Braces initialize RECT by position, so the order in this list must follow the
    // structure and not any other convention.
    WriteRect(ByIndexes(fileIndex, sectionIndex), key, RECT{left, top, right, bottom});
}

void CIniCache::PutRectByFileIndex(int fileIndex, std::string_view section, std::string_view key,
                                   int left, int top, int right, int bottom)
{
    WriteRect(ByFileIndex(fileIndex, section), key, RECT{left, top, right, bottom});
}

void CIniCache::PutRectFromFile(std::string_view section, std::string_view key, int left, int top,
                                int right, int bottom, const std::string& path)
{
    // The path comes after the four edges, while the reading form has create behind it. Int
    // converts to the LONG members of RECT without narrowing, so the braces compile without casts.
    WriteRect(ByPath(path, section), key, RECT{left, top, right, bottom});
}

void CIniCache::PutCurrentRect(std::string_view key, int left, int top, int right, int bottom)
{
    WriteRect(Current(), key, RECT{left, top, right, bottom});
}

void CIniCache::PutAltRect(std::string_view section, std::string_view key, int left, int top,
                           int right, int bottom)
{
    WriteRect(ByPath(m_strSecondFile, section), key, RECT{left, top, right, bottom});
}

void CIniCache::PutSystemRect(std::string_view section, std::string_view key, int left, int top,
                              int right, int bottom)
{
    WriteRect(ByPath(m_strSystemFile, section), key, RECT{left, top, right, bottom});
}

// A caller holding a RECT has to unpack it: for {0, 0, 640, 480} it passes 0, 0, 640, 480. Giving
// width and height is right only when left and top are 0; with an origin of 5, 5 the last two
// become 645, 485.
void CIniCache::PutRect(std::string_view section, std::string_view key, int left, int top,
                        int right, int bottom)
{
    WriteRect(ByPath(m_strDefaultFile, section), key, RECT{left, top, right, bottom});
}
