// The console's form: its controls at their places, each named after its id, and their first
// fonts and colours.
#include "players/ui/CMallowby2View.h"

#include "automation/commands/CommandTypes.h"

#include "ui/controls/CVUCtrl.h"
#include "ui/controls/CXColorStatic.h"
#include "ui/controls/CXShadeButton2.h"
#include "ui/ColorRef.h"

#include <QRadioButton>
#include <QScrollBar>

#include <tuple>

using namespace LiveAssistIds;
using namespace LiveAssistColors;

namespace
{

// The right-hand command column ends at 1070 + 96 = 1166 and the live-read log at 506 + 168 = 674,
// so 1170 by 680 leaves a narrow margin. Controls have fixed places; one moved beyond these bounds
// needs them raised too.
constexpr int kFormWidth = 1170;
constexpr int kFormHeight = 680;

// Tries the two text-bearing control types in turn. A null pointer fails both casts, as does any
// other widget, such as a scroll bar, so nothing changes for those.
void SetBold(QWidget* pWidget, int nPointSize, int nWeight = 700)
{
    if (auto* pStatic = qobject_cast<CXColorStatic*>(pWidget))
        pStatic->SetFont(QString(), nPointSize, nWeight, true);
    else if (auto* pButton = qobject_cast<CXShadeButton2*>(pWidget))
        pButton->SetFont(QString(), nPointSize, nWeight, false, false, true);
}

// A level meter's bar is drawn in the highlight colour.
void SetBarColor(QWidget* pMeter, COLORREF crBar)
{
    // Works on a copy of the meter's own palette, so the other colour roles keep their values when
    // it is set back.
    QPalette palette = pMeter->palette();
    palette.setColor(QPalette::Highlight, ToQColor(crBar));
    pMeter->setPalette(palette);
}

constexpr COLORREF kMeterGreen = RGB(0, 224, 0);

} // namespace

// The view is the Qt parent and deletes the label; m_controls only borrows the pointer. Ids must
// be unique across the form: a second control with the same id would take over the map entry,
// leaving the first on screen but out of reach of Control and the setters.
QWidget* CMallowby2View::AddStatic(int nId, int x, int y, int cx, int cy, const char* text)
{
    auto* pStatic = new CXColorStatic(this);
    pStatic->setObjectName(QString::number(nId));
    pStatic->setGeometry(x, y, cx, cy);
    pStatic->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    pStatic->SetWindowText(text);
    m_controls[nId] = pStatic;
    return pStatic;
}

// Registers the button as AddStatic does a label, so SetText and SetTint find it by id and
// recognise its type by cast.
QWidget* CMallowby2View::AddButton(int nId, int x, int y, int cx, int cy, const char* text)
{
    auto* pButton = new CXShadeButton2(this);
    pButton->setObjectName(QString::number(nId));
    pButton->setGeometry(x, y, cx, cy);
    pButton->SetWindowText(text);
    m_controls[nId] = pButton;
    return pButton;
}

// Runs in the constructor, before keys and buttons are connected and before the model is given the
// form, because those steps look for controls that must exist by then. Colours and fonts wait for
// StyleInitialControls.
void CMallowby2View::BuildForm()
{
    setMinimumSize(kFormWidth, kFormHeight);
    // The form is black behind every control, as the controls' own colours expect.
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::black);
    setPalette(palette);
    setAutoFillBackground(true);
    AddRows();
    AddTakePanels();
    AddPresets();
    AddCommandColumn();
}

// Rows repeat every 62 pixels and their frames are 60 high, which leaves a gap of 2: row 2 starts
// at 4 + 2 * 62 = 128 and its frame ends at 188.
void CMallowby2View::AddRows()
{
    for (int nRow = 0; nRow < CMallowby2Model::kRows; ++nRow)
    {
        const int y = 4 + nRow * 62;
        // The frame comes first because Qt stacks later siblings above earlier ones; made last, it
        // would cover the row's text.
        AddStatic(kRowFrame + nRow, 4, y, 566, 60);
        // Column ids step by 3 per row, while frame and fourth-line ids step by 1. Row 2 therefore
        // has its first column at kRowColumn1 + 6 but its frame at kRowFrame + 2.
        AddStatic(kRowColumn1 + 3 * nRow, 8, y + 1, 300, 58);
        AddStatic(kRowColumn2 + 3 * nRow, 312, y + 1, 170, 44);
        AddStatic(kRowFourthLine + nRow, 312, y + 45, 170, 14);
        AddStatic(kRowColumn3 + 3 * nRow, 486, y + 1, 80, 58);
    }
    auto* pScroll = new QScrollBar(Qt::Vertical, this);
    pScroll->setObjectName(QString::number(kScrollBar));
    pScroll->setGeometry(574, 4, 16, 494);
    // Both ends of a scroll range are included, so the maximum is the index of the last line, not
    // the number of lines.
    pScroll->setRange(0, kPlaylistLines - 1);
    pScroll->setPageStep(9);
    m_controls[kScrollBar] = pScroll;
}

