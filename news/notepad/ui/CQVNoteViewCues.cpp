// The notepad's play cards: cues found in the text and played on three channels with their
// relays, cue blocks for chosen and recorded cuts, the cue commands and the timing record.
#include "news/notepad/ui/CQVNoteView.h"

#include "shell/app/CProgramHooks.h"
#include "shell/app/CQVApp.h"
#include "audio/CAudioFileHeader.h"
#include "audio/CAudioObject.h"
#include "audio/IPlayRotationEngine.h"
#include "audio/CMmioFile.h"
#include "core/CFileName.h"
#include "core/PathText.h"
#include "core/TextEncodings.h"
#include "news/notepad/INotepadStation.h"
#include "news/notepad/NotepadRules.h"
#include "news/notepad/NotepadScript.h"
#include "news/notepad/ui/CQVNoteDoc.h"
#include "news/notepad/ui/CQVNoteFrame.h"
#include "news/notepad/ui/CuePlayback.h"
#include "news/notepad/ui/NotepadServices.h"
#include "platform/PathMap.h"
#include "ui/AppMessage.h"

#include <QTextBlock>

#include <fmt/printf.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <vector>

namespace
{

// Finds audio cues in the script and plays them on three cards, inserts cues for chosen or
// recorded cuts, and sums up what the script holds. The caret drives playback: PlayCue scans from
// its line, opens the cue on the requested card and moves the caret past it, so repeated presses
// walk down the script. Cards are created on the first play and report back through queued
// messages to OnAudioMessage, which refills or stops them. Most commands read the text through
// ControlLines and reach dialogs, the station and file copying through optional service callbacks,
// so an unset callback has to be checked before its call.
constexpr int kPulseMs = 500;
// A card may run up to two seconds past its computed end before UpdateCardPanes stops it; -1500 ms
// remaining is still left alone, -2001 is not.
constexpr int kPastEndMs = -2000;
// Upper limit in bytes for the comment chunk that InsertCueBlock reads from a wave file.
constexpr uint32_t kCommentBytes = 20000;
constexpr const char* kAddWaveTypes = "wav|rpl|rot|mp1|mp2|mp3|3gp|ogg|fil|jpg|wmv|gif|pdf|doc|htm|mp4";
constexpr const char* kNoValidRotationCart =
    "There is no currently valid cart available in this rotation.\nNothing will be saved.";
constexpr const char* kNoValidCart = "There is no currently valid cart available.\nNothing will be saved.";
constexpr const char* kInvalidDates =
    "Warning - This cut has an invalid start and/or stop date and/or time\nand probably should not be played over "
    "the air.\n\nPlease use care in playing this cut.\n";

// The cards get the program's full channel services, unlike the length-only channels, which get
// FileServices.
AUDIO_CHANNEL_SERVICES CardServices()
{
    return theApp.ChannelServices();
}

// A channel that only reads a file's length needs no device.
AUDIO_CHANNEL_SERVICES FileServices()
{
    // Only the header cache is filled in; the other services keep their defaults.
    AUDIO_CHANNEL_SERVICES services;
    services.pHeaderCache = &theApp.AudioFileHeaderCache();
    return services;
}

// Shows a message through the service callback, and does nothing when none is set, so callers must
// not depend on the user having seen it.
void Message(const std::string& text, const std::string& caption)
{
    if (NOTEPAD_SERVICES::Get().MessageBox)
        NOTEPAD_SERVICES::Get().MessageBox(text, caption);
}

// Gives null both when the callback is unset and when it has no station to give; callers have to
// check.
INotepadStation* Station()
{
    NOTEPAD_SERVICES& services = NOTEPAD_SERVICES::Get();
    return services.Station ? services.Station() : nullptr;
}

// The editor takes its own line breaks; CR LF and a lone CR become one.
QString EditText(const std::string& text)
{
    // The pair is replaced first. In the other order its CR would become a break of its own and
    // "a\r\nb" would end up with an empty line between a and b.
    QString edit = QString::fromStdString(text);
    edit.replace("\r\n", "\n");
    edit.replace('\r', '\n');
    return edit;
}

// Used to compare file extensions without regard to case: "Cut1.WAV" with 4 gives ".wav". Text no
// longer than nCount comes back whole.
std::string LowerTail(const std::string& text, size_t nCount)
{
    std::string tail = text.size() > nCount ? text.substr(text.size() - nCount) : text;
    std::transform(tail.begin(), tail.end(), tail.begin(), [](char c) {
        // The cast to unsigned char is needed because tolower is undefined for negative values,
        // which bytes of non-ASCII text can be where char is signed.
        return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    });
    return tail;
}

// The selection with brackets as blanks, trimmed; case as written.
std::string BareSelection(const std::string& selection)
{
    // "[Cut 1.wav]" becomes "Cut 1.wav": the brackets turn into blanks, the trim removes those at
    // the ends, and blanks inside the name stay.
    std::string text = selection;
    for (char& c : text)
        if (c == '[' || c == ']' || c == '<' || c == '>')
            c = ' ';
    return NotepadRules::TrimBlanks(text);
}

} // namespace

