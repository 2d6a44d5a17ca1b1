/*
 * Lets a person choose an audio file from a folder list that a worker fills in the background.
 * Buttons, keys and double clicks go through RunCommand, which changes members and sets request
 * flags. OnTimer acts on the flags: it aborts and starts passes, fetches finished lists and closes
 * the dialog. The members hold the state; ShowMembers copies them to the controls and ReadMembers
 * copies some back. Callers set buttons, columns and checks between construction and DoModal,
 * whose InitDialog reads them. Many hooks are optional and are tested before use.
 */
#include "library/ui/CFileSelectDlg.h"
#include "library/ui/PreviewStatus.h"

#include "audio/CAudioFileHeader.h"
#include "audio/CAudioObject.h"
#include "audio/IPlayRotationEngine.h"
#include "core/settings/CIniCache.h"
#include "core/PathText.h"
#include "core/ShellOpenCheck.h"
#include "core/TextEncodings.h"
#include "library/IndexFields.h"
#include "library/ui/CFileSelectList.h"
#include "platform/PathMap.h"
#include "platform/StartFolder.h"
#include "ui/dialogs/DialogResult.h"

#include <fmt/format.h>
#include <fmt/printf.h>

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace
{
// The width key of each index field, by field - 1.
constexpr const char* kWidthKeys[CFileSelectIndex::kFieldCount] = {
    "ColumnWidthFilename",    "ColumnWidthChanged",     "ColumnWidthFileSize",    "ColumnWidthAttributes",
    "ColumnWidthSampleRate",  "ColumnWidthLength",      "ColumnWidthDescription", "ColumnWidthOutcue",
    "ColumnWidthLastPlayed",  "ColumnWidthTimesPlayed", "ColumnWidthSavedBy",     "ColumnWidthCategory",
    "ColumnWidthStatus",      "ColumnWidthArtist",      "ColumnWidthStartDate",   "ColumnWidthStopDate",
    "ColumnWidthIntrolength", "ColumnWidthOutroLength", "ColumnWidthIntroFade",   "ColumnWidthOutroFade",
    "ColumnWidthAlbum",       "ColumnWidthYear",        "ColumnWidthISRC",        "ColumnWidthMtxChanged",
};

// In pixels, and the least default width: InitDialog takes more when 20 average characters need
// it, such as 140 at 7 pixels a character.
constexpr int kDefaultWidth = 100;
// The default width was chosen for a face of about five pixels a character; in a wider face it
// holds as many characters, so that a name such as "T01_ID_JINGLE.wav" is not cut short.
constexpr int kDefaultWidthCharacters = 20;

// The trace log's line on a chooser that could not open its folder: the folder missing and the
// one shown instead, or, when the audio folder is missing too, that nothing is shown.
std::string FallBackTraceLine(const std::string& folder, const START_FOLDER& start)
{
    if (!start.bFallbackMissing)
        return fmt::format("File Select: the folder {} does not exist on this system; the audio folder {} is shown "
                           "instead.",
                           folder, start.strFolder);
    // When the folder asked for is the audio folder itself, it is named once and not twice.
    return fmt::format("File Select: the audio folder {} does not exist on this system{}; no files are shown.",
                       start.strFolder, folder == start.strFolder ? "" : ", nor does the folder " + folder);
}

QString ToQ(const std::string& text)
{
    return QString::fromStdString(text);
}

std::string Lower(std::string text)
{
    // The parameter is unsigned char because tolower is undefined for negative values, which a
    // plain char above 127 can be.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The separator the folder is written with: '\' for a path in the station's own form
// ("W:\Audio"), '/' otherwise.
std::string WithSeparator(std::string folder)
{
    // "W:\Audio" becomes "W:\Audio\", "/srv/audio" becomes "/srv/audio/" and a bare "Audio"
    // becomes "Audio/". An empty folder stays empty, which InitDialog relies on to detect that
    // none is set.
    if (!folder.empty() && folder.back() != '/' && folder.back() != '\\')
        folder += folder.find('/') == std::string::npos && folder.find('\\') != std::string::npos ? '\\' : '/';
    return folder;
}

std::string FormatStamp(const CTime& time)
{
    // Gives "03/15/2024 08:30:00", the same layout that DateTimeKey takes apart by position.
    return fmt::format("{:02}/{:02}/{:04} {:02}:{:02}:{:02}", time.GetMonth(), time.GetDay(), time.GetYear(),
                       time.GetHour(), time.GetMinute(), time.GetSecond());
}

// The two-digit number at a position of a cell; 0 when it is not there.
int TwoDigits(const std::string& text, size_t at)
{
    // The length is tested before the characters are read: for "07:5" at position 3, 5 is more
    // than 4 and the result is 0.
    if (at + 2 > text.size() || !std::isdigit(static_cast<unsigned char>(text[at])) ||
        !std::isdigit(static_cast<unsigned char>(text[at + 1])))
        return 0;
    return (text[at] - '0') * 10 + (text[at + 1] - '0');
}

int64_t DateTimeKey(const std::string& text)
{
    // Below any key computed further down, since those start from a year of at least 1970.
    if (text.empty())
        return -1; // an empty cell is the earliest
    int year = 0;
    for (size_t i = 6; i < 10 && i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
        year = year * 10 + (text[i] - '0');
    // Each part is clamped so that a missing or odd one cannot spill into the next.
    const int64_t month = std::clamp(TwoDigits(text, 0), 1, 12);
    const int64_t day = std::clamp(TwoDigits(text, 3), 1, 31);
    const int64_t hour = std::clamp(TwoDigits(text, 11), 0, 23);
    const int64_t minute = std::clamp(TwoDigits(text, 14), 0, 59);
    const int64_t second = std::clamp(TwoDigits(text, 17), 0, 59);
    // The parts are packed so that a later time gives a larger number; 13 and 32 exceed the
    // highest month and day. "03/15/2024 08:30:00" gives 2024 x 13 + 3 = 26315, with the day
    // 842095, with the hour 20210288, with the minute 1212617310 and with the second 72757038600.
    // The key serves comparison only and is no count of real seconds.
    return ((((static_cast<int64_t>(std::clamp(year, 1970, 3000)) * 13 + month) * 32 + day) * 24 + hour) * 60 +
            minute) * 60 + second;
}

int64_t LengthKey(const std::string& text)
{
    // Milliseconds from a cell written as "00:03:25.50": (3 x 60 + 25) x 1000 + 50 x 10 = 205500.
    // A cell without hundredths adds 0 for them.
    return ((static_cast<int64_t>(TwoDigits(text, 0)) * 60 + TwoDigits(text, 3)) * 60 + TwoDigits(text, 6)) * 1000 +
           TwoDigits(text, 9) * 10;
}

long long LeadingInteger(const std::string& text)
{
    long long value = 0;
    // Stops at the first character that is no digit, so a unit after the number does no harm. The
    // limit of 18 digits keeps the value within 64 bits. An empty cell gives 0.
    for (size_t i = 0; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) && i < 18; ++i)
        value = value * 10 + (text[i] - '0');
    return value;
}

// The comparison of two cells of a field, as the column's sort uses it: negative, 0 or positive.
int CompareCells(int nField, const std::string& a, const std::string& b)
{
    auto sign = [](auto x, auto y) { return x < y ? -1 : (y < x ? 1 : 0); };
    // Cells are text, so numbers, lengths and dates need keys of their own: as text "1200" would
    // come before "900", while LeadingInteger puts 900 first. The case numbers are index fields,
    // the same numbering as kWidthKeys, and not column positions.
    switch (nField)
    {
    case 2: case 15: case 16: case 22: case 24: return sign(DateTimeKey(a), DateTimeKey(b));
    case 3: case 5: case 10: return sign(LeadingInteger(a), LeadingInteger(b));
    case 6: return sign(LengthKey(a), LengthKey(b));
    case 17: case 18: return sign(std::atof(a.c_str()), std::atof(b.c_str()));
    case 9: return 0;
    default: return CompareNoCase(a, b);
    }
}
} // namespace

FILE_SELECT_DLG_HOOKS& CFileSelectDlg::ProgramHooks()
{
    // Made at the first call and shared by the whole program. It has to be filled before a chooser
    // is constructed, because the constructor already takes the settings and the preview channel
    // from the hooks.
    static FILE_SELECT_DLG_HOOKS hooks;
    return hooks;
}

CFileSelectDlg::CFileSelectDlg(QWidget* pParent, const std::string& settingsName)
    : QDialog(pParent), m_strSection(settingsName.empty() ? kDefaultSection : settingsName),
      m_hooks(ProgramHooks()), m_pWorker(std::make_unique<CFileSelectWorker>(m_passCache))
{
    setWindowTitle("File Select");
    // Prepare runs before any other hook is used, so it can still fill in settings, flags or the
    // preview maker.
    if (m_hooks.Prepare)
        m_hooks.Prepare(m_hooks);
    // Later code reads pFlags without a null test, so a chooser without program flags gets its
    // own.
    if (!m_hooks.pFlags)
        m_hooks.pFlags = &m_ownFlags;
    // Default codes and captions. The last two places are free: kCmdNone makes InitDialog hide
    // them unless SetButton has given them a command.
    const std::array<std::pair<int, const char*>, kButtonCount> buttons = {{{kCmdOk, "&OK"},
                                                                            {kCmdCancel, "&Cancel"},
                                                                            {kCmdHelp, "&Help"},
                                                                            {kCmdSetup, "&Setup"},
                                                                            {kCmdSelectFolder, "Se&lect Folder"},
                                                                            {kCmdRefresh, "&Refresh"},
                                                                            {kCmdInfo, "&Info"},
                                                                            {kCmdPreview, "&Preview"},
                                                                            {kCmdFilter, "&Filter By..."},
                                                                            {kCmdTopOfList, "&Top Of List"},
                                                                            {kCmdNone, ""},
                                                                            {kCmdNone, ""}}};
    for (size_t i = 0; i < buttons.size(); ++i)
    {
        m_Buttons[i].nCode = buttons[i].first;
        m_Buttons[i].strCaption = buttons[i].second;
    }
    // Pairs of index field number and heading in display order. SetColumn can replace them until
    // InitDialog reads them.
    const std::array<std::pair<int, const char*>, 9> columns = {{{1, "Filename"},
                                                                 {7, "Description"},
                                                                 {6, "Length"},
                                                                 {15, "Start Date"},
                                                                 {16, "Stop Date"},
                                                                 {12, "Category"},
                                                                 {2, "Changed"},
                                                                 {14, "Artist"},
                                                                 {8, "Out Cue"}}};
    for (size_t i = 0; i < columns.size(); ++i)
        m_Columns[i] = {columns[i].first, columns[i].second};
    if (m_hooks.MakePreviewChannel)
        m_pPreview = m_hooks.MakePreviewChannel();
    // The channel may be missing; Preview then does nothing and reports no failure.
    if (m_pPreview)
        m_pPreview->SetOwnerWindow(this);
    if (CIniCache* pSettings = m_hooks.pSettings)
    {
        m_strFolder = WithSeparator(pSettings->GetString(m_strSection, "Directory", "w:\\text&Audio\\", false));
        // Stored back so that the setting has the trailing separator too.
        pSettings->PutString(m_strSection, "Directory", m_strFolder);
        m_strFileName = pSettings->GetString(m_strSection, "Filename", "*.wav", true);
        pSettings->GetFont(m_strSection, "Font", m_logFont, "Tahoma", 80, true);
        m_bUserFont = pSettings->GetBool(m_strSection, "UserSelectableFonts", false, true);
    }
    // The worker's notices reach the person without holding up the pass.
    m_pWorker->Index().SetMissingIndexNotice([this] {
        if (m_hooks.MissingIndexNotice)
            m_hooks.MissingIndexNotice();
    });
    m_pWorker->Index().SetMessageHandler([this](const std::string& text) {
        // Queued, so the box opens on the dialog's thread while the pass goes on. The text is
        // captured by value because the reference is gone by then, and Qt drops the call if the
        // dialog has been destroyed.
        QMetaObject::invokeMethod(this, [this, text] { Message(text, "Error"); }, Qt::QueuedConnection);
    });
    BuildControls();
}

CFileSelectDlg::~CFileSelectDlg()
{
    m_bRefreshRequest = m_bDisplayRequest = false;
    // The worker is asked to stop and joined; its pass polls the flag per file and line.
    m_pWorker->RequestAbort();
    // The wait must end before the members go: the worker was built on m_passCache and its
    // handlers hold this pointer.
    m_pWorker->Wait();
    StopPreview();
}

// Layout.

void CFileSelectDlg::BuildControls()
{
    m_pPrompt = new QLabel(this);
    m_pPrompt->setWordWrap(true);
    m_pStatus = new QLabel(this);
    m_pStatus2 = new QLabel(this);
    m_pFileName = new QLineEdit(this);
    // textEdited reports typing only, so the setText calls in ShowMembers do not start a search.
    connect(m_pFileName, &QLineEdit::textEdited, this, &CFileSelectDlg::OnFileNameEdited);
    // The filter sends the Up and Down keys on to the list.
    m_pFileName->installEventFilter(this);
    // A folder typed here is gone to with Enter.
    m_pFolder = new QLineEdit(this);
    // The filter handles Enter and the loss of focus in this field.
    m_pFolder->installEventFilter(this);
    m_pList = new CFileSelectList(this);
    m_pList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pList->setAllColumnsShowFocus(true);
    m_pList->header()->setSectionsClickable(true);
    m_pList->header()->setSortIndicatorShown(false);
    connect(m_pList->header(), &QHeaderView::sectionClicked, this, &CFileSelectDlg::OnColumnClick);
    connect(m_pList, &QTreeWidget::itemClicked, this, [this] { OnRowClicked(); });
    connect(m_pList, &QTreeWidget::itemDoubleClicked, this, [this] { RunCommand(kCmdOk); });
    connect(m_pList, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* pItem) {
        // The focus test separates arrow keys in the list from TypedNameSearch, which also changes
        // the current row. Without it the search would overwrite the half-typed name with the name
        // it found.
        if (pItem && m_pList->hasFocus())
            m_strFileName = pItem->text(0).toStdString();
    });

    auto* pLines = new QVBoxLayout;
    pLines->addWidget(m_pPrompt);
    for (size_t k = 0; k < 3; ++k)
    {
        m_pVars[k] = new QLabel(this);
        m_pChecks[k] = new QCheckBox(this);
        // A click is stored at once, so the timer's next showing of the members keeps it.
        connect(m_pChecks[k], &QCheckBox::toggled, this, [this, k](bool bChecked) { CheckMember(k) = bChecked; });
        pLines->addWidget(m_pVars[k]);
        // The first line has three forms: label, edit box or check box. InitDialog shows one of
        // them, with the check box taking precedence over the edit box.
        if (k == 0)
        {
            m_pVar1Edit = new QLineEdit(this);
            connect(m_pVar1Edit, &QLineEdit::textEdited, this,
                    [this](const QString& text) { m_strVar1 = text.toStdString(); });
            pLines->addWidget(m_pVar1Edit);
        }
        pLines->addWidget(m_pChecks[k]);
    }
    auto* pName = new QHBoxLayout;
    pName->addWidget(new QLabel("File:", this));
    pName->addWidget(m_pFileName);
    pName->addWidget(new QLabel("Folder:", this));
    pName->addWidget(m_pFolder);
    pLines->addLayout(pName);
    pLines->addWidget(m_pList);
    pLines->addWidget(m_pStatus);
    pLines->addWidget(m_pStatus2);

    auto* pButtons = new QVBoxLayout;
    for (size_t i = 0; i < m_Buttons.size(); ++i)
    {
        auto* pButton = new QPushButton(this);
        // No button becomes the default just by having the focus, so Enter stays with the first
        // button.
        pButton->setAutoDefault(false);
        pButton->setDefault(i == 0);
        // The code is looked up at the click, not captured here, so that a SetButton call after
        // construction still counts.
        connect(pButton, &QPushButton::clicked, this, [this, i] { RunCommand(m_Buttons[i].nCode); });
        m_Buttons[i].pButton = pButton;
        pButtons->addWidget(pButton);
    }
    pButtons->addStretch();
    auto* pLayout = new QHBoxLayout(this);
    pLayout->addLayout(pLines, 1);
    pLayout->addLayout(pButtons);

    // Created stopped; InitDialog starts it last, when the members and requests it works on are
    // set.
    m_pTimer = new QTimer(this);
    m_pTimer->setInterval(kTimerMs);
    connect(m_pTimer, &QTimer::timeout, this, &CFileSelectDlg::OnTimer);
}

