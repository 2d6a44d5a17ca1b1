#pragma once

#include "video/CVideo3DeckEngine.h"

#include <QRect>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class CIniCache;
class QCheckBox;
class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
class QToolButton;
class QTreeWidget;

// What the player's window asks of the program beyond the engine's services.
struct VIDEO3DECK_UI_HOOKS
{
    // The program's video file chooser; the chosen full path, or nothing for Cancel.
    std::function<std::optional<std::string>(const std::string& prompt, const std::string& helpTopic)> ChooseVideoFile;
    // "Choose Deck": 1 to 3, or 0 for Cancel.
    std::function<int()> ChooseDeck;
    // A private copy of a file's header read from the file (never the cache's shared one), its
    // write-back (false when it failed; the window reports it), and the cache entry dropped after
    // a change.
    std::function<std::unique_ptr<CAudioFileHeader>(const std::string& path)> ReadHeaderCopy;
    std::function<bool(const std::string& path, CAudioFileHeader& header)> WriteHeader;
    std::function<void(const std::string& path)> DropFromCache;
    // The modeless "Please wait...." box during a folder load: shown, then closed.
    std::function<void(bool bShow)> ShowWait;
};

// The three-deck video player's form: three decks side by side with their displays, timers,
// frame counters and buttons, a time-of-day and an elapsed-time clock, and the rundown list
// below. The engine owns the behaviour; the form steps it every 100 ms and shows what it holds.
class CVideo3DeckView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kTimerMs = 100;

    CVideo3DeckView(VIDEO3DECK_SERVICES services, VIDEO3DECK_UI_HOOKS hooks, QWidget* pParent = nullptr);
    ~CVideo3DeckView() override;

    CVideo3DeckEngine& Engine() { return m_engine; }

    // The operations that ask the operator.
    void HotLoadDeck(int nDeck);
    void AddVideoItem();
    void LoadFromDirectory(const std::string& folder);
    // A list row dropped at a point of the form (its own coordinates).
    void DropRowAt(int nRow, const QPoint& point);
    void OnDoubleClickRow(int nRow);

    // The timer's step and the refresh of every control from the engine.
    void OnTimer();
    void Refresh();

    struct DECK_CONTROLS
    {
        QFrame* pFrame = nullptr;
        QLabel* pDisplay = nullptr;
        QProgressBar* pProgress = nullptr;
        std::array<QLabel*, 6> timeDigits{};
        std::array<QLabel*, 6> frameDigits{};
        QToolButton* pPlay = nullptr;
        QToolButton* pStop = nullptr;
        QToolButton* pEject = nullptr;
        QToolButton* pLoad = nullptr;
        QToolButton* pNextMarker = nullptr;
        QToolButton* pHotLoad = nullptr;
        std::array<QToolButton*, 10> pan{};
        QCheckBox* pLoop = nullptr;
        QCheckBox* pAutoLoad = nullptr;
        QPushButton* pIn = nullptr;
        QPushButton* pOut = nullptr;
        QPushButton* pSegment = nullptr;
    };
    std::array<DECK_CONTROLS, 4> m_controls;
    std::array<QLabel*, 6> m_clockDigits{};
    std::array<QLabel*, 6> m_elapsedDigits{};
    QTreeWidget* m_pList = nullptr;
    QPushButton* m_pClearRundown = nullptr;
    QPushButton* m_pResetRundown = nullptr;
    QPushButton* m_pGetRundown = nullptr;

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    QWidget* MakeDeck(int nDeck);
    // The segment to load from a file: 0 without segments; -1 when the operator cancelled.
    int ChooseSegment(const std::string& path);
    void RefreshList();
    static void SetDigitBitmap(QLabel* pPicture, char c);

    CVideo3DeckEngine m_engine;
    VIDEO3DECK_UI_HOOKS m_hooks;
    QTimer* m_pTimer = nullptr;
    uint64_t m_nShownListRevision = ~uint64_t{0};
    int m_nDragRow = -1;
    QPoint m_dragStart;
    bool m_bRefreshing = false;
};
