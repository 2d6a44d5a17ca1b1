/*
 * Checks the naming rule for voice track files from two sides: functions that judge or build names
 * from a VOICE_TRACK_NAMING value, and ReadVoiceTrackNaming, which loads such a value from an ini
 * store and writes missing keys back. The builder functions below set little more than the flags
 * that select a rule, so the number range comes from the struct's own defaults. Tests of the store
 * share a fixture with its own ini file, and tests that need files on disk make their own folder.
 * Table cases put their input into the failure message.
 */
#include "core/settings/CIniCache.h"
#include "recording/VoiceTrackNaming.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace
{
// Leaves bUsePrefix untouched, so each test built on this also relies on the struct having the
// prefix rule on by default.
VOICE_TRACK_NAMING PrefixRule(const std::string& prefix)
{
    VOICE_TRACK_NAMING naming;
    naming.strPrefix = prefix;
    return naming;
}

// The prefix has to be switched off by hand because it is the default rule. The limits stay at
// their defaults, which the tests below expect to be 9000 and 9999.
VOICE_TRACK_NAMING RangeRule()
{
    VOICE_TRACK_NAMING naming;
    naming.bUsePrefix = false;
    naming.bUseNumericRange = true;
    return naming;
}

// With both rules off no title is valid, and the dialog texts for it come out empty.
VOICE_TRACK_NAMING NoRule()
{
    VOICE_TRACK_NAMING naming;
    naming.bUsePrefix = false;
    return naming;
}

// googletest builds a new fixture object for each test, so keys written by one test are not there
// in the next.
class VoiceTrackStore : public ::testing::Test
{
protected:
    VoiceTrackStore() { m_store.m_strDefaultFile = m_folder.Path("user.ini"); }

    // An absent key shows up as "<missing>" and so can't be mistaken for a key stored with an
    // empty value.
    std::string Stored(const char* key) { return m_store.GetString(kVoiceTrackSection, key, "<missing>", false); }

    // Declared before the store because the constructor takes the ini path from it, and destroyed
    // after the store for the same reason.
    TestFolder m_folder;
    CIniCache m_store;
};
} // namespace

