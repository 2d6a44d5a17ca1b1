#pragma once

#include "automation/commands/CCommandDlg.h"
#include "automation/commands/CPlaylistCommand.h"

#include <string>

class CTime;
struct PLAY_COMMAND_SERVICES;

// Text To Wave (type 58): speaks a fixed text, a text file or the time into a WAV file, in one
// step, and moves on whatever happens.
class CCommandTextToWave : public CPlaylistCommand
{
public:
    static constexpr int kType = 58;
    static constexpr uint16_t kTagSource = 0;
    static constexpr uint16_t kTagText = 1;
    static constexpr uint16_t kTagDestination = 2;
    static constexpr uint16_t kTagDestinationFile = 3;
    enum
    {
        kSourceString,
        kSourceFile,
        kSourceTimeHhMm,
        kSourceTimeOClock,
        kSourceTimeMinutes,
    };
    enum
    {
        kDestinationFile,
        kDestinationAudioOutput,
    };

    // pServices (may be null) lends the editor the audio-file chooser.
    explicit CCommandTextToWave(const PLAY_COMMAND_SERVICES* pServices = nullptr);

    int Process(int nLine) override;
    int Edit(int* pLine) override;
    int ReadOldRecord(std::span<const uint8_t> data, int& position) override;
    // No legacy record holds the line: the old record is a Skip line in its place, so a playlist
    // holding the line is always saved in the tagged format instead, and the line is kept.
    int WriteOldRecord(RecordBuffer& buffer, int& position) override;
    bool FitsOldRecord() const override { return false; }
    int GetType() const override { return kType; }
    void GetName(std::string& text) const override { text = "Text To Wave"; }
    void GetParameters(std::string& text, int nLine) override;
    void ReplacePathPrefix(const std::string& oldPrefix, const std::string& newPrefix) override;
    int ReadTaggedRecord(std::span<const uint8_t> data, int& position, int nType, int end) override;
    int WriteTaggedRecord(RecordBuffer& buffer, int& position) override;

    // The text a time source speaks at now; empty for the other sources.
    static std::string TimeText(int nSource, const CTime& now);

    int m_nSource;
    std::string m_strText;
    int m_nDestination;
    std::string m_strDestinationFile;
    int m_nSpeaker; // -1 the default voice, 0 Kate, 1 Paul; not stored

private:
    const PLAY_COMMAND_SERVICES* m_pPlayServices;
};

// Dialog 552 "Text To Wave".
class CCommandTextToWaveDlg : public CCommandDlg
{
public:
    static constexpr int IDD = 552;
    static constexpr int IDC_SOURCE = 2554;
    static constexpr int IDC_TEXT_LABEL = 2550;
    static constexpr int IDC_TEXT = 1768;
    static constexpr int IDC_SOURCE_BROWSE = 1665;
    static constexpr int IDC_DESTINATION = 2553;
    static constexpr int IDC_FILE_LABEL = 2551;
    static constexpr int IDC_FILE = 1769;
    static constexpr int IDC_FILE_BROWSE = 1666;
    static constexpr int IDC_SPEAKER = 2555;

    CCommandTextToWaveDlg() : CCommandDlg(IDD, "Text To Wave") {}

    // The checks of OK; false (after the message) keeps the dialog open.
    bool OnOK() override;
    // The label of the text for the source, and whether the text and its Browse are enabled.
    static const char* TextLabel(int nSource);
    static bool TextEnabled(int nSource) { return nSource == 0 || nSource == 1 || nSource < 0 || nSource > 4; }
    static bool BrowseEnabled(int nSource) { return nSource == 1; }

    int m_nSource = 0;
    std::string m_strText;
    int m_nDestination = 0;
    std::string m_strDestinationFile;
    int m_nSpeaker = 0;
    // The audio-file chooser on a file of the given extension; true on OK with the path.
    std::function<bool(const std::string& prompt, const std::string& extension, std::string& path)> Browse;
};
