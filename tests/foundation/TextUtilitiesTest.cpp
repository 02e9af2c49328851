/*
 * Compares text and number helpers with tables of inputs and expected results, from digit grouping
 * and short numbers through fixed-size name fields to packed version numbers. Many rows sit on a
 * limit: the ends of the integer range, fields without a terminator, broken UTF-8, numbers too
 * large for a double. The checks on character fields also watch the bytes around the text, since
 * those helpers work on raw memory with a size given by the caller.
 */
#include "foundation/TextUtilities.h"
#include "foundation/VersionNumbers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <limits>

TEST(TextUtilities, DigitGrouping)
{
    struct Case
    {
        std::int64_t value;
        const char* text;
    };
    // The smallest 64-bit value has no positive counterpart, so negating it before formatting
    // would overflow.
    const Case cases[] = {
        {0, "0"},
        {999, "999"},
        {1000, "1,000"},
        {1234567, "1,234,567"},
        {-1234567890, "-1,234,567,890"},
        {std::numeric_limits<std::int64_t>::min(), "-9,223,372,036,854,775,808"},
        {std::numeric_limits<std::int64_t>::max(), "9,223,372,036,854,775,807"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Tarq::formatWithDigitGrouping(c.value, ','), c.text) << c.value;
    EXPECT_EQ(Tarq::formatWithDigitGrouping(1234, '.'), "1.234");
    EXPECT_EQ(Tarq::digitGroupSeparator(), ',');
}

TEST(TextUtilities, ShortNumbers)
{
    struct Case
    {
        std::int64_t value;
        const char* text;
    };
    // Digits are cut, not rounded: 1550 gives 1.5 k and 1990 gives 1.9 k. There is no unit above
    // m, so five thousand million reads 5000 m.
    const Case cases[] = {
        {999, "999"},      {1000, "1 k"},       {1500, "1.5 k"},        {1550, "1.5 k"}, {-1500, "-1.5 k"},
        {2000, "2 k"},     {1000000, "1 m"},    {5000000000, "5000 m"}, {0, "0"},        {1990, "1.9 k"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Tarq::formatNumberShort(c.value, 1000, 1, true), c.text) << c.value;
    // The last argument drops a zero decimal; without it 2000 keeps its .0.
    EXPECT_EQ(Tarq::formatNumberShort(2000, 1000, 1, false), "2.0 k");
    EXPECT_EQ(Tarq::formatNumberShort(1234, 1000, 2, true), "1.23 k");
    // Absurd precision is bounded rather than formatting hundreds of digits.
    EXPECT_LT(Tarq::formatNumberShort(1, 1000, 0xFFFFFFFFu, true).length(), 40);
}

TEST(TextUtilities, TitleCase)
{
    EXPECT_EQ(Tarq::toTitleCase("hELLO wORLD"), "Hello World");
    // Tabs and repeated blanks start a new word and are kept as they are.
    EXPECT_EQ(Tarq::toTitleCase("  two  blanks\tand tab"), "  Two  Blanks\tAnd Tab");
    EXPECT_EQ(Tarq::toTitleCase(juce::String::fromUTF8("\xc3\xa9t\xc3\xa9 fin")), juce::String::fromUTF8("\xc3\xa9t\xc3\xa9 Fin"));
    EXPECT_EQ(Tarq::toTitleCase(""), "");
}

TEST(TextUtilities, FixedFieldsAndPaths)
{
    char field[64 + 4];
    // The four bytes after the field hold x too, so a write past 64 shows at field[64]. The 70
    // letters are cut to 63 to leave room for the terminator.
    std::memset(field, 'x', sizeof(field));
    const std::string longName(70, 'a');
    Tarq::copyStringZeroed(field, longName.c_str(), 64);
    EXPECT_EQ(std::strlen(field), 63u);
    EXPECT_EQ(field[63], 0);
    EXPECT_EQ(field[64], 'x') << "wrote past the field";

    char small[8];
    std::memset(small, 'x', sizeof(small));
    Tarq::copyStringZeroed(small, "ab", 8);
    EXPECT_STREQ(small, "ab");
    // The rest of the field is cleared, not just the byte after the text, so no old content stays
    // behind.
    for (int i = 2; i < 8; ++i)
        EXPECT_EQ(small[i], 0);
    Tarq::copyStringZeroed(small, nullptr, 8);
    EXPECT_EQ(small[0], 0);
    // A size of 0 leaves no room even for a terminator, so the y must survive the call.
    small[0] = 'y';
    Tarq::copyStringZeroed(small, "ab", 0);
    EXPECT_EQ(small[0], 'y');

    EXPECT_EQ(Tarq::boundedStringLength(nullptr, 10), 0u);
    EXPECT_EQ(Tarq::boundedStringLength("abc", 0), 0u);
    EXPECT_EQ(Tarq::boundedStringLength("abc", 10), 3u);
    // With no terminator the search ends at the bound and returns it.
    const char unterminated[4] = {'a', 'b', 'c', 'd'};
    EXPECT_EQ(Tarq::boundedStringLength(unterminated, 4), 4u);

    // Slashes are changed in place, so this has to be a writable array and not a literal.
    char path[] = "a\\b\\c/d";
    Tarq::toForwardSlashes(path);
    EXPECT_STREQ(path, "a/b/c/d");
    Tarq::toForwardSlashes(nullptr);
}

TEST(TextUtilities, NameFieldsAreUtf8ElseWindows1252)
{
    struct Case
    {
        const char* field;
        // Passed separately because a field may hold a NUL in its middle or none at all. The 11
        // for Piano counts the text, the NUL, junk and the literal's own terminator.
        size_t size;
        const char* expectedUtf8;
    } cases[] = {
        {"Piano\0junk", 11, "Piano"},                       // stops at the NUL
        {"Caf\xc3\xa9", 5, "Caf\xc3\xa9"},                   // valid UTF-8 as it is
        {"Caf\xe9", 4, "Caf\xc3\xa9"},                        // a Latin-1 e acute
        {"\x80 \x93x\x94 \x9f", 7, "\xe2\x82\xac \xe2\x80\x9cx\xe2\x80\x9d \xc5\xb8"}, // the 0x80..0x9f block
        {"ab\xc3", 3, "ab\xc3\x83"},                        // a sequence cut by the field's end
        {"\xe2\x82", 2, "\xc3\xa2\xe2\x80\x9a"},             // cut three-byte sequence
        {"\xc0\xaf", 2, "\xc3\x80\xc2\xaf"},                 // overlong slash
        {"\xed\xa0\x80", 3, "\xc3\xad\xc2\xa0\xe2\x82\xac"}, // a surrogate
        {"full", 4, "full"},                                  // no terminator inside the field
        {"", 0, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Tarq::textFromField(c.field, c.size), juce::String::fromUTF8(c.expectedUtf8)) << c.expectedUtf8;

    // The field's end is a hard bound: a Latin-1 byte last in a heap block reads nothing after it.
    auto block = std::make_unique<char[]>(4);
    // 0xe9 announces a three-byte UTF-8 sequence, so a check that went on to its continuation
    // bytes would leave the four-byte block.
    std::memcpy(block.get(), "ab\xe9\xe9", 4);
    EXPECT_EQ(Tarq::textFromField(block.get(), 4), juce::String::fromUTF8("ab\xc3\xa9\xc3\xa9"));
    char fixed[8] = "Organ";
    EXPECT_EQ(Tarq::textFromField(fixed), "Organ");
}

TEST(TextUtilities, LeadingNumbersOfFileText)
{
    struct Case
    {
        const char* text;
        double expected;
    } cases[] = {{"12.5 cents", 12.5}, {"  -3/2", -3.0}, {"+4", 4.0}, {".5", 0.5}, {"1e3", 1000.0}, {"701.955", 701.955},
                 // a long exponent overflowed JUCE's reader; infinities and NaN are no numbers here
                 {"9e111111111111}1", 0.0}, {"1e999", 0.0}, {"inf", 0.0}, {"nan", 0.0}, {"x1", 0.0}, {"", 0.0}};
    // Reading stops at the first character that cannot continue the number, so -3/2 gives -3. Text
    // without a number gives 0, which a caller cannot tell from a real zero.
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(Tarq::parseLeadingNumber(c.text), c.expected) << c.text;
}

TEST(VersionNumbers, ParseAndCompare)
{
    // Each part takes one byte, the major on top: 5, 2 and 18 become 05, 02 and 12 in hex. Missing
    // parts are 0 and a fifth is ignored.
    EXPECT_EQ(Tarq::parseVersionNumber("5.2.18"), 0x05021200u);
    EXPECT_EQ(Tarq::parseVersionNumber("5.3"), 0x05030000u);
    EXPECT_EQ(Tarq::parseVersionNumber("1.2.3.4.5"), 0x01020304u);
    // Only the low byte of a part is kept: 300 - 256 = 44, which is 0x2C.
    EXPECT_EQ(Tarq::parseVersionNumber("300.1"), 0x2C010000u);
    EXPECT_EQ(Tarq::parseVersionNumber(""), 0u);
    EXPECT_EQ(Tarq::parseVersionNumber("x"), 0u);

    struct Case
    {
        const char* a;
        const char* b;
        // Positive when b is the newer version.
        int sign;
    };
    // Packed, 200.0 minus 1.0 is 0xC7000000, which is negative as a signed 32-bit number; a plain
    // subtraction would therefore call the wrong one newer.
    const Case cases[] = {
        {"5.2.18", "5.2.19", 1}, {"5.2.18", "5.2.18", 0}, {"5.3", "5.2.18", -1},
        // The majors lie more than 127 apart: the sign must still say which is newer.
        {"1.0", "200.0", 1},     {"200.0", "1.0", -1},
    };
    for (const auto& c : cases)
    {
        const int result = Tarq::compareVersions(c.a, c.b);
        // Reduces the result to -1, 0 or 1, as only its sign is compared and not its size.
        EXPECT_EQ((result > 0) - (result < 0), c.sign) << c.a << " vs " << c.b;
    }
}
