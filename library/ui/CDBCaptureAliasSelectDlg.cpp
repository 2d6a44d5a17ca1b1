/*
 * Lets a person choose a capture in path and a destination, with the choices held by a
 * CaptureAliasPicker and the widgets only showing them. The first showEvent opens the picker and
 * fills the combos, the change handlers pass selections to it and redraw, and OnOK copies the
 * outcome to the result strings. Two free functions build the dialog for the program and for a
 * deck's web log, run it through a replaceable hook and hand results back only after IDOK.
 */
#include "library/ui/CDBCaptureAliasSelectDlg.h"

#include "shell/app/CQVApp.h"
#include "automation/deck/CMallowbyView.h"
#include "automation/deck/IDeckLogImport.h"
#include "ui/dialogs/DialogResult.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

CDBCaptureAliasSelectDlg::CDBCaptureAliasSelectDlg(CIniCache& settings, const std::string& homeFolder,
                                                   QWidget* pParent)
    : QDialog(pParent),
      m_picker(settings, homeFolder),
      m_pSourceLabel(new QLabel("Source path:", this)),
      m_pSourcePath(new QLineEdit(this)),
      m_pDeckLabel(new QLabel("Copy From Automation Deck:", this)),
      m_pDecks(new QComboBox(this)),
      m_pInPaths(new QComboBox(this)),
      m_pInPathLabel(new QLabel("Select In Path:", this)),
      m_pDestinations(new QListWidget(this))
{
    setWindowTitle("Select Alias");
    auto* pButtons = new QDialogButtonBox(this);
    pButtons->addButton("OK", QDialogButtonBox::AcceptRole);
    pButtons->addButton("Cancel", QDialogButtonBox::RejectRole);
    QPushButton* pHelp = pButtons->addButton("&Help", QDialogButtonBox::HelpRole);
    connect(pButtons, &QDialogButtonBox::accepted, this, &CDBCaptureAliasSelectDlg::OnOK);
    connect(pButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(pHelp, &QPushButton::clicked, this, [this] {
        if (ShowHelpTopic)
            ShowHelpTopic("DBCaptureAliasSelectDlg");
    });
    connect(m_pInPaths, &QComboBox::currentIndexChanged, this, &CDBCaptureAliasSelectDlg::OnInPathChanged);
    connect(m_pDecks, &QComboBox::currentIndexChanged, this, &CDBCaptureAliasSelectDlg::OnDeckChanged);
    // A double click makes its row current first, so OnOK reads the row that was clicked.
    connect(m_pDestinations, &QListWidget::itemDoubleClicked, this, [this] { OnOK(); });

    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(m_pSourceLabel);
    pLayout->addWidget(m_pSourcePath);
    pLayout->addWidget(m_pDeckLabel);
    pLayout->addWidget(m_pDecks);
    pLayout->addWidget(m_pInPathLabel);
    pLayout->addWidget(m_pInPaths);
    pLayout->addWidget(m_pDestinations);
    pLayout->addWidget(pButtons);
}

int CDBCaptureAliasSelectDlg::DoModal()
{
    // Callers compare with IDOK and IDCANCEL, so Qt's own result code is translated here.
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

void CDBCaptureAliasSelectDlg::showEvent(QShowEvent* pEvent)
{
    // The inputs are read at the first show, not in the constructor, so the caller can set them
    // after construction. A later show keeps what the person has chosen.
    if (!m_bInitialised)
    {
        m_bInitialised = true;
        m_nStartDeck = m_nDeckIndex;
        m_picker.Open();
        m_pInPathLabel->setVisible(m_picker.AllowMultipleSendLists());
        m_pInPaths->setVisible(m_picker.AllowMultipleSendLists());
        // Adding the first item to an empty combo makes it current and emits currentIndexChanged.
        // The flag keeps the handlers from taking that for a choice.
        m_bFilling = true;
        for (const std::string& entry : m_picker.InPathEntries())
            m_pInPaths->addItem(QString::fromStdString(entry));
        if (m_bShowDeckCopy)
            for (const std::string& name : CaptureAliasPicker::DeckNames(m_decks))
                m_pDecks->addItem(QString::fromStdString(name));
        m_bFilling = false;
        for (QWidget* pWidget : {static_cast<QWidget*>(m_pDeckLabel), static_cast<QWidget*>(m_pDecks),
                                 static_cast<QWidget*>(m_pSourceLabel), static_cast<QWidget*>(m_pSourcePath)})
            pWidget->setVisible(m_bShowDeckCopy);
        setWindowTitle(m_strCaptionPrefix.empty() ? QString("Text File Header")
                                                  : QString::fromStdString(m_strCaptionPrefix + " - Select Alias"));
        // With the deck copy, the calling deck's stored values are loaded as if that deck had been
        // chosen; OnDeckChanged ends in ShowValues itself. This must come after m_bFilling is
        // cleared, or the handler would return at once.
        if (m_bShowDeckCopy)
            OnDeckChanged(m_nStartDeck);
        else
            ShowValues();
    }
    QDialog::showEvent(pEvent);
}

void CDBCaptureAliasSelectDlg::ShowDestinations()
{
    m_pDestinations->clear();
    for (const std::string& name : m_picker.DestinationNames())
        m_pDestinations->addItem(QString::fromStdString(name));
    m_pDestinations->setCurrentRow(m_picker.DestinationIndex());
}

void CDBCaptureAliasSelectDlg::ShowValues()
{
    // Setting the combos emits their change signals. Without the flag OnDeckChanged would call
    // ShowValues again from inside it.
    m_bFilling = true;
    // An index beyond the entries shows no selection: with 3 entries, index 2 is shown and index 3
    // becomes -1.
    m_pInPaths->setCurrentIndex(m_picker.InPathIndex() < m_pInPaths->count() ? m_picker.InPathIndex() : -1);
    // The deck combo returns to the calling deck after each copy, so choosing a deck acts as a
    // command to copy from it and not as a lasting selection.
    if (m_bShowDeckCopy)
        m_pDecks->setCurrentIndex(m_nStartDeck);
    m_pSourcePath->setText(QString::fromStdString(m_picker.m_strSourcePath));
    m_bFilling = false;
    ShowDestinations();
}

void CDBCaptureAliasSelectDlg::OnInPathChanged(int index)
{
    // Clearing the selection gives -1, which names no in path and must not reach the picker.
    if (m_bFilling || index < 0)
        return;
    m_picker.SelectInPath(index);
    ShowDestinations();
}

void CDBCaptureAliasSelectDlg::OnDeckChanged(int index)
{
    if (m_bFilling)
        return;
    // The typed source path is saved to the picker first, because ShowValues rewrites the field
    // from there. An index outside m_decks copies nothing and the typed text stays.
    m_picker.m_strSourcePath = m_pSourcePath->text().toStdString();
    if (index >= 0 && index < static_cast<int>(m_decks.size()))
        m_picker.CopyFromDeck(m_decks[index]);
    ShowValues();
}

void CDBCaptureAliasSelectDlg::OnOK()
{
    // The picker must know the selected row before Accept is asked for the destination line. The
    // row is -1 when the list has no current item.
    m_picker.SelectDestination(m_pDestinations->currentRow());
    m_strSourcePath = m_pSourcePath->text().toStdString();
    m_strInPath = m_picker.InPath();
    m_strDestination = m_picker.Accept();
    accept();
}

std::function<int(CDBCaptureAliasSelectDlg& dialog)>& CaptureAliasRunHook()
{
    // Created at the first call and kept until the program ends. While it is empty it tests false
    // and the callers run the real dialog; setting it affects both functions that use it.
    static std::function<int(CDBCaptureAliasSelectDlg& dialog)> hook;
    return hook;
}

bool ChooseCaptureAliasForProgram(QWidget* pParent, std::string& inPath, std::string& destinationLine)
{
    CDBCaptureAliasSelectDlg dialog(theApp.m_iniCache, theApp.m_stationConfig.szHomeFolder, pParent);
    dialog.ShowHelpTopic = [](const std::string& topic) { theApp.ShowHelpTopic(topic); };
    const int result = CaptureAliasRunHook() ? CaptureAliasRunHook()(dialog) : dialog.DoModal();
    // On Cancel the caller's two strings keep their old values.
    if (result != IDOK)
        return false;
    inPath = dialog.m_strInPath;
    destinationLine = dialog.m_strDestination;
    return true;
}

CaptureAliasPicker::DECK_CHOICE DeckCaptureChoice(CMallowbyView* pDeck)
{
    CaptureAliasPicker::DECK_CHOICE entry;
    // A closed deck still yields an entry, with bOpen not set here. ChooseWebLogAlias adds one
    // entry per window pointer, null or not, so that position 2 in the combo stays the third deck.
    if (!pDeck)
        return entry;
    entry.bOpen = true;
    entry.strPlaylistName = pDeck->Playlist().m_strName;
    entry.strSourcePath = pDeck->m_strWebImportSourcePath;
    entry.strInPath = pDeck->m_strWebImportInPath;
    entry.strAlias = pDeck->m_strWebImportAlias;
    return entry;
}

bool ChooseWebLogAlias(QWidget* pParent, CIniCache& settings, const std::string& homeFolder, int nDeckIndex,
                       const std::vector<CMallowbyView*>& decks, WEB_LOG_ALIAS_CHOICE& choice)
{
    CDBCaptureAliasSelectDlg dialog(settings, homeFolder, pParent);
    dialog.ShowHelpTopic = [](const std::string& topic) { theApp.ShowHelpTopic(topic); };
    dialog.m_strCaptionPrefix = "Web - (Requires Zarnel option)";
    dialog.m_bShowDeckCopy = true;
    dialog.m_nDeckIndex = nDeckIndex;
    for (CMallowbyView* pDeck : decks)
        dialog.m_decks.push_back(DeckCaptureChoice(pDeck));
    const int result = CaptureAliasRunHook() ? CaptureAliasRunHook()(dialog) : dialog.DoModal();
    if (result != IDOK)
        return false;
    // These are filled by OnOK or by the hook that ran in place of the dialog. After Cancel,
    // choice is left untouched.
    choice.strSourcePath = dialog.m_strSourcePath;
    choice.strInPath = dialog.m_strInPath;
    choice.strAlias = dialog.m_strDestination;
    return true;
}
