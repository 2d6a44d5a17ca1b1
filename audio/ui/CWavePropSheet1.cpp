/*
 * Edits which devices each automation deck plays and records on. The index vectors are the shared
 * state: 0 stands for no device and n + 1 for device n, which is also the combo's index. The
 * constructor reads every deck from the settings into them, builds the controls, then fills and
 * selects the combos. A change in a Play combo copies all the combos back and refreshes the
 * overlap texts; OnOK does the same copy and then writes names and numbers. Reading can itself
 * write settings, even if OnOK is never called.
 */
#include "audio/ui/CWavePropSheet1.h"

#include "audio/CAudioObject.h"
#include "audio/ui/DeviceEntryText.h"
#include "core/settings/CIniCache.h"
#include "ui/controls/ControlId.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <fmt/printf.h>

#include <algorithm>

namespace
{
// Passed as the default when a card number is read, so that a missing key sends ReadDeck on to the
// older board lists.
constexpr int kLegacyUnset = 999;

std::string DeckSection(int nDeck)
{
    return fmt::sprintf("Automation Deck %d", nDeck);
}

// An nId of 0 leaves the combo without a control id.
QComboBox* AddCombo(QWidget* pParent, QGridLayout* pGrid, int nRow, const QString& caption, int nId)
{
    auto* pLabel = new QLabel(caption, pParent);
    auto* pCombo = new QComboBox(pParent);
    if (nId != 0)
        SetControlId(pCombo, nId);
    pLabel->setBuddy(pCombo);
    pGrid->addWidget(pLabel, nRow, 0);
    pGrid->addWidget(pCombo, nRow, 1);
    return pCombo;
}

// The corrected index is written back through the reference, so the stored value agrees with the
// selection: index 5 in a combo of four entries becomes 0 in both.
void SetIndexInRange(QComboBox* pCombo, int& nIndex)
{
    if (nIndex < 0 || nIndex >= pCombo->count())
        nIndex = 0;
    pCombo->setCurrentIndex(nIndex);
}
} // namespace

CWavePropSheet1::CWavePropSheet1(CIniCache& settings, CAudioObject& names, std::vector<std::string> outputs,
                                 std::vector<std::string> inputs, const CUiHooks& hooks, int nDecks, QWidget* pParent)
    : QWidget(pParent), m_settings(settings), m_names(names), m_arrOutputs(std::move(outputs)),
      m_arrInputs(std::move(inputs))
{
    // Asking for 3 decks still gives 8; asking for 12 gives 12. The vectors must be sized before
    // the loop below, since DeckCount() is the size of m_nPlay1 and ReadDeck writes into them by
    // index.
    const auto nShown = static_cast<size_t>(std::max(nDecks, kDecks));
    for (auto* pIndexes : {&m_nPlay1, &m_nPlay2, &m_nPlay3, &m_nRecord})
        pIndexes->assign(nShown, 0);
    m_strStatus.resize(nShown);
    for (int d = 1; d <= DeckCount(); ++d)
        ReadDeck(d);
    ComputeStatuses();

    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(MakeDeckGroups());
    pLayout->addWidget(new QLabel("Note: These decks are used in Automation only.", this));
    auto* pNote = new QLabel("In our INI file and in our trace log, what you see here as device 1, is really 0 in our "
                             "INI/logs, device 2, is 1 etc etc..",
                             this);
    pNote->setWordWrap(true);
    pLayout->addWidget(pNote);
    auto* pHelp = new QPushButton("&Help", this);
    SetControlId(pHelp, 1524);
    pLayout->addWidget(pHelp, 0, Qt::AlignRight);
    // The hooks are captured by copy, because the reference parameter may no longer be valid when
    // the button is clicked.
    connect(pHelp, &QPushButton::clicked, this, [hooks] {
        if (hooks.ShowHelpTopic)
            hooks.ShowHelpTopic("PlayerConfig");
    });
    // Comes last, as it needs the combos and labels that MakeDeckGroups has put into the vectors.
    OnInitDialog();
}

