/*
 * Goes through the presets of the chosen expansions and writes what it finds wrong to the log,
 * leaving the presets as they are. The entry function hands each expansion to a Preset_Processor,
 * whose callback checks one preset at a time against the engine's state: sample names, load
 * results, root keys and two modulation records. If rendering is asked for, ten test notes are
 * then played through the engine and measured for loudness and peak. The name checks depend on the
 * engine's expansion and sample name caches.
 */
#include "tools/ExpansionErrorCheck.h"

#include "content/library/LoudnessMeter.h"
#include "engine/OS.h"
#include "foundation/ContentNameCaches.h"
#include "foundation/Logging.h"
#include "foundation/SampleNameCache.h"
#include "foundation/TextUtilities.h"

#include <new>

namespace Tarq::Tools
{
namespace
{
constexpr int kRenderRate = 44100;
constexpr int kNoteSeconds = 6;
// Ten notes of 6 s at 44100 Hz make 2646000 frames for each channel, or about 21 MB of floats for
// both.
constexpr int kTestNotes[10] = {57, 45, 69, 33, 81, 60, 48, 72, 36, 84};

// Built once, at the first call. The lookup is case-sensitive, so "OSC/basic_sine" would be
// reported as an unknown type.
const juce::StringArray& shapeSamples()
{
    static const juce::StringArray shapes{"OSC/NOISE_WHITE",  "OSC/NOISE_BLUE",    "OSC/BASIC_SINE",
                                          "OSC/BASIC_TRI",    "OSC/BASIC_SAW",     "OSC/BASIC_SQR",
                                          "OSC/PWM_PULSE",    "OSC/MORPH_TRISAW",  "OSC/MORPH_SAWSQR",
                                          "OSC/POLYGONAL"};
    return shapes;
}

juce::String statusText(int status)
{
    switch (status)
    {
    case 0: return "OK";
    case 2: return "Update needed";
    case 3: return "Out of memory";
    case 4: return "Unknown expansion";
    case 5: return "File Missing";
    case 6: return "File Corrupt";
    // Any other code, 1 included, gives an empty text, and the log line then shows empty brackets.
    default: return {};
    }
}

// A record counts as default if its first byte is not zero and the eight after it are. The pointer
// must therefore lead to at least nine readable bytes: 1 followed by eight zeros passes, while
// nine zeros do not.
bool atDefault(const void* record)
{
    const auto* b = static_cast<const u8*>(record);
    if (b[0] == 0)
        return false;
    for (int i = 1; i < 9; ++i)
        if (b[i] != 0)
            return false;
    return true;
}

void sendNoteOn(OS& engine, int note, int velocity)
{
    auto list = std::make_unique<TolvenEventList>();
    TolvenMidiEvent event;
    event.midiData[0] = 0x90;
    event.midiData[1] = u8(note);
    event.midiData[2] = u8(velocity);
    list->numEvents = 1;
    // The list holds a pointer to the local event, not a copy, so the event must outlive the
    // processEvents call.
    list->events[0] = &event;
    engine.processEvents(list.get());
}

// Ten overlapping notes of six seconds at 44.1 kHz; empty when the buffer cannot be had.
juce::AudioBuffer<float> renderTestNotes(OS& engine)
{
    juce::AudioBuffer<float> audio;
    try
    {
        // Allocated before the engine is locked, so the early return on failure has no lock or
        // sample rate to undo.
        audio.setSize(2, 10 * kNoteSeconds * kRenderRate);
    }
    catch (const std::bad_alloc&)
    {
        return {};
    }
    audio.clear();
    // The lock is held for the whole render, and the former sample rate is put back before it is
    // released, so other holders of the lock do not meet the render rate.
    engine.lock();
    engine.resetEngine(false);
    const auto previousRate = engine.getHostRate();
    engine.setSampleRate(float(kRenderRate));
    for (int k = 0; k < 10; ++k)
    {
        sendNoteOn(engine, kTestNotes[k], 100);
        // Rendered in host-sized slices: the same audio as one long call, without one huge block.
        const int start = k * kNoteSeconds * kRenderRate;
        for (int done = 0; done < kNoteSeconds * kRenderRate; done += 512)
        {
            float* outs[2] = {audio.getWritePointer(0, start + done), audio.getWritePointer(1, start + done)};
            // A note's 264600 frames are 516 slices of 512 and a last one of 408; the minimum
            // keeps that slice from running into the next note's part of the buffer.
            engine.processReplacing(nullptr, outs, juce::jmin(512, kNoteSeconds * kRenderRate - done));
        }
    }
    engine.setSampleRate(previousRate);
    engine.unlock();
    return audio;
}
} // namespace

void checkExpansionPreset(OS& engine, const juce::String& expansion, bool render, const juce::File& file,
                          OS_PRESET& p)
{
    // The checks below read the engine's oscillators as well as the preset's fields, so the engine
    // must take in the preset first or the two would describe different presets.
    engine.updateFromPreset();
    const auto presetName = textFromField(p.properties.name, 64);
    const auto head = "Preset " + expansion + " / " + presetName;
    const auto path = file.getFullPathName();
    // Without the name cache the list is empty, and every sample outside "OSC" is then reported as
    // coming from an unknown expansion.
    const auto installed = engine.expansionNames != nullptr ? engine.expansionNames->getFiles() : juce::StringArray();
    const auto err = [](const juce::String& s) { Logging::logMessage(s, LogLevel::error); };
    for (int o = 0; o < kNumOscillators; ++o)
    {
        const auto s = textFromField(p.oscNames[o].name, 128);
        const auto n = juce::String(o + 1);
        const bool inUse = engine.oscillatorInUse[o];
        // Both tests are needed: for text without a slash, JUCE's fromLastOccurrenceOf returns the
        // whole text. Names without a slash, or with nothing after the last one, are skipped.
        if (inUse && s.containsChar('/') && s.fromLastOccurrenceOf("/", false, false).isNotEmpty())
        {
            if (!s.startsWith("OSC"))
            {
                const auto e = s.upToFirstOccurrenceOf("/", false, false);
                juce::String canonical;
                for (const auto& name : installed)
                    if (canonical.isEmpty() && name.equalsIgnoreCase(e))
                        canonical = name;
                if (canonical.isEmpty())
                    err(head + " uses OSC " + s + " that uses a sample from unknown expansion in osc " + n + " [" + path
                        + "]");
                else
                {
                    // Puts the installed spelling in place of the preset's, ignoring case: with
                    // "XP Keys" installed, "xp keys/Bass" becomes "XP Keys/Bass.ovs".
                    const auto spelled = s.replace(canonical, canonical, true) + ".ovs";
                    // The name came from a preset: it is never looked up outside the "Samples" folder.
                    auto sampleFile = OS::isSafeSampleName(spelled.toRawUTF8())
                                          ? engine.samplesFolder.getChildFile(spelled)
                                          : juce::File();
                    if (sampleFile != juce::File() && engine.sampleNames != nullptr)
                        sampleFile = engine.sampleNames->resolveFileCase(engine.samplesFolder, canonical, sampleFile);
                    // A refused name left an empty File above. That does not exist either, so it
                    // is reported here as a missing file.
                    if (!sampleFile.existsAsFile())
                        err(head + " uses OSC " + s + " that has a missing OVS file in osc " + n + " [" + path + "]");
                }
            }
            else if (s.length() >= 6 && !shapeSamples().contains(s))
                err(head + " uses OSC " + s + " that is unknown type in osc " + n + " [" + path + "]");
        }
        const auto& slot = engine.oscillators[o];
        if (inUse && slot.loadStatus != 0)
            err(head + " uses sample " + s + " with error in osc " + n + " [" + statusText(slot.loadStatus) + "]["
                + path + "]");
        for (const auto& zone : slot.zones)
            if (zone.rootKey <= -2)
                err("Preset " + presetName + " uses sample " + s + " with rootKey == " + juce::String(int(zone.rootKey))
                    + "  in osc " + n + " [" + path + "]");
    }
    if (!atDefault(&p.ampMod))
        Logging::logMessage(head + " has an AMP MOD that is not left to default!", LogLevel::warn);
    if (!atDefault(&p.filterMod))
        Logging::logMessage(head + " has an FILTER MOD that is not left to default!", LogLevel::warn);
    if (!render)
        return;
    const auto audio = renderTestNotes(engine);
    // An empty buffer is how renderTestNotes reports that it got no memory; the measurements below
    // need real samples.
    if (audio.getNumSamples() == 0)
    {
        Logging::logMessage("No memory to render " + file.getFileName(), LogLevel::error);
        return;
    }
    LoudnessMeter meter;
    meter.prepare(2, 256, 10, kRenderRate);
    for (int start = 0; start < audio.getNumSamples(); start += 256)
    {
        // 2646000 frames are 10335 blocks of 256 and a last one of 240, so the final block must be
        // shorter to stay inside the buffer.
        const int count = juce::jmin(256, audio.getNumSamples() - start);
        const float* channels[2] = {audio.getReadPointer(0, start), audio.getReadPointer(1, start)};
        // This buffer refers to the rendered samples without copying them. Its constructor takes
        // non-const pointers, hence the cast; the block itself is const.
        const juce::AudioBuffer<float> block(const_cast<float* const*>(channels), 2, count);
        meter.processBlock(block);
    }
    const float loudness = meter.getMaximumMomentaryLoudness();
    // At most one of the two loudness warnings is logged, and a value of exactly -5.5 or -23 gives
    // none.
    if (loudness > -5.5f)
        Logging::logMessage("Very loud preset! " + file.getFileName() + ". Max momentary loudness "
                                + juce::String(loudness),
                            LogLevel::warn);
    else if (loudness < -23.0f)
        Logging::logMessage("Very quiet preset! " + file.getFileName() + ". Max momentary loudness "
                                + juce::String(loudness),
                            LogLevel::warn);
    float peak = 0.0f;
    for (int c = 0; c < 2; ++c)
        peak = juce::jmax(peak, audio.getMagnitude(c, 0, audio.getNumSamples()));
    // Measured apart from the loudness, so one preset can get both warnings. Float audio may
    // exceed 1.0: a peak of 1.05 is still let through.
    if (peak > 1.1f)
        Logging::logMessage("Preset clipping >110%! " + file.getFileName() + ". Max float value " + juce::String(peak),
                            LogLevel::warn);
}

void runErrorCheckExpansion(OS& engine, bool loadSamples, bool render, const juce::StringArray& expansions,
                            const ProgressFunction& onTotalProgress, const ProgressFunction& onExpansionProgress)
{
    postProgress(onTotalProgress, 0.0f);
    // A stop request is looked at here between expansions; those not yet started are left out.
    for (int i = 0; i < expansions.size() && !stopRequested(); ++i)
    {
        const auto name = expansions[i];
        Preset_Processor processor(engine);
        processor.batchProcess(
            name,
            [&engine, loadSamples](const juce::File&, const juce::File&) {
                // With loadSamples false the engine's batchMode is left as it stands.
                if (loadSamples)
                    engine.batchMode = false;
                return true;
            },
            [&engine, name, render](const juce::File& file, OS_PRESET& preset) {
                checkExpansionPreset(engine, name, render, file, preset);
                return Preset_Processor::ProcessResult::Unchanged;
            },
            [](const juce::File&, const juce::File&) {}, onExpansionProgress);
        // The cap keeps 1 for the very end: two expansions give 0, 0.5, 0.999 and then 1. An empty
        // list skips the loop and so never divides by zero.
        postProgress(onTotalProgress, juce::jmin(0.999f, float(i + 1) / float(expansions.size())));
    }
    // Also sent after a stop or for an empty list, so a caller waiting for 1 gets it in those
    // cases too.
    postProgress(onTotalProgress, 1.0f);
}

} // namespace Tarq::Tools
