#pragma once

#include <string>

class CMallowbyView;
class CQVApp;
class QWidget;

// The deck window's AutoFill commands: 3685 "Auto&Fill" opens the setup dialog 562 and 3687
// "&Check Fill Rotations" the report 563, both for the deck they are given.
constexpr int ID_AUTOFILL_SETUP = 3685;
constexpr int ID_CHECK_FILL_ROTATIONS = 3687;
// 3684 "Schedule &Music" opens the schedule-music setup 561.
constexpr int ID_SCHEDULE_MUSIC_SETUP = 3684;

// The station's folder chooser opened on the folder: the tree with custom folders under
// "Advanced Navigation", the custom-folder list otherwise. True on OK with the chosen folder.
bool ChooseStationFolder(CQVApp& app, std::string& folder, QWidget* pParent);

// Run modally; the deck takes the new setup when it next reads its settings.
void RunAutoFillSetup(CQVApp& app, const CMallowbyView* pDeck, QWidget* pParent);
void RunScheduleMusicSetup(CQVApp& app, QWidget* pParent);
void RunCheckFillRotations(CQVApp& app, const CMallowbyView* pDeck, QWidget* pParent);