// Entry n is the text block numbered n, and PlayCue relies on this when it turns a scanned line
// number back into a caret position. Lines that merely wrap on screen remain one entry. An empty
// document still has one block and so gives a single empty string.
std::vector<std::string> CQVNoteView::ControlLines() const
{
    std::vector<std::string> lines;
    const QTextDocument* pDocument = m_pEdit->document();
    for (QTextBlock block = pDocument->begin(); block.isValid(); block = block.next())
        lines.push_back(block.text().toStdString() + (block.next().isValid() ? "\r" : ""));
    return lines;
}

void CQVNoteView::SetUpCards()
{
    // The cards are made once, on the first play, and the first one stands for all three. Until
    // then GetCard gives null and each card counts as not playing.
    if (m_cards[0])
        return;
    const AUDIO_CHANNEL_SERVICES services = CardServices();
    for (int n = 0; n < kCards; ++n)
    {
        // The identifier is the card number, 1 to 3, not the array index. It comes back in the
        // channel's messages, where OnAudioMessage hands it straight to GetCard.
        auto pCard = std::make_unique<CAudioObject>(WM_AUDIO_STOPPED, WM_AUDIO_BUFFER, n + 1, services);
        pCard->SetOwnerWindow(this);
        // The device list has to be read before the names below are looked up in it.
        pCard->RefreshOutputDevices(false);
        const std::string key = fmt::sprintf("Notepad Audio Device Name %d", n + 1);
        std::string name = theApp.m_iniCache.GetString("AudioPlayer", key, "", true);
        // The stored device name is kept only when description checking is on and a name exists.
        // Otherwise the name is taken from the card's audio board setting and written back, so the
        // settings show the device in use.
        if (!theApp.m_bCheckAudioDeviceDescriptions || name.empty())
        {
            name = pCard->GetOutputDeviceName(CAudioObject::GetAudioBoardsFlag(theApp.m_iniCache, "Audio Boards", n));
            theApp.m_iniCache.PutString("AudioPlayer", key, name);
        }
        const int nDevice = pCard->FindOutputDevice(name);
        // A name that matches no device leaves the card without one instead of passing on a
        // negative index.
        pCard->SetDevice(nDevice < 0 ? CAudioObject::kNoDevice : nDevice);
        pCard->SetBufferCount(theApp.m_nAudioBuffers);
        pCard->SetRequiredSampleRate(theApp.m_bCheckSampleRate, theApp.m_nSampleRateAllowed);
        m_cards[static_cast<size_t>(n)] = std::move(pCard);
    }
}

// Null for a number outside 1 to 3 and also for a card that is not set up yet, so each caller has
// to test the result.
CAudioObject* CQVNoteView::GetCard(int nCard) const
{
    return nCard >= 1 && nCard <= kCards ? m_cards[static_cast<size_t>(nCard - 1)].get() : nullptr;
}

const std::string& CQVNoteView::GetCardFile(int nCard) const
{
    // Static, so that the reference returned for a bad card number stays valid after the call.
    static const std::string none;
    return nCard >= 1 && nCard <= kCards ? m_cardFiles[static_cast<size_t>(nCard - 1)] : none;
}

