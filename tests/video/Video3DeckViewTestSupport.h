/*
 * Builds a CVideo3DeckView whose outside actions are answered by the test: each hook returns a
 * value held in the fixture, records what it was given, or does both. A test calls MakeView,
 * drives the view, and then reads asked, written and dropped. The hooks hold the fixture by this,
 * so a change to chosen, chosenDeck, bWriteWorks or headers after MakeView still takes effect.
 */
#pragma once

#include "Video3DeckTestSupport.h"

#include "video/ui/CVideo3DeckView.h"

#include <QApplication>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

inline QApplication& App()
{
    /* QApplication keeps references to argc and argv for its whole life, so these must be static. */
    static int argc = 1;
    static char name[] = "video_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* pApp = QApplication::instance() ? static_cast<QApplication*>(QApplication::instance())
                                                         : new QApplication(argc, argv);
    return *pApp;
}

class Video3DeckViewTest : public Video3DeckFixture
{
protected:
    Video3DeckViewTest() { App(); }

    /* Each call replaces pView, so a reference from an earlier call dangles. */
    CVideo3DeckView& MakeView()
    {
        hooks.ChooseVideoFile = [this](const std::string& prompt, const std::string& topic) -> std::optional<std::string> {
            asked.push_back(prompt + "|" + topic);
            return chosen;
        };
        hooks.ChooseDeck = [this] { return chosenDeck; };
        /* Throws for a path that headers does not hold. */
        hooks.ReadHeaderCopy = [this](const std::string& path) {
            auto pCopy = std::make_unique<CAudioFileHeader>();
            const auto& shared = *headers.at(path);
            pCopy->CopyFrom(shared);
            pCopy->Path = shared.Path;
            pCopy->LengthInMS = shared.LengthInMS;
            pCopy->FrameRateX1000 = shared.FrameRateX1000;
            pCopy->Segments = shared.Segments;
            return pCopy;
        };
        hooks.WriteHeader = [this](const std::string& path, CAudioFileHeader& header) {
            /* Recorded even when bWriteWorks makes the write report failure. */
            written[path] = header.Segments[1].SegmentName;
            return bWriteWorks;
        };
        hooks.DropFromCache = [this](const std::string& path) { dropped.push_back(path); };
        pView = std::make_unique<CVideo3DeckView>(Services(), hooks);
        engine.reset();
        return *pView;
    }

    VIDEO3DECK_UI_HOOKS hooks;
    std::unique_ptr<CVideo3DeckView> pView;
    std::optional<std::string> chosen;
    int chosenDeck = 0;
    std::vector<std::string> asked;
    std::map<std::string, std::string> written;
    std::vector<std::string> dropped;
    bool bWriteWorks = true;
};

