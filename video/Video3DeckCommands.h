/*
 * Fixes the numbers by which the three-deck player's commands, list menu and status panes are
 * known, together with its seek and paging constants. There is no code here, only values. The
 * numbers do not follow the deck number in general, so a deck's command id can be worked out by
 * arithmetic only in the runs pointed out below.
 */
#pragma once

// Command ids of the three-deck video player's form, menu, keys and list menu. Help topics and
// the command routing use them.
namespace video3deck
{
enum CommandId
{
    ID_STOP_CURRENT = 4,
    ID_LOAD_FROM_DIRECTORY = 1131,
    ID_KEY_F6 = 1320,
    // Autoload and loop ids have no fixed step between decks, and ID_AUTOLOAD_3 lies far off at
    // 4080.
    ID_AUTOLOAD_1 = 1387,
    ID_LOOP_1 = 1388,
    ID_AUTOLOAD_2 = 1389,
    ID_LOOP_2 = 1391,
    ID_LOOP_3 = 1392,
    // In, out and segment ids go up by 3 for each deck: ID_OUT_2 = 1394 + 3 = 1397.
    ID_IN_1 = 1393,
    ID_OUT_1 = 1394,
    ID_SEG_1 = 1395,
    ID_IN_2 = 1396,
    ID_OUT_2 = 1397,
    ID_SEG_2 = 1398,
    ID_IN_3 = 1399,
    ID_OUT_3 = 1400,
    ID_SEG_3 = 1401,
    ID_LOAD_FROM_FILE_SELECT = 1489,
    // The F5 ids break their run at deck 3 (1599), since the hotload ids and ID_SEARCH take 1595
    // to 1598.
    ID_PAN_F4_1 = 1590,
    ID_PAN_F4_2 = 1591,
    ID_PAN_F4_3 = 1592,
    ID_PAN_F5_1 = 1593,
    ID_PAN_F5_2 = 1594,
    ID_HOTLOAD_1 = 1595,
    ID_HOTLOAD_2 = 1596,
    ID_HOTLOAD_3 = 1597,
    ID_SEARCH = 1598,
    ID_PAN_F5_3 = 1599,
    ID_INGEST = 1600,
    ID_ADD = 1638,
    ID_DELETE_ROW = 1648,
    ID_PLAY_1 = 2644,
    ID_STOP_1 = 2645,
    ID_PLAY_2 = 2647,
    ID_STOP_2 = 2648,
    ID_PLAY_3 = 2652,
    ID_STOP_3 = 2653,
    ID_NEXT_MARKER_1 = 2643,
    ID_EJECT_3 = 2655,
    ID_LOAD_3 = 2656,
    ID_EJECT_2 = 2657,
    ID_LOAD_2 = 2658,
    ID_LOAD_1 = 2659,
    ID_EJECT_1 = 2660,
    ID_SELECTION_DOWN = 2666,
    ID_SELECTION_UP = 2667,
    ID_RESET_TIMER = 2668,
    ID_INFO = 3160,
    ID_SAVE_SCRIPT = 3043,
    ID_CLEAR_LIST = 3046,
    ID_RESET_RUNDOWN = 3047,
    ID_SETUP = 3769,
    ID_LOAD_FROM_LIST_CONTROL = 3774,
    ID_PLAY_CURRENT = 3776,
    ID_RECORD_CURRENT = 3777,
    ID_EJECT_CURRENT = 3778,
    ID_KEY_F9 = 3779,
    // Back comes before forward for the small step, but forward comes before back for the medium,
    // large and very large ones.
    ID_BACK_SMALL = 3780,
    ID_FORWARD_SMALL = 3781,
    ID_FORWARD_MEDIUM = 3784,
    ID_BACK_MEDIUM = 3785,
    ID_FORWARD_LARGE = 3786,
    ID_BACK_LARGE = 3787,
    ID_FORWARD_VERY_LARGE = 3788,
    ID_BACK_VERY_LARGE = 3789,
    ID_SELECT_DECK_1 = 3796,
    ID_SELECT_DECK_2 = 3797,
    ID_SELECT_DECK_3 = 3798,
    ID_KEEP_LAST_FRAME = 3804,
    ID_LOAD_PLAYLIST_FILE = 3955,
    ID_SEEK_SCALE_TINY = 3982,
    ID_SEEK_SCALE_SMALL = 3983,
    ID_SEEK_SCALE_MEDIUM = 3984,
    ID_SEEK_SCALE_LARGE = 3985,
    // Channel n is ID_CHANNEL_AUTO + n, so channel 2 is 4029 + 2 = 4031.
    ID_CHANNEL_AUTO = 4029,
    ID_CHANNEL_1 = 4030,
    ID_CHANNEL_2 = 4031,
    ID_CHANNEL_3 = 4032,
    ID_PAGE_DOWN = 4039,
    ID_PAGE_UP = 4040,
    ID_DRAG_DOWN = 4048,
    ID_DRAG_UP = 4049,
    ID_SELECT_RUNDOWN = 4053,
    ID_GET_RUNDOWN = 4056,
    ID_VIEW_NOT_READY = 4057,
    ID_VIEW_ALL = 4058,
    ID_VIEW_READY = 4059,
    ID_VIEW_DELETED = 4061,
    ID_KILL_MOS_OBJECT = 4063,
    ID_TIMERS_COUNT_UP = 4077,
    ID_HIDE_DECK3 = 4078,
    ID_AUTOLOAD_3 = 4080,
    ID_SEEK_BEGINNING = 4081,
    ID_SEEK_END = 4082,
    // Segment ids count from 0 and are consecutive.
    ID_SEGMENT_0 = 4084,
    ID_SEGMENT_1 = 4085,
    ID_SEGMENT_2 = 4086,
    ID_CHANGE_SEGMENT = 4088,
    ID_ENABLE_PAN_BUTTONS = 4089,
    ID_RECUE = 4239,
};

// The list's right-button menu.
constexpr int IDR_LIST_MENU = 627;
// Status pane of the frame that shows the time left in the list.
constexpr int ID_INDICATOR_ESTIMATED_TIME = 3519;
constexpr int ID_INDICATOR_MODE = 3520;

// Seek amounts of the transport's pan buttons and keys.
enum class SeekAmount
{
    kSmall,
    kMedium,
    kLarge,
    kVeryLarge,
};
// Both values are about 11.6 days in milliseconds and fit a 32-bit int.
constexpr int kSeekToBeginningMs = -1000000000;
constexpr int kSeekToEndMs = 999999999;
constexpr int kPageRows = 15;

} // namespace video3deck
