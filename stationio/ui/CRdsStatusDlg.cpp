/*
 * Builds a dialog that displays the "RDS" section of the settings: general values, web output,
 * file output and one row per deck. The constructor creates the widgets and then calls
 * OnInitDialog, which fills them from the settings store. Edits in the fields go nowhere: OnSave
 * writes nothing and at most shows a message. Several arrays of labels, keys and widgets are
 * matched only by position, so their orders have to stay in step.
 */
#include "stationio/ui/CRdsStatusDlg.h"

#include "core/settings/CIniCache.h"
#include "stationio/NowPlayingDeckSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <fmt/format.h>

namespace
{

constexpr const char* kRds = "RDS";

// The widget has no parent yet; it gets one when the layout it is added to belongs to a window.
// The same holds for the other widgets created here without a parent.
QComboBox* Combo(const std::vector<std::string>& items)
{
    auto* pCombo = new QComboBox;
    for (const std::string& item : items)
        pCombo->addItem(QString::fromStdString(item));
    return pCombo;
}

void SetCombo(QComboBox* pCombo, const std::string& value)
{
    // MatchFixedString ignores case, so "live365" selects "Live365". A value not in the list gives
    // -1, which leaves the combo blank instead of showing a wrong choice.
    const int index = pCombo->findText(QString::fromStdString(value), Qt::MatchFixedString);
    pCombo->setCurrentIndex(index);
}

} // namespace

