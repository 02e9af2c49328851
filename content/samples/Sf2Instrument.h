#pragma once

#include "content/samples/InstrumentRegion.h"

#include <functional>
#include <memory>
#include <vector>

namespace Tarq
{
// Reads the presets of a SoundFont 2 file as instruments of regions. Only the file's structure is read up
// front (presets, instruments, sample headers); the sample data stays in the file until writeSampleFile
// streams one region's sample out of it. Every size and index in the file is checked against what the file
// holds; a broken structure makes loadRegions fail and leaves no regions.
//
// A region's pitch is what a SoundFont synthesiser plays at note-on: root key (the zone's overriding root key or the
// sample's original pitch), coarse and fine tune, scale tuning and the sample's pitch correction, with preset-level
// values added to the instrument's, and a modulation envelope that holds the pitch at one offset. The left and right
// samples of a stereo pair that play over the same keys and velocities, and that the file pans (nearly) hard apart,
// become one region with both channels, in the order their pans put them, and each channel at the level its sample
// has alone on its side: a linked pair, or a left and a right sample of the same length, loop and envelope that the
// file leaves unlinked. A pair at one pan, or panned only partly apart, stays two regions, each played at its own
// pan. The volume envelope keeps the format's terms: decay and release times of a 100 dB fall, the sustain as the
// decay's attenuation (a tenth of a dB per centibel); the initial attenuation (instrument and preset summed) counts
// 0.04 dB per centibel, a negative one as much louder. The modulators that act on a region are the format's defaults,
// replaced by the zones' own of the same identity (an amount of 0 included), with the preset's amounts added; the
// velocity's one on the attenuation becomes the region's velocity exponent. The players never let a zone's total
// attenuation (its own, the velocity's and the channel volume's at the General MIDI default) fall below none: that
// limit becomes the region's velocity ceiling. What a region uses that the import does not play is marked in its
// `unplayed` kinds, among them any other modulator that differs from the defaults.
class Sf2Instrument
{
  public:
    // Decibels of level per centibel of initial attenuation, the scale banks are voiced for.
    static constexpr float kAttenuationDbPerCentibel = 0.04f;

    explicit Sf2Instrument(const juce::File& file);

    bool loadRegions();
    // The same from bytes in memory, which must stay alive as long as this object.
    bool loadRegionsFrom(const void* data, std::size_t size);
    // The presets, as players list them: by bank, then by program (in file order where both are the same).
    int getNumSubsounds() const noexcept { return int(presets.size()); }
    juce::String getSubsoundName(int index) const;
    // Selects the preset whose regions are listed.
    void useSubsound(int index);

    int getNumRegions() const noexcept;
    InstrumentRegion* regionAt(int index) noexcept;
    juce::String getErrors() const { return errors.joinIntoString("\n"); }

    // Writes the region's sample (a stereo pair as two channels) as a WAV file at the sample's rate, 16 bits,
    // or 24 when the font holds 24-bit data, streaming a block at a time. progress gets the frames written so
    // far and returns true to stop. False when reading or writing fails or the writing was stopped.
    bool writeSampleFile(const InstrumentRegion& region, const juce::File& wav,
                         const std::function<bool(i64)>& progress) const;

  private:
    struct Preset
    {
        juce::String name;
        u16 bank = 0, program = 0;
        std::vector<InstrumentRegion> regions;
    };
    // What the reader keeps of a sample header besides the sample itself.
    struct SampleHeader
    {
        i64 loopStart = 0, loopEnd = 0;
        int originalPitch = 60;
        int correction = 0;
        u16 link = 0;
        u16 type = 1;
    };

    bool parse(juce::InputStream& in);
    bool parseHydra(const u8* data, std::size_t size);
    void pairStereoSamples(std::vector<InstrumentRegion>& regions) const;
    std::unique_ptr<juce::InputStream> openStream() const;

    juce::File file;
    const void* memory = nullptr;
    std::size_t memorySize = 0;
    // Made whole before any region points into it, and never grown afterwards.
    std::vector<InstrumentSample> samples;
    std::vector<SampleHeader> headers;
    std::vector<Preset> presets;
    int selected = 0;
    juce::int64 sampleDataOffset = 0;
    juce::int64 sampleDataFrames = 0;
    juce::int64 lowByteOffset = -1; // the 24-bit extension's low bytes, -1 without
    juce::StringArray errors;
};
} // namespace Tarq