// Takes a deck number from 1; the vectors and the CAudioObject helpers count decks from 0, hence d
// - 1. For each play slot the stored name wins, then the slot's card number, then, for slots 1 and
// 2, the older board list. A name found by number is saved, so later reads can go by name.
void CWavePropSheet1::ReadDeck(int d)
{
    const std::string section = DeckSection(d);
    const std::array<int*, 3> indexes = {&m_nPlay1[d - 1], &m_nPlay2[d - 1], &m_nPlay3[d - 1]};
    for (int j = 1; j <= 3; ++j)
    {
        const std::string nameKey = fmt::sprintf("Audio Device Name %d", j);
        std::string name = m_settings.GetString(section, nameKey, "", false);
        // Only slot 1 has this extra test; a name it reports as unset is looked up again as if it
        // were missing.
        if (j == 1 && CAudioObject::IsUnsetDeckPlayDevice(m_settings, d - 1, name))
            name.clear();
        if (name.empty())
        {
            const std::string cardKey = fmt::sprintf("Audio Card %d", j);
            // Slot 3 has no older board list to fall back on, so its default is already "no
            // device" and the next step is skipped.
            int number = m_settings.GetInt(section, cardKey, j < 3 ? kLegacyUnset : CAudioObject::kNoDevice, false);
            if (j < 3 && number == kLegacyUnset)
            {
                number = CAudioObject::GetDeckAudioBoard(m_settings,
                                                         j == 1 ? "Audio Boards" : "Overlapping Audio Boards", d - 1);
                // Stored before 999 is replaced, so if the name is still missing on a later read,
                // that read tries the board list again.
                m_settings.PutInt(section, cardKey, number);
                if (number == kLegacyUnset)
                    number = CAudioObject::kNoDevice;
            }
            name = m_names.GetOutputDeviceName(number);
            m_settings.PutString(section, nameKey, name);
        }
        *indexes[j - 1] = m_names.FindOutputDevice(name) + 1;
    }
    // Recording has no card number of its own here: a missing name is taken straight from the
    // board list.
    std::string record = m_settings.GetString(section, "Recording Audio Device Name", "", false);
    if (record.empty())
    {
        record = m_names.GetInputDeviceName(CAudioObject::GetDeckAudioBoard(m_settings, "Recording Audio Boards", d - 1));
        m_settings.PutString(section, "Recording Audio Device Name", record);
    }
    m_nRecord[d - 1] = m_names.FindInputDevice(record) + 1;
}

QWidget* CWavePropSheet1::MakeDeckGroups()
{
    auto* pDecks = new QWidget(this);
    auto* pGrid = new QGridLayout(pDecks);
    pGrid->setContentsMargins(0, 0, 0, 0);
    for (int d = 0; d < DeckCount(); ++d)
    {
        // Decks past the eighth have no ids of their own: they are found by their group's title.
        const auto id = [d](const std::array<int, kDecks>& ids) { return d < kDecks ? ids[d] : 0; };
        auto* pGroup = new QGroupBox(QString("Deck %1").arg(d + 1), pDecks);
        auto* pDeck = new QGridLayout(pGroup);
        m_pPlay1.push_back(AddCombo(pGroup, pDeck, 0, "Play 1", id(IDC_PLAY1)));
        m_pPlay2.push_back(AddCombo(pGroup, pDeck, 1, "Play 2", id(IDC_PLAY2)));
        m_pPlay3.push_back(AddCombo(pGroup, pDeck, 2, "Play 3", id(IDC_PLAY3)));
        m_pStatus.push_back(new QLabel(pGroup));
        if (d < kDecks)
            SetControlId(m_pStatus.back(), IDC_STATUS[d]);
        pDeck->addWidget(m_pStatus.back(), 3, 0, 1, 2);
        m_pRecord.push_back(AddCombo(pGroup, pDeck, 4, "Record", id(IDC_RECORD)));
        // Four groups to a row: deck 6 has d = 5 and lands in row 1, column 1.
        pGrid->addWidget(pGroup, d / 4, d % 4);
        // activated fires on a user's choice, not on setCurrentIndex, so filling the combos does
        // not call OnPlayChange. Record is not connected because the overlap text does not depend
        // on it.
        for (QComboBox* pPlay : {m_pPlay1.back(), m_pPlay2.back(), m_pPlay3.back()})
            connect(pPlay, &QComboBox::activated, this, &CWavePropSheet1::OnPlayChange);
    }
    if (DeckCount() <= kDecks)
        return pDecks;
    // More decks than fit the screen: they scroll, two rows in view.
    auto* pScroll = new QScrollArea(this);
    pScroll->setWidget(pDecks);
    pScroll->setWidgetResizable(true);
    pScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const QSize all = pDecks->sizeHint();
    // Rounds up, so 9 decks make 3 rows and the minimum height is two thirds of the whole. The
    // scroll bar's width is added because sideways scrolling is off and the bar would otherwise
    // take room from the decks.
    const int nRows = (DeckCount() + 3) / 4;
    pScroll->setMinimumSize(all.width() + pScroll->verticalScrollBar()->sizeHint().width(), all.height() * 2 / nRows);
    return pScroll;
}