CRdsStatusDlg::CRdsStatusDlg(CIniCache& store, QWidget* pParent) : QDialog(pParent), m_store(store)
{
    setWindowTitle("RDS Status");
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(new QLabel("This is a view only screen.  Saving changes are NOT yet supported in this version - "
                                  "use the INI file till further notice."));

    auto* pTop = new QGridLayout;
    m_pMasterEnable = new QCheckBox("Master Enable");
    pTop->addWidget(m_pMasterEnable, 0, 0);
    m_pDefaultCategory = new QLineEdit;
    m_pCategories = new QLineEdit;
    m_pAffiliateId = new QLineEdit;
    pTop->addWidget(new QLabel("Default Category:"), 1, 0);
    pTop->addWidget(m_pDefaultCategory, 1, 1);
    pTop->addWidget(new QLabel("Categories:"), 2, 0);
    pTop->addWidget(m_pCategories, 2, 1);
    pTop->addWidget(new QLabel("Affiliate ID:"), 3, 0);
    pTop->addWidget(m_pAffiliateId, 3, 1);
    pLayout->addLayout(pTop);

    auto* pUrl = new QGroupBox("URL Based");
    auto* pUrlGrid = new QGridLayout(pUrl);
    m_pUrlEnable = new QCheckBox("URL Enable");
    pUrlGrid->addWidget(m_pUrlEnable, 0, 0);
    m_pUrlMode = Combo(kUrlModeNames);
    pUrlGrid->addWidget(new QLabel("URL Mode:"), 0, 1);
    pUrlGrid->addWidget(m_pUrlMode, 0, 2);
    // The order is that of urlKeys in OnInitDialog, and entry 1 must stay the password because
    // that index gets the masked display. Both lists need an entry for each element of m_urlEdits.
    const char* urlLabels[] = {"URL User Name:", "URL Password:", "URL Address:", "URL Source:", "URL Partner ID:",
                               "URL Partner Key:"};
    for (size_t i = 0; i < m_urlEdits.size(); ++i)
    {
        m_urlEdits[i] = new QLineEdit;
        // Row 0 holds the enable box and the mode, so field i goes to row i + 1.
        pUrlGrid->addWidget(new QLabel(urlLabels[i]), static_cast<int>(i) + 1, 0);
        pUrlGrid->addWidget(m_urlEdits[i], static_cast<int>(i) + 1, 1, 1, 2);
    }
    // The password is not shown on screen.
    m_urlEdits[1]->setEchoMode(QLineEdit::Password);
    m_urlEdits[1]->setObjectName("URL Password");
    pLayout->addWidget(pUrl);

    auto* pFile = new QGroupBox("File Based");
    auto* pFileGrid = new QGridLayout(pFile);
    m_pFileEnable = new QCheckBox("File Based Enable");
    m_pPrependTime = new QCheckBox("Prepend Time To Filename");
    m_pFileFormat = Combo(kFileFormatNames);
    pFileGrid->addWidget(m_pFileEnable, 0, 0);
    pFileGrid->addWidget(new QLabel("Output Format:"), 0, 1);
    pFileGrid->addWidget(m_pFileFormat, 0, 2);
    pFileGrid->addWidget(m_pPrependTime, 1, 0);
    // The order must match kOffsetKeys, which OnInitDialog reads with the same index.
    const char* offsetLabels[] = {"Filename Offset:",    "Category Offset:", "Duration Offset:",
                                  "Description Offset:", "Artist Offset:",   "Album Offset:"};
    for (size_t i = 0; i < m_offsetEdits.size(); ++i)
    {
        m_offsetEdits[i] = new QLineEdit;
        // The validator limits typing only. setText does not apply it, so a stored offset outside
        // 0 to 9999 is still displayed as it is.
        m_offsetEdits[i]->setValidator(new QIntValidator(0, 9999, m_offsetEdits[i]));
        // Rows 0 and 1 are taken, so the six offsets fill rows 2 to 7. The output path and name
        // are fixed at rows 8 and 9, and would have to move if an offset were added.
        pFileGrid->addWidget(new QLabel(offsetLabels[i]), static_cast<int>(i) + 2, 0);
        pFileGrid->addWidget(m_offsetEdits[i], static_cast<int>(i) + 2, 1);
    }
    m_pOutputPath = new QLineEdit;
    m_pOutputName = new QLineEdit;
    pFileGrid->addWidget(new QLabel("Output Path:"), 8, 0);
    pFileGrid->addWidget(m_pOutputPath, 8, 1, 1, 2);
    pFileGrid->addWidget(new QLabel("Output Filename:"), 9, 0);
    pFileGrid->addWidget(m_pOutputName, 9, 1, 1, 2);
    pLayout->addWidget(pFile);

    auto* pDecks = new QGroupBox("Decks");
    auto* pDeckGrid = new QGridLayout(pDecks);
    pDeckGrid->addWidget(new QLabel("Format:"), 0, 1);
    pDeckGrid->addWidget(new QLabel("Port:"), 0, 2);
    pDeckGrid->addWidget(new QLabel("Output Folder:"), 0, 3);
    pDeckGrid->addWidget(new QLabel("Output Folder Command:"), 0, 4);
    // Row 0 holds the headings, so deck index 0 goes to row 1 and is labelled "Enable Deck 1".
    for (int n = 0; n < kDecks; ++n)
    {
        const auto i = static_cast<size_t>(n);
        m_deckEnable[i] = new QCheckBox(QString("Enable Deck %1").arg(n + 1));
        m_deckFormat[i] = Combo(kEncoderFormatNames);
        m_deckPort[i] = new QLineEdit;
        m_deckFolder[i] = new QLineEdit;
        m_deckCommand[i] = Combo(kOutputFolderCommands);
        pDeckGrid->addWidget(m_deckEnable[i], n + 1, 0);
        pDeckGrid->addWidget(m_deckFormat[i], n + 1, 1);
        pDeckGrid->addWidget(m_deckPort[i], n + 1, 2);
        pDeckGrid->addWidget(m_deckFolder[i], n + 1, 3);
        pDeckGrid->addWidget(m_deckCommand[i], n + 1, 4);
    }
    pLayout->addWidget(pDecks);

    auto* pButtons = new QHBoxLayout;
    auto* pSave = new QPushButton("Save");
    // The object name lets code find the button with findChild although it is hidden.
    pSave->setObjectName("Save");
    // The screen says it saves nothing: it offers no Save, and Cancel (or Enter) closes it.
    pSave->setVisible(false);
    auto* pCancel = new QPushButton("Cancel");
    pCancel->setDefault(true);
    pButtons->addStretch();
    pButtons->addWidget(pSave);
    pButtons->addWidget(pCancel);
    pLayout->addLayout(pButtons);
    // Hiding the button keeps the user from pressing it, but calling its click() still emits the
    // signal and runs OnSave.
    connect(pSave, &QPushButton::clicked, this, &CRdsStatusDlg::OnSave);
    connect(pCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Has to come last: it uses the widgets created above without testing for null.
    OnInitDialog();
}

// Copies the stored values into the widgets, replacing whatever they showed. A missing key shows
// the default given with it.
void CRdsStatusDlg::OnInitDialog()
{
    // Shorthand for a text value of the section; the conversion reads the stored bytes as UTF-8.
    auto text = [this](const char* key, const char* value) {
        return QString::fromStdString(m_store.GetString(kRds, key, value, true));
    };
    m_pMasterEnable->setChecked(m_store.GetBool(kRds, "Master Enable", false, true));
    m_pDefaultCategory->setText(text("DefaultCategory", "MUS"));
    m_pCategories->setText(text("Categories", "MUS"));
    m_pAffiliateId->setText(text("AffiliateID", ""));
    m_pUrlEnable->setChecked(m_store.GetBool(kRds, "Url Enable", false, true));
    SetCombo(m_pUrlMode, m_store.GetString(kRds, "Url Mode", "Live365", true));
    // Key and default for each field, in the order of urlLabels. The keys do not follow the labels
    // exactly: "URL Partner ID:" shows the key "Partner ID".
    const std::pair<const char*, const char*> urlKeys[] = {{"Url User Name", ""}, {"Url Password", ""},
                                                           {"Url Address", "http://127.0.0.1:8181/"},
                                                           {"Url Source", "1"}, {"Partner ID", ""}, {"Partner Key", ""}};
    for (size_t i = 0; i < m_urlEdits.size(); ++i)
        m_urlEdits[i]->setText(text(urlKeys[i].first, urlKeys[i].second));
    m_pFileEnable->setChecked(m_store.GetBool(kRds, "enable-file-based-output", false, true));
    SetCombo(m_pFileFormat, m_store.GetString(kRds, "file-based-output-format", "OFFSET", true));
    m_pPrependTime->setChecked(m_store.GetBool(kRds, "prepend-time-to-filename", true, true));
    // An offset missing from the settings shows as 1.
    for (size_t i = 0; i < m_offsetEdits.size(); ++i)
        m_offsetEdits[i]->setText(QString::number(m_store.GetInt(kRds, kOffsetKeys[i], 1, true)));
    m_pOutputPath->setText(text("file-based-output-path", ""));
    m_pOutputName->setText(text("file-based-output-name", "Output.txt"));
    // The folder common to the decks, read before the loop because it serves as the default for
    // each deck.
    const std::string sharedFolder = m_store.GetString(kRds, "Output Folder", "", false);
    for (int n = 1; n <= kDecks; ++n)
    {
        // Keys count decks from 1 and arrays from 0: for n = 3 the key is "Enable3" and the
        // element is 2.
        const auto i = static_cast<size_t>(n - 1);
        m_deckEnable[i]->setChecked(m_store.GetBool(kRds, fmt::format("Enable{}", n), false, true));
        SetCombo(m_deckFormat[i], m_store.GetString(kRds, fmt::format("Format{}", n), "TBE", true));
        // The port is kept as text, so an unset port shows as an empty field and not as 0.
        m_deckPort[i]->setText(QString::fromStdString(m_store.GetString(kRds, fmt::format("Port{}", n), "", true)));
        // A deck without a folder of its own shows the common one: if only "Output Folder" and
        // "Output Folder 2" are set, deck 2 shows its own and deck 1 the common folder.
        m_deckFolder[i]->setText(QString::fromStdString(
            m_store.GetString(kRds, fmt::format("Output Folder {}", n), sharedFolder, false)));
        SetCombo(m_deckCommand[i],
                 m_store.GetString(kRds, fmt::format("Output Folder Command {}", n), "Replace Text Only", false));
    }
}

void CRdsStatusDlg::OnSave()
{
    // The message goes through a hook that may be unset, in which case nothing happens. The
    // settings store is not touched either way.
    if (m_hooks.MessageBoxCaptioned)
        m_hooks.MessageBoxCaptioned(kSaveText, "NOT SUPPORTED");
}
