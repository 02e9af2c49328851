// Cost of reading instruments: parsing a large SFZ text, and listing and importing one preset of a generated
// SF2 bank of over 100 MB through the engine's own import target. One line per measurement:
//   sfz-parse: 1.00 MB, 10240 regions, 31.2 ms
//   sf2-list: 112.9 MB bank, 128 presets, 4.1 ms, peak +0.3 MB
//   sf2-import: "Grand Piano" (36.7 MB of sample data, 73.3 MB decoded), 900.0 ms, peak +80.1 MB (1.1x decoded),
//               written 36.7 MB (1.0x the sample data)
//   sf2-bank: 136 small presets imported one after another, 17.1 s (126.1 ms a preset, the slowest 180.0 ms),
//             9.0 zones a preset
// The last preset plays the piano's samples in three velocity layers: its zones share their samples, which are
// still to be written and held once. The small presets of the last line are those of a General MIDI bank: a few
// key splits of short samples whose decay follows the key, so each split has an envelope of its own. Peaks are the growth of the process's resident memory over the measured
// step; each import goes into an
// engine that already plays another small preset of the bank. Everything is written to a
// scratch folder (ORVEL_HOME, a new temporary one when it is not set) that is removed again.
// Options: --bank-mb N (size of the bank, default 110), --sfz-mb N (size of the SFZ text, default 1),
// --small-presets N (presets of the last line, default 136).
#include "content/samples/InstrumentImport.h"
#include "engine/samples/OSInstrumentTarget.h"
#include "content/samples/SfzInstrument.h"
#include "content/samples/UserSampleLibrary.h"
#include "engine/OrvelAudioProcessor.h"
#include "support/Sf2Writer.h"

#include <juce_events/juce_events.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <string>

#include <sys/stat.h>

using namespace Tarq;

namespace
{
double now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Resident and peak resident memory in bytes, from /proc.
long long statusBytes(const char* key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0) return std::atoll(line.c_str() + std::strlen(key)) * 1024;
    return 0;
}

// Measures the growth of resident memory over one step: the peak is reset first where the system allows it.
struct PeakMemory
{
    long long before = 0;
    bool reset = false;
    PeakMemory()
    {
        std::ofstream clear("/proc/self/clear_refs");
        reset = bool(clear << "5");
        clear.close();
        before = statusBytes("VmRSS:");
    }
    double grownMb() const { return double(statusBytes("VmHWM:") - before) / 1048576.0; }
};

// Bytes of the audio files in the user samples' library, each file on disk counted once however many links it has.
double writtenBytes()
{
    namespace Samples = OSHelpers::Samples;
    const auto library = Samples::getSampleFolder(Samples::getSampleFolderFromContentName("User Samples"));
    std::set<std::pair<dev_t, ino_t>> seen;
    double bytes = 0.0;
    for (const auto& entry : juce::RangedDirectoryIterator(library, true, "*.wav"))
    {
        struct stat info {};
        const auto path = entry.getFile().getFullPathName();
        if (::stat(path.toRawUTF8(), &info) == 0 && seen.insert({info.st_dev, info.st_ino}).second)
            bytes += double(info.st_size);
    }
    return bytes;
}

double mb(double bytes)
{
    return bytes / 1048576.0;
}

// About `bytes` of SFZ text: groups of velocity layers with round robins, comments and paths with spaces.
std::string makeSfz(std::size_t bytes)
{
    std::string text = "// generated instrument\n<control> default_path=Samples/\n";
    for (int group = 0; text.size() < bytes; ++group)
    {
        text += "<group> lovel=" + std::to_string(group % 4 * 32) + " hivel=" + std::to_string(group % 4 * 32 + 31) +
                " ampeg_release=0.4 /* layer */\n";
        for (int key = 0; key < 128 && text.size() < bytes; key += 4)
            text += "<region> sample=Piano Note " + std::to_string(key) + " v" + std::to_string(group % 4) +
                    ".wav lokey=" + std::to_string(key) + " hikey=" + std::to_string(key + 3) +
                    " pitch_keycenter=" + std::to_string(key + 1) + " seq_position=" + std::to_string(group / 4 % 4 + 1) +
                    " loop_mode=loop_continuous loop_start=1200 loop_end=88199 // note\n";
    }
    return text;
}

