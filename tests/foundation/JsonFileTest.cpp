/*
 * Pins down how a JSON document is read by pointer with a fallback value, changed in memory and
 * saved back to its file. Typically a test puts text into a scratch file, loads it, and then looks
 * at the typed getters, the raw document or the text on disk. Loading binds the path even if
 * nothing exists there, so a later save knows where to write. The list behind takeKeptFiles is
 * static, so a test that counts its entries has to empty it first.
 */
#include "foundation/JsonFile.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace Tarq;

namespace
{
// The returned object stays bound to the file, which lets callers ask getFile() where the text was
// put.
JsonFile fileWith(const juce::String& name, const juce::String& text)
{
    const auto f = test::scratchFolder("json").getChildFile(name);
    f.replaceWithText(text);
    JsonFile json;
    json.load(f);
    return json;
}
} // namespace

TEST(JsonFile, TypedReadsFollowTheConversionTable)
{
    auto json = fileWith("types.json", R"({
        // comments are allowed when reading
        "b": true, "n": 1, "f": -2.75, "big": 300, "s": "text", "neg": -1,
        /* block comment */ "o": {"inner": {"x": 7}}, "arr": [10, 20]
    })");
    EXPECT_TRUE(json.getBool("/b", false));
    EXPECT_FALSE(json.getBool("/n", false)) << "a number is not a boolean";
    // The fallback of 5 differs from the expected 1, so a getter that merely gave up would fail
    // here.
    EXPECT_EQ(json.getInt("/b", 5), 1) << "a boolean reads as 1";
    EXPECT_EQ(json.getInt("/f", 0), -2) << "fractions are cut towards zero";
    // 300 is 256 + 44, so 44 is left; -1 has all eight low bits set, which is 255. The cast
    // compares the bits whatever the sign of the byte type.
    EXPECT_EQ(std::uint8_t(json.getByte("/big", 0)), 44) << "bytes keep the low 8 bits";
    EXPECT_EQ(std::uint8_t(json.getByte("/neg", 0)), 255);
    EXPECT_EQ(json.getByteEnum("/b", 9), 9) << "enumerations accept numbers only";
    EXPECT_EQ(json.getByteEnum("/n", 9), 1);
    EXPECT_FLOAT_EQ(json.getFloat("/f", 0.0f), -2.75f);
    EXPECT_EQ(json.getString("/s", "d"), "text");
    EXPECT_EQ(json.getString("/n", "d"), "d");
    EXPECT_EQ(json.getText("/s", "d"), "text");
    EXPECT_EQ(json.getInt("/o/inner/x", 0), 7);
    EXPECT_EQ(json.getInt("/arr/1", 0), 20);
    EXPECT_EQ(json.getInt("/o/missing/x", -3), -3);
    EXPECT_EQ(json.getInt("o/inner/x", -3), -3) << "a pointer without the leading slash is malformed";
    EXPECT_EQ(json.getInt("/s/x", -3), -3);
    EXPECT_EQ(json.getJson("/o/inner", nullptr), nlohmann::json({{"x", 7}}));
}

// An unreadable file is moved aside before anything could write over it; a blank one holds nothing to keep,
// and a file this program only reads stays where it is.
TEST(JsonFile, MissingArrayOrMalformedFilesReadAsEmptyObjects)
{
    // Drops whatever earlier tests left in the list, or the first count below would include it.
    JsonFile::takeKeptFiles();
    // The array is valid JSON but not an object, so it is treated like the two broken texts.
    for (const auto* text : {"[1, 2, 3]", "{\"a\": ", "not json at all", "", " \r\n"})
    {
        auto json = fileWith("bad.json", text);
        EXPECT_TRUE(json.getDocument().is_object()) << text;
        EXPECT_TRUE(json.getDocument().empty()) << text;
        // In "[1, 2, 3]" this pointer would find 1 if the array had been kept as the document.
        EXPECT_EQ(json.getInt("/0", 42), 42) << text;
        const bool blank = juce::String(text).trim().isEmpty();
        EXPECT_EQ(json.getFile().existsAsFile(), blank) << text;
        // Taking also empties the list, so every round counts its own file alone.
        const auto kept = JsonFile::takeKeptFiles();
        ASSERT_EQ(kept.size(), blank ? 0u : 1u) << text;
        if (!blank)
        {
            EXPECT_EQ(kept[0].original, json.getFile());
            EXPECT_EQ(kept[0].kept, json.getFile().getSiblingFile("bad.unreadable.json"));
            EXPECT_EQ(kept[0].kept.loadFileAsString(), text);
        }
    }
    const auto readOnly = test::scratchFolder("json-read-only").getChildFile("bad.json");
    ASSERT_TRUE(readOnly.replaceWithText("{\"a\": "));
    struct ReadOnly : JsonFile
    {
        ReadOnly() : JsonFile(Unreadable::leave) {}
    } leave;
    leave.load(readOnly);
    EXPECT_TRUE(leave.getDocument().empty());
    EXPECT_EQ(readOnly.loadFileAsString(), "{\"a\": ");
    EXPECT_TRUE(JsonFile::takeKeptFiles().empty());
    JsonFile missing;
    missing.load(test::scratchFolder("json-missing").getChildFile("none.json"));
    EXPECT_TRUE(missing.getDocument().is_object());
    EXPECT_TRUE(missing.getBool("/x", true));
}

