/*
 * Saves one engine's state to a blob, loads it into a second engine and compares the two, then
 * tries blobs that are old, too new, cut, altered or random. Engines gives the pair different
 * sounds, so that a load shows and a refusal can be seen to change nothing. The helpers build a
 * blob in layers, from chunk stream to compressed body to enciphered blob, so damage can be put at
 * one layer while the outer ones stay well formed. setChunk returns the blob's size when it takes
 * it and -1 when it refuses; flags and log lines tell why.
 */
#include "state/BlockDescrambler.h"
#include "tests/state/BlockScrambler.h"
#include "state/StateBlob.h"
#include "foundation/Xxtea.h"
#include "tests/state/RecordTestSupport.h"
#include "tests/engine/StateTestSupport.h"

#include <zlib.h>

#include <random>

using namespace Tarq;

namespace
{
// The references point into the processors owned by a and b. Members are initialised in order of
// declaration, so the two pointers have to stay above them.
struct Engines
{
    std::unique_ptr<OrvelAudioProcessor> a = std::make_unique<OrvelAudioProcessor>();
    std::unique_ptr<OrvelAudioProcessor> b = std::make_unique<OrvelAudioProcessor>();
    OS& source = a->getEngine();
    OS& target = b->getEngine();

    // Sets values in many parts of the preset and the instance, so that a part dropped by the
    // writer or the reader shows in a comparison. They go in before applyPreset and
    // updateFromPreset, which then act on the finished sound.
    Engines()
    {
        auto& p = source.preset;
        setText(p.properties.name, "LD Round Trip");
        auto& layer = p.layer(3);
        layer.properties.enable = 1;
        layer.sourceOsc.oscillators[5] = 1;
        layer.amp.volume = 33;
        layer.arpPattern.steps[7].semitone = 5;
        p.oscillator(5).type = kOscFM;
        p.fm[5].op[2].Level = 77;
        p.mainFxGroup().chain.reverb.mix = 99;
        p.fxGroup(3).properties.active = 1;
        p.fxGroup(3).chain.delay.time = 12;
        p.macros[1].value = 0.75f;
        auto& in = source.instance;
        in.midiLearn.controllers[9] = 20;
        setText(in.microtuning.name, "just");
        in.microtuning.notes[60] = 60.5f;
        in.librarian.textSize = 3;
        // The target plays a different sound, which a refused blob must leave alone.
        target.preset.mainFxGroup().chain.reverb.mix = 11;
        target.preset.layer(0).amp.volume = 44;
        // Layer 3 feeds group 3, which a load would otherwise switch off; the source is then a sound as a
        // load leaves it, so the round trip compares like with like.
        layer.properties.fxGroup = 3;
        source.applyPreset(false, true);
        source.updateFromPreset();
    }
};

// A blob around any compressed bytes and stated size, enciphered as the writer does.
Bytes sealBlob(const char* magic, u32 statedSize, const Bytes& compressed)
{
    // Layout: 16 bytes of magic, a 32-byte name block, the 4-byte stated size, then the compressed
    // data. The buffer starts as zeros, so the magic and the name need no terminator of their own.
    Bytes blob(48 + 4 + compressed.size(), 0);
    std::memcpy(blob.data(), magic, std::strlen(magic));
    std::memcpy(blob.data() + 16, "Sealed", 6);
    // Lowest byte first. The size comes from the caller and is not measured, so a test can state a
    // wrong one.
    for (int i = 0; i < 4; ++i)
        blob[size_t(48 + i)] = u8(statedSize >> (8 * i));
    std::memcpy(blob.data() + 52, compressed.data(), compressed.size());
    // Pads the body to whole 4-byte words, since the cipher works on words: 5 compressed bytes
    // give 4 * (12 / 4) = 12, which is 4 for the size and 8 for the data.
    blob.resize(48 + 4 * ((compressed.size() + 7) / 4), 0);
    // Works on a copy in a vector because the byte buffer need not be aligned for u32.
    const auto cipher = [](u8* p, size_t words, const u32* key) {
        std::vector<u32> w(words);
        std::memcpy(w.data(), p, 4 * words);
        xxteaEncrypt(w.data(), u32(words), key);
        std::memcpy(p, w.data(), 4 * words);
    };
    // The body key is the first half of the name block in its plain form, so it has to be read
    // before the last step enciphers that block.
    u32 bodyKey[4];
    std::memcpy(bodyKey, blob.data() + 16, 16);
    cipher(blob.data() + 48, (blob.size() - 48) / 4, bodyKey);
    cipher(blob.data() + 16, 8, StateBlob::nameBlockKey(StateHeaders::BlobVersion::v5));
    return blob;
}

Bytes deflateBytes(const Bytes& plain)
{
    // n goes in as the room available and comes back as the bytes written. compressBound gives the
    // worst case, hence the resize afterwards.
    uLongf n = compressBound(uLong(plain.size()));
    Bytes out(n);
    EXPECT_EQ(compress2(out.data(), &n, plain.data(), uLong(plain.size()), 1), Z_OK);
    out.resize(n);
    return out;
}

// A valid stream of exactly `total` bytes: one version chunk, one chunk nobody knows, zeros to the end.
Bytes validStreamOfSize(size_t total)
{
    const u32 version = kPresetVersion;
    // Keeps back 49 bytes, and the chunk is then rounded down to a multiple of 16: a total of 1000
    // leaves 951 and gives a chunk of 944. The total must be at least 49, or the unsigned
    // subtraction wraps.
    const size_t filler = total - 32 - 16 - 1;
    Bytes stream = makeStream({{"PRESET_VERSI", recordBytes(version)}, {"NOBODY", Bytes(filler - filler % 16, 7)}}, false);
    stream.resize(total, 0);
    return stream;
}
} // namespace

