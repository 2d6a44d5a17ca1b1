#pragma once

#include "automation/commands/CPlaylistCommandSecondaryEventsDlg.h"

#include <QDialog>

#include <array>
#include <string>
#include <vector>

class CTimeEdit;
class QComboBox;

// The "Secondary Events" window: six groups "Command 1" to "Command 6", each with its event list,
// time edit and timing list. OK hands the list indexes back as they stand (-1 for no selection)
// and each time of day on 1 January 2000.
class CPlaylistCommandSecondaryEventsDlgWindow : public QDialog
{
    Q_OBJECT

public:
    CPlaylistCommandSecondaryEventsDlgWindow(CPlaylistCommandSecondaryEventsDlg& dialog,
                                             const std::vector<std::string>& customCommandNames,
                                             QWidget* pParent = nullptr);

    // The controls of event k (1 to 6).
    QComboBox* EventList(int k) const { return m_events[static_cast<size_t>(k - 1)]; }
    QComboBox* TimingList(int k) const { return m_timings[static_cast<size_t>(k - 1)]; }
    CTimeEdit* TimeEdit(int k) const { return m_times[static_cast<size_t>(k - 1)]; }

public:
    void accept() override;

private:
    CPlaylistCommandSecondaryEventsDlg& m_dialog;
    std::array<QComboBox*, CPlaylistCommandSecondaryEventsDlg::kEvents> m_events{};
    std::array<QComboBox*, CPlaylistCommandSecondaryEventsDlg::kEvents> m_timings{};
    std::array<CTimeEdit*, CPlaylistCommandSecondaryEventsDlg::kEvents> m_times{};
};
