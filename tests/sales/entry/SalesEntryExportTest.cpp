/*
 * Checks the account export file and the rules for merging an imported record into an existing
 * one. The file tests build bytes with BuildFile and read them back with ParseFile, both intact
 * and damaged. The merge tests pick rows and a mode, run ApplyToRecord on record images and look
 * at the fields that come out. The last test drives the import dialog's check boxes, whose state
 * OnOK turns into the same kind of choices.
 */
#include "support/QApplicationEnvironment.h"

#include "sales/entry/CSalesEntryImportDialog.h"
#include "sales/entry/SalesEntryExport.h"

#include <QCheckBox>
#include <QPushButton>

#include <gtest/gtest.h>

namespace
{

// Initializing this variable registers the environment before the tests run, so that Qt is ready
// when the dialog test creates widgets. GoogleTest owns the object and deletes it.
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new QApplicationEnvironment);

using namespace SalesEntryExport;

SalesEntry Account(const std::string& name)
{
    SalesEntry entry;
    SetSalesText(entry.szAccountName, name);
    SetSalesText(entry.szPhone, "212-555-1234x5678");
    entry.nTotalCalls = 7;
    entry.nCloseRatio = 61;
    entry.nLargestYesAmount = 10;
    entry.nSmallestYesAmount = 3;
    entry.nPitchWritePosition = 4;
    return entry;
}

// One row is set to either append or replace and the others to neither, so a changed field can be
// traced to that row.
ImportChoices Only(int row, bool bAppend)
{
    ImportChoices choices{};
    choices[static_cast<size_t>(row)] = {bAppend, !bAppend};
    return choices;
}

// The merge works on a copy of the current record's image, so current can be used again for the
// next check.
SalesEntry Applied(const ImportChoices& choices, const SalesEntry& imported, const SalesEntry& current)
{
    SalesRecordImage image = current.ToImage();
    ApplyToRecord(choices, imported.ToImage(), image);
    return SalesEntry::FromImage(image);
}

} // namespace

TEST(SalesEntryExportTest, FileWithoutNotesHoldsTheSignatureAndTheRecord)
{
    ExportContent content;
    content.record = Account("Acme").ToImage();
    const std::string file = BuildFile(content);
    // 21 bytes of signature with its NUL, a 4-byte section header and the 1978-byte record make
    // 2003. The header is two little-endian numbers, section 0 and length 0x07BA, which is 1978.
    // Empty notes and old calls add no section.
    ASSERT_EQ(file.size(), 2003u);
    EXPECT_EQ(file.substr(0, 21), std::string("QV Sales Export File\0", 21));
    EXPECT_EQ(file.substr(21, 4), std::string("\x00\x00\xBA\x07", 4));
    EXPECT_EQ(file.substr(25), std::string(reinterpret_cast<const char*>(content.record.data()), kSalesRecordSize));

    content.notes = "notes\r\n";
    content.oldCalls = "old";
    ExportContent back;
    ASSERT_TRUE(ParseFile(BuildFile(content), back));
    EXPECT_EQ(back.record, content.record);
    EXPECT_EQ(back.notes, "notes\r\n");
    EXPECT_EQ(back.oldCalls, "old");
}

TEST(SalesEntryExportTest, DamagedFilesAreRefusedAndUnknownSectionsSkipped)
{
    ExportContent content;
    content.notes = "abc";
    const std::string good = BuildFile(content);
    ExportContent back;
    // The four inputs differ in length, so the size printed on a failure tells which one was
    // accepted.
    const std::string refused[] = {
        good.substr(0, 10),
        "QV Sales Export Filf" + good.substr(20),
        good.substr(0, good.size() - 1), // the notes section runs past the end
        good + std::string("\x01\x00", 2), // half a section header
    };
    for (const std::string& bytes : refused)
        EXPECT_FALSE(ParseFile(bytes, back)) << bytes.size();
    // Section 9 with a length of 2 is unknown. Its length lets the parser step over xy and still
    // accept the file.
    ASSERT_TRUE(ParseFile(good + std::string("\x09\x00\x02\x00xy", 6), back));
    EXPECT_EQ(back.notes, "abc");
}