void benchSfz(double megabytes)
{
    const auto text = makeSfz(std::size_t(megabytes * 1048576.0));
    double best = 1e30;
    int regions = 0;
    for (int run = 0; run < 5; ++run)
    {
        SfzInstrument sfz{juce::File("/instruments/Generated.sfz")};
        const double start = now();
        sfz.parse(text);
        best = std::min(best, now() - start);
        regions = sfz.getNumRegions();
    }
    std::printf("sfz-parse: %.2f MB, %d regions, %.1f ms\n", mb(double(text.size())), regions, best * 1000.0);
}

// A bank of 128 presets, as a General MIDI bank is laid out: a large stereo piano of many key splits, which
// holds about a third of the bank's sample data, and 127 small presets of two key splits each.
struct Bank
{
    test::Sf2Writer font;
    std::vector<double> sampleBytes; // per preset, 16-bit
};

// A prefix and a number (GCC 12 warns falsely about "literal" + std::string).
std::string numbered(const char* prefix, std::size_t n)
{
    std::string name(prefix);
    name += std::to_string(n);
    return name;
}

Bank makeBank(double megabytes)
{
    constexpr int kPresets = 128, kPianoSplits = 16;
    const double total = megabytes * 1048576.0;
    const u32 pianoFrames = u32(total / 3.0 / (2.0 * 2 * kPianoSplits));
    const u32 smallFrames = u32(total * 2.0 / 3.0 / (2.0 * 2 * (kPresets - 1)));
    Bank bank;
    auto& font = bank.font;
    const auto addSample = [&](u32 frames, double period, int root, u16 type, u16 link) {
        test::Sf2Writer::Sample sample;
        sample.name = numbered("S", font.samples.size());
        sample.frames = frames;
        sample.frame = test::Sf2Writer::sine(period);
        sample.loopStart = frames / 2;
        sample.loopEnd = frames - 8;
        sample.originalPitch = u8(root);
        sample.type = type;
        sample.link = link;
        font.samples.push_back(sample);
    };
    const auto zone = [](int low, int high, int sample, int pan = 0) {
        return test::Sf2Writer::Generators{{test::Sf2Writer::kKeyRange, test::Sf2Writer::range(low, high)},
                                           {test::Sf2Writer::kPan, pan},
                                           {test::Sf2Writer::kSampleModes, 1},
                                           {test::Sf2Writer::kSampleId, sample}};
    };
    test::Sf2Writer::Instrument piano{"Grand", {}, {}};
    for (int k = 0; k < kPianoSplits; ++k)
    {
        const int left = int(font.samples.size()), low = k * 8, high = k == kPianoSplits - 1 ? 127 : k * 8 + 7;
        addSample(pianoFrames, 30.0 + k, low + 4, test::Sf2Writer::kLeft, u16(left + 1));
        addSample(pianoFrames, 31.0 + k, low + 4, test::Sf2Writer::kRight, u16(left));
        piano.zones.push_back(zone(low, high, left, -500));
        piano.zones.push_back(zone(low, high, left + 1, 500));
    }
    // The same samples in three velocity layers set apart by their attenuation.
    test::Sf2Writer::Instrument layered{"Layered", {}, {}};
    const int velocities[][2] = {{0, 63}, {64, 99}, {100, 127}};
    for (int layer = 0; layer < 3; ++layer)
        for (auto z : piano.zones)
        {
            z.insert(z.begin(), {test::Sf2Writer::kAttenuation, 60 * (2 - layer)});
            z.insert(z.begin(), {test::Sf2Writer::kVelRange,
                                 test::Sf2Writer::range(velocities[layer][0], velocities[layer][1])});
            layered.zones.push_back(z);
        }
    font.instruments.push_back(piano);
    font.presets.push_back({"Grand Piano", 0, 0, {}, {{{test::Sf2Writer::kInstrument, 0}}}});
    bank.sampleBytes.push_back(2.0 * 2 * kPianoSplits * pianoFrames);
    for (int p = 1; p < kPresets; ++p)
    {
        const int first = int(font.samples.size());
        addSample(smallFrames, 40.0 + p, 48, test::Sf2Writer::kMono, 0);
        addSample(smallFrames, 90.0 + p, 72, test::Sf2Writer::kMono, 0);
        font.instruments.push_back({numbered("I", std::size_t(p)), {}, {zone(0, 59, first), zone(60, 127, first + 1)}});
        font.presets.push_back({numbered("Preset ", std::size_t(p)), u16(p), 0, {}, {{{test::Sf2Writer::kInstrument, p}}}});
        bank.sampleBytes.push_back(2.0 * 2 * smallFrames);
    }
    font.instruments.push_back(layered);
    font.presets.push_back({"Layered Piano", u16(kPresets), 0, {},
                            {{{test::Sf2Writer::kInstrument, int(font.instruments.size()) - 1}}}});
    bank.sampleBytes.push_back(bank.sampleBytes.front());
    return bank;
}

