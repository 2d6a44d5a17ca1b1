/*
 * Builds the window that edits one recording line held in a CCommandRecordDlg: the constructor
 * copies its fields into controls, and OnOK copies them back and closes the window if the object
 * accepts them. Day clicks and format options reach the object at once. Meanwhile Tick refreshes
 * the channel list, then the preset list, from the deck's INGEST_DECK_CACHE, the settings or,
 * through AskEngine, the engine. An answer is handled on the application's thread, updates cache
 * and settings even if the window is gone, and resumes the refresh through OnEngineAnswer. m_bBusy
 * holds ticks back while a request is pending.
 */
#include "video/ui/CCommandRecordDlgWindow.h"

#include "ui/controls/BuddyLabel.h"
#include "ui/controls/ControlId.h"
#include "ui/dialogs/DialogButtonRow.h"
#include "video/CCommandRecordDlg.h"
#include "video/CCommandRecordFormatDlg.h"
#include "video/IngestEngineLists.h"
#include "video/ui/VideoEditorWindows.h"

#include <QApplication>
#include <QPointer>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace
{

// The clamp keeps the value within one day, because QTime wraps at midnight: 86400 would show as
// 00:00:00, but is cut to 86399 and shows as 23:59:59. Negative values show as 00:00:00.
QTime SecondsAsTime(int32_t nSeconds)
{
    return QTime(0, 0, 0).addSecs(std::clamp(nSeconds, 0, 24 * 3600 - 1));
}

// Reverses SecondsAsTime for values within a day: 01:30:00 gives 5400.
int32_t TimeAsSeconds(const QTime& time)
{
    return QTime(0, 0, 0).secsTo(time);
}

// A zero CTime stands for no date here and shows as 1 January 2000. OnOK reads the control back,
// so accepting the window unchanged stores that date rather than zero.
QDate DateOf(const CTime& date)
{
    return date.GetTime() == 0 ? QDate(2000, 1, 1) : QDate(date.GetYear(), date.GetMonth(), date.GetDay());
}

// "Every Day" shows some days as indeterminate, but a click only ever moves it to checked (from
// none or some) or to unchecked (from all): Qt's own cycle would stop on indeterminate from none.
class CEveryDayBox : public QCheckBox
{
public:
    using QCheckBox::QCheckBox;

protected:
    // Qt calls this on a click before it emits clicked, so the handler connected in the
    // constructor already reads the new state. ShowDays sets the state directly and does not pass
    // through here, which is how the indeterminate state can still appear.
    void nextCheckState() override
    {
        setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
};

// Keeps a reference to the dialog object, which must outlive the window, but its own copy of the
// hooks. The controls are Qt children, so the raw pointers to them need no delete.
class CCommandRecordDlgWindow : public QDialog
{
public:
    CCommandRecordDlgWindow(CCommandRecordDlg& dialog, const CUiHooks& hooks, QWidget* pParent)
        : QDialog(pParent), m_dialog(dialog), m_hooks(hooks)
    {
        setWindowTitle(QString::fromStdString(dialog.m_strCaption));
        m_pTitle = new QLineEdit(QString::fromStdString(dialog.m_strTitle), this);
        SetControlId(m_pTitle, 3976);
        const std::vector<std::string> commands = dialog.CustomCommandEntries();
        // A negative index selects the first entry, so OnOK then stores 0 in place of the negative
        // value.
        m_pStartCommand = List(3981, commands, std::max(dialog.m_nStartCommand, 0));
        m_pEndCommand = List(3982, commands, std::max(dialog.m_nEndCommand, 0));
        m_pEveryDay = new CEveryDayBox("Every Day", this);
        SetControlId(m_pEveryDay, 1387);
        m_pEveryDay->setTristate(true);
        static const char* const kDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
        // The position in kDays is also the index into m_bDay and the offset of the control id, so
        // the order must stay Sunday first: Wednesday is n = 3, with id 1391.
        for (int n = 0; n < 7; ++n)
        {
            m_pDays[static_cast<size_t>(n)] = new QCheckBox(kDays[n], this);
            SetControlId(m_pDays[static_cast<size_t>(n)], 1388 + n);
            m_pDays[static_cast<size_t>(n)]->setChecked(dialog.m_bDay[static_cast<size_t>(n)] != 0);
        }
        m_pStartDate = Date(1041, dialog.m_tStartDate);
        m_pEnableEndDate = new QCheckBox("&Enable End Date", this);
        SetControlId(m_pEnableEndDate, 1395);
        m_pEndDate = Date(1042, dialog.m_tEndDate);
        m_pStartTime = Time(1043, SecondsAsTime(dialog.m_nStartTimeSec));
        m_pLength = Time(3806, SecondsAsTime(dialog.m_nLengthSec));
        m_pMinLength = Time(1578, SecondsAsTime(dialog.m_nMinLengthSec));
        // The stored encoder counts from 0 while the list shows numbers from 1: a stored 2 shows
        // as "3". Values outside 0 to 3 are moved to the nearest end.
        m_pEncoder = List(2475, {"1", "2", "3", "4"}, std::clamp(dialog.m_nEncoder, 0, 3));
        m_pDescription = new QLineEdit(QString::fromStdString(dialog.m_strDescription), this);
        SetControlId(m_pDescription, 1318);
        m_pChannel = Editable(4073, dialog.m_strMarexChannel);
        m_pPreset = Editable(4070, dialog.m_strMarexPreset);
        m_pRefresh = new QPushButton("Refresh", this);
        SetControlId(m_pRefresh, 4086);
        // The record path is kept with the line but not offered for editing.
        m_pPath = new QLineEdit(QString::fromStdString(dialog.m_strRecordPath), this);
        SetControlId(m_pPath, 1317);
        m_pPath->setEnabled(false);
        m_pPath->setVisible(false);
        m_pSplit = new QLineEdit(QString::number(dialog.m_nSplitLengthSec), this);
        SetControlId(m_pSplit, 4072);
        m_pSplit->setValidator(new QIntValidator(0, 86400, m_pSplit));
        m_pFolder = Editable(2476, "");
        for (const std::string& alias : dialog.m_aliases)
            m_pFolder->addItem(QString::fromStdString(alias));
        // The line's folder shows as its alias when it is one of the folders, else as the path.
        const auto found = std::find(dialog.m_paths.begin(), dialog.m_paths.end(), dialog.m_strIngestFolder);
        // Paths and aliases are matched by position. The second test covers a path list longer
        // than the alias list: a folder found beyond the last alias is shown as its path.
        if (found != dialog.m_paths.end() && static_cast<size_t>(found - dialog.m_paths.begin()) < dialog.m_aliases.size())
            m_pFolder->setCurrentIndex(static_cast<int>(found - dialog.m_paths.begin()));
        else
            m_pFolder->setEditText(QString::fromStdString(dialog.m_strIngestFolder));
        std::vector<std::string> stopNames = {"None"};
        stopNames.insert(stopNames.end(), dialog.m_stopChannelNames.begin(), dialog.m_stopChannelNames.end());
        // Entry 0 is "None", so a channel found at position i is list entry i + 1, and OnOK
        // subtracts the 1 again. With stop channels 5, 7 and 9, a stored 7 selects entry 2, which
        // reads back element 1, again 7. A channel that is not in the list shows as "None". Names
        // and channel numbers must therefore keep the same order.
        const auto stop = std::find(dialog.m_stopChannels.begin(), dialog.m_stopChannels.end(), dialog.m_nStopChannel);
        m_pStopChannel = List(2692, stopNames,
                              stop == dialog.m_stopChannels.end() ? 0 : 1 + static_cast<int>(stop - dialog.m_stopChannels.begin()));
        auto* pOptions = new QPushButton("Opt&ions", this);
        SetControlId(pOptions, 1523);

        auto* pLayout = new QVBoxLayout(this);
        auto* pProgram = new QGroupBox("Program", this);
        auto* pFields = new QFormLayout(pProgram);
        pFields->addRow("&Title:", m_pTitle);
        pFields->addRow(new QLabel("Allowable Filename macros:\n!D=Day(00-31)\n!d=Day of week (Sunday)\n!M=Month (00)\n"
                                   "!Y=Year (0000)\n!y=Year(00)",
                                   this));
        pFields->addRow("&Router Source:\n(Starting Custom Command.)", m_pStartCommand);
        pFields->addRow("Description:", m_pDescription);
        pFields->addRow("&Encoder:", m_pEncoder);
        pFields->addRow("Marex Channe&l:", m_pChannel);
        pFields->addRow("Marex &Preset:", m_pPreset);
        pFields->addRow(m_pRefresh);
        pFields->addRow("Split Len&gth In Seconds:", m_pSplit);
        pFields->addRow(new QLabel("(0=disabled. If shorter than max, creates filename+01, 02 ..  at each split "
                                   "length value).",
                                   this));
        pFields->addRow("&Ingest Folder:", m_pFolder);
        pFields->addRow("Stop cha&nnel:", m_pStopChannel);
        pFields->addRow("&Ending Command:", m_pEndCommand);
        pLayout->addWidget(pProgram);
        auto* pWhen = new QGroupBox("Date/Time - Will Record if within start/stop on selected days:", this);
        auto* pGrid = new QGridLayout(pWhen);
        pGrid->addWidget(BuddyLabel("&Days:", m_pEveryDay), 0, 0);
        pGrid->addWidget(m_pEveryDay, 0, 1);
        // Four days to a row: Wednesday (3) lands in row 1, column 3, and Thursday (4) in row 2,
        // column 0. Saturday ends row 2, so the time fields can start at row 3.
        for (int n = 0; n < 7; ++n)
            pGrid->addWidget(m_pDays[static_cast<size_t>(n)], 1 + n / 4, n % 4);
        auto* pTimes = new QFormLayout;
        pTimes->addRow("Start &Date:", m_pStartDate);
        pTimes->addRow(m_pEnableEndDate);
        pTimes->addRow("E&nd Date:", m_pEndDate);
        pTimes->addRow("St&art Time:", m_pStartTime);
        pTimes->addRow("&Length \n(hh:mm:ss):", m_pLength);
        pTimes->addRow("&Min Length \n(hh:mm:ss):", m_pMinLength);
        pTimes->addRow(new QLabel("The minimum time before we will look for any Stop channel.", this));
        pGrid->addLayout(pTimes, 3, 0, 1, 4);
        pLayout->addWidget(pWhen);
        pLayout->addWidget(pOptions);
        AddOkCancelHelpRow(this, pLayout, 1522, [this] { OnOK(); }, [this] {
            if (m_hooks.ShowHelpTopic)
                m_hooks.ShowHelpTopic(CCommandRecordDlg::kHelpTopic);
        });

        // By the recording mode: the capture program records on an encoder, the engine on its
        // channels.
        const bool bEngine = dialog.m_nRecordingMode != 1;
        // Controls that do not apply are hidden, not left out, so OnOK can still read them and
        // write their values back. The Refresh button was added without a label, hence the null
        // check on labelForField.
        for (QWidget* pControl : std::initializer_list<QWidget*>{m_pChannel, m_pPreset, m_pFolder, m_pStopChannel,
                                                                 m_pEndCommand, m_pSplit, m_pRefresh})
        {
            pControl->setEnabled(bEngine);
            if (QWidget* pLabel = pFields->labelForField(pControl))
                pLabel->setVisible(bEngine);
            pControl->setVisible(bEngine);
        }
        // This test is separate from bEngine: mode 1 shows the encoder without the engine's
        // controls, mode 2 the reverse, and other values show both.
        m_pEncoder->setVisible(dialog.m_nRecordingMode != 2);
        if (QWidget* pLabel = pFields->labelForField(m_pEncoder))
            pLabel->setVisible(dialog.m_nRecordingMode != 2);

        ShowDays();
        connect(m_pEveryDay, &QCheckBox::clicked, this, [this] {
            // Indeterminate is shown from the days only; a click leaves checked or unchecked.
            const Qt::CheckState state = m_pEveryDay->checkState();
            if (state != Qt::PartiallyChecked)
                m_dialog.SetEveryDay(state == Qt::Checked);
            ShowDays();
        });
        // A day goes into m_dialog at the click, and OnOK does not copy the days again. ShowDays
        // then works out the "Every Day" state from the changed array.
        for (int n = 0; n < 7; ++n)
            connect(m_pDays[static_cast<size_t>(n)], &QCheckBox::clicked, this, [this, n](bool bChecked) {
                m_dialog.m_bDay[static_cast<size_t>(n)] = bChecked ? 1 : 0;
                ShowDays();
            });
        connect(m_pEnableEndDate, &QCheckBox::clicked, this, [this] { ShowDays(); });
        connect(pOptions, &QPushButton::clicked, this, [this] { RunFormat(); });
        connect(m_pRefresh, &QPushButton::clicked, this, [this] {
            // Forgets the channels in memory; the settings keep theirs for the next tick to read.
            INGEST_DECK_CACHE& cache = IngestDeckCache(m_dialog.m_nDeck);
            cache.strCurrentChannel.clear();
            cache.channels.clear();
            // Both counters restart because the presets depend on the channel; Tick works on the
            // presets after the channel count has reached 0.
            m_nChannelTicks = m_nPresetTicks = CCommandRecordDlg::kRefreshTicks;
        });
        // Qt emits activated for the user's choice and not for changes made by code, so
        // FillIngestList does not restart the preset refresh. Only the preset counter is reset,
        // since choosing a channel leaves the channel list itself valid.
        connect(m_pChannel, &QComboBox::activated, this, [this] {
            m_keptChannel = m_pChannel->currentText().toStdString();
            m_keptPreset = m_pPreset->currentText().toStdString();
            m_nPresetTicks = CCommandRecordDlg::kRefreshTicks;
        });
        // The line's own values must be in place before the first tick: FillIngestList replaces a
        // kept name that is not in the list by the first entry, which would lose the stored
        // selection.
        m_keptChannel = dialog.m_strMarexChannel;
        m_keptPreset = dialog.m_strMarexPreset;
        m_nChannelTicks = m_nPresetTicks = CCommandRecordDlg::kRefreshTicks;
        // StartTicks, when set, drives the refresh instead of a timer. Its callback may be called
        // after the window has closed, so it goes through a QPointer; the QTimer needs none, being
        // a child that is destroyed with the window.
        if (dialog.StartTicks)
            dialog.StartTicks([guard = QPointer<CCommandRecordDlgWindow>(this)] {
                if (guard)
                    guard->Tick();
            });
        else
        {
            auto* pTimer = new QTimer(this);
            connect(pTimer, &QTimer::timeout, this, [this] { Tick(); });
            pTimer->start(CCommandRecordDlg::kTickMs);
        }
        if (dialog.m_aliases.empty() && dialog.MessageBox)
            dialog.MessageBox(CCommandRecordDlg::kNoFoldersMessage, dialog.m_strCaption);
    }

private:
    QComboBox* List(int nId, const std::vector<std::string>& entries, int nSelected)
    {
        auto* pList = new QComboBox(this);
        SetControlId(pList, nId);
        for (const std::string& entry : entries)
            pList->addItem(QString::fromStdString(entry));
        pList->setCurrentIndex(nSelected);
        return pList;
    }
    QComboBox* Editable(int nId, const std::string& text)
    {
        auto* pList = new QComboBox(this);
        SetControlId(pList, nId);
        pList->setEditable(true);
        pList->setEditText(QString::fromStdString(text));
        return pList;
    }
    QTimeEdit* Time(int nId, const QTime& time)
    {
        auto* pEdit = new QTimeEdit(time, this);
        SetControlId(pEdit, nId);
        // The format is set explicitly because Qt's default follows the locale's short time, which
        // may leave out the seconds that these fields store.
        pEdit->setDisplayFormat("HH:mm:ss");
        return pEdit;
    }
    QDateEdit* Date(int nId, const CTime& date)
    {
        auto* pEdit = new QDateEdit(DateOf(date), this);
        SetControlId(pEdit, nId);
        pEdit->setCalendarPopup(true);
        return pEdit;
    }
    // Brings the day controls in line with m_dialog, the single place where the day state is kept.
    // setChecked and setCheckState do not emit clicked, so calling this from the click handlers
    // does not start them again.
    void ShowDays()
    {
        for (int n = 0; n < 7; ++n)
            m_pDays[static_cast<size_t>(n)]->setChecked(m_dialog.m_bDay[static_cast<size_t>(n)] != 0);
        const int nState = m_dialog.EveryDayState();
        m_pEveryDay->setCheckState(nState == CCommandRecordDlg::kEveryDayAll    ? Qt::Checked
                                   : nState == CCommandRecordDlg::kEveryDaySome ? Qt::PartiallyChecked
                                                                                : Qt::Unchecked);
        m_pEndDate->setEnabled(m_pEnableEndDate->isChecked());
    }
    // One step of the list refresh: each list is taken from the deck's memory, else from the
    // settings, else asked of the engine off this thread; a list that was filled stops its ticks.
    void Tick()
    {
        // Returning before the counters are touched means that waiting for a slow engine uses up
        // no tries.
        if (m_bBusy)
            return;
        INGEST_DECK_CACHE& cache = IngestDeckCache(m_dialog.m_nDeck);
        const std::string channel = m_pChannel->currentText().toStdString();
        if (m_nChannelTicks > 0)
        {
            // The try is counted before its outcome is known, so the refresh ends even if no
            // source ever delivers a list or FetchFromEngine is not set.
            --m_nChannelTicks;
            // Channels remembered under another current channel than the one shown are dropped and
            // read again. An empty text field does not count as a difference, so a line without a
            // channel can use the remembered list.
            if (!cache.channels.empty() && cache.strCurrentChannel != channel && !channel.empty())
            {
                cache.channels.clear();
                cache.strCurrentChannel.clear();
            }
            // The settings are read on the first tick of a refresh only: if kRefreshTicks were 5,
            // the counter would be 4 here just once. Later ticks go straight to the engine.
            if (cache.channels.empty() && m_nChannelTicks == CCommandRecordDlg::kRefreshTicks - 1 && m_dialog.m_pIni)
                ReadIngestChannelSection(*m_dialog.m_pIni, m_dialog.m_nDeck, cache);
            if (cache.channels.empty())
            {
                AskEngine(m_keptChannel);
                return;
            }
            // The fill may change m_keptChannel to the first listed channel, so the cache must
            // take its current channel afterwards. The return leaves the presets to the next tick.
            FillIngestList(m_pChannel, cache.channels, m_keptChannel, true);
            cache.strCurrentChannel = m_keptChannel;
            m_nChannelTicks = 0;
            return;
        }
        if (m_nPresetTicks > 0)
        {
            --m_nPresetTicks;
            // These presets belong to another channel than the cache's current one, so the preset
            // remembered with them is dropped too.
            if (!cache.presets.empty() && cache.strPresetChannel != cache.strCurrentChannel)
            {
                cache.presets.clear();
                cache.strCurrentPreset.clear();
            }
            if (cache.presets.empty() && m_nPresetTicks == CCommandRecordDlg::kRefreshTicks - 1 && m_dialog.m_pIni)
                ReadIngestPresetSection(*m_dialog.m_pIni, m_dialog.m_nDeck, cache);
            // Presets of another channel than the one shown (the operator chose another) are
            // asked for again.
            if (cache.presets.empty() || cache.strPresetChannel != channel)
            {
                AskEngine(channel);
                return;
            }
            // Reached only when the presets belong to the channel shown. As with the channels, the
            // fill can replace m_keptPreset by the first entry, so the cache is updated after it.
            FillIngestList(m_pPreset, cache.presets, m_keptPreset, true);
            cache.strCurrentPreset = m_keptPreset;
            m_nPresetTicks = m_nChannelTicks = 0;
        }
    }
    // Asks the engine for its channels and the presets of a channel (empty: the first listed);
    // the answer fills the deck's memory and settings, and the next tick shows them.
    void AskEngine(const std::string& channel)
    {
        if (!m_dialog.FetchFromEngine)
            return;
        // Set before the call because an answer given on this same thread is handled immediately:
        // OnEngineAnswer would clear the flag first, and setting it afterwards would block the
        // ticks for good. FetchFromEngine must answer every request, with an empty channel list on
        // failure, since nothing else clears the flag.
        m_bBusy = true;
        const QPointer<CCommandRecordDlgWindow> guard(this);
        // The deck number and settings pointer are copied so that the answer can be stored without
        // the window. The settings object must therefore outlive a pending request.
        const int nDeck = m_dialog.m_nDeck;
        CIniCache* pIni = m_dialog.m_pIni;
        m_dialog.FetchFromEngine(
            channel,
            [guard, nDeck, pIni](std::vector<std::string> channels, std::string used, std::vector<std::string> presets) {
                // Moves the work to the application's thread, where the cache is also used by
                // Tick. The guard is tested there as well, so the window cannot be destroyed
                // between the test and the call.
                QMetaObject::invokeMethod(qApp, [=] {
                    // An empty channel list counts as a failed request and leaves the remembered
                    // lists and the settings as they were.
                    if (!channels.empty())
                    {
                        INGEST_DECK_CACHE& cache = IngestDeckCache(nDeck);
                        // The current preset survives if the new list still has it; otherwise the
                        // first new preset takes its place, or an empty text when the channel has
                        // no presets.
                        const bool bKeepPreset =
                            std::find(presets.begin(), presets.end(), cache.strCurrentPreset) != presets.end();
                        cache.channels = channels;
                        cache.strCurrentChannel = used;
                        cache.strPresetChannel = used;
                        cache.presets = presets;
                        if (!bKeepPreset)
                            cache.strCurrentPreset = presets.empty() ? std::string() : presets.front();
                        if (pIni)
                        {
                            WriteIngestChannelSection(*pIni, nDeck, used, channels);
                            WriteIngestPresetSection(*pIni, nDeck, used, cache.strCurrentPreset, presets);
                        }
                    }
                    if (guard)
                        guard->OnEngineAnswer(channels.empty() ? std::string() : used);
                });
            });
    }
    void OnEngineAnswer(const std::string& used)
    {
        // Cleared before anything else, because Tick returns at once while it is set. After a
        // failed request the shown lists stay, and the remaining ticks try again.
        m_bBusy = false;
        if (used.empty())
            return;
        // The channel the engine's presets belong to is the one to show: a channel it no longer
        // lists gives way to its first one, and the shown text follows so that the next tick does
        // not take the lists for stale and ask again.
        m_keptChannel = used;
        m_pChannel->setEditText(QString::fromStdString(used));
        Tick();
    }
    // The format dialog edits a copy, taken over only when RunFormatDialog returns true. The
    // result goes into m_dialog at once, without waiting for this window's OK.
    void RunFormat()
    {
        CCommandRecordFormatDlg format;
        format.m_values = m_dialog.m_format;
        format.AskYesNo = m_dialog.AskYesNo;
        if (m_dialog.RunFormatDialog && m_dialog.RunFormatDialog(format))
            m_dialog.m_format = format.m_values;
    }
    // The fields are copied before d.OnOK() judges them, so when it returns false the window stays
    // open while the object already holds the new values.
    void OnOK()
    {
        CCommandRecordDlg& d = m_dialog;
        d.m_strTitle = m_pTitle->text().toStdString();
        d.m_nStartCommand = m_pStartCommand->currentIndex();
        d.m_nEndCommand = m_pEndCommand->currentIndex();
        const auto date = [](QDateEdit* pEdit) {
            // The date is stored as midnight; the start time is kept apart, in seconds since
            // midnight.
            const QDate value = pEdit->date();
            return CTime(value.year(), value.month(), value.day(), 0, 0, 0);
        };
        d.m_tStartDate = date(m_pStartDate);
        d.m_tEndDate = date(m_pEndDate);
        d.m_bEnableEndDate = m_pEnableEndDate->isChecked();
        d.m_nStartTimeSec = TimeAsSeconds(m_pStartTime->time());
        d.m_nLengthSec = TimeAsSeconds(m_pLength->time());
        d.m_nMinLengthSec = TimeAsSeconds(m_pMinLength->time());
        d.m_nEncoder = m_pEncoder->currentIndex();
        d.m_strDescription = m_pDescription->text().toStdString();
        d.m_strMarexChannel = m_pChannel->currentText().toStdString();
        d.m_strMarexPreset = m_pPreset->currentText().toStdString();
        // An empty field converts to 0, which is also the value for no splitting.
        d.m_nSplitLengthSec = m_pSplit->text().toInt();
        d.m_strRecordPath = m_pPath->text().toStdString();
        // Stores the text as shown, so a folder chosen from the list arrives here as its alias,
        // not its path.
        d.m_strIngestFolder = m_pFolder->currentText().toStdString();
        // Covers both "None" (0) and no selection (-1), so the subtraction below cannot give a
        // negative index.
        const int nStop = m_pStopChannel->currentIndex();
        d.m_nStopChannel = nStop <= 0 ? CCommandRecordDlg::kNoStopChannel : d.m_stopChannels[static_cast<size_t>(nStop - 1)];
        if (d.OnOK())
            accept();
    }

    CCommandRecordDlg& m_dialog;
    CUiHooks m_hooks;
    QLineEdit* m_pTitle;
    QComboBox* m_pStartCommand;
    QComboBox* m_pEndCommand;
    QCheckBox* m_pEveryDay;
    std::array<QCheckBox*, 7> m_pDays{};
    QDateEdit* m_pStartDate;
    QCheckBox* m_pEnableEndDate;
    QDateEdit* m_pEndDate;
    QTimeEdit* m_pStartTime;
    QTimeEdit* m_pLength;
    QTimeEdit* m_pMinLength;
    QComboBox* m_pEncoder;
    QLineEdit* m_pDescription;
    QComboBox* m_pChannel;
    QComboBox* m_pPreset;
    QLineEdit* m_pSplit;
    QPushButton* m_pRefresh;
    QLineEdit* m_pPath;
    QComboBox* m_pFolder;
    QComboBox* m_pStopChannel;
    // The selection held on to while the lists refill, and the ticks each list has left.
    std::string m_keptChannel;
    std::string m_keptPreset;
    // Tries left in the running refresh; 0 means that list is at rest.
    int m_nChannelTicks = 0;
    int m_nPresetTicks = 0;
    bool m_bBusy = false;
};

} // namespace

// Refills the list and selects the kept name. With bTakeFirst, a kept name missing from a
// non-empty list is replaced, also for the caller: names A and B with kept C select A and set kept
// to A. Without it, C stays as text with no entry selected. An empty list leaves kept unchanged.
void FillIngestList(QComboBox* pList, const std::vector<std::string>& names, std::string& kept, bool bTakeFirst)
{
    pList->clear();
    for (const std::string& name : names)
        pList->addItem(QString::fromStdString(name));
    if (bTakeFirst && !names.empty() && std::find(names.begin(), names.end(), kept) == names.end())
        kept = names.front();
    pList->setCurrentIndex(pList->findText(QString::fromStdString(kept)));
    // Must follow setCurrentIndex, which blanks the text when findText returned -1; this puts a
    // kept name that is not listed back into the field.
    pList->setEditText(QString::fromStdString(kept));
}

// The caller owns the window and must release it before pParent is destroyed, since a Qt parent
// deletes its children too.
std::unique_ptr<QDialog> MakeRecordDlgWindow(CCommandRecordDlg& dialog, const CUiHooks& hooks, QWidget* pParent)
{
    return std::make_unique<CCommandRecordDlgWindow>(dialog, hooks, pParent);
}