TEST(SalesEntryExportTest, AppendAndReplaceRules)
{
    SalesEntry imported = Account("Imported Name");
    imported.nTotalCalls = 5;
    imported.nCloseRatio = 40;
    imported.nLargestYesAmount = 20;
    imported.nSmallestYesAmount = 1;
    imported.nPitchWritePosition = 9;
    imported.nPitchCount = 3;
    imported.pitches[0].nTime = 1234;
    SetSalesText(imported.szPhone, "99999999999999999999");
    const SalesEntry current = Account("Current");

    // Append adds the calls, 7 + 5 = 12, while replace takes the imported 5.
    EXPECT_EQ(Applied(Only(19, true), imported, current).nTotalCalls, 12u);
    EXPECT_EQ(Applied(Only(19, false), imported, current).nTotalCalls, 5u);
    // Appending averages the ratios in whole numbers: (61 + 40) / 2 gives 50.
    EXPECT_EQ(Applied(Only(22, true), imported, current).nCloseRatio, 50);
    EXPECT_EQ(Applied(Only(23, true), imported, current).nLargestYesAmount, 20u);
    EXPECT_EQ(Applied(Only(24, true), imported, current).nSmallestYesAmount, 1u);
    // A name cannot be joined to another, so append also takes the imported one.
    EXPECT_EQ(GetSalesText(Applied(Only(0, true), imported, current).szAccountName), "Imported Name");
    // The whole phone field comes over, and ends with a NUL.
    EXPECT_EQ(GetSalesText(Applied(Only(6, false), imported, current).szPhone), "99999999999999999999");

    // By default the ring is not imported, but the next slot is taken over.
    const SalesEntry defaults = Applied(StartingChoices(), imported, current);
    EXPECT_EQ(defaults.nPitchWritePosition, 9);
    EXPECT_EQ(defaults.nPitchCount, 0);
    EXPECT_EQ(defaults.pitches[0].nTime, 0);
    // Replacing the calls brings the ring and its count but leaves the next slot at the current 4.
    // Appending them through this function leaves the ring alone.
    const SalesEntry calls = Applied(Only(kRowCalls, false), imported, current);
    EXPECT_EQ(calls.nPitchCount, 3);
    EXPECT_EQ(calls.pitches[0].nTime, 1234);
    EXPECT_EQ(calls.nPitchWritePosition, 4);
    EXPECT_EQ(Applied(Only(kRowCalls, true), imported, current).nPitchCount, 0);
}

TEST(SalesEntryExportTest, SummaryNotesMerge)
{
    const struct
    {
        const char* own;
        const char* added;
        std::string merged;
    } cases[] = {
        {"first", "second", "first second"},
        {"", "second", "second"},
        {"first", "", "first"},
        {"0123456789012345678901234567890123456789", "abcdefghijklmnop",
         "0123456789012345678901234567890123456789 abcdefghi"},
    };
    // A space joins the two texts only when both hold something. The last case is cut at 50
    // characters: 40 of its own, the space and 9 of the added ones.
    for (const auto& entry : cases)
    {
        SalesEntry current;
        SalesEntry imported;
        SetSalesText(current.szSummaryNotes, entry.own);
        SetSalesText(imported.szSummaryNotes, entry.added);
        EXPECT_EQ(GetSalesText(Applied(Only(kRowNotes, true), imported, current).szSummaryNotes), entry.merged)
            << entry.own;
    }
}

TEST(SalesEntryExportTest, ImportDialogKeepsTheChoicesConsistent)
{
    constexpr int kNew = 0;
    CSalesEntryImportDialog dialog;
    dialog.m_nMode = kNew;
    dialog.OnInitDialog();
    // Each row has two neighboring box ids, append on the even one and replace on the odd one. Row
    // 7 has 4132 and 4133.
    const auto append = [&dialog](int row) { return dialog.GetBox(4118 + 2 * row); };
    const auto replace = [&dialog](int row) { return dialog.GetBox(4119 + 2 * row); };
    for (int row = 0; row < kRowCount; ++row)
    {
        const bool bGreyed = IsExistingRecordRow(row);
        EXPECT_EQ(append(row)->isChecked(), row == kRowCalls) << row;
        EXPECT_EQ(replace(row)->isChecked(), !bGreyed && row != kRowCalls) << row;
        EXPECT_EQ(append(row)->isEnabled(), !bGreyed && row != kRowTopCall) << row;
    }
    // The two boxes of a row exclude each other, so checking one clears the other.
    append(7)->click();
    EXPECT_TRUE(append(7)->isChecked());
    EXPECT_FALSE(replace(7)->isChecked());
    replace(7)->click();
    EXPECT_FALSE(append(7)->isChecked());
    dialog.GetButton(CSalesEntryImportDialog::IDC_APPEND_ALL)->click();
    dialog.OnOK();
    for (int row = 0; row < kRowCount; ++row)
        EXPECT_EQ(dialog.m_choices[static_cast<size_t>(row)].bAppend, !IsExistingRecordRow(row)) << row;
    dialog.GetButton(CSalesEntryImportDialog::IDC_REPLACE_NONE)->click();
    dialog.OnOK();
    EXPECT_FALSE(dialog.m_choices[3].bReplace);

    CSalesEntryImportDialog existing;
    existing.m_nMode = 2;
    existing.OnInitDialog();
    // The choices are read without OnOK, so they must already be filled once OnInitDialog is done.
    EXPECT_TRUE(existing.m_choices[kRowNotesFile].bAppend);
    EXPECT_TRUE(existing.m_choices[kRowOldCallsFile].bAppend);
    EXPECT_TRUE(existing.m_choices[kRowNotes].bReplace);
}
