/*
 * Builds small zip archives in scratch folders, reads them back and checks what ZipArchive
 * accepts, refuses and leaves untouched. Some archives are written through ZipArchive itself and
 * then altered byte by byte, so that their directory disagrees with their contents. ZipArchive
 * reports errors by throwing, while the JUCE-based helpers openZipFile and readFileFromZip return
 * a null pointer or a failed result.
 */
#include "foundation/Exception.h"
#include "foundation/ZipArchive.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace Tarq;

namespace
{
juce::File makeArchive(const juce::File& folder, const juce::String& name,
                       const std::vector<std::pair<juce::String, juce::String>>& entries)
{
    const auto f = folder.getChildFile(name);
    ZipArchive zip;
    zip.open(f.getFullPathName(), ZipArchive::writeNew);
    for (const auto& [entry, text] : entries)
        zip.addEntryFromString(entry, text, 6);
    // The archive must be complete on disk before the caller opens or patches the returned file.
    zip.close();
    return f;
}

// Rewrites a 32-bit field of the first central directory record.
void patchDirectory(const juce::File& f, int fieldOffset, juce::uint32 value)
{
    juce::MemoryBlock data;
    f.loadFileAsData(data);
    auto* bytes = static_cast<juce::uint8*>(data.getData());
    // A directory record starts with the signature 50 4B 01 02 and has 46 fixed bytes. The bound
    // keeps those inside the buffer, so a field at +42 can still be patched.
    for (size_t i = 0; i + 46 < data.getSize(); ++i)
        if (bytes[i] == 0x50 && bytes[i + 1] == 0x4b && bytes[i + 2] == 0x01 && bytes[i + 3] == 0x02)
        {
            for (int b = 0; b < 4; ++b)
                bytes[i + size_t(fieldOffset + b)] = juce::uint8(value >> (8 * b));
            break;
        }
    f.replaceWithData(data.getData(), data.getSize());
}
} // namespace

TEST(ZipArchive, RoundTripKeepsOrderAndContents)
{
    const auto folder = test::scratchFolder("zip-rt");
    const auto source = folder.getChildFile("source.bin");
    juce::MemoryBlock bytes;
    for (int i = 0; i < 200000; ++i)
        bytes.append(&i, 1);
    source.replaceWithData(bytes.getData(), bytes.getSize());

    const auto archive = folder.getChildFile("pack.ovx");
    {
        ZipArchive zip;
        zip.open(archive.getFullPathName(), ZipArchive::writeNew);
        EXPECT_THROW(zip.getNumEntries(), InvalidOperation);
        // The refused entry must leave nothing behind; the name list further down has no
        // empty.txt.
        EXPECT_THROW(zip.addEntryFromString("empty.txt", {}, 6), InvalidParameter);
        zip.addEntryFromString("info.json", "{\"expansion\": \"XP Test\"}", 9);
        zip.addFile("Samples/source.bin", source, 1);
        std::istringstream in(std::string("from a stream"));
        // The time ends in 39.123 s, an odd second with a fraction. Zip keeps steps of two
        // seconds, hence the 2000 ms tolerance in the check below.
        zip.addEntry("z/stream.txt", in, 0, juce::int64(1700000039123));
    }
    ZipArchive zip;
    zip.open(archive.getFullPathName(), ZipArchive::read);
    const std::vector<juce::String> names {"info.json", "Samples/source.bin", "z/stream.txt"};
    EXPECT_EQ(zip.getEntryNames(), names);
    EXPECT_EQ(zip.extractToString("info.json"), "{\"expansion\": \"XP Test\"}");
    std::ostringstream out;
    const auto time = zip.extract("z/stream.txt", out);
    EXPECT_EQ(out.str(), "from a stream");
    EXPECT_LE(std::abs(time.toMilliseconds() - juce::int64(1700000039000)), juce::int64(2000)) << "seconds (even, as zip stores them)";
    const auto copy = folder.getChildFile("out/copy.bin");
    copy.getParentDirectory().createDirectory();
    zip.extractToFile("Samples/source.bin", copy);
    juce::MemoryBlock back;
    copy.loadFileAsData(back);
    EXPECT_EQ(back, bytes);
    EXPECT_THROW(zip.addEntryFromString("x", "y", 1), InvalidOperation);
    EXPECT_THROW(zip.extractToString("missing"), Exception);

    // Reads the same archive through JUCE's own zip reader, so the format is not just confirmed by
    // the class that wrote it.
    auto juceZip = openZipFile(archive);
    ASSERT_NE(juceZip, nullptr);
    juce::MemoryBlock info;
    EXPECT_TRUE(readFileFromZip(*juceZip, "INFO.JSON", info).wasOk()) << "names compared ignoring case";
    EXPECT_EQ(info.toString(), "{\"expansion\": \"XP Test\"}");
    EXPECT_EQ(readFileFromZip(*juceZip, "nope", info).getErrorMessage(), "Failed to find file in the zip file");
}

