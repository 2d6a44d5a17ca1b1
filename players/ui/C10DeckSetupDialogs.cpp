/*
 * Lets the user set up the on-air screen: what keys and clicks do, which audio devices play, and
 * which preset groups exist. Each DoModal first loads the current values into the controls and
 * then runs the dialog. The gesture, device and name dialogs keep their results in members that
 * change only on OK, so Cancel leaves them as they were. The group dialog instead changes the
 * settings store as soon as a group is added or deleted, and only the choice of the current group
 * waits for OK.
 */
#include "players/ui/C10DeckSetupDialogs.h"

#include "shell/app/CQVApp.h"
#include "audio/CAudioObject.h"
#include "core/settings/CIniCache.h"
#include "players/PresetGroupList.h"

#include <fmt/format.h>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace
{
constexpr const char* kPresets = "10Deck Presets";
// WriteGroup and OnDelete both go through Button0 to Button24 by this count; buttons beyond it
// would be neither moved nor cleared with their group.
constexpr int kButtonsPerGroup = 25;

// OK, Cancel and Help at the foot of a dialog; Help opens the topic.
QDialogButtonBox* AddButtons(QDialog* pDialog, QLayout* pLayout, const char* helpTopic,
                             const std::function<void()>& onOK)
{
    auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, pDialog);
    if (helpTopic)
    {
        QPushButton* pHelp = pButtons->addButton("Help", QDialogButtonBox::HelpRole);
        // The handler keeps its own copy of the text, so it does not depend on how long the
        // caller's pointer stays valid.
        const std::string topic = helpTopic;
        QObject::connect(pHelp, &QPushButton::clicked, pDialog, [topic] { theApp.ShowHelpTopic(topic); });
    }
    // OK runs the dialog's own handler rather than closing the window, so each handler has to call
    // accept() itself once it has stored its values.
    QObject::connect(pButtons, &QDialogButtonBox::accepted, pDialog, onOK);
    QObject::connect(pButtons, &QDialogButtonBox::rejected, pDialog, &QDialog::reject);
    pLayout->addWidget(pButtons);
    return pButtons;
}
} // namespace

// Builds one combo box for each row. The position ties everything together: rows[i] describes
// m_apLists[i], whose choice is kept in m_anGestures[i].
C10DeckGestureDlg::C10DeckGestureDlg(QWidget* pParent, const char* caption, const std::vector<const char*>& actions,
                                     const std::array<GESTURE_ROW, 12>& rows, const char* note)
    : QDialog(pParent), m_actions(actions)
{
    setWindowTitle(caption);
    auto* pLayout = new QVBoxLayout(this);
    auto* pForm = new QFormLayout;
    for (size_t i = 0; i < rows.size(); ++i)
    {
        auto* pList = new QComboBox(this);
        // The control number becomes the object name, by which Qt can look up a single list.
        pList->setObjectName(QString::number(rows[i].nControl));
        pForm->addRow(rows[i].label, pList);
        m_apLists[i] = pList;
    }
    pLayout->addLayout(pForm);
    if (note)
        pLayout->addWidget(new QLabel(note, this));
    AddButtons(this, pLayout, "10DeckKeySetupDlg", [this] { OnOK(); });
}

// The lists are empty until OnInitDialog has run, so the dialog has to be opened through here and
// not through exec() alone.
int C10DeckGestureDlg::DoModal()
{
    OnInitDialog();
    return exec();
}

void C10DeckGestureDlg::OnInitDialog()
{
    for (size_t i = 0; i < m_apLists.size(); ++i)
    {
        QComboBox* pList = m_apLists[i];
        // Clearing first keeps the actions from appearing twice when the same dialog is opened
        // again.
        pList->clear();
        for (const char* action : m_actions)
            pList->addItem(action);
        // A value outside the list (a key edited by hand) shows no selection.
        const int nValue = m_anGestures[i];
        pList->setCurrentIndex(nValue >= 0 && nValue < pList->count() ? nValue : -1);
    }
}