bool CQVNoteView::IsCardPlaying(int nCard) const
{
    const CAudioObject* pCard = GetCard(nCard);
    return pCard && pCard->IsPlaying();
}

bool CQVNoteView::IsAnyCardPlaying() const
{
    for (int n = 1; n <= kCards; ++n)
        if (IsCardPlaying(n))
            return true;
    return false;
}

// Plays the next cue at or below the caret on the given card. A card that is already playing is
// not interrupted and its caret and file stay as they are. When no cue is found, or its file
// cannot be resolved, the caret does not move and the timing record gains nothing.
void CQVNoteView::PlayCue(int nCard)
{
    SetUpCards();
    CAudioObject* pCard = GetCard(nCard);
    if (!pCard || pCard->IsPlaying())
        return;
    std::string& cardFile = m_cardFiles[static_cast<size_t>(nCard - 1)];
    // Cleared before the scan, so a press that finds nothing does not leave the name of the
    // previous cut behind.
    cardFile.clear();
    // With a selection the scan begins at the line where the selection starts, whichever end the
    // caret is on.
    const int nStartLine = m_pEdit->document()->findBlock(m_pEdit->textCursor().selectionStart()).blockNumber();
    const NotepadScript::CUE_SCAN scan = NotepadScript::ScanPlayCue(ControlLines(), nStartLine);
    if (!scan.bFound)
        return;
    std::string file = CuePlayback::Resolve(scan.path);
    if (file.empty())
    {
        CuePlayback::ReportNotFound(scan.path);
        return;
    }
    cardFile = file;
    const CuePlayback::Outcome outcome = CuePlayback::Play(*pCard, file, scan.path);
    if (outcome == CuePlayback::Outcome::External)
        cardFile = file;

    // The caret is the reading position: the next press finds the next cue.
    m_strTimingRecord += scan.scannedText;
    // The caret goes to the start of the line after nFirstLine: for 4 that is block 5. When the
    // cue was on the last line there is no such block, and the caret goes to the end of the text.
    QTextCursor cursor = m_pEdit->textCursor();
    const QTextBlock next = m_pEdit->document()->findBlockByNumber(scan.nFirstLine + 1);
    if (next.isValid())
        cursor.setPosition(next.position());
    else
        cursor.movePosition(QTextCursor::End);
    m_pEdit->setTextCursor(cursor);
    // A deck number of 0 turns the now-playing report off. A Forgotten outcome is not reported
    // either.
    const int nNowPlaying = theApp.m_livePlayConfirmDecks.nNotepad;
    if (nNowPlaying != 0 && outcome != CuePlayback::Outcome::Forgotten)
        if (INotepadStation* pStation = Station())
            pStation->WriteNowPlaying(nNowPlaying, file);
}

// Drives the card's two relays. Playing holds the latch output on and keeps the pulse output off;
// stopping releases the latch and fires the pulse output for 500 ms. Nothing is switched without a
// station or when the notepad player setting is off.
void CQVNoteView::SetCardOutputs(int nCard, bool bPlaying)
{
    INotepadStation* pStation = Station();
    if (!theApp.m_bNotepadPlayer || !pStation)
        return;
    const auto n = static_cast<size_t>(nCard - 1);
    const int nLatch = theApp.m_notePadChannels.nOutputLatch[n];
    const int nPulse = theApp.m_notePadChannels.nOutputPulse[n];
    if (bPlaying)
    {
        pStation->SetOutputState(nLatch, true);
        pStation->SetOutputState(nPulse, false);
    }
    else
    {
        pStation->SetOutputState(nLatch, false);
        pStation->PulseOutput(nPulse, kPulseMs);
    }
}

void CQVNoteView::OnPlayCard(int nCard)
{
    // A card that plays is left alone, relays included.
    if (IsCardPlaying(nCard))
        return;
    PlayCue(nCard);
    // The card is asked again because PlayCue can return without starting it, for example when no
    // cue was found. The relays then stay as they were.
    if (IsCardPlaying(nCard))
        SetCardOutputs(nCard, true);
}

