#include "content/samples/InstrumentImport.h"

#include "content/samples/SampleEditorEngine.h"
#include "content/samples/Sf2Instrument.h"
#include "content/samples/SfzInstrument.h"
#include "content/samples/UserSampleLibrary.h"
#include "foundation/Logging.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Tarq::InstrumentImport
{
namespace
{
// Either reader behind one face for the conversion.
struct Instrument
{
    explicit Instrument(const juce::File& file)
    {
        if (isSoundFont(file))
            sf2 = std::make_unique<Sf2Instrument>(file);
        else
            sfz = std::make_unique<SfzInstrument>(file);
    }
    bool load(int instrument)
    {
        if (sfz) return sfz->loadRegions();
        if (!sf2->loadRegions()) return false;
        sf2->useSubsound(instrument);
        return sf2->loadSamples();
    }
    std::vector<InstrumentRegion*> regions()
    {
        std::vector<InstrumentRegion*> out;
        const int n = sfz ? sfz->getNumRegions() : sf2->getNumRegions();
        for (int i = 0; i < n; ++i)
            out.push_back(sfz ? sfz->regionAt(i) : sf2->regionAt(i));
        return out;
    }
    juce::String errors() const { return sfz ? sfz->getErrors() : sf2->getErrors(); }

    std::unique_ptr<SfzInstrument> sfz;
    std::unique_ptr<Sf2Instrument> sf2;
};

bool usable(const InstrumentRegion& r)
{
    if (r.sample == nullptr) return false;
    return r.sample->buffer != nullptr ? r.sample->end > r.sample->start : r.sample->file.existsAsFile();
}

// The sample's own frames of the shared sound-font data as a mono 16-bit WAV file.
bool writeSampleRange(const InstrumentSample& sample, const juce::File& wav)
{
    auto stream = std::make_unique<juce::FileOutputStream>(wav, 32768);
    if (!stream->openedOk()) return false;
    juce::WavAudioFormat format;
    std::unique_ptr<juce::AudioFormatWriter> writer(
        format.createWriterFor(stream.get(), sample.sampleRate, 1, 16, {}, 0));
    if (writer == nullptr) return false;
    stream.release();
    const auto* channel = sample.buffer->getReadPointer(0, int(sample.start));
    return writer->writeFromFloatArrays(&channel, 1, int(sample.end - sample.start));
}
} // namespace

bool isSoundFont(const juce::File& file)
{
    return file.getFileExtension().equalsIgnoreCase(".sf2");
}

juce::StringArray listInstruments(const juce::File& file)
{
    juce::StringArray names;
    if (isSoundFont(file))
    {
        Sf2Instrument sf2(file);
        if (sf2.loadRegions())
            for (int i = 0; i < sf2.getNumSubsounds(); ++i)
                names.add(sf2.getSubsoundName(i).isNotEmpty() ? sf2.getSubsoundName(i) : juce::String("Default"));
    }
    else
        names.add("Default");
    return names;
}

std::vector<Zone> groupRegions(const std::vector<InstrumentRegion*>& regions)
{
    std::vector<Zone> zones;
    for (auto* r : regions)
    {
        Zone z;
        z.regions.push_back(r);
        z.area = {r->lokey, r->lovel, int(r->hikey) - int(r->lokey) + 1, int(r->hivel) - int(r->lovel) + 1};
        z.isRelease = r->isRelease();
        zones.push_back(z);
    }
    const auto areaOf = [](const juce::Rectangle<int>& r) { return r.getWidth() * r.getHeight(); };
    for (bool merged = true; merged;)
    {
        merged = false;
        for (std::size_t i = 0; i < zones.size() && !merged; ++i)
            for (std::size_t j = 0; j < zones.size() && !merged; ++j)
            {
                if (i == j) continue;
                auto& a = zones[i];
                auto& b = zones[j];
                if (a.area.getY() != b.area.getY() || a.area.getHeight() != b.area.getHeight() ||
                    a.isRelease != b.isRelease)
                    continue;
                const auto both = a.area.getUnion(b.area);
                if (areaOf(both) > areaOf(a.area) + areaOf(b.area)) continue;
                a.regions.insert(a.regions.end(), b.regions.begin(), b.regions.end());
                a.area = both;
                zones.erase(zones.begin() + std::ptrdiff_t(j));
                merged = true;
            }
    }
    std::sort(zones.begin(), zones.end(), [](const Zone& a, const Zone& b) {
        return a.area.getX() != b.area.getX() ? a.area.getX() < b.area.getX() : a.area.getY() < b.area.getY();
    });
    return zones;
}

i8 timeKnob(float seconds)
{
    // The cube root of an exact cube may come out a hair low; halves must still round up.
    const double v = std::round(127.0 * std::cbrt(double(seconds) / 15.0) + 1e-9);
    return i8(juce::jlimit(0.0, 127.0, std::isfinite(v) ? v : 0.0));
}

bool addRegionToSample(InstrumentRegion& region, SampleEditorEngine& sample)
{
    if (region.sample == nullptr) return false;
    auto& props = sample.getProps();
    // Variations are numbered 0 to 15: a position past the last names none (and 0 wraps to 255).
    const int first = (region.seqPosition - 1) & 0xFF;
    if (first >= UserSampleRecords::kMaxVariations) return false;
    const int previous = props.currentVariation;
    const auto hasRoot = [&](int v) {
        const auto& var = sample.getVariation(v);
        for (int z = 0; z < var.prop.zoneCount; ++z)
            if (var.zones[z].rootKey == region.pitchKeycenter) return true;
        return false;
    };
    int v = first;
    while (v < UserSampleRecords::kMaxVariations && hasRoot(v))
        ++v;
    if (v >= UserSampleRecords::kMaxVariations)
    {
        props.currentVariation = u8(previous);
        return false;
    }
    props.currentVariation = u8(v);
    props.variationCount = u8(std::max<int>(props.variationCount, v + 1));

    const auto folder = sample.getFile().getParentDirectory();
    juce::File audio;
    i64 base = 0;
    if (region.sample->buffer == nullptr)
    {
        if (!region.sample->file.existsAsFile()) return false;
        const auto& src = region.sample->file;
        audio = folder.getNonexistentChildFile(src.getFileNameWithoutExtension(), src.getFileExtension(), false);
        if (!src.copyFileTo(audio)) return false;
    }
    else
    {
        audio = folder.getNonexistentChildFile(juce::MidiMessage::getMidiNoteName(region.pitchKeycenter, true, true, 4),
                                               ".wav", false);
        if (!writeSampleRange(*region.sample, audio)) return false;
        // The region's positions were in the shared data; the file holds only this sample's frames.
        base = region.sample->start;
    }
    if (sample.importAudioFile(audio, region.pitchKeycenter, {}).isNotEmpty()) return false;

    auto& var = sample.getVariation(props.currentVariation);
    SAMPLE_PRESET* zone = var.prop.zoneCount > 0 ? &var.zones[0] : nullptr;
    for (int z = 0; z < var.prop.zoneCount; ++z)
        if (var.zones[z].rootKey == region.pitchKeycenter)
        {
            zone = &var.zones[z];
            break;
        }
    if (zone == nullptr) return false;
    const auto* source = sample.getSourceBuffer(zone->getSourceName());
    const i64 frames = source != nullptr ? source->getNumSamples() : 0;
    zone->start = i32(juce::jlimit<i64>(0, std::max<i64>(0, frames - 1), region.offset - base));
    zone->end = i32(region.end - base - 1);
    if (i32(region.end - base) < 2) zone->end = i32(frames - 1);
    zone->end = i32(juce::jlimit<i64>(zone->start, frames, zone->end));
    if (zone->end < 1) return true;
    using L = InstrumentRegion::LoopMode;
    if ((region.loopMode == L::loopContinuous || region.loopMode == L::loopSustain) &&
        region.loopEnd > region.loopStart)
    {
        zone->loopOn = 1;
        zone->end = i32(juce::jlimit<i64>(zone->start + 1, frames, region.loopEnd - base - 1));
        zone->loopStart = i32(juce::jlimit<i64>(zone->start, zone->end - 1, region.loopStart - base));
    }
    else
        zone->loopStart = juce::jlimit(zone->start, std::max(zone->start, zone->end - 1), zone->loopStart);
    props.currentVariation = u8(first);
    return true;
}

namespace
{
void newSample(InstrumentImportTarget& target, Zone& zone, int layer, const juce::File& file,
               const juce::String& destination)
{
    const int slot = target.findFreeOscillator();
    if (slot < 0)
    {
        Logging::logMessage("Instrument import: no free oscillator for the keys " + juce::String(zone.area.getX()) +
                                " to " + juce::String(zone.area.getRight() - 1) + "; zone skipped",
                            LogLevel::error);
        return;
    }
    auto engine = std::make_unique<SampleEditorEngine>([&target](int key) { return target.getNoteName(key); });
    std::memcpy(&engine->getImport(), &target.getRememberedOptions(), sizeof(IMPORT_PRESET));
    const auto folder = OSHelpers::Samples::getSampleFolder(OSHelpers::Samples::getSampleFolderFromContentName(destination));
    if (folder == juce::File()) return;
    const auto base = juce::File::createLegalFileName(file.getFileNameWithoutExtension());
    auto name = base;
    for (int n = 1; folder.getChildFile(name).getChildFile(name + ".sample").exists(); ++n)
        name = base + " " + juce::String(n);
    folder.getChildFile(name).createDirectory();
    engine->setFile(folder.getChildFile(name).getChildFile(name + ".sample"));
    auto& im = engine->getImport();
    im.loopMode = im.sliceMode = im.normalize = im.crossfade = im.variations = 0;
    for (auto* region : zone.regions)
        addRegionToSample(*region, *engine);
    engine->save();
    target.placeSample(slot, layer, engine->getSampleName(), u8(zone.area.getX()), u8(zone.area.getRight() - 1),
                       u8(zone.area.getY()), u8(zone.area.getBottom() - 1));
}
} // namespace

bool importInstrument(InstrumentImportTarget& target, const juce::File& file, const juce::String& destination,
                      int instrumentIndex)
{
    Instrument instrument(file);
    const bool loaded = instrument.load(instrumentIndex);
    std::vector<InstrumentRegion*> regions;
    for (auto* r : instrument.regions())
        if (usable(*r)) regions.push_back(r);
    if (const auto errors = instrument.errors(); errors.isNotEmpty()) Logging::logMessage(errors, LogLevel::error);
    // Read and checked first: a damaged or empty instrument must not cost the user the current sound.
    if (!loaded || regions.empty())
    {
        Logging::logMessage("Instrument import: no usable regions in " + file.getFileName(), LogLevel::error);
        return false;
    }

    target.resetSound();
    auto zones = groupRegions(regions);
    for (auto& zone : zones)
    {
        const int layer = zone.regions.front()->isRelease() ? 1 : 0;
        if (!target.isLayerEnabled(layer))
        {
            const auto& r = *zone.regions.front();
            InstrumentImportTarget::LayerAmp amp;
            amp.pan = i8(juce::jlimit(-64, 64, int(r.pan * 0.64f)));
            amp.attack = timeKnob(r.ampegAttack);
            amp.hold = timeKnob(r.ampegHold);
            amp.decay = timeKnob(r.ampegDecay);
            amp.sustain = i8(juce::jlimit(0, 127, int(r.ampegSustain * 1.27f)));
            amp.release = timeKnob(r.ampegRelease);
            target.createLayer(layer, amp, layer == 1);
        }
        target.clearLayerSolo(layer);
        newSample(target, zone, layer, file, destination);
    }
    target.finish();
    return true;
}

void importSFZ(std::shared_ptr<InstrumentDialogHost> host, std::shared_ptr<InstrumentImportTarget> target,
               const juce::File& file)
{
    auto engine =
        std::make_shared<SampleEditorEngine>([target](int key) { return target->getNoteName(key); });
    std::memcpy(&engine->getImport(), &target->getRememberedOptions(), sizeof(IMPORT_PRESET));
    host->showInstrumentDialog(*engine, file, listInstruments(file), [engine, target, file](bool accepted, int index) {
        if (!accepted) return;
        engine->getImport().destination[sizeof(engine->getImport().destination) - 1] = 0;
        importInstrument(*target, file, juce::String(engine->getImport().destination), index);
    });
}
} // namespace Tarq::InstrumentImport