TEST(StateBlob, PresetAndBankBlobsRoundTrip)
{
    for (const bool preset : {true, false})
    {
        SCOPED_TRACE(preset ? "preset" : "bank");
        Engines e;
        const auto instanceBefore = std::make_unique<INSTANCE_PRESET>(e.target.instance);
        const Bytes blob = engineBlob(e.source, preset);
        ASSERT_FALSE(blob.empty());
        // The full 16 bytes are compared, so the zeros after the name are part of the expected
        // header.
        EXPECT_EQ(std::memcmp(blob.data(), preset ? "ORVEL5 Preset\0\0" : "ORVEL5 Bank\0\0\0\0\0", 16), 0);
        EXPECT_EQ(blob.size() % 4, 0u);
        EXPECT_EQ(::memmem(blob.data(), blob.size(), "LD Round", 8), nullptr) << "name block is enciphered";

        ASSERT_EQ(e.target.setChunk(blob.data(), i32(blob.size()), preset), i32(blob.size()));
        EXPECT_FALSE(e.target.isBusyLoading());
        EXPECT_TRUE(sameStoredSound(e.source.preset, e.target.preset));
        EXPECT_NEAR(e.target.getParameter(8), 99.0f / 127.0f, 1e-6f); // "reverb mix" bound to the new sound
        if (preset)
        {
            // A preset must leave the target's learned controllers and librarian as they were,
            // while a bank brings the whole instance.
            EXPECT_TRUE(sameBytes(e.target.instance.midiLearn, instanceBefore->midiLearn));
            EXPECT_TRUE(sameBytes(e.target.instance.librarian, instanceBefore->librarian));
        }
        else
        {
            EXPECT_TRUE(sameBytes(e.target.instance, e.source.instance));
            EXPECT_EQ(e.target.controllerMap[20], 1); // the learned controller map is rebuilt
        }
        // Written again, the loaded state gives the same blob, also after a pass through a bank of itself.
        EXPECT_EQ(engineBlob(e.target, preset), blob);
        ASSERT_TRUE(e.target.reloadCurrentState());
        EXPECT_EQ(engineBlob(e.target, preset), blob);
    }
}