int CFileSelectDlg::ShownColumnCount() const
{
    int n = 0;
    // The first column with field 0 ends the list, and columns behind it are not shown even when
    // they are set.
    while (n < kColumnCount && m_Columns[static_cast<size_t>(n)].nField != 0)
        ++n;
    return n;
}

std::string CFileSelectDlg::WidthKey(int nField) const
{
    // Widths are stored by field and not by position, so they follow a column that is moved. Field
    // 7 gives "ColumnWidthDescription"; a number outside 1 to kFieldCount gives an empty key,
    // which callers skip.
    return nField >= 1 && nField <= CFileSelectIndex::kFieldCount ? kWidthKeys[nField - 1] : "";
}

// Opening: buttons, columns, folder and the first pass as the settings ask.
void CFileSelectDlg::InitDialog()
{
    for (BUTTON& button : m_Buttons)
    {
        button.pButton->setText(ToQ(button.strCaption));
        button.pButton->setVisible(button.nCode != kCmdNone);
        button.pButton->setEnabled(button.nCode != kCmdNone);
    }
    const int nColumns = ShownColumnCount();
    QStringList headings;
    for (int i = 0; i < nColumns; ++i)
        headings << ToQ(m_Columns[static_cast<size_t>(i)].strHeading);
    m_pList->clear();
    // The font is set before the default column width is worked out, since that is measured in the
    // list's font.
    if (m_bUserFont)
    {
        QFont font(QString::fromUtf8(m_logFont.lfFaceName));
        // A LOGFONT height may be negative, while Qt wants a positive pixel size. Height 0 leaves
        // the size Qt chose.
        if (m_logFont.lfHeight != 0)
            font.setPixelSize(std::abs(m_logFont.lfHeight));
        font.setItalic(m_logFont.lfItalic != 0);
        m_pList->setFont(font);
    }
    m_pList->setColumnCount(nColumns);
    m_pList->setHeaderLabels(headings);
    CIniCache* pSettings = m_hooks.pSettings;
    const int nDefaultWidth =
        std::max(kDefaultWidth, QFontMetrics(m_pList->font()).averageCharWidth() * kDefaultWidthCharacters);
    for (int i = 0; i < nColumns; ++i)
    {
        const std::string key = WidthKey(m_Columns[static_cast<size_t>(i)].nField);
        m_pList->setColumnWidth(i, pSettings && !key.empty() ? pSettings->GetInt(m_strSection, key, nDefaultWidth, true)
                                                             : nDefaultWidth);
    }
    if (pSettings)
    {
        m_nSortColumn = pSettings->GetInt(m_strSection, "SortColumn", 0, true);
        m_bSortAscending = pSettings->GetBool(m_strSection, "SortAscending", false, true);
    }
    if (m_strFolder.empty())
        m_strFolder = WithSeparator(m_hooks.strDefaultPlayPath);
    // A folder this system does not have (a setting written on the station's original platform,
    // or a placeholder) opens the station's audio folder.
    if (const START_FOLDER start = StartFolder(m_strFolder, WithSeparator(m_hooks.strDefaultPlayPath));
        start.bFellBack)
    {
        // Traced before m_strFolder is replaced, because the line has to name the folder that is
        // missing.
        if (start.bFirstFallBack && m_hooks.Trace)
            m_hooks.Trace(FallBackTraceLine(m_strFolder, start));
        m_strFolder = start.strFolder;
    }
    WriteLog(fmt::format("CFileSelectDlg::OnInitDialog Folder: {}\n", m_strFolder));
    m_bRefreshRequest = AutoLoadAlways();
    // A refresh also leads to a list, so a mere display is requested only without one. When
    // neither flag asks for a pass, the list stays empty until a command requests one.
    m_bDisplayRequest = !m_bRefreshRequest && m_hooks.pFlags->bDisplayListEveryTime;
    // Starting stamps, replaced when a pass brings its own. After a first pass that only displays,
    // the title therefore gives 01/01/2000 as the time of the refresh.
    m_refreshedTime = m_listDrawnTime = CTime(2000, 1, 1, 0, 0, 0);

    const std::array<std::pair<bool, std::string>, 3> checks = {
        {{m_bShowCheck1, m_strCheck1}, {m_bShowCheck2, m_strCheck2}, {m_bShowCheck3, m_strCheck3}}};
    for (size_t k = 0; k < 3; ++k)
    {
        m_pChecks[k]->setVisible(checks[k].first);
        m_pChecks[k]->setEnabled(checks[k].first);
        m_pChecks[k]->setText(ToQ(checks[k].second));
        // The label and its check box exclude each other, and the first label also gives way to
        // the edit box.
        m_pVars[k]->setVisible(!checks[k].first && !(k == 0 && m_bVar1Editable));
    }
    m_pVar1Edit->setVisible(m_bVar1Editable && !checks[0].first);
    // The accelerators of the commands a button carries.
    for (const auto& [key, nCode] : std::initializer_list<std::pair<QKeySequence, int>>{
             {QKeySequence(Qt::Key_F2), kCmdFilter},
             {QKeySequence("Ctrl+I"), kCmdInfo},
             {QKeySequence(Qt::Key_F3), kCmdPreview},
             {QKeySequence("Ctrl+R"), kCmdRefresh},
             {QKeySequence("Ctrl+L"), kCmdSelectFolder}})
        if (std::any_of(m_Buttons.begin(), m_Buttons.begin() + 10, [&](const BUTTON& b) { return b.nCode == nCode; }))
            connect(new QShortcut(key, this), &QShortcut::activated, this, [this, code = nCode] { RunCommand(code); });
    connect(new QShortcut(QKeySequence("Alt+S"), this), &QShortcut::activated, this, [this] { m_pList->setFocus(); });

    ShowMembers();
    // A name that contains a path is shown but not searched for, since the rows hold bare names.
    // The list is still empty here; FillList repeats the search once rows arrive.
    if (!m_strFileName.empty() && m_strFileName.find_first_of("/\\") == std::string::npos)
    {
        m_pFileName->setFocus();
        TypedNameSearch();
    }
    // Runs once exec has shown the dialog, and selects the preset name so that typing replaces it.
    QTimer::singleShot(100, this, [this] {
        m_pFileName->setFocus();
        m_pFileName->selectAll();
    });
    m_pTimer->start();
}