bool benchImport(const juce::File& file, const Bank& bank, int preset, const juce::String& name)
{
    // An engine of its own per import that already plays a small sound, as the plug-in a musician has open:
    // its one-time costs (generators, buffers, the format readers) are not the import's.
    auto processor = std::make_unique<OrvelAudioProcessor>();
    processor->setRateAndBufferSizeDetails(44100.0, 512);
    processor->prepareToPlay(44100.0, 512);
    OSInstrumentTarget target(processor->getEngine());
    // The last small preset: the bank ends with the layered piano.
    if (!InstrumentImport::importInstrument(target, file, "User Samples", int(bank.sampleBytes.size()) - 2))
        return false;
    const double sampleBytes = bank.sampleBytes[std::size_t(preset)], decodedBytes = 2.0 * sampleBytes;
    const double writtenBefore = writtenBytes();
    PeakMemory peak;
    const double start = now();
    const bool ok = InstrumentImport::importInstrument(target, file, "User Samples", preset);
    const double seconds = now() - start;
    const double grown = peak.grownMb();
    if (!ok)
    {
        std::fprintf(stderr, "the import of preset %d failed\n", preset);
        return false;
    }
    const double written = writtenBytes() - writtenBefore;
    std::printf("sf2-import: \"%s\" (%.1f MB of sample data, %.1f MB decoded), %.1f ms, peak +%.1f MB "
                "(%.1fx decoded), written %.1f MB (%.1fx the sample data)%s\n",
                name.toRawUTF8(), mb(sampleBytes), mb(decodedBytes), seconds * 1000.0, grown,
                grown / mb(decodedBytes), mb(written), written / sampleBytes,
                peak.reset ? "" : " [process peak: it could not be reset]");
    return true;
}

int benchBank(const juce::File& folder, double megabytes)
{
    const auto bank = makeBank(megabytes);
    const auto file = folder.getChildFile("Bank.sf2");
    if (!bank.font.writeTo(file))
    {
        std::fprintf(stderr, "can not write %s\n", file.getFullPathName().toRawUTF8());
        return 1;
    }

    juce::StringArray names;
    double listSeconds = 0.0, listPeak = 0.0;
    {
        PeakMemory peak;
        const double start = now();
        names = InstrumentImport::listInstruments(file);
        listSeconds = now() - start;
        listPeak = peak.grownMb();
    }
    std::printf("sf2-list: %.1f MB bank, %d presets, %.1f ms, peak +%.1f MB\n", mb(double(file.getSize())),
                names.size(), listSeconds * 1000.0, listPeak);
    if (names.size() != int(bank.sampleBytes.size())) return 1;
    for (const int preset : {0, 64, names.size() - 1})
        if (!benchImport(file, bank, preset, names[preset])) return 1;
    return 0;
}
// Small presets of six key splits each: a mono sample of a quarter second per split, looped, with a decay that
// follows the key; every other preset plays its splits in two velocity layers.
test::Sf2Writer makeSmallBank(int presets)
{
    constexpr int kSplits = 6;
    test::Sf2Writer font;
    for (int p = 0; p < presets; ++p)
    {
        test::Sf2Writer::Instrument instrument{numbered("I", std::size_t(p)), {}, {}};
        const int layers = p % 2 == 0 ? 1 : 2;
        for (int k = 0; k < kSplits; ++k)
        {
            test::Sf2Writer::Sample sample;
            sample.name = numbered("S", font.samples.size());
            sample.frames = 11025;
            sample.frame = test::Sf2Writer::sine(40.0 + k + p % 7);
            sample.loopStart = 1000;
            sample.loopEnd = 11000;
            sample.originalPitch = u8(30 + 12 * k);
            font.samples.push_back(sample);
            for (int layer = 0; layer < layers; ++layer)
                instrument.zones.push_back(
                    {{test::Sf2Writer::kKeyRange, test::Sf2Writer::range(k == 0 ? 0 : 24 + 12 * k, k == kSplits - 1 ? 127 : 35 + 12 * k)},
                     {test::Sf2Writer::kVelRange, test::Sf2Writer::range(layers == 1 ? 0 : 64 * layer, layers == 1 ? 127 : 64 * layer + 63)},
                     {test::Sf2Writer::kDecayVolEnv, 1200},
                     {test::Sf2Writer::kKeynumToVolEnvDecay, 40},
                     {test::Sf2Writer::kSustainVolEnv, 600},
                     {test::Sf2Writer::kSampleModes, 1},
                     {test::Sf2Writer::kSampleId, int(font.samples.size()) - 1}});
        }
        font.instruments.push_back(instrument);
        font.presets.push_back({numbered("Small ", std::size_t(p)), u16(p), 0, {}, {{{test::Sf2Writer::kInstrument, p}}}});
    }
    return font;
}