TEST(StateBlob, StoredVersionNewerThanTheProgramLoadsButStaysSilent)
{
    Engines e;
    // A newer version is not a refusal: setChunk returns the size and the new sound is in place,
    // but futureFormat is set and the engine stays busy. The return value alone does not tell this
    // case from a normal load.
    e.source.preset.version = 0x050213;
    const Bytes newer = engineBlob(e.source, true);
    ASSERT_EQ(e.target.setChunk(newer.data(), i32(newer.size()), true), i32(newer.size()));
    EXPECT_EQ(e.target.preset.mainFxGroup().chain.reverb.mix, 99);
    EXPECT_EQ(e.target.futureFormat, 1);
    EXPECT_TRUE(e.target.isBusyLoading());

    e.source.preset.version = kPresetVersion;
    const Bytes good = engineBlob(e.source, true);
    ASSERT_EQ(e.target.setChunk(good.data(), i32(good.size()), true), i32(good.size()));
    EXPECT_FALSE(e.target.isBusyLoading()) << "a good load clears the earlier status";
}

TEST(StateBlob, StreamSizeBounds)
{
    Engines e;
    // Both sizes get the same chunks, since 951 and 950 round down alike to 944. The two streams
    // differ by one trailing zero, so what refuses the second is the lower bound of 1000 bytes.
    const Bytes stream = validStreamOfSize(1000);
    ASSERT_TRUE(TolvenChunkList::isValidStream(stream, true));
    const Bytes ok = sealBlob("ORVEL5 Preset", 1000, deflateBytes(stream));
    EXPECT_EQ(e.target.setChunk(ok.data(), i32(ok.size()), true), i32(ok.size()));
    EXPECT_FALSE(e.target.isBusyLoading());

    const Bytes small = validStreamOfSize(999);
    const Bytes tooSmall = sealBlob("ORVEL5 Preset", 999, deflateBytes(small));
    EXPECT_EQ(e.target.setChunk(tooSmall.data(), i32(tooSmall.size()), true), -1);
    EXPECT_EQ(e.target.decodeErrors[1], 1);
}

