/*
 * Checks the typing rules of CMaskLogic on plain data, with no widget or event involved. A test
 * builds a mask with MakeMask and a CEditText with text and selection, then passes keys to OnChar,
 * which changes the edit in place and answers Handled, Refused or PassOn. The mask also carries a
 * shadow text, which is set up to suit the edit's text and has to follow some of its changes.
 */
#include "ui/controls/CMaskLogic.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
enum class Kind
{
    Date,
    Time5,
    Time13,
    Phone,
};

// Pattern and literal must have the same length, with separators in the same places, as in "00:00"
// and "__:__". Only the date kind turns on m_bDateRules.
CMaskLogic MakeMask(Kind kind, const std::string& shadow)
{
    CMaskLogic mask;
    mask.m_bUseMask = true;
    mask.m_strShadow = shadow;
    switch (kind)
    {
    case Kind::Date:
        mask.m_bDateRules = true;
        mask.m_strMask = "00/00/0000";
        mask.m_strLiteral = "__/__/____";
        break;
    case Kind::Time5:
        mask.m_strMask = "00:00";
        mask.m_strLiteral = "__:__";
        break;
    case Kind::Time13:
        mask.m_strMask = "00:00:00;00";
        mask.m_strLiteral = "__:__:__;__";
        break;
    case Kind::Phone:
        mask.m_strMask = "999-999-9999x9999";
        mask.m_strLiteral = "___-___-____x____";
        break;
    }
    return mask;
}

// Types the keys one after another; returns the number of beeps.
int TypeKeys(CMaskLogic& mask, CEditText& edit, const std::string& keys)
{
    int beeps = 0;
    for (char key : keys)
    {
        // The edit carries over from key to key, and a refused key leaves the caret where it was,
        // so the next key is tried at the same place.
        if (mask.OnChar(edit, key) == CMaskLogic::KeyResult::Refused)
            ++beeps;
    }
    return beeps;
}
} // namespace

TEST(MaskLogicTest, TypedKeysFollowThePatternAndItsDigitRules)
{
    struct Case
    {
        const char* name;
        Kind kind;
        const char* shadow; // the shadow text is the text unless the case gives one
        const char* text;
        int selStart, selEnd;
        const char* keys;
        const char* expectText;
        int expectCaret;
        int expectBeeps;
    };
    // Example: "65" at caret 3 of 12:00 beeps for the 6, then the 5 overwrites the first 0, giving
    // 12:50 and caret 4. A selection is not replaced as a whole: only the character at its lower
    // end changes, so 5 to 3 edits position 3. Date and time separators are added right after the
    // digit before them, but the phone's x waits, so ten digits end at caret 12 and the eleventh
    // jumps to 14.
    const Case cases[] = {
        {"month units above 2 after 1", Kind::Date, "", "", 0, 0, "13", "1", 1, 1},
        {"separators typed by the control", Kind::Date, "", "", 0, 0, "1231", "12/31/", 6, 0},
        {"month tens above 1", Kind::Date, "", "", 0, 0, "2", "", 0, 1},
        {"day tens above 3", Kind::Date, "", "", 0, 0, "124", "12/", 3, 1},
        {"day units above 1 after 3", Kind::Date, "", "", 0, 0, "1232", "12/3", 4, 1},
        {"not a digit", Kind::Date, "", "", 0, 0, "a", "", 0, 1},
        {"full pattern", Kind::Date, nullptr, "12/31/2024", 10, 10, "1", "12/31/2024", 10, 1},
        {"first selected character only", Kind::Date, nullptr, "12/31/2024", 0, 5, "0",
         "02/31/2024", 1, 0},
        {"selection made backwards", Kind::Date, nullptr, "12/31/2024", 5, 3, "2", "12/21/2024",
         4, 0},
        {"hour units drop to 3", Kind::Time5, nullptr, "19:45", 0, 0, "2", "23:45", 1, 0},
        {"hour units after 2", Kind::Time5, nullptr, "23:45", 1, 1, "4", "23:45", 1, 1},
        {"hour tens above 2", Kind::Time5, nullptr, "12:00", 0, 0, "3", "12:00", 0, 1},
        {"minute tens above 5", Kind::Time5, nullptr, "12:00", 3, 3, "65", "12:50", 4, 1},
        {"caret on a separator", Kind::Time5, nullptr, "12:00", 2, 2, "3", "12:30", 4, 0},
        {"fresh time edit", Kind::Time5, "", "", 0, 0, "23", "23:", 3, 0},
        {"frame tens above 2", Kind::Time13, nullptr, "00:00:00;00", 9, 9, "32",
         "00:00:00;20", 10, 1},
        {"phone stops before x", Kind::Phone, "___-___-____x____", "", 0, 0, "2124561234",
         "212-456-1234", 12, 0},
        {"phone extension", Kind::Phone, "___-___-____x____", "", 0, 0, "21245612345",
         "212-456-1234x5", 14, 0},
    };
    for (const Case& c : cases)
    {
        // A null shadow in a case means that it equals the starting text; an empty string is
        // passed on as it is.
        CMaskLogic mask = MakeMask(c.kind, c.shadow ? c.shadow : c.text);
        CEditText edit{c.text, c.selStart, c.selEnd};
        EXPECT_EQ(TypeKeys(mask, edit, c.keys), c.expectBeeps) << c.name;
        EXPECT_EQ(edit.text, c.expectText) << c.name;
        EXPECT_EQ(edit.Caret(), c.expectCaret) << c.name;
        // Two cases start with a selection; typing must leave a plain caret in them too.
        EXPECT_FALSE(edit.HasSelection()) << c.name;
    }
}