// Stops the card, unloads its file and then switches the relays to their stopped state. It does
// not ask whether the card was playing, so a call on an idle card also fires the stop pulse;
// callers test first where that matters.
void CQVNoteView::StopCard(int nCard)
{
    CAudioObject* pCard = GetCard(nCard);
    if (!pCard)
        return;
    pCard->Stop();
    pCard->Eject();
    SetCardOutputs(nCard, false);
}

// Lets outside inputs work the cards. Only a non-zero state counts, so releasing a button does
// nothing. One input may be assigned to several cards, since the loop goes on after a match.
void CQVNoteView::OnChannelInput(int nInput, int nState)
{
    if (nState == 0 || !theApp.m_bNotepadPlayer)
        return;
    for (int nCard = 1; nCard <= kCards; ++nCard)
    {
        const auto n = static_cast<size_t>(nCard - 1);
        if (nInput == theApp.m_notePadChannels.nInputPlay[n] && !IsCardPlaying(nCard))
            OnPlayCard(nCard);
        if (nInput == theApp.m_notePadChannels.nInputStop[n] && IsCardPlaying(nCard))
            StopCard(nCard);
    }
}

void CQVNoteView::PostAudioMessage(unsigned nMessage, int nIdentifier)
{
    // Queued, so the message is handled later from the view's own event loop and never inside the
    // channel's call. Because the view is the context object, Qt drops messages still waiting when
    // it is destroyed.
    QMetaObject::invokeMethod(
        this, [this, nMessage, nIdentifier] { OnAudioMessage(nMessage, nIdentifier); }, Qt::QueuedConnection);
}

void CQVNoteView::OnAudioMessage(unsigned nMessage, int nIdentifier)
{
    CAudioObject* pCard = GetCard(nIdentifier);
    if (!pCard)
        return;
    if (nMessage == WM_AUDIO_BUFFER)
        pCard->AudioOutFillBuffers(CAudioObject::kRequestRefill);
    else if (nMessage == WM_AUDIO_STOPPED && (pCard->IsPlaying() || pCard->IsWaveLoaded()))
        StopCard(nIdentifier);
}

void CQVNoteView::UpdateCardPanes()
{
    CQVNoteFrame* pFrame = GetFrame();
    for (int nCard = 1; nCard <= kCards; ++nCard)
    {
        CAudioObject* pCard = GetCard(nCard);
        if (!pCard)
            continue;
        const bool bActive = pCard->IsPlaying();
        // The pane identifiers of the three cards follow one another, so card 2 uses the first one
        // plus 1. An idle card gets an empty text, which wipes its last time. The panes are
        // optional, but the end check below runs without a frame too.
        if (pFrame)
            pFrame->SetPaneText(CQVNoteFrame::ID_INDICATOR_CARD1 + nCard - 1,
                                bActive ? pCard->GetStatusText(theApp.m_bIncludeFilenameInTimers,
                                                               theApp.m_bIncludeZeroHoursInTimers)
                                        : std::string(),
                                true);
        if (bActive && pCard->GetRemainingMs() < kPastEndMs)
            StopCard(nCard);
    }
}

void CQVNoteView::InsertCueLine(const std::string& path)
{
    m_pEdit->textCursor().insertText(EditText(NotepadScript::CueLine(path)));
}

void CQVNoteView::InsertCueBlock(const std::string& path)
{
    std::string description, outcue;
    CMmioFile mmio;
    if (mmio.Open(path))
    {
        // Zero-filled, so a comment shorter than the buffer is terminated and the string made from
        // it stops there.
        std::vector<char> comment(kCommentBytes, '\0');
        if (mmio.ReadInfoChunk("ICMT", comment.data(), kCommentBytes))
            NotepadScript::ParseCueMetadata(std::string(comment.data()), description, outcue);
    }
    // Stays 0 when the file cannot be opened; the block is then inserted with a zero length.
    int64_t nMs = 0;
    {
        CAudioObject channel(0, 0, 0, FileServices());
        // The channel is opened just for its length and must not claim an output device that a
        // card may be using.
        channel.SetDevice(CAudioObject::kNoDevice);
        if (channel.Open(path))
            nMs = channel.GetTotalMs();
        channel.Eject();
    }
    const std::string block =
        NotepadScript::CueBlock(path, description, outcue, NotepadScript::FormatCueLength(nMs));
    m_pEdit->textCursor().insertText(EditText(block));
}

