#pragma once

#include <QDialog>

#include <cstdint>
#include <functional>

class CBuildPlaylistDlg;
class CImportWebLogStatusDlg;
class QLabel;
class QTimer;

// "Build PlayList Status": steps the playlist builder on every tick of timer 56 and shows the
// deck's status text and the log line reached. Cancel closes it at once; the lines built so far
// stay.
class CBuildPlaylistWindow : public QDialog
{
    Q_OBJECT

public:
    static constexpr int IDD = 574;

    CBuildPlaylistWindow(CBuildPlaylistDlg& engine, std::function<uint64_t()> tick, QWidget* pParent = nullptr);

    void OnTimer();

private:
    CBuildPlaylistDlg& m_engine;
    std::function<uint64_t()> m_tick;
    QTimer* m_pTimer;
    QLabel* m_pStatus;
    QLabel* m_pLogLine;
};

// "Import Status" of the web-log import: the entries read of the log's lines, one Scheduled Web
// Break per tick of timer 56. OK and Cancel close it at any time; the lines placed stay.
class CImportWebLogStatusWindow : public QDialog
{
    Q_OBJECT

public:
    static constexpr int IDD = 404;

    explicit CImportWebLogStatusWindow(CImportWebLogStatusDlg& engine, QWidget* pParent = nullptr);

    void OnTimer();

private:
    CImportWebLogStatusDlg& m_engine;
    QTimer* m_pTimer;
    QLabel* m_pEntries;
    QLabel* m_pTotal;
};
