#pragma once

// Resource numbers of the application kinds: each picks the kind's menu, accelerators, icon and
// document string. The TV mode gives the media log and the automation decks their own.
enum : int
{
    IDR_MAINFRAME = 128,
    IDR_MAINFRAME_TV = 434,
    IDR_BROWSER = 129,
    IDR_CAPTURE = 130,
    IDR_NOTEPAD = 131,
    IDR_AUDIOPLAYER = 136,
    IDR_AUDIOPLAYER_SCRIPT = 137,
    IDR_MEDIALOG = 138,
    IDR_MEDIALOG_TV = 546,
    IDR_AUTORECORD = 139,
    IDR_FILELOG = 147,
    IDR_STORYVIEWER = 148,
    IDR_RUNDOWN = 150,
    IDR_PLANNER = 151,
    IDR_SALES = 153,
    IDR_AUTOMATION = 154,
    IDR_AUTOMATION_TV = 573,
    IDR_LIVEASSIST = 155,
    IDR_SIXDECK = 156,
    IDR_TENDECK = 432,
    IDR_VIDEO3DECK = 583,
};

// The main frame's menu: resource 434 in the TV mode, else 128.
inline int MainMenuResource(bool bTVMode)
{
    return bTVMode ? IDR_MAINFRAME_TV : IDR_MAINFRAME;
}
