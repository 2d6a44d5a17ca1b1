#pragma once

#include "commands/PlayWaveTestSupport.h"

#include "automation/commands/CScheduledSlotCommand.h"
#include "automation/commands/CommandTypes.h"
#include "import/CImportLogStatusDlg.h"

#include <fstream>
#include <functional>
#include <string>
#include <vector>

inline std::string Lower(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// A deck whose Scheduled Break and Scheduled Music Sweep lines the import fills from log files
// written by the test, with cuts on disk found through the real rotation engine.
class ImportFixture : public PlayWaveFixture
{
protected:
    ImportFixture()
    {
        RegisterPlayCommands(&play);
        hooks.DefaultPlayFolder = [this] { return audio; };
        ini.PutBool("Automation", "ObeyStartAndStopDates", false);
    }
    ~ImportFixture() override { RegisterPlayCommands(nullptr); }

    // A slot line of the type at the line.
    CScheduledSlotCommand& PutBreak(int nLine, int nType, int nHour, int nMinute, int nSecond, int nLength,
                                    const std::string& description = "Break")
    {
        auto& slot = dynamic_cast<CScheduledSlotCommand&>(Put(nLine, nType));
        slot.m_slot.nHour = nHour;
        slot.m_slot.nMinute = nMinute;
        slot.m_slot.nSecond = nSecond;
        slot.m_slot.nLength = nLength;
        slot.m_slot.strDescription = description;
        slot.m_slot.bAutoFill = false;
        return slot;
    }

    std::string WriteLog(const std::string& name, const std::vector<std::string>& lines)
    {
        std::string text;
        for (const std::string& line : lines)
            text += line + "\r\n";
        return WriteFile(name, text);
    }
    std::string WriteFile(const std::string& name, const std::string& bytes)
    {
        const std::string path = folder.Path(name);
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    IMPORT_LOG_HOOKS ImportHooks()
    {
        IMPORT_LOG_HOOKS importHooks;
        importHooks.ShowMessage = [this](const std::string& text, const std::string& caption) {
            messages.push_back(caption + ": " + text);
            if (onMessage)
                onMessage();
        };
        if (askRunDate)
            importHooks.AskRunDate = askRunDate;
        importHooks.ShowReport = [this](const std::string& title, const std::string& file, const std::string&,
                                        const std::string&) {
            reportTitle = title;
            report = ReadAll(file);
        };
        importHooks.TimingLog = [this](const std::string& text) {
            timing += text;
            if (onTiming)
                onTiming();
        };
        importHooks.PromptPrefix = [this] { return promptAnswer; };
        importHooks.CustomFolders = [this] { return customFolders; };
        importHooks.IsValidVoiceTrackName = isVoiceTrack;
        importHooks.SetVoiceTrackLine = setVoiceTrackLine;
        importHooks.ShowLineZero = showLineZero;
        return importHooks;
    }

    // An import of the kind over the log, run to its end for 2025-03-11.
    std::unique_ptr<CImportLogStatusDlg> Prepare(int nKind, const std::string& logPath)
    {
        auto pImport = std::make_unique<CImportLogStatusDlg>(services, ImportHooks());
        pImport->LoadSettings(Deck(), nKind);
        pImport->m_settings.strImportFolder = audio;
        pImport->m_strLogPath = logPath;
        pImport->m_strLogFileName = "day.log";
        pImport->m_nYear = 2025;
        pImport->m_nMonth = 3;
        pImport->m_nDay = 11;
        return pImport;
    }
    static void RunToEnd(CImportLogStatusDlg& import)
    {
        for (int n = 0; n < 100000 && !import.Step(0); ++n)
        {
        }
        ASSERT_TRUE(import.IsFinished());
    }
    std::unique_ptr<CImportLogStatusDlg> Import(int nKind, const std::string& logPath)
    {
        auto pImport = Prepare(nKind, logPath);
        RunToEnd(*pImport);
        return pImport;
    }

    static std::string ReadAll(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    int Type(int nLine) { return Deck().Playlist().GetLine(nLine)->GetType(); }
    CCommandPlayWave* PlayAt(int nLine) { return dynamic_cast<CCommandPlayWave*>(Deck().Playlist().GetLine(nLine)); }
    std::string FileAt(int nLine)
    {
        CCommandPlayWave* pPlay = PlayAt(nLine);
        return pPlay ? pPlay->m_strFileName : std::string("<not a play line>");
    }

    std::string report;
    std::string reportTitle;
    std::string timing;
    std::string promptAnswer;
    std::vector<std::string> customFolders;
    // Called after each timing line is recorded.
    std::function<void()> onTiming;
    // Called after a message is recorded; the run-date prompt (none: the proposal stands).
    std::function<void()> onMessage;
    std::function<void(int& nYear, int& nMonth, int& nDay, const std::string& text)> askRunDate;
    // The recording tools' voice-track names and the deck's line-0 display; none: not there.
    std::function<bool(const std::string& name)> isVoiceTrack;
    std::function<bool(CPlaylist& playlist, int nLine, const std::string& name)> setVoiceTrackLine;
    std::function<void()> showLineZero;
};

// An import of fixed-column logs (the air time at column 1, the cart at column 12) with the
// report read back by section.
class ImportRunFixture : public ImportFixture
{
protected:
    ImportRunFixture()
    {
        for (const char* kind : {"ImportTraffic", "ImportMusic"})
        {
            ini.PutInt("Automation", std::string(kind) + "CartOffset", 12);
            ini.PutInt("Automation", std::string(kind) + "CartLength", 8);
        }
    }
    // The file a line plays, lower-cased (the lookup answers in its cache's case).
    std::string PlayedAt(int nLine) { return Lower(FileAt(nLine)); }
    std::string InAudio(const std::string& name) { return Lower(audio + name); }
    // One section of the report, lower-cased, from its heading to its form feed.
    std::string Section(const std::string& heading)
    {
        const size_t start = report.find(heading + "\r\n");
        if (start == std::string::npos)
            return "<no section " + heading + ">";
        return Lower(report.substr(start, report.find('\f', start) - start));
    }
};