TEST(JsonFile, WritesCreateObjectsAndSkipWhatTheyCannotReach)
{
    JsonFile json;
    json.reset();
    json.setInt("/a/b", 3);
    EXPECT_EQ(json.getDocument(), nlohmann::json::parse(R"({"a": {"b": 3}})"));
    json.setString("/s", "x");
    json.setInt("/s/deeper", 1);
    EXPECT_EQ(json.getString("/s", ""), "x") << "a write through a string changes nothing";
    json.setInt("no-slash", 1);
    EXPECT_FALSE(json.getDocument().contains("no-slash"));
    // The byte is stored as a signed number, -1, and the getter's low 8 bits turn it back into
    // 255.
    json.setByte("/byte", char(255));
    EXPECT_EQ(json.getDocument()["byte"], -1);
    EXPECT_EQ(std::uint8_t(json.getByte("/byte", 0)), 255);
    json.setFloat("/f", 0.1f);
    EXPECT_EQ(json.getDocument()["f"].get<double>(), double(0.1f)) << "the float is widened, not rounded to 0.1";
    // In a JSON pointer "~1" stands for a slash inside a key, so this makes one top-level key and
    // no nested object.
    json.setText(juce::String("/t~1slash"), juce::String::fromUTF8("\xc3\xa9t\xc3\xa9"));
    EXPECT_EQ(json.getDocument()["t/slash"], "\xc3\xa9t\xc3\xa9");
}

TEST(JsonFile, SaveWritesWholeSortedIndentedDocumentAndReplacesOldText)
{
    const auto folder = test::scratchFolder("json-save");
    const auto f = folder.getChildFile("sub/dir/out.json");
    JsonFile json;
    EXPECT_FALSE(json.save()) << "no file bound";
    f.getParentDirectory().createDirectory();
    // The old text is far longer than the new one, so a save that failed to cut the file would
    // leave a visible tail. "zz" comes before "a" here to show that saving sorts the keys.
    f.replaceWithText(std::string(5000, ' ') + "// old\n{\"zz\": 1, \"a\": 2}");
    json.load(f);
    json.setInt("/b/c", 1);
    ASSERT_TRUE(json.save());
    EXPECT_EQ(f.loadFileAsString(), "{\n    \"a\": 2,\n    \"b\": {\n        \"c\": 1\n    },\n    \"zz\": 1\n}");
    EXPECT_EQ(folder.getChildFile("sub/dir").getNumberOfChildFiles(juce::File::findFilesAndDirectories, "*"), 1)
        << "no temporary file is left beside it";

    JsonFile fresh;
    fresh.load(folder.getChildFile("new/deeper/created.json"));
    fresh.setBool("/x", true);
    EXPECT_TRUE(fresh.save()) << "missing parent folders are created";
}

TEST(JsonFile, FailedSaveKeepsTheOldFile)
{
    const auto f = test::scratchFolder("json-fail").getChildFile("keep.json");
    f.replaceWithText("{\"keep\": 1}");
    JsonFile json;
    json.load(f);
    // The setter accepts the bytes; the failure comes only when save turns the document into text,
    // and the old file must survive that.
    json.setString("/bad", std::string("\xff\xfe", 2)); // not UTF-8: cannot be serialised
    EXPECT_FALSE(json.save());
    EXPECT_EQ(f.loadFileAsString(), "{\"keep\": 1}");
}