// Every damaged blob is refused with its flag and log line; the sound that played stays, and so does a working
// getChunk.
TEST(StateBlob, DamagedBlobsAreRefusedAndLeaveTheSoundAlone)
{
    Engines e;
    const Bytes good = engineBlob(e.source, true);
    const Bytes bank = engineBlob(e.source, false);
    std::mt19937 random(11);
    const auto randomBytes = [&random](size_t n) {
        Bytes b(n);
        for (auto& x : b)
            x = u8(random());
        return b;
    };
    // Replaces the first 16 bytes and keeps the rest, so the body must be at least that long.
    const auto withHeader = [](const char* magic, Bytes body) {
        std::memset(body.data(), 0, 16);
        std::memcpy(body.data(), magic, std::strlen(magic));
        return body;
    };
    const auto truncated = [&good](size_t n) { return Bytes(good.begin(), good.begin() + long(n)); };
    const Bytes plain = validStreamOfSize(4000);
    const Bytes compressed = deflateBytes(plain);
    Bytes lowerCase = plain;
    lowerCase[1] = 'r'; // "PrESET_VERSI"
    Bytes oversizeChunk = makeStream({{"NOBODY", Bytes(102401, 1)}});
    // Lacks the zeros that validStreamOfSize adds, so nothing marks the end after the last chunk.
    Bytes noTerminator = makeStream({{"PRESET_VERSI", Bytes(4, 0)}, {"NOBODY", Bytes(2000, 1)}}, false);
    // The data itself is good, but 3984 bytes are stated for a stream of 4000.
    Bytes stated16Less = sealBlob("ORVEL5 Preset", u32(plain.size() - 16), compressed);
    const u32 hugeSize = e.target.presetChunks.getMaxSize() + e.target.bankChunks.getMaxSize() + 17;
    Bytes hugeStated = sealBlob("ORVEL5 Preset", hugeSize, compressed);
    Bytes flipped = good;
    flipped[good.size() / 2] ^= 0x40;

    struct Case
    {
        const char* what;
        Bytes blob;
        int flag; // index into decodeErrors, or -1 for the newer-format flag
        const char* log;
    };
    const char* corrupt = "Error decoding preset, corrupted data";
    const char* future = "Error decoding preset, future preset format";
    // The short cuts fall around the borders of the layout: 47 ends inside the name block, 51
    // inside the size word, 52 leaves no compressed data and 55 is no multiple of 4. An unknown
    // header and a bank offered as a preset both count as a newer format, and a 2.5 header is not
    // handled like version 2.
    const std::vector<Case> cases = {
        {"empty", {}, 1, corrupt},
        {"1 byte", Bytes(1, 0), 1, corrupt},
        {"47 bytes", truncated(47), 1, corrupt},
        {"51 bytes", truncated(51), 1, corrupt},
        {"52 bytes", truncated(52), 1, corrupt},
        {"55 bytes", truncated(55), 1, corrupt},
        {"cut in half", truncated(good.size() / 2), 1, corrupt},
        {"one byte short", truncated(good.size() - 1), 1, corrupt},
        {"flipped body byte", flipped, 1, corrupt},
        {"valid header, random body", withHeader("ORVEL5 Preset", randomBytes(good.size())), 1, corrupt},
        {"stream longer than stated", stated16Less, 1, corrupt},
        {"stated size above the lists", hugeStated, 1, corrupt},
        {"stream without terminator", StateBlob::encode(noTerminator, "x", true), 1, corrupt},
        {"chunk size 102,401", StateBlob::encode(oversizeChunk, "x", true), 1, corrupt},
        {"lower-case chunk name", StateBlob::encode(lowerCase, "x", true), 1, corrupt},
        {"header ORVEL9 Preset", withHeader("ORVEL9 Preset", good), -1, future},
        {"bank blob as a preset", bank, -1, future},
        {"version 2 preset", withHeader("ORVEL2 Preset", randomBytes(3000)), 3, "mcfact failed"},
        {"version 2.5 preset", withHeader("ORVEL2.5 Preset", randomBytes(3000)), 1, corrupt},
        {"headerless random", randomBytes(2000), 1, corrupt},
        {"headerless text", Bytes{'n', 'o', 't', ' ', 'a', ' ', 's', 't', 'a', 't', 'e'}, 1, corrupt},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto before = std::make_unique<OS_PRESET>(e.target.preset);
        // Counted before and after because the log is not cleared between rows; the difference
        // must be exactly one line.
        const int logged = countLog(c.log);
        EXPECT_EQ(e.target.setChunk(c.blob.data(), i32(c.blob.size()), true), -1);
        EXPECT_EQ(countLog(c.log), logged + 1);
        if (c.flag < 0)
            EXPECT_EQ(e.target.futureFormat, 1);
        else
            EXPECT_EQ(e.target.decodeErrors[size_t(c.flag)], 1);
        EXPECT_TRUE(e.target.isBusyLoading());
        EXPECT_TRUE(sameBytes(e.target.preset, *before));
        EXPECT_FALSE(engineBlob(e.target, true).empty()) << "getChunk keeps working after a refusal";
    }
    // A good blob afterwards loads and clears every flag.
    ASSERT_EQ(e.target.setChunk(good.data(), i32(good.size()), true), i32(good.size()));
    EXPECT_FALSE(e.target.isBusyLoading());
    EXPECT_EQ(e.target.decodeErrorText, juce::String());
}

