#pragma once

#include "shell/app/IAutomationEngine.h"

#include <map>
#include <set>
#include <utility>
#include <vector>

// The automation engine as the shell sees it: decks with label lines, and a command factory
// whose tagged record is the type id and the old record's first bytes.
class FakeAutomationEngine : public IAutomationEngine
{
public:
    int ConvertOldRecord(int nType, std::span<const uint8_t> oldRecord, RecordBuffer& record) override
    {
        record = {static_cast<uint8_t>(nType), 0, 8, 0, 1, 0, 4, 0};
        record.insert(record.end(), oldRecord.begin(), oldRecord.begin() + 4);
        return nType;
    }
    RecordBuffer NewSkipRecord() override { return {10, 0, 4, 0, 9, 9}; }

    bool HasDeck(int nDeck) override { return labels.count(nDeck) > 0; }
    bool IsDeckRunning(int nDeck) override { return running.count(nDeck) > 0; }
    bool GetLabelText(int nDeck, int nLine, std::string& text) override
    {
        const auto deck = labels.find(nDeck);
        if (deck == labels.end() || !deck->second.count(nLine))
            return false;
        text = deck->second.at(nLine);
        return true;
    }
    void StartDeckAtLine(int nDeck, int nLine) override { started.emplace_back(nDeck, nLine); }
    void StopDeck(int nDeck) override
    {
        running.erase(nDeck);
        stopped.push_back(nDeck);
    }

    std::map<int, std::map<int, std::string>> labels; // deck index: line: label text
    std::set<int> running;
    std::vector<std::pair<int, int>> started; // deck index, line
    std::vector<int> stopped;
};