// Lets the user choose a file and inserts a cue for what the rotation engine makes of it, which
// for a rotation list is a file other than the one chosen. A list without a valid cut, or a file
// the engine does not find, ends with an error and no cue. Dates out of range only bring a
// warning, and the cue is still inserted.
void CQVNoteView::OnAddWaveFile()
{
    NOTEPAD_SERVICES& services = NOTEPAD_SERVICES::Get();
    FILE_CHOICE_REQUEST request;
    request.strPrompt = "Please select the sound file to add:";
    request.strFileTypes = kAddWaveTypes;
    request.strHelpTopic = "NotepadAddWaveDlg";
    if (!services.SelectFile || !services.SelectFile(request))
        return;
    const std::string path = AppendBackslash(request.strFolder) + request.strFile;
    const std::string extension = LowerTail(request.strFile, 4);
    IPlayRotationEngine* pEngine = services.RotationEngine ? services.RotationEngine() : nullptr;
    std::string found;
    std::shared_ptr<CAudioFileHeader> pHeader;
    const bool bFound = pEngine &&
                        pEngine->GetNextFileForChoice(path, !theApp.m_bObeyStartAndStopDates, theApp.m_clock.Tick(),
                                                      found, pHeader) != 0 &&
                        !found.empty() && pHeader;
    if (extension == ".rot" || extension == ".rpl" || extension == ".txt")
    {
        if (!bFound)
        {
            Message(kNoValidRotationCart, "Error");
            return;
        }
    }
    else if (const CTime now = theApp.m_clock.Now();
             bFound && (now < pHeader->StartDateValue || now >= pHeader->StopDateValue))
        Message(std::string(kInvalidDates) + "\nStart date: " + pHeader->StartDate + "\nStop date: " +
                    pHeader->StopDate,
                "Warning");
    else if (!bFound)
    {
        Message(kNoValidCart, "Error");
        return;
    }
    // The message carries the address of a local string, which is valid only until this method
    // returns.
    SendAppMessage(this, WM_NOTEPAD_INSERT_CUE, reinterpret_cast<intptr_t>(&found));
}

// Makes a new sound file from a template, puts its cue into the script and opens it in the outside
// editor. Each failure returns before the text is touched, so a cue is inserted only for a file
// that was created.
void CQVNoteView::OnRecord()
{
    NOTEPAD_SERVICES& services = NOTEPAD_SERVICES::Get();
    const CQVNoteDoc* pDocument = GetNoteDocument();
    std::string name = pDocument ? GetFileTitleFromPath(pDocument->GetFileName()) : std::string();
    if (!services.PromptInput || !services.PromptInput("New File Name", "Enter New File Name", name))
        return;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    name = NotepadScript::RecordName(name, local.tm_hour, local.tm_min, local.tm_sec);
    std::string path = AppendBackslash(theApp.m_strDefaultRecordDirectory) + name;
    std::string upper = path;
    std::transform(upper.begin(), upper.end(), upper.begin(), [](char c) {
        return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    });
    // The search runs on an upper-case copy, so "Cut.Wav" is not given a second extension, while
    // the path itself keeps its case.
    if (upper.find(".WAV") == std::string::npos)
        path += ".wav";
    std::error_code error;
    if (std::filesystem::exists(ResolvePath(path), error))
    {
        Message(fmt::sprintf("%s already exists.\nYou must specify a new filename.", path), "");
        return;
    }
    // The new cut starts as a copy of a file in the SYSTEM folder, named by the record format
    // setting.
    const std::string source =
        AppendBackslash(theApp.m_stationConfig.szHomeFolder) + "SYSTEM/" + theApp.m_strRecordFormatBasedOn;
    // The new file is made new: an existing one is never overwritten.
    if (!std::filesystem::copy_file(ResolvePath(source), ResolvePath(path), std::filesystem::copy_options::none,
                                    error))
    {
        Message(fmt::sprintf("Cannot create %s from %s:\n%s", path, source, error.message()), "ERROR");
        return;
    }
    QTextCursor cursor = m_pEdit->textCursor();
    // Moving to the selection start drops this cursor's selection, so the cue goes in front of the
    // selected text instead of replacing it.
    cursor.setPosition(cursor.selectionStart());
    cursor.insertText(EditText(fmt::sprintf("\r\n\r\n[%s]\r\n\r\n", path)));
    m_pEdit->setTextCursor(cursor);
    // The editor's settings are written before it is opened, so that it can read them as it
    // starts.
    PrepareWaveEditor();
    CuePlayback::OpenAudioExternally(path);
}

