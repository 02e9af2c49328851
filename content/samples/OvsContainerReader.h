#pragma once

#include "content/samples/OvsFormat.h"
#include "content/samples/OvsZoneRecord.h"
#include "dsp/generators/SampleZone.h"

#include <juce_core/juce_core.h>

#include <array>
#include <functional>
#include <vector>

namespace Tarq
{
enum class OvsReadStatus
{
    ok,
    tooShort,         // below 32 bytes: the loader reports the sample as missing
    corrupt,          // header, counts or records break the format
    blockOutsideFile, // an audio block reaches beyond the file
    decodeFailed,     // an audio block does not decode to its zone's length
    outOfMemory,
    stopped
};

// One variation as decoded: its validated records and one block holding every channel of every zone with two
// guard samples on each side, in the layout the sample player reads in place.
struct OvsVariation
{
    static constexpr i64 kNoAudio = -1;

    std::vector<OvsZoneRecord> records;
    // Per zone: index in audio of the first real sample of the left and the right channel, or kNoAudio.
    std::vector<std::array<i64, 2>> channelStart;
    std::vector<i16> audio;

    const i16* channel(std::size_t zone, int c) const noexcept
    {
        const i64 at = channelStart[zone][std::size_t(c)];
        return at == kNoAudio ? nullptr : audio.data() + at;
    }
};

struct OvsContainer
{
    OvsGeneration generation = OvsGeneration::v52;
    std::vector<OvsVariation> variations;
};

// What the oscillator slot's loader consumes: the status tells how the load ended; on ok every variation and
// zone is complete. After a stop the zones decoded so far are kept.
struct OvsReadResult
{
    OvsReadStatus status = OvsReadStatus::corrupt;
    OvsContainer container;

    bool ok() const noexcept { return status == OvsReadStatus::ok; }
};

struct OvsWavetableResult
{
    OvsReadStatus status = OvsReadStatus::corrupt;
    OvsZoneRecord record;
    u32 frameLength = 0;
    u32 frameCount = 0;
    std::vector<i16> samples; // the record's length; empty when the first record has no audio

    bool ok() const noexcept { return status == OvsReadStatus::ok; }
};

struct OvsReadOptions
{
    u32 contentVersion = 0;
    juce::String sampleName; // the stored name, folder and sample ("Pack/Piano")
    int middleCOctave = 2;   // for the zone names of the old 28-byte records
    // A file that ends where a variation's zone count should be ends the load successfully (a few shipped
    // expansion samples are cut there); the loader decides which names.
    bool acceptTruncatedVariations = false;
    // Asked before each zone's audio; true stops the read.
    std::function<bool()> shouldStop;
};

// Reads ".ovs" containers of every generation from the bytes of a whole file. Every size in the file is
// checked against the file's length before anything is read or allocated.
class OvsContainerReader
{
  public:
    static OvsReadResult read(const u8* data, std::size_t size, const OvsReadOptions& options);
    static OvsWavetableResult readWavetable(const u8* data, std::size_t size, const OvsReadOptions& options);

    // The two samples before frame 0 and after the last frame: the loop's end and start when the zone
    // loops, else the first and the last sample repeated. length must be at least 1.
    static void fillGuardSamples(i16* firstSample, i64 length, bool loops, i64 loopStart) noexcept;

    // The loaded zone of one decoded zone; a loop shorter than 2 samples is dropped and logged.
    static SampleZone makeSampleZone(const OvsVariation& variation, std::size_t zone);
};
} // namespace Tarq
