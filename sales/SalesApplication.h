#pragma once

#include "sales/SalesSettings.h"
#include "sales/db/SalesDbPrompts.h"

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>

class CIniCache;
class IRecordNewWav;

// What the sales utility objects use of the application: its settings and the services of other
// areas. The application keeps one for the run; every utility object refers to it.
struct SalesApplication
{
    // The current user's sales settings; each utility object takes a copy when it is built, the
    // sales store reads them as they are (CSalesItem::UseSettingsOf).
    SalesSettings settings;
    // The smart dialer's settings: the only place the program keeps them. The application reads
    // them at start, RefreshSmartDialSettings re-reads them over the values held.
    SalesSmartDialSettings smartDial;
    // The settings store whose second file holds the smart-dial section.
    CIniCache* pIniCache = nullptr;
    // The folder last chosen for an audio note; empty at start, not saved.
    std::string strAudioNoteFolder;
    IRecordNewWav* pRecordNewWav = nullptr;
    // Hands a new audio note to the desktop's program for it; the user is told when nothing
    // takes it.
    std::function<void(const std::string& path)> openFile;
    // Readies the outside audio editor for a new note. Nothing to do on this system: the step
    // would write another program's settings.
    std::function<void()> prepareAudioEditor;
    // The clock; the system's unless a test sets one.
    std::function<std::time_t()> now;
    // The program's version text, written into the callers' daily statistics files.
    std::string strVersionText;
    // Task-modal messages of the utility objects to the user.
    std::function<void(const std::string& text)> showMessage;
    // Captioned boxes and Yes/No questions of the sales database and the contact exchange.
    SalesDbPrompts prompts;
    // The bytes free on the volume that holds a path; the platform's unless a test sets one.
    std::function<bool(const std::string& path, uint64_t& freeBytes)> freeSpace;
};