// Panels stand 196 pixels apart and are 190 wide: panel 1 covers x 200 to 390. Their ids come from
// tables indexed by panel, so entry k of every table must belong to the same panel.
void CMallowby2View::AddTakePanels()
{
    for (int k = 0; k < CMallowby2Model::kTakePanels; ++k)
    {
        const int x = 4 + k * 196;
        AddButton(kTakeButton[k], x, 506, 40, 40, ">");
        AddStatic(kTakeLabel[k], x + 44, 506, 70, 16, "Take");
        AddStatic(kTakeChannelLabel[k], x + 44, 524, 146, 16);
        AddStatic(kTakeItemText[k], x, 550, 190, 70);
        AddStatic(kTakeFourthLine[k], x, 622, 190, 16);
        for (int nId : {kTakeVuLeft[k], kTakeVuRight[k]})
        {
            auto* pBar = new CVUCtrl(this);
            pBar->setObjectName(QString::number(nId));
            pBar->setTextVisible(false);
            // The left meter lies at 642 and the right one at 658, each 12 high, with 4 pixels
            // between them.
            pBar->setGeometry(x, nId == kTakeVuLeft[k] ? 642 : 658, 190, 12);
            m_controls[nId] = pBar;
        }
    }
}

void CMallowby2View::AddPresets()
{
    for (int v = 0; v < CMallowby2Model::kBanks; ++v)
        AddButton(kBankButton + v, 600 + v * 58, 4, 56, 28, "");
    for (int k = 0; k < CMallowby2Model::kPresetChannels; ++k)
        AddStatic(kPresetChannelLabel + k, 600 + k * 155, 38, 150, 16);
    for (int i = 0; i < CMallowby2Model::kPresets; ++i)
    {
        // Presets fill three columns, left to right and then down. Preset 7 is in column 7 % 3 = 1
        // and row 7 / 3 = 2, so it lands at x 755, y 186; its letter (18) and text (132) together
        // make the 150-pixel cell.
        const int x = 600 + (i % 3) * 155;
        const int y = 58 + (i / 3) * 64;
        AddStatic(kPresetLetter + i, x, y, 18, 62, "");
        AddStatic(kPresetText + i, x + 18, y, 132, 62);
    }
    AddStatic(kGroupCaption, 600, 382, 300, 18, "0");
    const std::pair<int, const char*> presetCommands[] = {
        {kPause, "Paus&e"}, {kLock, "Loc&k"}, {kGotoAdd, "&Goto/Add"}, {kPrev, "Prev"}, {kNext, "Next"}};
    // Five buttons in steps of 92 start at 600 to 968 and end at 1056, just short of the command
    // column at 1070. A sixth would run into it.
    int x = 600;
    for (const auto& [nId, text] : presetCommands)
    {
        AddButton(nId, x, 402, 88, 26, text);
        x += 92;
    }
    AddStatic(kEventTimerCaption, 600, 434, 150, 16, "Event Timer");
    AddStatic(kEventTimer, 600, 450, 150, 50);
    AddStatic(kBreakTimerCaption, 760, 434, 150, 16, "Break Timer");
    AddStatic(kBreakTimer, 760, 450, 150, 50);
    AddStatic(kDate, 920, 434, 140, 34);
    AddStatic(kTime, 920, 470, 140, 30);
    AddStatic(kLiveReadLog, 600, 506, 460, 168);
}

void CMallowby2View::AddCommandColumn()
{
    const std::pair<int, const char*> buttons[] = {
        {kManual, "M&anual"}, {kAuto, "Aut&o"},   {kAudCue, "A&ud/Cue"}, {kTrigger, "Trigger"}, {kDelete, "&Delete"},
        {kLogin, "Log&in"},   {kSongs, "&Songs"}, {kSpots, "S&pots"},    {kNews, "&News"},      {kVoiceTrack, "&VT"},
        {kShowDeck, "&Log"},  {kMacro, "&Macro"}, {kStopButton, "Stop"}};
    // Thirteen buttons in steps of 36 put the last at 4 + 12 * 36 = 436, ending at 468, above the
    // radio buttons at 506.
    int y = 4;
    for (const auto& [nId, text] : buttons)
    {
        AddButton(nId, 1070, y, 96, 32, text);
        y += 36;
    }
    const std::pair<int, const char*> deckButtons[] = {{kDeckStart, ">"},   {kDeckStop, "[]"}, {kDeckPause, "||"},
                                                       {kDeckDump, ">>|"}, {kLineUp, "^"},    {kLineDown, "v"}};
    // The first of these buttons lie over the live-read log, which spans x 600 to 1060 and y 506
    // to 674. They stay visible because AddPresets made the log earlier; swapping the two calls in
    // BuildForm would put the log on top.
    int x = 920;
    for (const auto& [nId, text] : deckButtons)
    {
        AddButton(nId, x, 640, 36, 32, text);
        x += 40;
    }
    // Hidden but still registered, so its id keeps resolving. An explicit hide also holds when the
    // form itself is shown.
    Control(kDeckStart)->hide();
    for (const auto& [nId, captionId, text, cy] :
         {std::tuple{kTrackRadio, kTrackCaption, "Track", 506}, std::tuple{kEditRadio, kEditCaption, "Edit", 526}})
    {
        // Radio buttons under one parent exclude each other in Qt. Checking one clears the other,
        // and the checked one can't be cleared by itself, so a change of mode has to check the new
        // button.
        auto* pRadio = new QRadioButton(this);
        pRadio->setObjectName(QString::number(nId));
        pRadio->setGeometry(1070, cy, 20, 18);
        m_controls[nId] = pRadio;
        AddStatic(captionId, 1092, cy, 70, 18, text);
    }
    AddStatic(kNextChannelCaption, 1070, 556, 96, 16, "Next Ch:");
    AddStatic(kNextChannel, 1070, 574, 96, 16, "0");
    AddStatic(kUserName, 1070, 600, 96, 16);
}

