/*
 * Checks that HashPassword gives salted text which VerifyPassword accepts only with the password
 * it was made from, and that other stored forms and passwords holding a NUL are refused.
 */
#include "platform/PasswordHash.h"

#include <gtest/gtest.h>

namespace
{

TEST(PasswordHashTest, HashVerifiesOnlyItsOwnPassword)
{
    const std::string hash = HashPassword("Secret 1");
    ASSERT_TRUE(IsPasswordHash(hash)) << hash;
    EXPECT_EQ(hash.find("Secret"), std::string::npos);
    EXPECT_TRUE(VerifyPassword("Secret 1", hash));
    for (const char* wrong : {"secret 1", "Secret 1 ", "Secret", ""})
        EXPECT_FALSE(VerifyPassword(wrong, hash)) << wrong;
}

TEST(PasswordHashTest, EachHashHasItsOwnSalt)
{
    const std::string first = HashPassword("same");
    const std::string second = HashPassword("same");
    EXPECT_NE(first, second);
    // VerifyPassword gets nothing but the password and the hash text, so the salt has to be
    // recoverable from that text.
    EXPECT_TRUE(VerifyPassword("same", first));
    EXPECT_TRUE(VerifyPassword("same", second));
}

TEST(PasswordHashTest, OlderStoredFormsAreNotHashes)
{
    for (const char* text : {"", "$$void$$", "plain", "$y$", "$6$", "$1$abc$def", "3n3"})
    {
        EXPECT_FALSE(IsPasswordHash(text)) << text;
        // The text serves as its own password, so a fallback to plain comparison would return true
        // here.
        EXPECT_FALSE(VerifyPassword(text, text)) << text;
    }
}

TEST(PasswordHashTest, PasswordWithNulIsRefused)
{
    // The explicit length of 3 keeps the NUL and the b in the string. Cutting the password at the
    // NUL would make it match the hash of "a" below.
    EXPECT_EQ(HashPassword(std::string("a\0b", 3)), "");
    EXPECT_FALSE(VerifyPassword(std::string("a\0b", 3), HashPassword("a")));
}

} // namespace