// A stream shorter than its stated size is taken with zeros after it, as the stream test then judges it; one
// that goes on past the stated size is refused (above).
TEST(StateBlob, AStreamEndingBeforeItsStatedSizeLoadsZeroFilled)
{
    Engines e;
    const Bytes plain = validStreamOfSize(4000);
    const Bytes blob = sealBlob("ORVEL5 Preset", u32(plain.size() + 16), deflateBytes(plain));
    ASSERT_EQ(e.target.setChunk(blob.data(), i32(blob.size()), true), i32(blob.size()));
    EXPECT_FALSE(e.target.isBusyLoading()) << "the instance plays";

    Bytes v5 = blob;
    std::vector<u8> stream;
    // Decodes directly, because the result of setChunk does not show the filled bytes: 4000 from
    // the stream, then 16 zeros.
    ASSERT_EQ(StateBlob::decodeBody(v5, StateBlob::nameBlockKey(StateHeaders::BlobVersion::v5), 1u << 24, stream),
              StateBlob::BodyResult::ok);
    ASSERT_EQ(stream.size(), plain.size() + 16);
    EXPECT_TRUE(std::equal(plain.begin(), plain.end(), stream.begin()));
    EXPECT_EQ(std::count(stream.begin() + long(plain.size()), stream.end(), u8(0)), 16);

    // Compressed data cut off: what it gives is kept and the rest is zero; the stream test then decides.
    const Bytes compressed = deflateBytes(plain);
    Bytes cut = sealBlob("ORVEL5 Preset", u32(plain.size()),
                         Bytes(compressed.begin(), compressed.begin() + long(compressed.size() / 2)));
    // The decoder alone reports ok for cut-off data and returns the full stated size, so ok from
    // it does not mean that the stream is complete.
    ASSERT_EQ(StateBlob::decodeBody(cut, StateBlob::nameBlockKey(StateHeaders::BlobVersion::v5), 1u << 24, stream),
              StateBlob::BodyResult::ok);
    EXPECT_EQ(stream.size(), plain.size());
    EXPECT_EQ(stream[plain.size() - 1], 0);
}

namespace
{
// A version-2 blob as that generation's writer stored it: the header, then a block of the descrambler's scheme
// around the stream.
Bytes version2Blob(const Bytes& stream, bool preset)
{
    // The same key serves the block header and the scrambling. The stream is appended first
    // because both are scrambled as one block, while the 16 magic bytes stay outside it and
    // readable.
    const auto& key = BlockDescrambler::keyTable()[2];
    Bytes block = test::plainBlockHeader(Bytes(BlockDescrambler::kHeaderSize, 0), key);
    block.insert(block.end(), stream.begin(), stream.end());
    block = test::scrambled(std::move(block), key);
    Bytes blob(16, 0);
    const char* magic = preset ? "ORVEL2 Preset" : "ORVEL2 Bank";
    std::memcpy(blob.data(), magic, std::strlen(magic));
    blob.insert(blob.end(), block.begin(), block.end());
    return blob;
}
} // namespace

TEST(StateBlob, Version2BlobsAreReadThroughTheBlockDescrambler)
{
    Engines e;
    // The plain stream is taken out of a current blob and wrapped in the old form, so the result
    // can be compared with the same source sound.
    Bytes current = engineBlob(e.source, true);
    std::vector<u8> stream;
    ASSERT_EQ(StateBlob::decodeBody(current, StateBlob::nameBlockKey(StateHeaders::BlobVersion::v5), 1u << 24,
                                    stream),
              StateBlob::BodyResult::ok);
    const Bytes blob = version2Blob(Bytes(stream.begin(), stream.end()), true);
    ASSERT_EQ(e.target.setChunk(blob.data(), i32(blob.size()), true), i32(blob.size()));
    EXPECT_FALSE(e.target.isBusyLoading());
    EXPECT_TRUE(sameStoredSound(e.source.preset, e.target.preset));

    // A damaged block (its signature) is refused with its log lines and flag, and the sound stays.
    Bytes damaged = blob;
    // 16 skips the plain header, and 3 more reaches the fourth byte of the block.
    damaged[16 + 3] ^= 0x20;
    // A fresh pair, because e.target has already taken the good blob and now holds the source's
    // sound.
    Engines other;
    const auto before = std::make_unique<OS_PRESET>(other.target.preset);
    const int failed = countLog("Error decoding preset, mcfact failed");
    const int refused = countLog("Preset is in 2.0.0 - 2.2.1 MCFACT format! Cannot be loaded!");
    EXPECT_EQ(other.target.setChunk(damaged.data(), i32(damaged.size()), true), -1);
    EXPECT_EQ(countLog("Error decoding preset, mcfact failed"), failed + 1);
    EXPECT_EQ(countLog("Preset is in 2.0.0 - 2.2.1 MCFACT format! Cannot be loaded!"), refused + 1);
    EXPECT_EQ(other.target.decodeErrors[3], 1);
    EXPECT_TRUE(sameBytes(other.target.preset, *before));
}