// Takes the lists' positions as the new values. A list without a selection gives -1, so a value
// that was out of range on opening becomes -1 on OK unless the user picks an action.
void C10DeckGestureDlg::OnOK()
{
    for (size_t i = 0; i < m_apLists.size(); ++i)
        m_anGestures[i] = m_apLists[i]->currentIndex();
    accept();
}

// A gesture's value is the position in this list, for example 0 for "Select The Deck", 3 for
// "Stack" and 7 for "Eject". Moving or inserting an entry changes what existing values mean; a new
// action belongs at the end.
const std::vector<const char*>& C10DeckSetupDeckKeysDlg::Actions()
{
    static const std::vector<const char*> kActions = {
        "Select The Deck", "Play With Stacking",    "Instant Play Without Stacking", "Stack",
        "Load",            "Load From Import",      "Set To Loaded Status",          "Eject",
        "Load Next Up Rotation", "Drag And Drop",   "Fade To Stop"};
    return kActions;
}

// In each group of four the Ctrl row comes before the Shift row although its control number is
// higher, so the gestures follow the order of the rows and not that of the numbers.
C10DeckSetupDeckKeysDlg::C10DeckSetupDeckKeysDlg(QWidget* pParent)
    : C10DeckGestureDlg(pParent, "OnAir Setup Deck Keys", Actions(),
                        {{{1934, "Number Key:"},
                          {1936, "Ctrl + Number Key:"},
                          {1935, "Shift + Number Key:"},
                          {1937, "Ctrl + Shift + Number Key:"},
                          {1938, "Left Click On Deck Number:"},
                          {1940, "Ctrl + Left Click On Deck Number:"},
                          {1939, "Shift + Left Click On Deck Number:"},
                          {1941, "Ctrl + Shift + Left Click On Deck Number:"},
                          {1942, "Left Click On Deck:"},
                          {1944, "Ctrl + Left Click On Deck:"},
                          {1943, "Shift + Left Click On Deck:"},
                          {1945, "Ctrl + Shift + Left Click On Deck:"}}},
                        "NOTE: The Shift key is not usable in combination with the Numeric keypad.")
{
}

// Positions are the values here too, but they differ from those of the decks: 6 is "Fade To Stop"
// here and "Set To Loaded Status" there, so the two sets of numbers cannot be exchanged.
const std::vector<const char*>& C10DeckSetupPresetKeysDlg::Actions()
{
    static const std::vector<const char*> kActions = {
        "Select The Preset",     "Play Or Stop", "Setup", "Load Into Deck", "Load Into Deck And Cue",
        "Load Next Up Rotation", "Fade To Stop", "Eject"};
    return kActions;
}

// Three groups of four rows: left click, left double click and right click, each plain and with
// the modifier keys.
C10DeckSetupPresetKeysDlg::C10DeckSetupPresetKeysDlg(QWidget* pParent)
    : C10DeckGestureDlg(pParent, "OnAir Setup Preset Keys", Actions(),
                        {{{1950, "Left Click:"},
                          {1951, "Ctrl + Left Click:"},
                          {1952, "Shift + Left Click:"},
                          {1953, "Ctrl + Shift + Left Click:"},
                          {1954, "Left Double Click:"},
                          {1955, "Ctrl + Left Double Click:"},
                          {1956, "Shift + Left Double Click:"},
                          {1957, "Ctrl + Shift + Left Double Click:"},
                          {1946, "Right Click:"},
                          {1948, "Ctrl + Right Click:"},
                          {1947, "Shift + Right Click:"},
                          {1949, "Ctrl + Shift + Right Click:"}}},
                        nullptr)
{
}

C10DeckSetupAudioCardDlg::C10DeckSetupAudioCardDlg(QWidget* pParent, std::vector<std::string> devices)
    : QDialog(pParent), m_devices(std::move(devices))
{
    setWindowTitle("OnAir Setup Audio Cards");
    auto* pLayout = new QVBoxLayout(this);
    auto* pForm = new QFormLayout;
    m_pDeckList = new QComboBox(this);
    m_pOverlapList = new QComboBox(this);
    m_pPresetList = new QComboBox(this);
    pForm->addRow("Deck Audio Device &1:", m_pDeckList);
    pForm->addRow("Deck Audio Device &2:", m_pOverlapList);
    pForm->addRow("&Group Audio Device 3:", m_pPresetList);
    pLayout->addLayout(pForm);
    pLayout->addWidget(new QLabel("WARNING!!! The audio devices will not change in the middle of playing a cut.", this));
    AddButtons(this, pLayout, "10DeckSetupDlg", [this] { OnOK(); });
}