TEST(VoiceTrackNaming, TitlesAreCheckedAgainstThePrefixOrTheRange)
{
    struct Case
    {
        const char* rule;
        VOICE_TRACK_NAMING naming;
        const char* text;
        bool bValid;
    };
    // Prefix cases: the last path part counts, with either slash, so "VT_1/song" is judged as
    // "song". Letter case is ignored, and something must follow the prefix once the extension is
    // off, which refuses "VT_.wav". Range cases: the leading digits count, so "9500xy" is 9500
    // while "VT9001" has none. The twenty-digit number is too large for 64 bits and must be
    // refused, not wrapped into the range.
    const Case cases[] = {
        {"prefix", PrefixRule("VT_"), "VT_9001", true},
        {"prefix", PrefixRule("VT_"), "vt_x", true},
        {"prefix", PrefixRule("VT_"), "C:/Audio/VT_12.wav", true},
        {"prefix", PrefixRule("VT_"), "C:\\Audio\\VT_12.wav", true},
        {"prefix", PrefixRule("VT_"), "/audio/VT_12.wav", true},
        {"prefix", PrefixRule("VT_"), "VT_", false},
        {"prefix", PrefixRule("VT_"), "VT_.wav", false},
        {"prefix", PrefixRule("VT_"), "XVT_1", false},
        {"prefix", PrefixRule("VT_"), "VT_1/song", false},
        {"prefix", PrefixRule("VT_"), "", false},
        {"empty prefix", PrefixRule(""), "anything", true},
        {"empty prefix", PrefixRule(""), ".wav", true},
        {"empty prefix", PrefixRule(""), "", false},
        {"range", RangeRule(), "9000", true},
        {"range", RangeRule(), "9999", true},
        {"range", RangeRule(), "9500xy", true},
        {"range", RangeRule(), "/audio/9500.wav", true},
        {"range", RangeRule(), "8999", false},
        {"range", RangeRule(), "10000", false},
        {"range", RangeRule(), "VT9001", false},
        {"range", RangeRule(), "99999999999999999999", false},
        {"no rule", NoRule(), "VT_9001", false},
        {"no rule", NoRule(), "9001", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsValidFileName(c.naming, c.text), c.bValid) << c.rule << " '" << c.text << "'";
}

TEST_F(VoiceTrackStore, ANewUserGetsTheRuleWrittenWithItsDefaults)
{
    // The store is still empty here. Reading returns the defaults and also writes them, which is
    // why the same five values are checked again as stored text, with the flags as Yes and No.
    const VOICE_TRACK_NAMING naming = ReadVoiceTrackNaming(m_store);
    EXPECT_TRUE(naming.bUsePrefix);
    EXPECT_EQ(naming.strPrefix, "VT_");
    EXPECT_FALSE(naming.bUseNumericRange);
    EXPECT_EQ(naming.nVTMin, 9000);
    EXPECT_EQ(naming.nVTMax, 9999);
    EXPECT_EQ(Stored("UsePrefix"), "Yes");
    EXPECT_EQ(Stored("Prefix"), "VT_");
    EXPECT_EQ(Stored("UseNumericRange"), "No");
    EXPECT_EQ(Stored("VTMin"), "9000");
    EXPECT_EQ(Stored("VTMax"), "9999");
}

TEST_F(VoiceTrackStore, AnUnusableRangeIsReadAsTheDefaultOrAThousandAboveTheMinimum)
{
    struct Case
    {
        int nStoredMin;
        int nStoredMax;
        int nMin;
        int nMax;
    };
    // A maximum that is not above the minimum becomes the minimum plus 999: 100..50 is read as
    // 100..1099. A negative minimum becomes 9000; the stored 100 is then below it, and 9000 + 999
    // gives 9999, the default maximum as well.
    const Case cases[] = {
        {-5, 100, 9000, 9999},
        {100, 100, 100, 1099},
        {100, 50, 100, 1099},
        {100, 200, 100, 200},
    };
    for (const Case& c : cases)
    {
        // One store serves all the cases, so both keys are written in each turn to leave nothing
        // of the turn before.
        m_store.PutInt(kVoiceTrackSection, "VTMin", c.nStoredMin);
        m_store.PutInt(kVoiceTrackSection, "VTMax", c.nStoredMax);
        const VOICE_TRACK_NAMING naming = ReadVoiceTrackNaming(m_store);
        EXPECT_EQ(naming.nVTMin, c.nMin) << c.nStoredMin << ".." << c.nStoredMax;
        EXPECT_EQ(naming.nVTMax, c.nMax) << c.nStoredMin << ".." << c.nStoredMax;
    }
}

TEST(VoiceTrackNaming, TheFileNameDialogExplainsTheRuleAndStartsInThePlayFolder)
{
    EXPECT_EQ(VoiceTrackRuleText(PrefixRule("VT_")), "The Voice Track files must all begin: VT_");
    EXPECT_EQ(VoiceTrackRuleText(RangeRule()), "The Voice Track files must all be numeric \nbetween 9000 and 9999");
    EXPECT_EQ(VoiceTrackRuleText(NoRule()), "");
    // The proposed name is the folder followed by the prefix or by the lowest number. Without a
    // rule it is empty, without even the folder.
    EXPECT_EQ(DefaultVoiceTrackFileName(PrefixRule("VT_"), "/audio/"), "/audio/VT_");
    EXPECT_EQ(DefaultVoiceTrackFileName(RangeRule(), "/audio/"), "/audio/9000");
    EXPECT_EQ(DefaultVoiceTrackFileName(NoRule(), "/audio/"), "");
}

TEST(VoiceTrackNaming, TheFileNameDialogRefusesBrokenRulesAndExistingFiles)
{
    TestFolder folder;
    // The content hardly matters, since the cases below turn on whether a file of that name is
    // there.
    TestFolder::Write(folder.Path("VT_77.wav"), "RIFF");
    TestFolder::Write(folder.Path("9100.wav"), "RIFF");
    const std::string kPrefixError = "The Filename that you entered \ndoesn't start with the specified prefix.\n";
    const std::string kRangeError = "The Filename that you entered \nisn't within the specified range.\n";
    const std::string kExists = "The Filename that you entered \nalready exists.\n";
    const std::string kAgain = "Please enter a different one.";
    struct Case
    {
        VOICE_TRACK_NAMING naming;
        std::string name;
        std::string error; // empty: accepted
    };
    // A name without an extension is looked up with ".wav" added, so "VT_77" collides with
    // VT_77.wav. A bare ".wav" holds no number and fails the range. With no rule the refusal has
    // no reason to give, and just the closing request is left.
    const Case cases[] = {
        {PrefixRule("VT_"), folder.Path("VT_78"), ""},
        {PrefixRule("VT_"), folder.Path("VT_77"), kExists + kAgain},
        {PrefixRule("VT_"), folder.Path("VT_77.wav"), kExists + kAgain},
        {PrefixRule("VT_"), folder.Path("VT_77.WAV"), ""}, // checked as typed: another file here
        {PrefixRule("VT_"), folder.Path("XX_77"), kPrefixError + kAgain},
        {RangeRule(), folder.Path("9100"), kExists + kAgain},
        {RangeRule(), folder.Path("9101"), ""},
        {RangeRule(), folder.Path("8000"), kRangeError + kAgain},
        {RangeRule(), folder.Path(".wav"), kRangeError + kAgain},
        {NoRule(), folder.Path("VT_78"), kAgain},
    };
    for (const Case& c : cases)
    {
        const std::optional<std::string> error = CheckVoiceTrackFileName(c.naming, c.name);
        // No error and an expected empty text both mean that the name was accepted.
        EXPECT_EQ(error.value_or(""), c.error) << c.name;
    }
}

TEST(VoiceTrackNaming, ANameOfFourCharactersIsCheckedWithoutWav)
{
    // "VT_1" is exactly as long as ".wav". At that length nothing is appended, so the file without
    // an extension is the one that is found.
    TestFolder folder;
    TestFolder::Write(folder.Path("VT_1"), "x");
    const std::filesystem::path previous = std::filesystem::current_path();
    // A folder in front would make the name longer than four characters, so the test has to pass a
    // bare name and move the working directory. That directory belongs to the whole process and is
    // put back before the results are checked.
    std::filesystem::current_path(folder.Path(""));
    const std::optional<std::string> error = CheckVoiceTrackFileName(PrefixRule("VT_"), "VT_1");
    const std::optional<std::string> other = CheckVoiceTrackFileName(PrefixRule("VT_"), "VT_2");
    std::filesystem::current_path(previous);
    EXPECT_EQ(error.value_or(""), "The Filename that you entered \nalready exists.\nPlease enter a different one.");
    EXPECT_FALSE(other.has_value());
}

TEST(VoiceTrackNaming, ALineFileGetsTheDefaultFolderAndWavWhenMissing)
{
    // The folder is added where the name has none, and ".wav" where it has no extension, so an
    // .mp3 keeps its own. Each of the two is decided separately.
    const std::pair<const char*, const char*> cases[] = {
        {"VT_9002", "/audio/VT_9002.wav"},
        {"VT_9002.mp3", "/audio/VT_9002.mp3"},
        {"/other/VT_9002", "/other/VT_9002.wav"},
        {"C:\\Audio\\VT_9002", "C:\\Audio\\VT_9002.wav"},
    };
    for (const auto& [name, path] : cases)
    {
        EXPECT_EQ(VoiceTrackLinePath(name, "/audio/"), path) << name;
        // The folder without its closing slash must give the same path, with one separator between
        // folder and name.
        EXPECT_EQ(VoiceTrackLinePath(name, "/audio"), path) << name;
    }
}

TEST(VoiceTrackNaming, OnlyBareNamesFromOutsideArePlacedInThePlayFolder)
{
    // A bare name can be appended to the play folder without leading out of it. Separators of both
    // kinds, a drive colon and an empty name are refused, and so are two dots in a row, even
    // inside "VT..1". An extension is allowed.
    const std::pair<const char*, bool> cases[] = {
        {"VT_9002", true},     {"VT_9002.wav", true}, {"", false},         {"../VT_1", false},
        {"VT..1", false},      {"a/VT_1", false},     {"a\\VT_1", false},  {"C:VT_1", false},
    };
    for (const auto& [name, bBare] : cases)
        EXPECT_EQ(IsBareVoiceTrackName(name), bBare) << name;
}