TEST(StateBlob, Version2BankMessage)
{
    Engines e;
    // Nothing but zeros follows the header. A version 2 bank sets flag 2 and an error text, where
    // a version 2 preset that fails sets flag 3.
    Bytes blob(400, 0);
    std::memcpy(blob.data(), "ORVEL2 Bank", 11);
    EXPECT_EQ(e.target.setChunk(blob.data(), i32(blob.size()), false), -1);
    EXPECT_EQ(e.target.decodeErrors[2], 1);
    EXPECT_EQ(e.target.decodeErrorText, "Bank is in 2.0.0 - 2.2.1 MCFACT format and cannot be loaded");
}

// Random damage to blobs and to the plain streams inside well-formed blobs: the decoder never crashes or
// reads out of bounds (this runs under AddressSanitizer too), and every refusal leaves the sound as it was.
TEST(StateBlob, FuzzedBlobsNeverCrashAndRefusalsChangeNothing)
{
    Engines e;
    const Bytes good = engineBlob(e.source, false);
    std::vector<u8> plain(e.source.presetChunks.getSize() + 16, 0);
    e.source.presetChunks.write(plain);
    std::mt19937 random(2024);
    int refused = 0, loaded = 0;
    for (int round = 0; round < 240; ++round)
    {
        Bytes blob;
        // Four kinds take turns, 60 rounds each: a shortened blob, 1 to 8 bit flips, 1 to 4
        // overwritten stream bytes, and 64 of them. The fixed seed gives the same sequence in each
        // run.
        const int kind = round % 4;
        if (kind == 0)
            blob.assign(good.begin(), good.begin() + long(random() % good.size()));
        else if (kind == 1)
        {
            blob = good;
            for (int f = 0, n = 1 + int(random() % 8); f < n; ++f)
                blob[random() % blob.size()] ^= u8(1u << (random() % 8));
        }
        else
        {
            // Damage inside the compression: the blob deciphers and inflates, the stream is what is hostile.
            Bytes stream = plain;
            const int n = kind == 2 ? 1 + int(random() % 4) : 64;
            for (int f = 0; f < n; ++f)
                stream[random() % stream.size()] = u8(random());
            blob = StateBlob::encode(stream, "fuzz", true);
        }
        // Taken anew each round, since an accepted blob may have replaced the sound.
        const auto before = std::make_unique<OS_PRESET>(e.target.preset);
        // Kinds 0 and 1 start from a bank blob, 2 and 3 from a preset. With the wrong choice the
        // header would be refused before the damage was reached.
        const bool asPreset = kind >= 2;
        const i32 result = e.target.setChunk(blob.data(), i32(blob.size()), asPreset);
        if (result == -1)
        {
            ++refused;
            EXPECT_TRUE(sameBytes(e.target.preset, *before)) << "round " << round;
        }
        else
        {
            ++loaded;
            EXPECT_EQ(result, i32(blob.size()));
        }
    }
    // Both outcomes have to occur, or one branch of the loop would have checked nothing.
    EXPECT_GT(refused, 0);
    EXPECT_GT(loaded, 0);
}
