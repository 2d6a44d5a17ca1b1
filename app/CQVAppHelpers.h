#pragma once

#include <string>

class CQVApp;

// Small services of the application object that windows of many areas call: time texts,
// twips as inch texts for measurement fields, metadata field names, the current screen of the
// split-screen layout, the outside wave editor's folder groups and the clean-up of the audio
// temporary folder at exit. A base of CQVApp.
class CQVAppHelpers
{
public:
    // Whole seconds and up to three decimal places: "1.25" gives 1250, "3.x5" gives 3000.
    static int SecondsTextToMs(const std::string& text);
    // "HH:MM:SS" of a time of day in milliseconds; whole days are dropped.
    static std::string FormatHms(int ms);
    // Inches (1440 twips each) with at most nDecimals places, trailing zeros dropped, and an
    // inch mark: 720 gives 0.5".
    static void TwipsToDecimal(std::string& text, int twips, int nDecimals);
    // A number, optionally followed by blanks and one inch mark, as twips rounded half away
    // from zero; false for anything else.
    static bool DecimalToTwips(const std::string& text, int& twips);
    // "Description" 0 ... "Tag1" 7, letter case ignored; other names give 0.
    static int MetadataFieldFromName(const std::string& name);
    // The reverse; numbers outside 1 to 7 give "Description".
    static std::string MetadataFieldName(int index);

    // In the split-screen layout the active document frame's screen becomes the current screen
    // and the screen new frames open on; 0 and no change otherwise.
    int UpdateCurrentScreen();
    // Points the outside wave editor ("COOL.INI" in the folder of $windir) at the record folder.
    void SetEditorDirectoryGroups();
    // At exit: deletes the regular files of the user's audio temporary folder, once the folder
    // has passed the shared temporary-folder check; a folder that fails it is replaced by the
    // user's own and written back. Links are neither followed nor deleted.
    void ClearAudioTempFolder();

private:
    CQVApp& App();
};
