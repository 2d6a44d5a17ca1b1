#pragma once

// Command ids of the Programs, User and Setup menus, the toolbar and the accelerators.
enum : int
{
    ID_INGEST = 1600,
    ID_STORY_BROWSER = 2783,
    ID_AUDIO_PLAYER = 2785,
    ID_AUTOMATE = 2789,
    ID_NOTEPAD = 2792,
    ID_MEDIA_LOG = 2845,
    ID_RDS_STATUS = 4335, // "RDS Status...": the now-playing settings of decks 1 to 8
    ID_AUTO_RECORD = 2864,
    ID_FILELOG = 2871,
    ID_FILELOG_SELECT = 2872, // the file log's own Select command
    ID_TOGGLE_FULL_SCREEN = 2893,
    ID_NEW_RUNDOWN = 2906,
    ID_PLANNER = 2915,
    ID_COUNT_FILE_HANDLES = 2960,
    ID_UTILITIES = 2985,
    ID_LOGIN = 2992,
    ID_SEND_MESSAGE = 2996,
    ID_CLEAR_MESSAGE = 2998,
    ID_MESSAGE_HISTORY = 2999,
    ID_RECORD = 3001,
    ID_SALES = 3002,
    ID_SIX_DECK = 3019,
    ID_ONAIR = 3165,
    ID_IMPORTS = 3278,
    ID_PROGRAM_SHORTCUT_1 = 3731, // Alt+1 to Alt+9: 3731 to 3739
    ID_PROGRAM_SHORTCUT_9 = 3739,
    ID_PROGRAM_SHORTCUT_0 = 3744, // Alt+0
    ID_OPEN_DECK_1 = 3745,        // decks 0 to 7: 3745 to 3752
    ID_OPEN_DECK_8 = 3752,
    ID_MEDIA_LOG_SHORTCUT = 3753,
    ID_IGNORE_CTRL_Z = 3761,
    ID_VIDEO3DECK = 3765,
    ID_INDEX_FILE = 3922,
    ID_DISPLAY_AUDIO_STATUS = 3940,
    ID_RESET_PROFILER = 3991,
    ID_PROFILER_REPORT = 3992,
    ID_SNIPWELL = 3994,
    ID_MACRO = 4066,
    ID_FILE_OPEN = 57601,
    ID_APP_ABOUT = 57664,
};
