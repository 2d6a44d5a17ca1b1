#pragma once

#include <string>

class CMultiDocTemplate;
class CQVApp;
class CQVSplash;

// Small services of the application object that windows of many areas call: time texts,
// twips as inch texts for measurement fields, metadata field names, the current screen of the
// split-screen layout, the outside wave editor's folder groups, the clean-up of the audio
// temporary folder at exit, and the windows opened at the end of start-up. A base of CQVApp.
class CQVAppHelpers
{
public:
    // Whole seconds and up to three decimal places: "1.25" gives 1250, "3.x5" gives 3000.
    static int SecondsTextToMs(const std::string& text);
    // The same reading, under the name the library's reports use.
    static int ParseSecondsToMs(const std::string& text) { return SecondsTextToMs(text); }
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

    // At the end of start-up, while the splash (may be null) names each kind as it opens: the
    // windows the user had open, by the counts and the layout the settings loader read.
    void OpenStartupWindows(CQVSplash* pSplash);

private:
    CQVApp& App();
    // The wire browser can show stories: its capture folder exists.
    bool IsWireBrowserPathThere();
    void OpenCountedWindows(CQVSplash* pSplash);
    void OpenClassicWindows(CQVSplash* pSplash);
    void OpenDualScreenWindows(CQVSplash* pSplash);
    void OpenBrowser();
};
