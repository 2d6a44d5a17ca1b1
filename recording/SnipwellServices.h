#pragma once

#include "audio/CAudioRecorder.h"
#include "recording/SnipwellSettings.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class C10DeckModel;
class CIniCache;
class CPlayEngine;
class IAudioDevices;

// Answers of the Yes/No/Cancel question.
enum class SnipwellAnswer
{
    Yes,
    No,
    Cancel,
};

// A Save As file dialog.
struct SNIPWELL_SAVE_AS
{
    std::string strTitle = "Save Clip";
    std::string strDefaultExtension; // "wav" or empty
    std::string strFilter = "Wave Files (*.wav)|*.wav||";
    std::string strFolder;
    std::string strName;
    bool bOverwritePrompt = false; // the dialog asks itself before an existing file is chosen
};

// The on-air screen whose presets the clip recorder shows, as found at the moment of use; both
// pointers are null when no on-air window is open.
struct SNIPWELL_TENDECK
{
    C10DeckModel* pModel = nullptr;
    CPlayEngine* pPresetEngine = nullptr;
    std::function<void()> Repaint;
};

// What the clip recorder uses of the program. Every call comes on the user-interface thread.
struct SNIPWELL_SERVICES
{
    CIniCache* pStore = nullptr;
    IAudioDevices* pDevices = nullptr;
    SNIPWELL_PATHS paths;
    std::string strTemplatePath; // the recording format template in the home folder's SYSTEM folder
    AUDIO_RECORDER_SERVICES recorderServices;
    std::function<int64_t()> TickMs; // GetTickCount64Ms
    // The application trace log (it writes only while that log is on).
    std::function<void(const std::string& line)> Trace;
    std::function<void(const std::string& text, const std::string& caption)> Message;
    std::function<SnipwellAnswer(const std::string& text, const std::string& caption)> AskYesNoCancel;
    std::function<bool(const std::string& text, const std::string& caption)> AskOkCancel;
    // The chosen path, or nothing on Cancel.
    std::function<std::optional<std::string>(const SNIPWELL_SAVE_AS& request)> SaveAs;
    // Runs "Record Stopping" until gone() turns true (IDCANCEL) or ABORT is pressed (4064).
    std::function<int(std::function<bool()> gone)> RunStoppingWait;
    std::function<void(const std::string& path)> ShellOpen;
    std::function<SNIPWELL_TENDECK()> FindTenDeck;
};
