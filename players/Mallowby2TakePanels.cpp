// The three take panels: what each device slot of the deck's play engine plays.
#include "players/CMallowby2Model.h"

#include "audio/CAudioFileHeader.h"
#include "audio/CAudioObject.h"
#include "automation/deck/CMallowbyView.h"
#include "automation/playlist/CPlaylist.h"
#include "core/DateText.h"
#include "core/PathText.h"

#include <fmt/printf.h>

using namespace LiveAssistIds;
using namespace LiveAssistColors;

// Panel k shows slot k of the deck's engine. nFreeSlot is the slot the engine named as free
// earlier in the same tick, so the highlighted panel agrees with the next channel label.
void CMallowby2Model::UpdateTakePanels(CMallowbyView& deck, CPlaylist& playlist, int nFreeSlot)
{
    CPlayEngine& engine = playlist.m_PlayEngine;
    for (int k = 0; k < kTakePanels; ++k)
        UpdateTakePanel(deck, engine, k, nFreeSlot);
}

void CMallowby2Model::UpdateTakePanel(CMallowbyView& deck, CPlayEngine& engine, int nSlot, int nFreeSlot)
{
    tagTAKE_PANEL& panel = m_TakePanel[static_cast<size_t>(nSlot)];
    WriteText(kTakeChannelLabel[nSlot], panel.strLabel, DeviceLabel(SlotDevice(deck, nSlot)));
    // The engine may have fewer slots than there are panels, so nothing is asked of a slot before
    // this test; an absent one has levels of 0.
    const bool bHasSlot = nSlot < engine.GetDeviceCount();
    const int nLeft = bHasSlot ? engine.GetLeftLevel(nSlot) : 0;
    const int nRight = bHasSlot ? engine.GetRightLevel(nSlot) : 0;
    // The meters are written just when a level changes or everything is repainted, which spares
    // the form needless drawing on each tick.
    if ((nLeft != panel.nLastLeftLevel || m_bRepaintAtStart) && m_pForm)
        m_pForm->SetLevel(kTakeVuLeft[nSlot], nLeft);
    if ((nRight != panel.nLastRightLevel || m_bRepaintAtStart) && m_pForm)
        m_pForm->SetLevel(kTakeVuRight[nSlot], nRight);
    panel.nLastLeftLevel = nLeft;
    panel.nLastRightLevel = nRight;
    if (!bHasSlot)
    {
        // An absent slot is blank, grey and disabled.
        ShowTakePanel(nSlot, "", "", kAbsentGrey, false);
        return;
    }
    const int nPlayId = engine.GetAudioObject(nSlot)->nPlayId;
    // A play id of 0 means the slot is idle. Its button is enabled then, and the free slot is
    // yellow where other idle ones are pink.
    if (nPlayId == 0)
    {
        ShowTakePanel(nSlot, "", "", nSlot == nFreeSlot ? kFreeSlotYellow : kIdlePink, true);
        return;
    }
    const tagPLAY_FILE* pFile = engine.FindChannel(nPlayId);
    // A header up to 999 seconds old will do, so a playing file is not looked up afresh on each
    // tick.
    const auto pHeader = pFile ? CachedHeader(pFile->strFilename, 999000) : nullptr;
    const std::string description = pHeader ? pHeader->Description.substr(0, 11) : std::string();
    const std::string artist = pHeader ? pHeader->Artist.substr(0, 11) : std::string();
    // pFile is not tested here because a header exists only when pFile was found.
    const std::string name = pHeader ? GetFileTitleFromPath(pFile->strFilename).substr(0, 11) : std::string();
    CAudioObject* pAudio = engine.GetSlotAudio(nSlot);
    const std::string remaining = FormatHms(pAudio ? pAudio->GetRemainingMs() : 0);
    // The time left appears twice, as the last line of the item text and in the control below it.
    // A busy slot is disabled.
    ShowTakePanel(nSlot, fmt::sprintf("%s\n%s\n%s\n%s", description, artist, name, remaining), remaining, kBusyGreen,
                  false);
}

void CMallowby2Model::ShowTakePanel(int nSlot, const std::string& item, const std::string& fourth, COLORREF cr,
                                    bool bEnabled)
{
    tagTAKE_PANEL& panel = m_TakePanel[static_cast<size_t>(nSlot)];
    WriteText(kTakeItemText[nSlot], panel.strItem, item);
    WriteText(kTakeFourthLine[nSlot], panel.strFourthLine, fourth);
    if ((cr != panel.crColor || m_bRepaintAtStart) && m_pForm)
    {
        m_pForm->SetBkColor(kTakeItemText[nSlot], cr);
        m_pForm->SetBkColor(kTakeFourthLine[nSlot], cr);
    }
    panel.crColor = cr;
    // Before the first call the form's own state is not known. Without bEnabledKnown, a first
    // value equal to the member's initial one would not reach the controls.
    if ((bEnabled != panel.bEnabled || !panel.bEnabledKnown || m_bRepaintAtStart) && m_pForm)
        for (int nId : {kTakeButton[nSlot], kTakeItemText[nSlot], kTakeFourthLine[nSlot]})
            m_pForm->SetEnabled(nId, bEnabled);
    panel.bEnabled = bEnabled;
    panel.bEnabledKnown = true;
}