TEST(ZipArchive, OpenErrorsAndAppend)
{
    const auto folder = test::scratchFolder("zip-open");
    ZipArchive zip;
    // 5 is not an accepted mode, and the failed open leaves the object closed and usable for the
    // calls that follow.
    EXPECT_THROW(zip.open(folder.getChildFile("a.zip").getFullPathName(), 5), InvalidParameter);
    EXPECT_EQ(zip.getMode(), ZipArchive::closed);
    try
    {
        zip.open(folder.getChildFile("missing.zip").getFullPathName(), ZipArchive::read);
        FAIL();
    }
    catch (const IOError& e)
    {
        // Looks for the fixed start of the message, as the path after the quote differs from run
        // to run.
        EXPECT_NE(std::string(e.what()).find("zip: cannot open archive: '"), std::string::npos);
    }

    const auto archive = makeArchive(folder, "a.zip", {{"one.txt", "1"}, {"two.txt", "2"}});
    // readAppend shows the existing entries at once and puts new ones after them; close is needed
    // before the same file is opened again.
    zip.open(archive.getFullPathName(), ZipArchive::readAppend);
    EXPECT_EQ(zip.getNumEntries(), 2);
    zip.addEntryFromString("three.txt", "3", 6);
    zip.close();
    zip.open(archive.getFullPathName(), ZipArchive::read);
    const std::vector<juce::String> names {"one.txt", "two.txt", "three.txt"};
    EXPECT_EQ(zip.getEntryNames(), names);
    EXPECT_EQ(zip.extractToString("one.txt"), "1");
    EXPECT_EQ(zip.extractToString("three.txt"), "3");
}

TEST(ZipArchive, ExtractionNeverLeavesTheDestination)
{
    const auto folder = test::scratchFolder("zip-slip");
    const auto destination = folder.getChildFile("dest");
    destination.createDirectory();
    // Covers climbing out directly, climbing out after entering a folder, an absolute path, a
    // drive letter, backslashes and a control character. The \x01 escape ends before the n, which
    // is not a hex digit.
    const juce::String evil[] = {"../escaped.txt", "a/../../escaped.txt", "/tmp/orvel-absolute-escape.txt",
                                 "C:/escaped.txt", "..\\escaped.txt", "ok/\x01name"};
    std::vector<std::pair<juce::String, juce::String>> entries {{"good/inside.txt", "fine"}, {"dir/", "x"}};
    for (const auto& e : evil)
        entries.emplace_back(e, "bad");
    const auto archive = makeArchive(folder, "evil.zip", entries);

    ZipArchive zip;
    zip.open(archive.getFullPathName(), ZipArchive::read);
    EXPECT_EQ(zip.extractToFolder("good/inside.txt", destination), destination.getChildFile("good/inside.txt"));
    EXPECT_EQ(destination.getChildFile("good/inside.txt").loadFileAsString(), "fine");
    // ZipArchive writes these names without complaint, so the refusal has to come at extraction,
    // where the destination is known.
    for (const auto& e : evil)
        EXPECT_THROW(zip.extractToFolder(e, destination), Exception) << e;
    // This is where "../escaped.txt" would land, one level above dest.
    EXPECT_FALSE(folder.getChildFile("escaped.txt").exists());
    EXPECT_FALSE(juce::File("/tmp/orvel-absolute-escape.txt").exists());

    // A symbolic link planted inside the destination does not lead the write outside either.
    const auto outside = folder.getChildFile("outside");
    outside.createDirectory();
    // The folder good exists because of the first extraction. The name "good/link/file.txt" looks
    // harmless as text, so the check has to look at the real path on disk.
    ASSERT_TRUE(outside.createSymbolicLink(destination.getChildFile("good/link"), true));
    const auto linked = makeArchive(folder, "linked.zip", {{"good/link/file.txt", "bad"}});
    ZipArchive second;
    second.open(linked.getFullPathName(), ZipArchive::read);
    EXPECT_THROW(second.extractToFolder("good/link/file.txt", destination), Exception);
    EXPECT_FALSE(outside.getChildFile("file.txt").exists());
}