void CQVNoteView::PrepareWaveEditor()
{
    // The outside wave editor's "COOL.INI" lies in the folder a setting names.
    const std::string folderOfIni = theApp.m_iniCache.GetString("NotePad", "Wave Editor Folder", "", false);
    const std::string iniPath = AppendBackslash(folderOfIni) + "COOL.INI";
    std::error_code error;
    if (folderOfIni.empty() || !std::filesystem::exists(ResolvePath(iniPath), error))
        return;
    // Each section's folder list is reduced to the record folder. With NumItems 3, Item0 to Item2
    // are blanked, then NumItems becomes 1 and Item0 the folder. Item0 has to be written after the
    // loop, which would otherwise blank it.
    const std::string folder = RemoveTrailingBackslash(theApp.m_strDefaultRecordDirectory);
    for (const char* section : {"DirGroup -32764", "DirGroup -32768"})
    {
        const int nItems = theApp.m_iniCache.GetIntFromFile(section, "NumItems", 0, iniPath, false);
        for (int n = 0; n < nItems; ++n)
            theApp.m_iniCache.PutStringFromFile(section, fmt::sprintf("Item%u", n), "", iniPath);
        theApp.m_iniCache.PutStringFromFile(section, "NumItems", "1", iniPath);
        theApp.m_iniCache.PutStringFromFile(section, "Item0", folder, iniPath);
    }
}

void CQVNoteView::OnEditAudio()
{
    const std::string path = BareSelection(m_pEdit->textCursor().selectedText().toStdString());
    const std::string tail = LowerTail(path, 4);
    // The selection must be a single wave or AVI name, with or without brackets; anything else is
    // ignored without a message.
    if (tail != ".wav" && tail != ".avi")
        return;
    PrepareWaveEditor();
    CuePlayback::OpenAudioExternally(path);
}

void CQVNoteView::OnCutInfo()
{
    std::string path = BareSelection(m_pEdit->textCursor().selectedText().toStdString());
    if (path.empty())
        return;
    const CFileName name(path);
    // A bare file name is taken to lie in the default play folder. The extension can still be read
    // from the name parsed earlier, as adding a folder does not change it.
    if (name.GetDirectory().empty())
        path = AppendBackslash(theApp.m_strDefaultPlayPath) + path;
    const std::string extension = LowerTail(name.GetExtensionNoDot(), 3);
    if (extension != "wav" && extension != "avi")
        return;
    NOTEPAD_SERVICES& services = NOTEPAD_SERVICES::Get();
    if (services.EditMetadata)
        services.EditMetadata(path, false);
}

// Runs the metadata service on each line's cue and lists those it refuses, or all of them when the
// service is unset. The use count and the logged flag do not depend on how many succeeded.
void CQVNoteView::OnLogIt()
{
    NOTEPAD_SERVICES& services = NOTEPAD_SERVICES::Get();
    std::string notUpdated;
    for (const std::string& line : ControlLines())
    {
        const std::string path = NotepadScript::LineCue(line);
        if (path.empty())
            continue;
        if (!services.EditMetadata || !services.EditMetadata(path, true))
            notUpdated += "\r\n" + path;
    }
    const CQVNoteDoc* pDocument = GetNoteDocument();
    if (theApp.m_bIncrementTimesUsedOnLogIt && pDocument && services.CountTimesUsed)
        services.CountTimesUsed(pDocument->GetFolder() + pDocument->GetFileName());
    Message(notUpdated.empty() ? "The audio files have been updated"
                               : "The following files were not updated:" + notUpdated,
            "");
    m_bLogged = true;
}

