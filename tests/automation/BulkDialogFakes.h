/*
 * Replaces the deck's dialog runner and its log import so that a test runs without windows. A test
 * fills the public function slots before it triggers the deck; a Run method then hands the
 * caller's own dialog object to its slot through Answer, and the slot's bool goes back as the
 * result. Import requests end up in vectors that the test reads afterwards.
 */
#pragma once

#include "automation/deck/CMallowbyView.h"
#include "automation/deck/DeckBulkDialogs.h"
#include "automation/deck/IDeckLogImport.h"

#include <functional>
#include <vector>

// The deck's find and bulk-edit dialogs answered by the test: each answer fills the dialog and
// says whether it was OK; a dialog without an answer is cancelled.
class ScriptedBulkDialogs : public IDeckBulkDialogs
{
public:
    bool RunFind(CAutomationFindDlg& dialog) override { return Answer(find, dialog); }
    bool RunScroll(CScrollDlg& dialog) override { return Answer(scroll, dialog); }
    bool RunChangeCommandPaths(CChangeCommandPathsDlg& dialog) override { return Answer(changePaths, dialog); }
    bool RunRefreshRange(CRefreshRangeDlg& dialog) override { return Answer(refreshRange, dialog); }
    bool RunSelectCommandsToSkip(CSelectCommandToActAsSkipsDlg& dialog) override { return Answer(skip, dialog); }
    bool RunReplaceChannel(CReplaceChannelCommandDlg& dialog) override { return Answer(replaceChannel, dialog); }
    bool RunReplaceCustom(CReplaceCustomCommandDlg& dialog) override { return Answer(replaceCustom, dialog); }
    bool RunReplaceText(CAutomationReplaceTextDlg& dialog) override { return Answer(replaceText, dialog); }
    bool RunCharsPerLine(CCharsPerLineDlg& dialog) override { return Answer(charsPerLine, dialog); }

    std::function<bool(CAutomationFindDlg&)> find;
    std::function<bool(CScrollDlg&)> scroll;
    std::function<bool(CChangeCommandPathsDlg&)> changePaths;
    std::function<bool(CRefreshRangeDlg&)> refreshRange;
    std::function<bool(CSelectCommandToActAsSkipsDlg&)> skip;
    std::function<bool(CReplaceChannelCommandDlg&)> replaceChannel;
    std::function<bool(CReplaceCustomCommandDlg&)> replaceCustom;
    std::function<bool(CAutomationReplaceTextDlg&)> replaceText;
    std::function<bool(CCharsPerLineDlg&)> charsPerLine;

private:
    // The check of the slot has to come first: calling an empty std::function throws
    // std::bad_function_call. An unset slot therefore gives false and leaves the dialog as it
    // came.
    template <typename Dialog>
    static bool Answer(const std::function<bool(Dialog&)>& answer, Dialog& dialog)
    {
        return answer && answer(dialog);
    }
};

// A log import that only records the requests it is handed, with the deck's current line then.
class RecordingLogImport : public IDeckLogImport
{
public:
    std::string RunLogImport(CMallowbyView& deck, const LOG_IMPORT_REQUEST& request) override
    {
        // Both vectors grow in the same call, so entry n of requests belongs with entry n of
        // currentLines. The line is read now because the deck may have moved on by the time the
        // test looks.
        requests.push_back(request);
        currentLines.push_back(deck.Playlist().m_nCurrentCommand);
        return {};
    }
    // False leaves the choice as the caller passed it.
    bool ChooseWebAlias(CMallowbyView&, WEB_LOG_ALIAS_CHOICE&) override { return false; }
    void RunWebLogImport(CMallowbyView&, const WEB_LOG_IMPORT_REQUEST&) override {}
    void RunBuildPlaylist(CMallowbyView&) override {}

    std::vector<LOG_IMPORT_REQUEST> requests;
    std::vector<int> currentLines;
};
