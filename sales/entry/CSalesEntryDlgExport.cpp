// The call-entry screen's export of its account into an entry export file and the import of one.
#include "sales/entry/CSalesEntryDlg.h"

#include "core/CFileName.h"
#include "core/settings/CIniCache.h"
#include "sales/CSalesUtility.h"
#include "sales/SalesAccountFiles.h"
#include "sales/browser/SalesDialogRun.h"
#include "sales/entry/CSalesEntryImportDialog.h"
#include "sales/entry/SalesEntryExport.h"
#include "ui/dialogs/CQVFileDialog.h"

#include <fmt/printf.h>

#include <fstream>
#include <iterator>

namespace
{

// The ini section and keys hold the export and import paths apart, so each command remembers its
// own last choice.
constexpr const char* kSection = "Sales";
constexpr const char* kExportKey = "Entry Export Filename";
constexpr const char* kImportKey = "Entry Import Filename";
constexpr const char* kFilter = "Dat Files (*.dat)|*.dat|Txt File|*.txt|All Files (*.*)|*.*||";

// Reads in binary so that line ends and zero bytes arrive unchanged. False means the file could
// not be opened, which leaves the bytes as they were, or that reading broke off. An empty file is
// a success with no bytes.
bool ReadWholeFile(const std::string& path, std::string& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// The path the operator picks, starting from the folder and name of the default path.
bool ChooseEntryFile(bool bOpen, const char* title, const std::string& defaultPath, QWidget* pParent,
                     std::string& chosen)
{
    const CFileName name(defaultPath);
    // Only saving passes a default extension, taken from the default path; opening passes an empty
    // one.
    CQVFileDialog chooser(bOpen, bOpen ? std::string() : name.GetExtensionNoDot(), name.GetFileName(), kFilter,
                          pParent);
    chooser.setWindowTitle(title);
    chooser.setDirectory(QString::fromStdString(name.GetFolder()));
    // Cancelling leaves the caller's path untouched, and an accepted but empty path counts as a
    // cancel too.
    if (RunSalesDialog(chooser) != QDialog::Accepted)
        return false;
    chosen = chooser.GetPathName();
    return !chosen.empty();
}

} // namespace

std::string CSalesEntryDlg::EntryExportDefault() const
{
    // The home folder is joined without a separator, so it has to end in one: "C:/Sales/" gives
    // "C:/Sales/Files/Export.dat".
    const std::string fallback = fmt::sprintf("%sFiles/Export.dat", m_settings.submission.strHomeFolder);
    return m_settings.pIniCache ? m_settings.pIniCache->GetString(kSection, kExportKey, fallback, true) : fallback;
}

void CSalesEntryDlg::OnExport()
{
    std::string path;
    if (!ChooseEntryFile(false, "Sales Entry Export Filename", EntryExportDefault(), this, path))
        return;
    // Remembered before anything is read or written, so the path is offered again even if the
    // export stops further down.
    if (m_settings.pIniCache)
        m_settings.pIniCache->PutString(kSection, kExportKey, path);
    SalesEntryExport::ExportContent content;
    content.record = m_record.ToImage();
    const SalesAccountFiles files(m_pUtility->GetSettings().strSalesDataFolder, ShowSalesMessage);
    // A missing notes or old-call file leaves its section out.
    const std::string notesPath = files.PathOf(SalesAccountFiles::Kind::notes, m_record);
    const std::string oldCallsPath = files.PathOf(SalesAccountFiles::Kind::oldCalls, m_record);
    ReadWholeFile(notesPath, content.notes);
    ReadWholeFile(oldCallsPath, content.oldCalls);
    for (const auto& [text, source] : {std::pair{&content.notes, &notesPath}, std::pair{&content.oldCalls, &oldCallsPath}})
    {
        // Both sections are measured before the target is opened, because opening it truncates it.
        // A section that is too large therefore leaves an existing export file intact. A size of
        // exactly kMaxSection still passes.
        if (text->size() > SalesEntryExport::kMaxSection)
        {
            ShowMessage(fmt::sprintf(SalesEntryExport::kTooLarge, *source));
            return;
        }
    }
    const std::string image = SalesEntryExport::BuildFile(content);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    // The stream buffers its output, so a full disk may only show at the flush; that is why the
    // flush is part of the test.
    if (!out || !out.write(image.data(), static_cast<std::streamsize>(image.size())) || !out.flush())
        ShowMessage(fmt::sprintf(SalesEntryExport::kCannotCreate, path));
}

void CSalesEntryDlg::OnImport()
{
    // Until an import path has been remembered, the chooser starts from the export's default, so a
    // file just exported is the one offered.
    const std::string fallback = EntryExportDefault();
    const std::string defaultPath =
        m_settings.pIniCache ? m_settings.pIniCache->GetString(kSection, kImportKey, fallback, true) : fallback;
    std::string path;
    if (!ChooseEntryFile(true, "Sales Entry Import Filename", defaultPath, this, path))
        return;
    if (m_settings.pIniCache)
        m_settings.pIniCache->PutString(kSection, kImportKey, path);
    const auto fatal = [](const char* text) {
        if (SalesUiHooks().MessageBoxCaptioned)
            SalesUiHooks().MessageBoxCaptioned(text, SalesEntryExport::kFatalCaption);
    };
    std::string bytes;
    if (!ReadWholeFile(path, bytes))
    {
        fatal(SalesEntryExport::kCannotOpen);
        return;
    }
    SalesEntryExport::ExportContent content;
    // Parsing comes before the choices dialog and before any change, so a malformed file leaves
    // the record and the account files as they were.
    if (!SalesEntryExport::ParseFile(bytes, content))
    {
        fatal(SalesEntryExport::kInvalidFile);
        return;
    }
    CSalesEntryImportDialog choices(this);
    choices.m_nMode = m_nMode;
    if (choices.DoModal() != QDialog::Accepted)
        return;
    // The choices are applied to a copy of the record's image, which is then read back whole. This
    // has to come before the two ImportAccountFile calls, since they build their paths from
    // m_record.
    SalesRecordImage image = m_record.ToImage();
    SalesEntryExport::ApplyToRecord(choices.m_choices, content.record, image);
    m_record.Read(image.data());
    ImportAccountFile(choices.m_choices[SalesEntryExport::kRowNotesFile], static_cast<int>(SalesAccountFiles::Kind::notes),
                      content.notes);
    ImportAccountFile(choices.m_choices[SalesEntryExport::kRowOldCallsFile], static_cast<int>(SalesAccountFiles::Kind::oldCalls),
                      content.oldCalls);
    LoadFromRecord();
    update();
}

// Named after the account as it is now, so that an imported account name takes its files along.
void CSalesEntryDlg::ImportAccountFile(const SalesEntryExport::ImportChoice& choice, int kind,
                                       const std::string& data)
{
    // Replacing works in every mode, appending only in modeEdit. With neither in force the file is
    // not even opened.
    if (!choice.bReplace && !(choice.bAppend && m_nMode == modeEdit))
        return;
    const SalesAccountFiles files(m_pUtility->GetSettings().strSalesDataFolder, ShowSalesMessage);
    const std::string path = files.PathOf(static_cast<SalesAccountFiles::Kind>(kind), m_record);
    // If both choices are set, replacing wins. Appending creates the file when there is none, and
    // replacing with empty data leaves an empty file.
    std::ofstream out(path, std::ios::binary | (choice.bReplace ? std::ios::trunc : std::ios::app));
    // A file that cannot be written is passed over.
    if (out)
        out.write(data.data(), static_cast<std::streamsize>(data.size()));
}