int CFileSelectDlg::DoModal()
{
    // Called here and not in the constructor, so that the buttons, columns, check boxes and prompt
    // the caller sets in between take effect.
    InitDialog();
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

void CFileSelectDlg::ShowMembers()
{
    auto setText = [](QLabel* pLabel, const std::string& text) {
        // The timer calls ShowMembers on its idle ticks, so text is set only when it differs.
        if (pLabel->text() != ToQ(text))
            pLabel->setText(ToQ(text));
    };
    setText(m_pPrompt, m_strPrompt);
    setText(m_pStatus, m_strStatus);
    setText(m_pStatus2, m_strStatus2);
    setText(m_pVars[0], m_strVar1);
    if (m_pVar1Edit->text() != ToQ(m_strVar1))
        m_pVar1Edit->setText(ToQ(m_strVar1));
    setText(m_pVars[1], m_strVar2);
    setText(m_pVars[2], m_strVar3);
    // Setting the same text again would move the cursor of someone typing.
    if (m_pFileName->text() != ToQ(m_strFileName))
        m_pFileName->setText(ToQ(m_strFileName));
    // A folder being typed stays until Enter takes it or the field is left.
    if (!m_pFolder->isModified() && m_pFolder->text() != ToQ(m_strFolder))
        m_pFolder->setText(ToQ(m_strFolder));
    // A changed box emits toggled, whose handler writes the same value back to the member, so
    // nothing is lost or repeated.
    m_pChecks[0]->setChecked(m_bCheck1);
    m_pChecks[1]->setChecked(m_bCheck2);
    m_pChecks[2]->setChecked(m_bCheck3);
}

bool& CFileSelectDlg::CheckMember(size_t k)
{
    // Returns a reference so that the toggled handler can assign through it; k is 0 to 2.
    return k == 0 ? m_bCheck1 : k == 1 ? m_bCheck2 : m_bCheck3;
}

void CFileSelectDlg::ReadMembers()
{
    // The folder field is left out on purpose: text typed there counts only through
    // TakeTypedFolder.
    m_strFileName = m_pFileName->text().toStdString();
    m_bCheck1 = m_pChecks[0]->isChecked();
    m_bCheck2 = m_pChecks[1]->isChecked();
    m_bCheck3 = m_pChecks[2]->isChecked();
}

void CFileSelectDlg::SaveColumnWidths()
{
    if (!m_hooks.pSettings)
        return;
    // The smaller count is used because SetColumn can change the columns after the list was laid
    // out.
    for (int i = 0; i < std::min(ShownColumnCount(), m_pList->columnCount()); ++i)
    {
        const std::string key = WidthKey(m_Columns[static_cast<size_t>(i)].nField);
        if (!key.empty())
            m_hooks.pSettings->PutInt(m_strSection, key, m_pList->columnWidth(i));
    }
}

// Options.

void CFileSelectDlg::SetButton(int nEntry, int nCode, const std::string& caption)
{
    // An entry outside the table is ignored. The caption and visibility reach the real button in
    // InitDialog, so this belongs before DoModal.
    if (nEntry < 0 || nEntry >= kButtonCount)
        return;
    m_Buttons[static_cast<size_t>(nEntry)].nCode = nCode;
    m_Buttons[static_cast<size_t>(nEntry)].strCaption = caption;
}

void CFileSelectDlg::SetColumn(int nColumn, int nField, const std::string& heading)
{
    if (nColumn < 0 || nColumn >= kColumnCount)
        return;
    m_Columns[static_cast<size_t>(nColumn)] = {nField, heading};
    // The typed search, row clicks and RowNames read the file name from this column, so it has to
    // follow wherever field 1 is placed.
    if (nField == 1)
        m_nFileNameColumn = nColumn;
}

void CFileSelectDlg::SetExtensionFilter(const std::string& list)
{
    m_extensionFilter.clear();
    // An empty list or "*" leaves no filter entries.
    if (list.empty() || list == "*")
        return;
    size_t start = 0;
    // Start may equal the length after a closing '|'; substr then gives an empty entry, which is
    // skipped. The last entry sets start past the end and finishes the loop.
    while (start <= list.size() && static_cast<int>(m_extensionFilter.size()) < kMaxExtensions)
    {
        size_t end = list.find('|', start);
        if (end == std::string::npos)
            end = list.size();
        // Entries are cut to three characters: "wav|mpeg||mp3" gives "wav", "mpe" and "mp3".
        // Entries beyond kMaxExtensions are left out.
        const std::string entry = list.substr(start, std::min<size_t>(end - start, 3));
        if (!entry.empty())
            m_extensionFilter.push_back(entry);
        start = end + 1;
    }
}

void CFileSelectDlg::SetCallback(int n, Callback function, void* pContext)
{
    // Callbacks are numbered from 1: number 2 goes to slot 1 and runs on the command kCmdCallback1
    // + 1. The context pointer is handed back as it was given, so it must stay valid while the
    // dialog can run the command.
    if (n < 1 || n > 4)
        return;
    m_callbacks[static_cast<size_t>(n - 1)] = function;
    m_contexts[static_cast<size_t>(n - 1)] = pContext;
}

void CFileSelectDlg::SetItemClickText(const std::string& text)
{
    // From now on a row click or a typed search puts this text into the first line, even when the
    // text is empty.
    m_bItemClickText = true;
    m_strItemClickText = text;
}

bool CFileSelectDlg::AutoLoadAlways() const
{
    return m_hooks.pFlags->bAlways;
}

void CFileSelectDlg::SetFolder(const std::string& folder)
{
    const std::string next = WithSeparator(folder);
    // A folder that differs only in letter case counts as the same one and is neither stored nor
    // logged again.
    if (CompareNoCase(next, m_strFolder) != 0)
    {
        m_strFolder = next;
        if (m_hooks.pSettings)
            m_hooks.pSettings->PutString(m_strSection, "Directory", m_strFolder);
        WriteLog(fmt::format("CFileSelectDlg::OnInitDialog Folder: {}\n", m_strFolder));
    }
    // Requested even for an unchanged folder, so naming the same folder again still redraws the
    // list.
    RequestRefreshOrDisplay(m_hooks.pFlags->bOnSelect || AutoLoadAlways());
}

// Sets one flag and leaves the other alone. When both are set before the next tick, OnTimer lets
// the refresh win.
void CFileSelectDlg::RequestRefreshOrDisplay(bool bRefresh)
{
    (bRefresh ? m_bRefreshRequest : m_bDisplayRequest) = true;
}

void CFileSelectDlg::Message(const std::string& text, const std::string& caption)
{
    if (m_hooks.ui.MessageBoxCaptioned)
        m_hooks.ui.MessageBoxCaptioned(text, caption);
}

// One stamped line appended to the chooser log; a log that cannot be written is left alone.
void CFileSelectDlg::WriteLog(const std::string& text) const
{
    if (m_hooks.strLogFile.empty())
        return;
    const CTime now = CTime::GetCurrentTime();
    std::string line = fmt::sprintf("%02d:%02d:%02d %02d/%02d/%02d %s", now.GetHour(), now.GetMinute(),
                                    now.GetSecond(), now.GetMonth(), now.GetDay(), now.GetYear(), text);
    // Callers pass text with or without a line end; the log gets one either way.
    if (line.empty() || line.back() != '\n')
        line += '\n';
    const std::string path = ResolvePath(m_hooks.strLogFile);
    std::error_code error;
    // The error_code form does not throw, and a stream that failed to open ignores the write, so a
    // bad log path cannot disturb the chooser.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    std::ofstream(path, std::ios::binary | std::ios::app) << line;
}

// The timer and the passes.

void CFileSelectDlg::OnTimer()
{
    // Closing and new passes are handled here, not where they were requested, so that neither
    // happens while a pass is still running.
    if (m_bCloseOk || m_bCloseCancel || m_bRefreshRequest || m_bDisplayRequest)
    {
        if (m_pWorker->IsBusy())
        {
            // The running pass stops first; the requests wait for the next tick.
            m_pWorker->RequestAbort();
            return;
        }
        // A result that became ready before this tick is taken first, so it cannot arrive later as
        // if it belonged to the new pass.
        TakeFinishedPass();
        if (m_bCloseOk || m_bCloseCancel)
        {
            m_pTimer->stop();
            StopPreview();
            // Runs only after the worker is idle. When both close flags are set, OK wins.
            m_bCloseOk ? accept() : reject();
            m_bCloseOk = m_bCloseCancel = false;
            return;
        }
        // The kind of pass is read before the flags are cleared. One pass answers both requests,
        // since a refresh takes precedence.
        const bool bRefresh = m_bRefreshRequest;
        m_bRefreshRequest = m_bDisplayRequest = false;
        StartPass(bRefresh);
        return;
    }
    // An idle tick: a finished list is shown and the status lines follow a pass that is still
    // running.
    TakeFinishedPass();
    m_strStatus = m_pWorker->GetStatusLine1();
    m_strStatus2 = m_pWorker->GetStatusLine2();
    // The title is set only on a change, not at each tick.
    if (m_strTitleText != m_strTitleShown)
    {
        m_strTitleShown = m_strTitleText;
        setWindowTitle(ToQ(m_strTitleShown));
    }
    ShowMembers();
}

void CFileSelectDlg::StartPass(bool bRefresh)
{
    // The request carries what the pass needs, so the worker need not read members that the person
    // may change meanwhile. Such a change shows with the next pass.
    FILE_SELECT_REQUEST request;
    request.strFolder = m_strFolder;
    request.bExcludeTextFiles = m_nExcludeTextFiles != 0;
    request.extensionFilter = m_extensionFilter;
    request.nMaxNameLength = m_nMaxNameLength;
    request.strFilterText = m_strFilter;
    // Fields are sent in column order, which is the order in which FillList places the cells.
    for (int i = 0; i < ShownColumnCount(); ++i)
        request.columnFields.push_back(m_Columns[static_cast<size_t>(i)].nField);
    request.bShowHundredths = m_hooks.bShowHundredths;
    request.bShowMissingIndexNotice = m_hooks.bShowMissingIndexNotice;
    m_pWorker->Start(request, bRefresh);
}

void CFileSelectDlg::TakeFinishedPass()
{
    if (m_pWorker->IsBusy())
        return;
    // The result is handed over once, so most idle ticks find null here and leave the list as it
    // is.
    const std::unique_ptr<FILE_SELECT_LIST> list = m_pWorker->TakeResult();
    if (!list)
        return;
    // The two stamps move separately: a pass that only displays keeps the time of the last
    // refresh.
    if (list->bRefreshed)
        m_refreshedTime = list->refreshedTime;
    // A pass that filled no list leaves the old rows and their time standing.
    if (list->bListFilled)
    {
        m_listDrawnTime = list->listDrawnTime;
        FillList(*list);
    }
    m_bFirstPassEnded = true;
    UpdateTitleText();
    m_strStatus = m_pWorker->GetStatusLine1();
    m_strStatus2 = m_pWorker->GetStatusLine2();
}

void CFileSelectDlg::FillList(const FILE_SELECT_LIST& list)
{
    m_pList->clear();
    // The items are built without a parent and added in one call, which also hands their ownership
    // to the list.
    QList<QTreeWidgetItem*> items;
    for (size_t row = 0; row < list.rows.size(); ++row)
    {
        auto* pItem = new QTreeWidgetItem;
        for (size_t column = 0; column < list.rows[row].size(); ++column)
            pItem->setText(static_cast<int>(column), ToQ(list.rows[row][column]));
        pItem->setData(0, Qt::UserRole, static_cast<int>(row));
        // Rows of a chosen font are its height and 4 pixels.
        if (m_bUserFont)
            pItem->setSizeHint(0, QSize(0, std::abs(m_logFont.lfHeight) + 4));
        items << pItem;
    }
    m_pList->addTopLevelItems(items);
    // Clearing the list lost the selection, so the row is found again from the name.
    if (!m_strFileName.empty())
        TypedNameSearch();
}

void CFileSelectDlg::UpdateTitleText()
{
    // Only prepares the text; OnTimer compares it with the title shown and sets the window.
    m_strTitleText = !m_bFirstPassEnded ? "FileSelect"
                                        : fmt::format("FileSelect: List drawn as of {}, Refreshed as of {}",
                                                      FormatStamp(m_listDrawnTime), FormatStamp(m_refreshedTime));
}

std::vector<std::string> CFileSelectDlg::RowNames() const
{
    std::vector<std::string> names;
    // Names come in the order on screen, so they follow the last column sort.
    for (int row = 0; row < m_pList->topLevelItemCount(); ++row)
        names.push_back(m_pList->topLevelItem(row)->text(m_nFileNameColumn).toStdString());
    return names;
}

// Commands.

void CFileSelectDlg::RunCommand(int nCode)
{
    // The controls are read first, so a command works on the name as typed, and ShowMembers at the
    // end writes back what the command changed.
    ReadMembers();
    // Saved with each command, OK and Cancel included, so these need no saving of their own when
    // they close.
    SaveColumnWidths();
    bool bRefresh = false;
    switch (nCode)
    {
    case kCmdOk:
    case kCmdOkResolved:
    case kCmdOkResolvedNoDates:
        // A refused name keeps the dialog open. The early return also skips the refresh.
        if (!Accept(nCode))
            return;
        break;
    // Only a request; OnTimer closes once the worker has stopped.
    case kCmdCancel: m_bCloseCancel = true; break;
    case kCmdHelp:
        if (m_hooks.ui.ShowHelpTopic)
            m_hooks.ui.ShowHelpTopic(m_strHelpTopic);
        break;
    case kCmdSetup:
        if (m_hooks.Setup)
            m_hooks.Setup(this);
        break;
    case kCmdSelectFolder:
    {
        // The picker works on a copy, so giving up there leaves the current folder alone.
        std::string folder = m_strFolder;
        if (m_hooks.PickFolder && m_hooks.PickFolder(folder, m_bCustomFolderOption))
        {
            // The filter text was meant for the old folder and is dropped with it.
            m_strFilter.clear();
            SetFolder(folder);
        }
        break;
    }
    case kCmdRefresh:
        // A folder typed but not confirmed with Enter is taken now. The event filter keeps that
        // text when the focus moves to the Refresh button.
        TakeTypedFolder();
        m_strFilter.clear();
        bRefresh = true;
        break;
    case kCmdInfo:
        // Without an editor, or when it reports false, nothing is reread.
        if (!m_hooks.OpenEditor || !m_hooks.OpenEditor(FullPath()))
            return;
        bRefresh = true;
        break;
    case kCmdPreview: Preview(true); break;
    case kCmdPreviewResolved:
    case kCmdPreviewResolvedNoDates:
        ResolveSelection(nCode == kCmdPreviewResolved);
        // A file that would not open ends the command with its message and no refresh.
        bRefresh = Preview(false);
        break;
    case kCmdDelete:
    {
        std::error_code error;
        // remove also gives false for a file that is not there, so that shows the message too. The
        // refresh follows in either case and brings the list into line with the disk.
        if (!std::filesystem::remove(ResolvePath(FullPath()), error))
            Message(fmt::sprintf("Could not update %s. It might be Read-Only.", FullPath()), "Error");
        bRefresh = true;
        break;
    }
    case kCmdResolve:
    case kCmdResolveNoDates:
        ResolveSelection(nCode == kCmdResolve);
        bRefresh = true;
        break;
    case kCmdFilter:
    {
        static std::string lastFilter; // the last filter text entered while the program runs
        std::string text = lastFilter;
        if (m_hooks.AskFilterText && m_hooks.AskFilterText(text))
        {
            // Cancelling the question keeps both the current filter and the remembered text.
            m_strFilter = lastFilter = text;
            RequestRefreshOrDisplay(m_hooks.pFlags->bOnFilter || AutoLoadAlways());
        }
        break;
    }
    case kCmdTopOfList: TopOfList(); break;
    case kCmdSegment:
    {
        const std::shared_ptr<CAudioFileHeader> header =
            m_hooks.GetHeader ? m_hooks.GetHeader(FullPath(), 0) : nullptr;
        // The dialog edits a copy; m_nSegment changes only once the file can be read again.
        uint32_t nSegment = m_nSegment;
        if (!header || !m_hooks.EditSegment || !m_hooks.EditSegment(*header, nSegment))
            break;
        // The segment dialog wrote the file: its header is read afresh before the value counts.
        if (m_hooks.DropFromCache)
            m_hooks.DropFromCache(FullPath());
        // GetHeader needs no test here: a header was obtained through it above, or the case would
        // have ended.
        if (m_hooks.GetHeader(FullPath(), 0))
            m_nSegment = nSegment;
        break;
    }
    case kCmdBrowse:
    {
        std::string path;
        if (m_hooks.BrowseFile && m_hooks.BrowseFile(path, m_strFolder))
        {
            m_strFilter.clear();
            // The folder is cut after the last separator: "W:\Audio\spot.wav" gives "W:\Audio\",
            // and the name is set apart from it below.
            SetFolder(path.substr(0, path.find_last_of("/\\") + 1));
            m_strFileName = GetFileNameFromPath(path);
        }
        break;
    }
    default:
        if (nCode >= kCmdCallback1 && nCode <= kCmdCallback4)
        {
            // The four callback codes follow one another, so the distance from the first is the
            // slot. The callback may change the dialog's members; ShowMembers below shows them.
            const size_t n = static_cast<size_t>(nCode - kCmdCallback1);
            if (m_callbacks[n])
                m_callbacks[n](this, m_contexts[n]);
        }
        break;
    }
    ShowMembers();
    // Sets the flag but does not clear it, since SetFolder may already have requested a refresh
    // during the command.
    if (bRefresh)
        m_bRefreshRequest = true;
}

bool CFileSelectDlg::Accept(int nCode)
{
    if (nCode != kCmdOk)
        ResolveSelection(nCode == kCmdOkResolved);
    // Tested after the resolving, because the name that will be returned is the one that must fit.
    // With a limit of 8, "spot.wav" passes and "spots.wav" does not.
    if (m_nMaxNameLength > 0 && static_cast<int>(m_strFileName.size()) > m_nMaxNameLength)
    {
        Message(fmt::sprintf("The name can not be more than %d character long.", m_nMaxNameLength),
                "Filename Too Long");
        // For this one command the message is only a warning and the choice goes on.
        if (nCode != kCmdOkResolvedNoDates)
            return false;
    }
    std::shared_ptr<CAudioFileHeader> header;
    if (nCode == kCmdOk)
    {
        // Only a look at the cut a rotation stands for: choosing it must not play the rotation on.
        std::string found;
        const uint64_t now = m_hooks.Tick ? m_hooks.Tick() : 0;
        if (m_hooks.pRotation)
            m_hooks.pRotation->GetNextFileForChoice(FullPath(), true, now, found, header);
        else if (m_hooks.GetHeader)
            header = m_hooks.GetHeader(FullPath(), 1000);
        // This and the messages below inform without refusing: the choice goes on even when no
        // header could be read, so later code must test for null.
        if (m_hooks.bCheckSampleRate && !header)
            Message(fmt::sprintf("WARNING: We can't open file %s to check sample rate.", m_strFileName), "Error");
    }
    else if (m_hooks.bCheckSampleRate)
    {
        header = m_hooks.GetHeader ? m_hooks.GetHeader(FullPath(), 1000) : nullptr;
        if (!header)
            Message("Can't open file.", "Error");
        else if (header->SampleRate != m_hooks.nSampleRateAllowed)
            Message("WARNING: This file is the wrong sample rate.\nYour system has been configured to only allow one "
                    "sample rate\nbecause of the type of multi-channel audio card your system uses.\nIf at all "
                    "possible, please sample convert this file before you\ntry to play it. If this file is still the "
                    "wrong sample rate\nwhen you try to play it, it will not play.",
                    "Error");
    }
    // Reached with or without a header, hence the null test. Only compressed files named .wav are
    // announced.
    if (m_hooks.bWarnIfAcmWaveFile && header && header->IsCompressed &&
        CompareNoCase(ExtensionAfterLastDot(m_strFileName), "wav") == 0 && m_hooks.CompressedWaveWarning)
        m_hooks.CompressedWaveWarning(this);
    // Stored only when a choice is accepted, so that the next chooser of the same section opens
    // with this folder and name.
    if (m_hooks.pSettings)
    {
        m_hooks.pSettings->PutString(m_strSection, "Directory", m_strFolder);
        m_hooks.pSettings->PutString(m_strSection, "Filename", m_strFileName);
    }
    // The dialog does not close here; the next tick of OnTimer that finds the worker idle calls
    // accept.
    m_bCloseOk = true;
    return true;
}

// The file a rotation or bare name stands for becomes the selection, in its own folder.
void CFileSelectDlg::ResolveSelection(bool bIgnoreDates)
{
    if (!m_hooks.pRotation)
        return;
    std::string found;
    std::shared_ptr<CAudioFileHeader> header;
    const uint64_t now = m_hooks.Tick ? m_hooks.Tick() : 0;
    // When the engine finds nothing, the selection stays as it was.
    if (m_hooks.pRotation->GetNextFileForChoice(FullPath(), bIgnoreDates, now, found, header) == 0 || found.empty())
        return;
    // With the folder "W:\Audio\", a result of "W:\Spots\a.wav" gives the name "a.wav" and moves
    // to "W:\Spots\".
    const size_t separator = found.find_last_of("/\\");
    m_strFileName = separator == std::string::npos ? found : found.substr(separator + 1);
    // SetFolder requests a pass even for the same folder, so it is called only when the folder
    // differs.
    if (separator != std::string::npos && CompareNoCase(found.substr(0, separator + 1), m_strFolder) != 0)
        SetFolder(found.substr(0, separator + 1));
}

// Typed-name search: the row whose name starts with what was typed, or else the nearest before it.
void CFileSelectDlg::OnFileNameEdited(const QString& text)
{
    std::string typed = text.toStdString();
    const size_t path = typed.find_first_of(":/\\");
    if (path != std::string::npos)
    {
        Message("Please only enter filenames in this field. Paths are not allowed.", "No Paths Allowed");
        typed.erase(path, 1);
        m_strFileName = typed;
        // setText does not emit textEdited, so this does not run the handler again.
        m_pFileName->setText(ToQ(typed));
        return;
    }
    m_strFileName = typed;
    TypedNameSearch();
}

void CFileSelectDlg::TypedNameSearch()
{
    // The rows may be sorted by some other column, so all are compared unless an exact name ends
    // the loop. With the rows "news.wav" and "spot.wav", "sq" is compared with "ne" and "sp"; both
    // come before it and "sp" is the larger, so the second row is taken.
    const std::string typed = Lower(m_strFileName);
    const size_t n = typed.size();
    int nCandidate = -1;
    bool bExact = false;
    std::string best;
    for (int row = 0; row < m_pList->topLevelItemCount() && !bExact; ++row)
    {
        const std::string name = m_pList->topLevelItem(row)->text(m_nFileNameColumn).toStdString();
        const std::string prefix = Lower(name.substr(0, n));
        // Exact means the whole name apart from letter case, not just its beginning.
        if (prefix == typed && name.size() == n)
        {
            nCandidate = row;
            bExact = true;
        }
        else if (prefix <= typed && (nCandidate < 0 || prefix > best))
        {
            // Equal prefixes keep the earlier row, because only a larger one replaces the
            // candidate.
            nCandidate = row;
            best = prefix;
        }
    }
    m_pList->clearSelection();
    if (m_pList->topLevelItemCount() == 0)
        return;
    // When each name comes after the typed text there is no candidate, and the first row is used.
    QTreeWidgetItem* pItem = m_pList->topLevelItem(std::max(nCandidate, 0));
    // An exact match is selected. A near one only becomes the current row, which moves the list
    // without marking a file the person has not named.
    m_pList->selectionModel()->setCurrentIndex(m_pList->indexFromItem(pItem),
                                               bExact ? QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows
                                                      : QItemSelectionModel::NoUpdate);
    m_pList->scrollToItem(pItem, QAbstractItemView::PositionAtTop);
    if (m_bItemClickText)
        m_strVar1 = m_strItemClickText;
}

void CFileSelectDlg::OnRowClicked()
{
    // The name comes from the file name column, whichever cell of the row was clicked.
    if (QTreeWidgetItem* pItem = m_pList->currentItem())
        m_strFileName = pItem->text(m_nFileNameColumn).toStdString();
    if (m_bItemClickText)
        m_strVar1 = m_strItemClickText;
    ShowMembers();
}

void CFileSelectDlg::TopOfList()
{
    m_pList->clearSelection();
    if (m_pList->topLevelItemCount() == 0)
        return;
    QTreeWidgetItem* pFirst = m_pList->topLevelItem(0);
    m_pList->setCurrentItem(pFirst);
    pFirst->setSelected(true);
    m_pList->scrollToItem(pFirst);
    // Set by hand, because the handler for a changed current row takes the name only while the
    // list has the focus.
    m_strFileName = pFirst->text(m_nFileNameColumn).toStdString();
}

void CFileSelectDlg::OnColumnClick(int nColumn)
{
    // A running pass may replace the rows when it ends, which would undo the sort.
    if (m_pWorker->IsBusy())
    {
        Message("Please wait until the list ctrl is fully loaded\nbefore changing the sort order.\n\nThe status line on "
                "the bottom of the dialog\nwill let you know when it is done loading.",
                "Error");
        return;
    }
    // A repeated click turns the direction round, and a new column starts ascending. The settings'
    // defaults are column 0 and descending, so a first click on column 0 then sorts ascending.
    if (nColumn == m_nSortColumn)
        m_bSortAscending = !m_bSortAscending;
    else
    {
        m_nSortColumn = nColumn;
        m_bSortAscending = true;
    }
    if (nColumn < 0 || nColumn >= ShownColumnCount())
        return;
    const int nField = m_Columns[static_cast<size_t>(nColumn)].nField;
    QList<QTreeWidgetItem*> items;
    // takeTopLevelItem detaches a row without deleting it, so the pointers stay valid while they
    // are sorted and go back to the list at the end.
    while (m_pList->topLevelItemCount() > 0)
        items << m_pList->takeTopLevelItem(0);
    for (int i = 0; i < items.size(); ++i)
        items[i]->setData(0, Qt::UserRole, i);
    // The stable sort keeps equal rows in their previous order: sorting by file name and then by
    // category leaves the names in order within each category.
    std::stable_sort(items.begin(), items.end(), [&](QTreeWidgetItem* a, QTreeWidgetItem* b) {
        const int result =
            CompareCells(nField, a->text(nColumn).toStdString(), b->text(nColumn).toStdString());
        // Descending uses its own comparison; negating the ascending one would call equal rows
        // smaller than each other, which a sort must not be told.
        return m_bSortAscending ? result < 0 : result > 0;
    });
    m_pList->addTopLevelItems(items);
}

// Preview.

// False only when the file would not open for playing.
bool CFileSelectDlg::Preview(bool bCheckExtension)
{
    m_strFolder = WithSeparator(m_strFolder);
    const std::string path = FullPath();
    const std::string extension = ExtensionAfterLastDot(m_strFileName);
    // Applies to the plain preview. The resolving commands pass false and hand whatever file they
    // found to the audio channel.
    if (bCheckExtension && CompareNoCase(extension, "wav") != 0 && CompareNoCase(extension, "rot") != 0 &&
        CompareNoCase(extension, "rpl") != 0)
    {
        // Only a plain file goes to the shell: a program or script is never started from here.
        if (CheckForShellOpen(ResolvePath(path)) == ShellOpenCheck::Plain && m_hooks.ShellOpen)
            m_hooks.ShellOpen(path);
        return true;
    }
    if (!m_pPreview)
        return true;
    // A second Preview while one is playing stops it instead of starting another.
    if (m_bPreviewing)
    {
        StopPreview();
        return true;
    }
    // Only the plain preview holds the file to the system's one sample rate.
    m_pPreview->SetRequiredSampleRate(bCheckExtension && m_hooks.bCheckSampleRate, m_hooks.nSampleRateAllowed);
    // On failure the message is chosen before Eject, while the channel can still tell whether the
    // sample rate was the cause.
    if (!m_pPreview->Open(path))
    {
        if (!bCheckExtension)
            Message("Unable to open audiofile for playing", "");
        else
            Message(FailedOnSampleRate(*m_pPreview)
                        ? "Can't play the file because it is the wrong sample rate."
                        : "Unable to open audiofile for playing",
                    "Can't Play");
        m_pPreview->Eject();
        return false;
    }
    // When Play fails, the file is ejected here, because StopPreview touches the channel only
    // while m_bPreviewing is set.
    m_bPreviewing = m_pPreview->Play();
    if (!m_bPreviewing)
        m_pPreview->Eject();
    return true;
}

// May be called from another thread: the work is queued to the dialog's own, with the two numbers
// captured by value. Messages for another identifier than the preview's are dropped there.
void CFileSelectDlg::PostAudioMessage(unsigned nMessage, int nIdentifier)
{
    QMetaObject::invokeMethod(
        this,
        [this, nMessage, nIdentifier] {
            if (!m_pPreview || nIdentifier != kPreviewId)
                return;
            if (nMessage == WM_AUDIO_FILL_OUT_BUF)
                m_pPreview->AudioOutFillBuffers(CAudioObject::kRequestRefill);
            else if (nMessage == WM_AUDIO_FILL_IN_BUF)
                StopPreview();
        },
        Qt::QueuedConnection);
}

// The folder typed into the folder field, as a change of folder followed by Refresh.
void CFileSelectDlg::OnFolderEntered()
{
    // Blank or unchanged text goes nowhere, and ShowMembers puts the current folder back into the
    // field.
    if (!TakeTypedFolder())
    {
        ShowMembers();
        return;
    }
    // Refresh calls TakeTypedFolder again, which finds the field no longer modified and does
    // nothing; the command adds the cleared filter and the refresh.
    RunCommand(kCmdRefresh);
}

// A folder typed into the Folder field becomes the chooser's folder; false when none was typed.
bool CFileSelectDlg::TakeTypedFolder()
{
    // Qt sets this mark when the person types and clears it on setText, so text from ShowMembers
    // is not mistaken for an entry.
    if (!m_pFolder->isModified())
        return false;
    const std::string typed = m_pFolder->text().trimmed().toStdString();
    // Cleared even for blank text, or ShowMembers would go on leaving the field alone.
    m_pFolder->setModified(false);
    if (typed.empty())
        return false;
    SetFolder(typed);
    return true;
}

bool CFileSelectDlg::eventFilter(QObject* pObject, QEvent* pEvent)
{
    if (pObject == m_pFolder && pEvent->type() == QEvent::KeyPress)
    {
        const int nKey = static_cast<QKeyEvent*>(pEvent)->key();
        if (nKey == Qt::Key_Return || nKey == Qt::Key_Enter)
        {
            // Enter here goes to the folder; it must not reach the dialog's default button.
            OnFolderEntered();
            return true;
        }
    }
    if (pObject == m_pFolder && pEvent->type() == QEvent::FocusOut && m_pFolder->isModified())
    {
        // Leaving the field drops what was typed, unless the person leaves it for Refresh, which
        // goes there.
        QWidget* pNext = QApplication::focusWidget();
        // The focus has already moved when FocusOut arrives, so pNext is the widget that gained
        // it. When pNext is null no button matches and the text is dropped.
        const bool bToRefresh = std::any_of(m_Buttons.begin(), m_Buttons.end(), [pNext](const BUTTON& button) {
            return button.nCode == kCmdRefresh && button.pButton && button.pButton == pNext;
        });
        if (!bToRefresh)
        {
            // The mark has to go first, since ShowMembers does not overwrite a modified folder
            // field.
            m_pFolder->setModified(false);
            ShowMembers();
        }
    }
    if (pObject == m_pFileName && pEvent->type() == QEvent::KeyPress)
    {
        auto* pKey = static_cast<QKeyEvent*>(pEvent);
        if (pKey->key() == Qt::Key_Up || pKey->key() == Qt::Key_Down)
        {
            // The list gets the focus before the key, because moving to another row updates the
            // file name only while the list has it. The original event is used up here.
            m_pList->setFocus();
            QKeyEvent copy(QEvent::KeyPress, pKey->key(), pKey->modifiers());
            QCoreApplication::sendEvent(m_pList, &copy);
            return true;
        }
    }
    return QDialog::eventFilter(pObject, pEvent);
}

void CFileSelectDlg::StopPreview()
{
    // Without a running preview the channel is left alone, so closing, the destructor and Preview
    // can call this without checking first.
    if (m_pPreview && m_bPreviewing)
    {
        m_pPreview->Stop();
        m_pPreview->Eject();
    }
    m_bPreviewing = false;
}
