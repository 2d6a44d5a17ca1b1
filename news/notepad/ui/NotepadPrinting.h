#pragma once

#include "core/settings/IniTypes.h"

#include <QFont>
#include <QString>

#include <functional>
#include <string>

class QPrinter;

// Printing of story text, shared by the notepads and the story viewer.
namespace NotepadPrinting
{

// Every line of the text as it breaks at the width, followed by an empty line (none after the
// last).
QString DoubleSpaced(const QString& text, const QFont& font, double dWidthPixels);
// The three header lines: the slug, the user's login and messaging names, the time of printing
// and the program's version.
QString StoryHeader(const std::string& slug);
// The printer page's printable width in screen pixels.
double PrintableWidth(QPrinter& printer, const QFont& font);
void ApplyMargins(QPrinter& printer, const RECT& twips);
// Prints the plain text in the font; false when the printer reported an error.
bool PrintText(QPrinter& printer, const QString& text, const QFont& font);
// The application's printer: Page Setup's choice of printer, paper and orientation is kept in
// it for the next Print of any notepad or story viewer.
QPrinter& ApplicationPrinter();
// Prints as PrintText and says so when the printer fails.
void PrintOrReport(QPrinter& printer, const QString& text, const QFont& font);
// Print: the program's printer with these margins (twips), its print dialog, then the text that
// buildText lays out for the chosen printer, printed from a copy so the window's text stays.
void RunPrint(const RECT& twips, const std::function<QString(QPrinter&)>& buildText, const QFont& font);
// Page Setup on the program's printer; on OK the margins (twips) take the new values.
bool RunPageSetup(RECT& twips);

} // namespace NotepadPrinting