TEST(ZipArchive, ForgedSizesAndDamagedArchivesAreRefused)
{
    const auto folder = test::scratchFolder("zip-forged");
    const juce::String text(std::string(50000, 'a').c_str());
    struct Case
    {
        const char* what;
        int field;
        juce::uint32 value;
    };
    // Central directory record: +20 compressed size, +24 uncompressed size, +42 local header offset.
    for (const auto& c : {Case {"claims fewer bytes than it holds", 24, 10}, Case {"claims more than it holds", 24, 60000},
                          Case {"claims an absurd size", 24, 0xFFFFFFF0u}, Case {"points past the end", 42, 0x7FFFFFF0u}})
    {
        const auto archive = makeArchive(folder, "forged.zip", {{"big.txt", text}});
        // Just the central directory is changed; the local header and the packed data keep their
        // true values. The archive still opens, and the mismatch comes out when the entry is
        // extracted.
        patchDirectory(archive, c.field, c.value);
        ZipArchive zip;
        zip.open(archive.getFullPathName(), ZipArchive::read);
        EXPECT_THROW(zip.extractToString("big.txt"), Exception) << c.what;
        const auto target = folder.getChildFile("kept.txt");
        // Written anew for each case, so a file damaged by one case cannot affect the next.
        target.replaceWithText("user data");
        EXPECT_THROW(zip.extractToFile("big.txt", target), Exception) << c.what;
        EXPECT_EQ(target.loadFileAsString(), "user data") << "a failed extraction leaves the old file: " << c.what;
    }

    // End records whose directory lies outside the file, and files that are no archive at all.
    const auto good = makeArchive(folder, "good.zip", {{"a.txt", "a"}});
    juce::MemoryBlock data;
    good.loadFileAsData(data);
    // An end record without a comment is 22 bytes long and closes the file. Its bytes 16 to 19
    // hold the directory offset, lowest byte first, so the two writes below move it to roughly 2
    // GB.
    auto* end = static_cast<juce::uint8*>(data.getData()) + data.getSize() - 22;
    end[16] = 0xF0; // directory offset far beyond the end
    end[19] = 0x7F;
    const auto forged = folder.getChildFile("offset.zip");
    forged.replaceWithData(data.getData(), data.getSize());
    const auto truncated = folder.getChildFile("truncated.zip");
    // Half the file loses the end record altogether, since that sits at the tail.
    truncated.replaceWithData(data.getData(), data.getSize() / 2);
    const auto garbage = folder.getChildFile("garbage.zip");
    garbage.replaceWithText("this is not a zip file at all, not even close");
    for (const auto& f : {forged, truncated, garbage})
    {
        ZipArchive zip;
        EXPECT_THROW(zip.open(f.getFullPathName(), ZipArchive::read), Exception) << f.getFileName();
        // A failed open must not leave the object half open.
        EXPECT_EQ(zip.getMode(), ZipArchive::closed);
        EXPECT_EQ(openZipFile(f), nullptr);
    }
}
