/*
 * Checks the core text helpers with fixed inputs and expected results. The password digest is
 * compared with the MD5 helper it is built on, and several cases show that only ASCII bytes are
 * case-folded or trimmed, so bytes above 127 pass through unchanged.
 */
#include "core/PasswordDigest.h"
#include "core/TextUtils.h"

#include <gtest/gtest.h>

using namespace zepora::core;

TEST(PasswordDigest, matchesMd5ReferenceVectors)
{
    // RFC 1321, appendix A.5
    const std::pair<const char*, const char*> vectors[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& [text, digest] : vectors) EXPECT_EQ(Md5Hex(text), digest) << text;
}

TEST(PasswordDigest, trimsUppercasesAndKeepsSixteenDigits)
{
    // Blanks at both ends are dropped and letters uppercased before hashing, so this call and the
    // tab and CRLF case below give the same 16 hex digits.
    EXPECT_EQ(PasswordDigest("  abc "), "90dcf1446edca2eb");
    EXPECT_EQ(PasswordDigest("abc"), PasswordDigest("ABC"));
    EXPECT_EQ(PasswordDigest("\tAbC\r\n"), "90dcf1446edca2eb");
    // the bytes of a Chinese character are not folded: only ASCII letters change case
    EXPECT_EQ(PasswordDigest("\xC4\xE3x"), Md5Hex("\xC4\xE3X").substr(0, 16));
    // Even an empty password yields a full 16-digit result.
    EXPECT_EQ(PasswordDigest("").size(), 16u);
}

TEST(TextUtils, splitTextKeepsOrDropsEmptyParts)
{
    // The list starts with an entry to show that SplitText clears it before filling.
    std::vector<std::string> list{"old"};
    SplitText("a,,b,", ",", list, false);
    EXPECT_EQ(list, (std::vector<std::string>{"a", "b"}));
    // With the last argument true, the empty part between the two commas is kept.
    SplitText("a,,b,", ",", list, true);
    EXPECT_EQ(list, (std::vector<std::string>{"a", "", "b"})); // an empty rest is never added
    // A separator longer than one character is matched as a whole.
    SplitText("x||y||z", "||", list, false);
    EXPECT_EQ(list, (std::vector<std::string>{"x", "y", "z"}));
    SplitText("", ",", list, true);
    EXPECT_TRUE(list.empty());
    // An empty separator leaves the text as one part.
    SplitText("whole", "", list, false);
    EXPECT_EQ(list, (std::vector<std::string>{"whole"}));
}

TEST(TextUtils, cutTokenTakesTrimmedPartsAroundFirstSeparator)
{
    // Each CutToken returns the trimmed text before the first ':' and leaves the trimmed rest in
    // the string; with no separator left, the whole rest is returned and the string becomes empty.
    std::string text = "  EURUSD : 1.25 : x ";
    EXPECT_EQ(CutToken(text, ':'), "EURUSD");
    EXPECT_EQ(text, "1.25 : x");
    EXPECT_EQ(CutToken(text, ':'), "1.25");
    EXPECT_EQ(CutToken(text, ':'), "x");
    EXPECT_EQ(text, "");
    EXPECT_EQ(CutToken(text, ':'), "");
}

TEST(TextUtils, validatorsAcceptOnlyTheirAlphabetAndLength)
{
    struct Case {
        const char* text;
        bool id;
        bool phone;
    };
    // The cases show that an ID is 18 characters long and may end in X or x, while a phone number
    // accepts digits and dashes of seven or more characters; six characters, a blank or a letter
    // fail both.
    const Case cases[] = {
        {"11010519491231002X", true, false},
        {"11010519491231002x", true, false},
        {"110105194912310021", true, true},
        {"11010519491231002Y", false, false}, // Y and Z are beyond the alphabet
        {"11010519491231002Z", false, false},
        {"1101051949123100", false, true},
        {"010-1234", false, true},
        {"010-123", false, true},
        {"010-12", false, false},
        {"010 12345", false, false},
        {"", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsIdNumber(c.text), c.id) << c.text;
        EXPECT_EQ(IsPhoneNumber(c.text), c.phone) << c.text;
    }
}

TEST(TextUtils, urlGetsSchemeOnlyWhenMissing)
{
    EXPECT_EQ(NormalizeUrl("www.example.com/fund"), "http://www.example.com/fund");
    EXPECT_EQ(NormalizeUrl("https://example.com"), "https://example.com");
    EXPECT_EQ(NormalizeUrl(""), "");
    // The colon before the port is not taken for a scheme, so the prefix is still added.
    EXPECT_EQ(NormalizeUrl("localhost:8080/a"), "http://localhost:8080/a");
    // Any other scheme, or a text that only contains http further in, gives an empty string rather
    // than a prefixed one.
    for (const char* other : {"file:///etc/passwd#http", "javascript:alert('http')", "xhttp://a", "Smb://h/http"})
        EXPECT_EQ(NormalizeUrl(other), "") << other;
}

TEST(TextUtils, caseFoldingTouchesAsciiOnly)
{
    EXPECT_TRUE(SameText("frmLoginX", "FRMLOGINX"));
    // The first bytes differ only as an ASCII case pair would, but they lie above 127, so SameText
    // keeps them apart.
    EXPECT_FALSE(SameText("\xC4\xE3", "\xE4\xE3"));
    EXPECT_TRUE(ContainsText("my Simplified.lng", "simplified"));
    // The \x01 and the blanks at the ends are removed but \x7F is kept.
    EXPECT_EQ(Trim("\x01 a b \x7F"), "a b \x7F");
}