// Counts the different devices among the three indexes; overlap needs at least two. 2, 2, 3 counts
// 2 and is enabled; 2, 0, 2 counts 1 and is disabled. Indexes of 0 or less, or from 98 up, do not
// count as devices.
std::string CWavePropSheet1::OverlapStatus(int a, int b, int c)
{
    const auto isDevice = [](int n) { return n > 0 && n < 98; };
    int count = isDevice(a) ? 1 : 0;
    if (isDevice(b) && b != a)
        ++count;
    if (isDevice(c) && c != a && c != b)
        ++count;
    return count < 2 ? "Overlap Is Disabled" : "Overlap Is Enabled";
}

// Kept apart from ShowStatuses because the constructor calls it before the labels exist.
void CWavePropSheet1::ComputeStatuses()
{
    for (int d = 0; d < DeckCount(); ++d)
        m_strStatus[d] = OverlapStatus(m_nPlay1[d], m_nPlay2[d], m_nPlay3[d]);
}

void CWavePropSheet1::ShowStatuses()
{
    ComputeStatuses();
    for (int d = 0; d < DeckCount(); ++d)
        m_pStatus[d]->setText(QString::fromStdString(m_strStatus[d]));
}

void CWavePropSheet1::OnInitDialog()
{
    for (int d = 0; d < DeckCount(); ++d)
    {
        FillDeviceCombo(m_pPlay1[d], m_arrOutputs, true);
        FillDeviceCombo(m_pPlay2[d], m_arrOutputs, true);
        FillDeviceCombo(m_pPlay3[d], m_arrOutputs, true);
        FillDeviceCombo(m_pRecord[d], m_arrInputs, true);
        SetIndexInRange(m_pPlay1[d], m_nPlay1[d]);
        SetIndexInRange(m_pPlay2[d], m_nPlay2[d]);
        SetIndexInRange(m_pPlay3[d], m_nPlay3[d]);
        SetIndexInRange(m_pRecord[d], m_nRecord[d]);
    }
    // Worked out afresh, since SetIndexInRange may have reset some of the indexes to 0.
    ShowStatuses();
}

// Copies every deck, as the signal does not say which combo changed, and takes the Record combos
// along too.
void CWavePropSheet1::OnPlayChange()
{
    for (int d = 0; d < DeckCount(); ++d)
    {
        m_nPlay1[d] = m_pPlay1[d]->currentIndex();
        m_nPlay2[d] = m_pPlay2[d]->currentIndex();
        m_nPlay3[d] = m_pPlay3[d]->currentIndex();
        m_nRecord[d] = m_pRecord[d]->currentIndex();
    }
    ShowStatuses();
}

void CWavePropSheet1::OnOK()
{
    // Needed even when no Play combo was touched: a changed Record combo reaches m_nRecord only
    // through this call.
    OnPlayChange();
    std::string boards;
    for (int d = 1; d <= DeckCount(); ++d)
    {
        const std::string section = DeckSection(d);
        const std::array<int, 3> indexes = {m_nPlay1[d - 1], m_nPlay2[d - 1], m_nPlay3[d - 1]};
        for (int j = 1; j <= 3; ++j)
        {
            const int index = indexes[j - 1];
            // Index 3 is saved as device 2, by name and by number. The combo entries must
            // therefore be in the same order as the device numbers of m_names.
            m_settings.PutString(section, fmt::sprintf("Audio Device Name %d", j),
                                 index == 0 ? std::string("None") : m_names.GetOutputDeviceName(index - 1));
            m_settings.PutInt(section, fmt::sprintf("Audio Card %d", j), index == 0 ? CAudioObject::kNoDevice : index - 1);
        }
        const int record = m_nRecord[d - 1];
        m_settings.PutString(section, "Recording Audio Device Name",
                             record == 0 ? std::string("None") : m_names.GetInputDeviceName(record - 1));
        // One number and a comma for each deck, with 0 holding the place of a deck without a
        // recording device: 1, 0, 3 gives "1,0,3,".
        boards += fmt::sprintf("%d,", record);
    }
    m_settings.PutString("AudioPlayer", "Recording Audio Boards", boards);
}
