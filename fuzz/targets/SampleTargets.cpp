// Sample content from outside: ".ovs" containers, user ".sample" files, ".imp" impulses, SFZ and SF2.
#include "fuzz/FuzzTarget.h"
#include "fuzz/Utf8Text.h"

#include "content/samples/ImpulseFile.h"
#include "content/samples/OvsContainerReader.h"
#include "content/samples/Sf2Instrument.h"
#include "content/samples/SfzInstrument.h"
#include "content/samples/UserSampleFile.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace
{
// The container does not say its content version: the size picks one of each generation.
constexpr Tarq::u32 kContentVersions[] = {0x020100u, 0x020300u, 0x030000u, 0x040505u, 0x050300u};
} // namespace

ORVEL_FUZZ_TARGET(ovs)
{
    Tarq::OvsReadOptions options;
    options.contentVersion = kContentVersions[size % std::size(kContentVersions)];
    options.sampleName = "Pack/Fuzz";
    options.acceptTruncatedVariations = (size & 8) != 0;
    Tarq::OvsContainerReader::read(data, size, options);
    Tarq::OvsContainerReader::readWavetable(data, size, options);
}

ORVEL_FUZZ_TARGET(sample)
{
    std::vector<Tarq::u8> bytes(data, data + size);
    Tarq::UserSampleRecords records;
    Tarq::UserSampleFile::decode(bytes, records);
}

ORVEL_FUZZ_TARGET(imp)
{
    Tarq::ImpulseData impulse;
    Tarq::ImpulseFile::read(data, size, "Fuzz", impulse);
}

namespace
{
void parseSfz(std::string_view text)
{
    Tarq::SfzInstrument sfz{Tarq::Fuzz::scratchFile("fuzz.sfz")};
    sfz.parse(text);
    for (int i = 0; i < sfz.getNumRegions(); ++i)
        static_cast<void>(sfz.regionAt(i)->sample);
}
} // namespace

ORVEL_FUZZ_TARGET(sfz)
{
    parseSfz(std::string_view(reinterpret_cast<const char*>(data), size));
}

// The same reader given only valid UTF-8, so the runs spend their time on the grammar, not on the encoding check.
ORVEL_FUZZ_TARGET(sfztext)
{
    const auto text = Tarq::Fuzz::utf8Text(data, size);
    parseSfz(std::string_view(text.data(), text.size()));
}

ORVEL_FUZZ_TARGET(sf2)
{
    Tarq::Sf2Instrument font{juce::File()};
    if (!font.loadRegionsFrom(data, size)) return;
    for (int s = 0; s < font.getNumSubsounds(); ++s)
    {
        static_cast<void>(font.getSubsoundName(s));
        font.useSubsound(s);
        static_cast<void>(font.getNumRegions());
    }
    // The sample data is read from the file itself, a region at a time.
    const auto file = Tarq::Fuzz::scratchFile("fuzz.sf2");
    file.replaceWithData(data, size);
    Tarq::Sf2Instrument fromFile{file};
    if (!fromFile.loadRegions() || fromFile.getNumSubsounds() == 0) return;
    fromFile.useSubsound(0);
    const auto wav = Tarq::Fuzz::scratchFile("fuzz.wav");
    for (int i = 0; i < std::min(4, fromFile.getNumRegions()); ++i)
        fromFile.writeSampleFile(*fromFile.regionAt(i), wav, [](Tarq::i64 frames) { return frames > (1 << 20); });
}