int C10DeckSetupAudioCardDlg::DoModal()
{
    OnInitDialog();
    return exec();
}

void C10DeckSetupAudioCardDlg::OnInitDialog()
{
    // The system is asked for its devices only when none were passed in. The result is kept, so
    // opening the same dialog again shows the same list.
    if (m_devices.empty())
        m_devices = theApp.DeviceLister().GetOutputDevices();
    const std::pair<QComboBox*, int> lists[] = {
        {m_pDeckList, m_nDeckDevice}, {m_pOverlapList, m_nOverlapDevice}, {m_pPresetList, m_nPresetDevice}};
    for (const auto& [pList, nDevice] : lists)
    {
        pList->clear();
        // The labels count from 1 while the stored numbers count from 0: device 0 is shown as
        // "[1]" and its name.
        for (size_t i = 0; i < m_devices.size(); ++i)
            pList->addItem(QString::fromStdString(fmt::format("[{}] {}", i + 1, m_devices[i])));
        pList->setCurrentIndex(nDevice >= 0 && nDevice < pList->count() ? nDevice : -1);
    }
    // The overlap device is shown but follows the deck device.
    m_pOverlapList->setEnabled(false);
}

// The user cannot change the disabled overlap list, so its number comes back as it went in, or as
// -1 if no device matched it.
void C10DeckSetupAudioCardDlg::OnOK()
{
    m_nDeckDevice = m_pDeckList->currentIndex();
    m_nOverlapDevice = m_pOverlapList->currentIndex();
    m_nPresetDevice = m_pPresetList->currentIndex();
    accept();
}

C10DeckPresetNameDlg::C10DeckPresetNameDlg(QWidget* pParent) : QDialog(pParent)
{
    setWindowTitle("Group Name");
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(new QLabel("Please enter the name for the new group:", this));
    m_pName = new QLineEdit(this);
    pLayout->addWidget(m_pName);
    AddButtons(this, pLayout, nullptr, [this] { OnOK(); });
}

int C10DeckPresetNameDlg::DoModal()
{
    // The field starts with whatever m_strName holds, so a caller can suggest a name.
    m_pName->setText(QString::fromStdString(m_strName));
    return exec();
}

void C10DeckPresetNameDlg::OnOK()
{
    m_strName = m_pName->text().toStdString();
    accept();
}

