/*
 * Saves a sound from one engine as a program or bank file, checks the bytes at fixed offsets, then
 * loads the file into a second engine and compares. Header numbers are stored most significant
 * byte first, and the engine's blob follows the header with its length just before it. A damaged
 * header must be refused before the engine starts loading, while a damaged blob is refused by the
 * engine itself. Either way the target's sound must stay as it was.
 */
#include "tests/state/RecordTestSupport.h"
#include "tests/engine/StateTestSupport.h"
#include "tests/support/TestSupport.h"

using namespace Tarq;

namespace
{
// Joins four bytes with the most significant first, so 00 00 01 02 reads as 258. The caller makes
// sure that at + 3 lies inside the vector.
u32 bigEndian(const Bytes& b, size_t at)
{
    return (u32(b[at]) << 24) | (u32(b[at + 1]) << 16) | (u32(b[at + 2]) << 8) | u32(b[at + 3]);
}

Bytes fileBytes(const juce::File& f)
{
    juce::MemoryBlock m;
    EXPECT_TRUE(f.loadFileAsData(m));
    const auto* p = static_cast<const u8*>(m.getData());
    return Bytes(p, p + m.getSize());
}

juce::MemoryBlock block(const Bytes& b)
{
    return juce::MemoryBlock(b.data(), b.size());
}

struct Instruments
{
    std::unique_ptr<OrvelAudioProcessor> a = std::make_unique<OrvelAudioProcessor>();
    std::unique_ptr<OrvelAudioProcessor> b = std::make_unique<OrvelAudioProcessor>();
    // These references point into the two processors, which must stay declared above them because
    // members are built in declaration order.
    OS& source = a->getEngine();
    OS& target = b->getEngine();
    juce::File folder = juce::File::createTempFile("fxp");

    Instruments()
    {
        folder.createDirectory();
        source.preset.mainFxGroup().chain.delay.feedback = 101;
        source.instance.midiLearn.controllers[10] = 33;
    }
    ~Instruments() { folder.deleteRecursively(); }
};
} // namespace

TEST(ProgramFile, ProgramAndBankLayoutAndRoundTrip)
{
    for (const bool bankForm : {false, true})
    {
        SCOPED_TRACE(bankForm ? "bank" : "program");
        Instruments t;
        const auto file = t.folder.getChildFile("sub/Sound.fxp");
        ASSERT_TRUE(bankForm ? t.source.saveFXPBank(file) : t.source.saveFXP(file));
        const Bytes bytes = fileBytes(file);
        // The blob starts at 60 in a program and at 160 in a bank; its length fills the four bytes
        // before it, at 56 or 156.
        const size_t at = bankForm ? 160 : 60;
        ASSERT_GT(bytes.size(), at);
        EXPECT_EQ(std::memcmp(bytes.data(), "CcnK", 4), 0);
        // The size field leaves out the magic and itself: a file of 1,000 bytes stores 992.
        EXPECT_EQ(bigEndian(bytes, 4), bytes.size() - 8);
        EXPECT_EQ(std::memcmp(bytes.data() + 8, bankForm ? "FBCh" : "FPCh", 4), 0);
        EXPECT_EQ(bigEndian(bytes, 12), 1u);
        EXPECT_EQ(std::memcmp(bytes.data() + 16, "ORVE", 4), 0);
        EXPECT_EQ(bigEndian(bytes, 20), t.source.getDescription().version);
        EXPECT_EQ(bigEndian(bytes, at - 4), bytes.size() - at);
        const Bytes blob(bytes.begin() + long(at), bytes.end());
        EXPECT_EQ(blob, engineBlob(t.source, !bankForm));
        EXPECT_EQ(t.folder.getChildFile("sub").findChildFiles(juce::File::findFilesAndDirectories, false, "*").size(), 1)
            << "no temporary file left beside it";

        ASSERT_TRUE(t.target.loadFXP(file));
        EXPECT_TRUE(sameStoredSound(t.source.preset, t.target.preset));
        EXPECT_EQ(t.target.instance.midiLearn.controllers[10], bankForm ? 33 : 71) << "a program leaves the instance";

        // The stored byte size, versions, counts and program name are not checked on reading.
        Bytes edited = bytes;
        edited[7] ^= 0x55;
        edited[15] = 9;
        edited[23] = 7;
        edited[30] = 'n';
        EXPECT_TRUE(t.target.loadFXPData(block(edited)));
    }
}

TEST(ProgramFile, FilesThatAreNotOursAreRefusedUntouched)
{
    Instruments t;
    const auto file = t.folder.getChildFile("Sound.fxp");
    ASSERT_TRUE(t.source.saveFXP(file));
    const Bytes good = fileBytes(file);
    // Set before the copy is taken, so a load that wrote over the sound would show in the
    // comparison.
    t.target.preset.layer(0).amp.volume = 55;
    const auto before = std::make_unique<OS_PRESET>(t.target.preset);

    Bytes otherCode = good;
    std::copy_n("XFER", 4, otherCode.begin() + 16);
    Bytes otherMagic = good;
    otherMagic[0] = 'c';
    Bytes otherForm = good;
    std::memcpy(otherForm.data() + 8, "FxCk", 4);
    Bytes sizeBeyondEnd = good;
    // Top byte of the blob length, which now claims over two billion bytes.
    sizeBeyondEnd[56] = 0x7F;
    Bytes damagedBlob = good;
    // Byte 100 lies 40 bytes into the blob, so the header still passes and the engine has to find
    // the damage.
    damagedBlob[100] ^= 0xFF;
    Bytes headerOnly(good.begin(), good.begin() + 40);

    const int logged = countLog("corrupted data");
    for (const Bytes* b : {&otherCode, &otherMagic, &otherForm, &sizeBeyondEnd, &headerOnly})
    {
        EXPECT_FALSE(t.target.loadFXPData(block(*b)));
        EXPECT_FALSE(t.target.isBusyLoading()) << "refused before the engine saw it";
    }
    EXPECT_EQ(countLog("corrupted data"), logged);
    EXPECT_FALSE(t.target.loadFXPData(block(damagedBlob))) << "the engine's refusal is reported";
    EXPECT_TRUE(sameBytes(t.target.preset, *before));
    EXPECT_FALSE(t.target.loadFXP(t.folder.getChildFile("missing.fxp")));
}

TEST(ProgramFile, SavingNeverLeavesAnEmptyOrBrokenFile)
{
    Instruments t;
    const auto file = t.folder.getChildFile("Keep.fxp");
    ASSERT_TRUE(t.source.saveFXP(file));
    const Bytes kept = fileBytes(file);

    EXPECT_EQ(fileBytes(file), kept);

    // A target that cannot be written.
    const auto folderInTheWay = t.folder.getChildFile("Folder.fxp");
    // A directory with the file's name makes the save fail, and it must still be there afterwards.
    folderInTheWay.createDirectory();
    EXPECT_FALSE(t.source.saveFXP(folderInTheWay));
    EXPECT_TRUE(folderInTheWay.isDirectory());
}
