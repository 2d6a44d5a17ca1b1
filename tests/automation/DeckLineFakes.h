#pragma once

#include "audio/CAudioFileHeader.h"
#include "automation/commands/CPlaylistCommand.h"
#include "automation/IVoiceTrackSession.h"

#include <memory>
#include <string>
#include <vector>

// A line of any type that shows the texts it is given, with a cut category when it has a
// header, and keeps the playout-server replies and refreshes it receives.
class FakeShownLine : public CPlaylistCommand
{
public:
    explicit FakeShownLine(int nType, std::string name = "Line") : m_nType(nType), m_strName(std::move(name)) {}

    int Process(int) override { return 1; }
    int Edit(int*) override { return 0; }
    int GetType() const override { return m_nType; }
    void GetName(std::string& text) const override { text = m_strName; }
    void GetParameters(std::string& text, int) override { text = strParameters; }
    void GetDescription(std::string& text, int) override { text = strDescription; }
    void GetStatusText(int, std::string& text) override { text = strStatus; }
    void FormatLength(std::string& text, int, bool) override { text = "00:03:00"; }
    std::shared_ptr<CAudioFileHeader> GetAudioInfo(int) override
    {
        // Without a header strCategory has no effect. With one, a new header is built at each
        // call, so a later change of strCategory shows at the next call.
        if (!bHasHeader)
            return nullptr;
        auto pHeader = std::make_shared<CAudioFileHeader>();
        pHeader->Category = strCategory;
        return pHeader;
    }
    void OnServerReply(const std::string& lineText, const std::string& replyText, int nDeck, int nLine, int64_t n64Id,
                       int) override
    {
        // Keeps every argument except the last, unnamed one.
        replies.push_back({lineText, replyText, nDeck, nLine, n64Id});
    }
    void Refresh(int nLine) override { refreshed.push_back(nLine); }

    struct Reply
    {
        std::string lineText;
        std::string replyText;
        int nDeck;
        int nLine;
        int64_t n64Id;
    };

    std::string strParameters;
    std::string strDescription;
    std::string strStatus;
    bool bHasHeader = false;
    std::string strCategory;
    std::vector<Reply> replies;
    std::vector<int> refreshed;

private:
    int m_nType;
    std::string m_strName;
};

// The recording tools' side of one Ctrl+T, scripted.
class FakeVoiceTrackSession : public IVoiceTrackSession
{
public:
    int FindNextVoiceTrackLine(int nFromLine) override
    {
        nFoundFrom = nFromLine;
        // The answer is the scripted line whatever the starting line was; the start is only
        // recorded.
        return nVoiceTrackLine;
    }
    bool AskFileName(std::string& name) override
    {
        ++nNameQuestions;
        // The name is filled in even when the question is refused, so a caller that overlooked the
        // false result would leave a trace in lineFiles.
        name = strName;
        return bNameOk;
    }
    void SetLineFile(int nLine, const std::string& name) override { lineFiles.emplace_back(nLine, name); }
    void Run(int nItemBefore, int nVoiceTrack, int nItemAfter) override { runs.push_back({nItemBefore, nVoiceTrack, nItemAfter}); }

    int nVoiceTrackLine = -1;
    // Starts at -2 so that a search from line -1 can still be told from no search at all.
    int nFoundFrom = -2;
    std::string strName = "VT0001";
    bool bNameOk = true;
    int nNameQuestions = 0;
    std::vector<std::pair<int, std::string>> lineFiles;
    // Each entry holds three line numbers: the item before, the voice track and the item after.
    std::vector<std::vector<int>> runs;
};