C10DeckPresetSetupDlg::C10DeckPresetSetupDlg(CIniCache& store, QWidget* pParent) : QDialog(pParent), m_store(store)
{
    setWindowTitle("Group Setup");
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(new QLabel("Group:", this));
    m_pList = new QListWidget(this);
    pLayout->addWidget(m_pList);
    auto* pButtons = new QDialogButtonBox(this);
    QPushButton* pOK = pButtons->addButton(QDialogButtonBox::Ok);
    QPushButton* pAdd = pButtons->addButton("Add", QDialogButtonBox::ActionRole);
    QPushButton* pDelete = pButtons->addButton("Delete", QDialogButtonBox::ActionRole);
    connect(pOK, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(pAdd, &QPushButton::clicked, this, [this] { OnAdd(); });
    connect(pDelete, &QPushButton::clicked, this, [this] { OnDelete(); });
    // A double click in the list acts as OK.
    connect(m_pList, &QListWidget::itemDoubleClicked, this, [this] { OnOK(); });
    pLayout->addWidget(pButtons);
    // Asking for a name and showing an error go through replaceable functions, and these are the
    // defaults. On Cancel this one returns false and leaves the name untouched.
    m_askName = [this](std::string& name) {
        C10DeckPresetNameDlg dialog(this);
        if (dialog.DoModal() != QDialog::Accepted)
            return false;
        name = dialog.m_strName;
        return true;
    };
    m_showError = [this](const std::string& text, const std::string& caption) {
        QMessageBox::critical(this, QString::fromStdString(caption), QString::fromStdString(text));
    };
}

int C10DeckPresetSetupDlg::DoModal()
{
    OnInitDialog();
    return exec();
}

// The list is filled first, because the stored number is checked against the rows it has. A number
// outside them leaves no row selected.
void C10DeckPresetSetupDlg::OnInitDialog()
{
    FillList();
    const int nCurrent = m_store.GetInt(kPresets, "CurrentPreset", 0, false);
    m_pList->setCurrentRow(nCurrent >= 0 && nCurrent < m_pList->count() ? nCurrent : -1);
    if (m_pList->currentRow() < 0)
        m_pList->clearSelection();
}

void C10DeckPresetSetupDlg::StoreSelection()
{
    const QList<QListWidgetItem*> selected = m_pList->selectedItems();
    m_nSelected = selected.isEmpty() ? -1 : m_pList->row(selected.front());
}

void C10DeckPresetSetupDlg::FillList()
{
    // The selection is noted before the list is cleared, since clearing loses it. It is kept as a
    // row number: after row 1 of three groups is deleted, row 1 holds the former third group, and
    // after row 2 is deleted nothing is selected.
    StoreSelection();
    m_astrGroups = ReadPresetGroupNames(m_store);
    m_nGroupCount = static_cast<int>(m_astrGroups.size());
    setUpdatesEnabled(false);
    m_pList->clear();
    if (m_astrGroups.empty())
        m_pList->addItem("Preset1");
    for (const std::string& name : m_astrGroups)
        m_pList->addItem(QString::fromStdString(name));
    if (m_nSelected >= 0 && m_nSelected < m_nGroupCount)
        m_pList->setCurrentRow(m_nSelected);
    else
        m_pList->clearSelection();
    setUpdatesEnabled(true);
}

// Writes all the buttons of the group, with an empty text for each one not given. An empty list
// thus wipes whatever the section held before.
void C10DeckPresetSetupDlg::WriteGroup(int nGroup, const std::string& name, const std::vector<std::string>& buttons)
{
    const std::string section = PresetGroupSection(nGroup);
    m_store.PutString(section, "PresetName", name);
    for (int i = 0; i < kButtonsPerGroup; ++i)
        m_store.PutString(section, fmt::format("Button{}", i),
                          static_cast<size_t>(i) < buttons.size() ? buttons[static_cast<size_t>(i)] : "");
}

void C10DeckPresetSetupDlg::OnAdd()
{
    StoreSelection();
    std::string name;
    if (!m_askName || !m_askName(name))
        return;
    // Groups are numbered from 0 without gaps, so the count is the next free number: with three
    // groups the new one becomes number 3.
    WriteGroup(m_nGroupCount, name, {});
    FillList();
}

void C10DeckPresetSetupDlg::OnDelete()
{
    StoreSelection();
    if (m_nGroupCount <= 1)
    {
        if (m_showError)
            m_showError("You can not delete the last Preset.\nThere must always be atleast one Preset.",
                        "Can not delete the last group");
        return;
    }
    // The groups after the removed one move down by one; the last is emptied so it no longer counts.
    for (int n = std::max(m_nSelected, 0) + 1; n < m_nGroupCount; ++n)
    {
        // With four groups and row 1 selected, group 2 is copied to 1 and group 3 to 2, and then 3
        // is emptied. Going upwards matters: each group is read before the next step overwrites
        // it. No selection counts as row 0.
        const std::string section = PresetGroupSection(n);
        std::vector<std::string> buttons;
        for (int i = 0; i < kButtonsPerGroup; ++i)
            buttons.push_back(m_store.GetString(section, fmt::format("Button{}", i), "", false));
        WriteGroup(n - 1, m_store.GetString(section, "PresetName", "", false), buttons);
    }
    WriteGroup(m_nGroupCount - 1, "", {});
    FillList();
}

void C10DeckPresetSetupDlg::OnOK()
{
    StoreSelection();
    const int nCurrent = m_nSelected < 0 ? 0 : std::clamp(m_nSelected, 0, std::max(0, m_nGroupCount - 1));
    m_store.PutInt(kPresets, "CurrentPreset", nCurrent);
    accept();
}