// Needs the controls from BuildForm, and goes through the same setters the model uses.
// OnInitialUpdate calls it before the model's own initial update, so what the model writes there
// has the last word.
void CMallowby2View::StyleInitialControls()
{
    for (int nId : {kEventTimer, kBreakTimer})
    {
        SetBold(Control(nId), 30);
        SetBkColor(nId, m_model.m_crCountDownBackground);
        SetTextColor(nId, m_model.m_crCountDownText);
    }
    for (int nId : {kManual, kAuto, kAudCue, kTrigger, kDelete, kLogin, kSongs, kSpots, kNews, kVoiceTrack, kShowDeck,
                    kMacro, kStopButton})
    {
        SetBold(Control(nId), 16);
        SetTint(nId, nId == kTrigger ? RGB(0, 224, 0) : kGrey, 20);
    }
    for (int nId : {kDate, kTime})
    {
        SetBold(Control(nId), 12);
        SetBkColor(nId, kBlack);
        SetTextColor(nId, kRed);
    }
    for (int i = 0; i < CMallowby2Model::kPresets; ++i)
    {
        SetBold(Control(kPresetText + i), 8);
        SetBold(Control(kPresetLetter + i), 8);
        // Letters follow the index: preset 0 gets A and preset 3 gets D.
        SetText(kPresetLetter + i, std::string(1, static_cast<char>('A' + i)));
        SetBkColor(kPresetText + i, kGrey);
        SetBkColor(kPresetLetter + i, kGrey);
    }
    for (int nId : {kPause, kLock, kNext, kPrev, kGotoAdd})
        SetBold(Control(nId), 8, 600);
    SetTint(kPause, kGrey, 20);
    for (int v = 0; v < CMallowby2Model::kBanks; ++v)
    {
        SetBold(Control(kBankButton + v), 8, 600);
        SetTint(kBankButton + v, kYellow, 20);
    }
    // Replaces the caption the button was built with, so that it shows a state from the start.
    SetText(kLock, "Unlocked");
    for (int nId : {kNextChannelCaption, kNextChannel, kGroupCaption, kEventTimerCaption, kBreakTimerCaption,
                    kTrackCaption, kEditCaption, kUserName})
    {
        SetBold(Control(nId), 8);
        SetBkColor(nId, kBlack);
        SetTextColor(nId, kCaptionBlue);
    }
    for (int k = 0; k < CMallowby2Model::kTakePanels; ++k)
    {
        SetBold(Control(kTakeChannelLabel[k]), 8);
        SetBkColor(kTakeChannelLabel[k], kBlack);
        SetTextColor(kTakeChannelLabel[k], kRed);
        // The panels count from 0 but are shown from 1: panel 0 reads "Take 1".
        SetText(kTakeLabel[k], "Take " + std::to_string(k + 1));
        SetBkColor(kTakeLabel[k], kBlack);
        SetTextColor(kTakeLabel[k], kCaptionBlue);
        SetText(kTakeItemText[k], "\n\n\n");
        SetBkColor(kTakeItemText[k], kGrey);
        SetBkColor(kTakeFourthLine[k], kGrey);
        // The panel starts disabled, so its button takes no clicks until something enables it.
        for (int nId : {kTakeButton[k], kTakeItemText[k], kTakeFourthLine[k]})
            SetEnabled(nId, false);
        // SetBkColor only knows labels and shaded buttons, so the meters get their colour through
        // the palette instead.
        for (int nId : {kTakeVuLeft[k], kTakeVuRight[k]})
            SetBarColor(Control(nId), kMeterGreen);
    }
    for (int k = 0; k < CMallowby2Model::kPresetChannels; ++k)
    {
        SetBkColor(kPresetChannelLabel + k, kBlack);
        SetTextColor(kPresetChannelLabel + k, kRed);
    }
    SetBold(Control(kLiveReadLog), 8);
    SetBkColor(kLiveReadLog, kGrey);
    SetTextColor(kLiveReadLog, kBlack);
    for (int nRow = 0; nRow < CMallowby2Model::kRows; ++nRow)
        for (int nId : {kRowColumn1 + 3 * nRow, kRowColumn2 + 3 * nRow, kRowColumn3 + 3 * nRow, kRowFourthLine + nRow})
            SetBold(Control(nId), 8);
}