TEST(MaskLogicTest, HourTwoAlsoFixesTheShadowText)
{
    CMaskLogic mask = MakeMask(Kind::Time5, "19:45");
    CEditText edit{"19:45", 0, 0};
    mask.OnChar(edit, '2');
    // The 2 changes two characters, the tens and the 9 after them, and the shadow must receive
    // both changes.
    EXPECT_EQ(mask.m_strShadow, "23:45");
}

TEST(MaskLogicTest, BackspaceMovesLeftAndDeleteDeletesNothing)
{
    CMaskLogic mask = MakeMask(Kind::Date, "12/31/2024");
    CEditText edit{"12/31/2024", 5, 5};
    EXPECT_EQ(mask.OnChar(edit, '\b'), CMaskLogic::KeyResult::Handled);
    EXPECT_EQ(edit.text, "12/31/2024");
    EXPECT_EQ(edit.Caret(), 4);

    CEditText atStart{"12/31/2024", 0, 0};
    EXPECT_EQ(mask.OnChar(atStart, '\b'), CMaskLogic::KeyResult::Refused);
    // Backspace only moves the caret, so with a selection it is refused and the selected text
    // stays.
    CEditText selected{"12/31/2024", 2, 4};
    EXPECT_EQ(mask.OnChar(selected, '\b'), CMaskLogic::KeyResult::Refused);
    EXPECT_EQ(selected.text, "12/31/2024");

    // The caret is at 4 by now, with text to its right, so Delete is accepted without removing
    // anything. At the end of the text, or with a selection, it is refused.
    EXPECT_EQ(mask.OnDeleteKey(edit), CMaskLogic::KeyResult::Handled);
    EXPECT_EQ(mask.OnDeleteKey(CEditText{"12/31/2024", 10, 10}), CMaskLogic::KeyResult::Refused);
    EXPECT_EQ(mask.OnDeleteKey(selected), CMaskLogic::KeyResult::Refused);
    EXPECT_EQ(mask.OnInsertKey(), CMaskLogic::KeyResult::Handled);
}

TEST(MaskLogicTest, WithoutTheMaskKeysGoToTheEdit)
{
    CMaskLogic mask = MakeMask(Kind::Date, "");
    // The patterns stay set; the flag alone turns the mask off. PassOn leaves the key to the edit,
    // so the text here must not change.
    mask.m_bUseMask = false;
    CEditText edit{"ab", 2, 2};
    EXPECT_EQ(mask.OnChar(edit, 'x'), CMaskLogic::KeyResult::PassOn);
    EXPECT_EQ(mask.OnChar(edit, '\b'), CMaskLogic::KeyResult::PassOn);
    EXPECT_EQ(mask.OnDeleteKey(edit), CMaskLogic::KeyResult::PassOn);
    EXPECT_EQ(edit.text, "ab");
}