// Every preset of the small bank imported in turn into one engine, as a musician trying a bank's sounds does.
int benchSmallPresets(const juce::File& folder, int presets)
{
    const auto file = folder.getChildFile("Small.sf2");
    if (!makeSmallBank(presets).writeTo(file)) return 1;
    auto processor = std::make_unique<OrvelAudioProcessor>();
    processor->setRateAndBufferSizeDetails(44100.0, 512);
    processor->prepareToPlay(44100.0, 512);
    OSInstrumentTarget target(processor->getEngine());
    double total = 0.0, slowest = 0.0;
    int zones = 0;
    for (int p = 0; p < presets; ++p)
    {
        const double start = now();
        if (!InstrumentImport::importInstrument(target, file, "User Samples", p))
        {
            std::fprintf(stderr, "the import of small preset %d failed\n", p);
            return 1;
        }
        const double seconds = now() - start;
        total += seconds;
        slowest = std::max(slowest, seconds);
        for (const auto& osc : processor->getEngine().currentPreset->osc)
            zones += osc.type == kOscSample ? 1 : 0;
    }
    std::printf("sf2-bank: %d small presets imported one after another, %.1f s (%.1f ms a preset, the slowest "
                "%.1f ms), %.1f zones a preset\n",
                presets, total, total * 1000.0 / presets, slowest * 1000.0, double(zones) / presets);
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    double bankMb = 110.0, sfzMb = 1.0;
    int smallPresets = 136;
    for (int i = 1; i + 1 < argc; i += 2)
    {
        if (std::strcmp(argv[i], "--bank-mb") == 0) bankMb = std::max(1.0, std::atof(argv[i + 1]));
        else if (std::strcmp(argv[i], "--sfz-mb") == 0) sfzMb = std::max(0.01, std::atof(argv[i + 1]));
        else if (std::strcmp(argv[i], "--small-presets") == 0) smallPresets = std::max(1, std::atoi(argv[i + 1]));
    }
    // Everything the import writes lands under ORVEL_HOME; a scratch one unless the caller chose it.
    juce::File scratch;
    if (std::getenv("ORVEL_HOME") == nullptr)
    {
        scratch = juce::File::getSpecialLocation(juce::File::tempDirectory).getNonexistentChildFile("orvel-import-bench", "");
        scratch.createDirectory();
        ::setenv("ORVEL_HOME", scratch.getFullPathName().toRawUTF8(), 1);
    }
    juce::ScopedJuceInitialiser_GUI juce;
    benchSfz(sfzMb);
    const auto folder = juce::File::getSpecialLocation(juce::File::tempDirectory).getNonexistentChildFile("orvel-bank", "");
    folder.createDirectory();
    int status = benchBank(folder, bankMb);
    if (status == 0) status = benchSmallPresets(folder, smallPresets);
    folder.deleteRecursively();
    if (scratch != juce::File()) scratch.deleteRecursively();
    return status;
}