// Collects source and target pairs for the script's cues and hands them over in one call. A cue
// "cut7" becomes "cut7.wav" in the default play folder, and its target is "cut7.wav" in the temp
// folder.
void CQVNoteView::CopyCuesToTempPath()
{
    if (!theApp.m_bPlayFromTempPath)
        return;
    std::vector<std::pair<std::string, std::string>> files;
    for (const std::string& line : ControlLines())
    {
        std::string path = NotepadScript::LineCue(line);
        if (path.empty())
            continue;
        CFileName name(path);
        if (name.GetExtension().empty())
            path += ".wav";
        if (name.GetDirectory().empty())
            path = AppendBackslash(theApp.m_strDefaultPlayPath) + path;
        // Parsed again, because the extension and folder may have been added since the first parse
        // and the checks below need both.
        name = CFileName(path);
        // Only audio goes to the cache, with its metadata beside it.
        if (!IsAudioExtension(name.GetExtensionNoDot()))
            continue;
        files.emplace_back(path, AppendBackslash(theApp.m_strAudioTempPath) + name.GetFileName());
        const std::string sidecar = name.GetDirectory() + name.GetFileTitle() + ".mtx";
        std::error_code error;
        // The metadata file is listed only if it exists; the audio file is listed without a check.
        if (std::filesystem::exists(ResolvePath(sidecar), error))
            files.emplace_back(sidecar, AppendBackslash(theApp.m_strAudioTempPath) + name.GetFileTitle() + ".mtx");
    }
    NOTEPAD_SERVICES& services = NOTEPAD_SERVICES::Get();
    if (!files.empty() && services.CopyFiles)
        services.CopyFiles(files);
}

void CQVNoteView::OnWriteTimingStatistics()
{
    NOTEPAD_SERVICES& services = NOTEPAD_SERVICES::Get();
    // The question comes before the test for an empty record, so the user is asked even if nothing
    // has been played.
    if (!services.AskYesNo || !services.AskYesNo("Write timing statistics") || m_strTimingRecord.empty())
        return;
    const std::string path = AppendBackslash(theApp.m_stationConfig.szHomeFolder) + "Play.log";
    std::ofstream file(ResolvePath(path), std::ios::binary | std::ios::app);
    if (!file)
        return;
    file << m_strTimingRecord;
    // The record is cleared only after a successful flush. If the write fails it is kept and can
    // be written later.
    if (file.flush())
        m_strTimingRecord.clear();
}

int CQVNoteView::CountWords() const
{
    return NotepadScript::CountWords(ControlLines());
}

int CQVNoteView::SumBraceTimes() const
{
    return static_cast<int>(NotepadScript::SumBraceTimes(ControlLines()));
}

// Adds up the lengths of the audio cues. Cues of 31500 and 12000 ms give 43500; a picture or
// document cue is skipped by its extension, and a file that cannot be opened adds nothing.
int CQVNoteView::SumAudioLengths() const
{
    int64_t nMs = 0;
    const AUDIO_CHANNEL_SERVICES services = FileServices();
    for (const std::string& line : ControlLines())
    {
        std::string cue;
        if (!NotepadScript::FindStatsCue(line, cue))
            continue;
        const std::size_t dot = cue.rfind('.');
        if (dot == std::string::npos || !IsAudioExtension(cue.substr(dot + 1)))
            continue;
        CAudioObject channel(0, 0, 0, services);
        channel.SetDevice(CAudioObject::kNoDevice);
        if (channel.Open(cue))
            nMs += channel.GetTotalMs();
        channel.Eject();
    }
    return static_cast<int>(nMs);
}
