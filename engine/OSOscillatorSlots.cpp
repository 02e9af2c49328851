// Oscillator slots at run time: their generators, their content and how slots share one sample.
#include "engine/OS.h"

#include "foundation/Logging.h"
#include "foundation/TextUtilities.h"

#include <array>
#include <cstring>
#include <new>

using namespace Tarq;

namespace
{
juce::String slotText(const char* text)
{
    return textFromField(text, ORVEL_OSCILLATOR::kNameSize);
}

// Names of whole legacy content folders rather than samples.
bool isLegacyFolderName(const juce::String& name)
{
    return name.substring(0, 6).equalsIgnoreCase("ROM/XP") || name.equalsIgnoreCase("ROM/OSC")
           || name.equalsIgnoreCase("ROM/ROM");
}

template <typename Generator>
bool make(OS& engine, std::unique_ptr<Generator>& position, const char* format, int slot)
{
    position.reset(new (std::nothrow) Generator());
    if (position == nullptr)
        return false;
    engine.addModule(position.get(), format, slot + 1);
    return true;
}
} // namespace

bool OS::isSafeSampleName(const char* name) noexcept
{
    if (name == nullptr)
        return false;
    const size_t n = strnlen(name, ORVEL_OSCILLATOR::kNameSize);
    if (n == 0)
        return true;
    if (name[0] == '/' || name[0] == '\\' || (n > 1 && name[1] == ':'))
        return false;
    size_t start = 0;
    for (size_t i = 0; i <= n; ++i)
        if (i == n || name[i] == '/' || name[i] == '\\')
        {
            if (i - start == 2 && name[start] == '.' && name[start + 1] == '.')
                return false;
            start = i + 1;
        }
    return true;
}

bool OS::namesContent(const juce::String& name)
{
    const int at = name.indexOfChar('/');
    return at >= 0 && at + 1 < name.length() && !name.startsWithIgnoreCase("OSC/");
}

void OS::deleteOscillatorGenerators(int n)
{
    if (n < 0 || n >= kNumOscillators)
        return;
    auto& slot = oscillators[n];
    // Removed from the module list before deletion: the framework walks that list on the audio thread.
    const ScopedCriticalRegion guard(getEngineLock());
    for (auto* g : slot.generators())
        if (g != nullptr)
            removeModule(g, false);
    slot.sampleMain.reset();
    slot.sampleOctave.reset();
    slot.vaMain.reset();
    slot.vaOctave.reset();
    slot.wavetableMain.reset();
    slot.wavetableOctave.reset();
    slot.timestretch.reset();
    slot.fm.reset();
    slot.cloud.reset();
    slot.grain.reset();
    slot.retroMain.reset();
    slot.retroSecond.reset();
}

void OS::createOscillatorGenerators(int n)
{
    if (n < 0 || n >= kNumOscillators)
        return;
    auto& p = *currentPreset;
    auto& slot = oscillators[n];
    auto& stored = p.oscNames[n].name;
    // Zero-filled after the terminator, so no later reader sees stale bytes of an older name.
    const size_t length = strnlen(stored, sizeof(stored));
    std::memset(stored + std::min(length, sizeof(stored) - 1), 0, sizeof(stored) - std::min(length, sizeof(stored) - 1));
    const juce::String name = slotText(stored);
    const int kind = p.osc[n].type;
    const ScopedCriticalRegion guard(getEngineLock());
    // A slot made again (a layer taking a slot no enabled layer plays) drops its old generators first: the module
    // list, which the audio thread and every reset walk, never keeps one that is gone.
    deleteOscillatorGenerators(n);
    bool ok = true;
    // The voice path tells synthesised slots from sample-based ones by this, generators or not.
    slot.synthesis = kind == kOscVirtualAnalog || kind == kOscWavetable || kind == kOscFM ? 1 : 0;

    if (kind == kOscFM)
    {
        copyStringZeroed(slot.sampleName, "FM", ORVEL_OSCILLATOR::kNameSize);
        slot.syntheticGenerator = true;
        ok = make(*this, slot.fm, "osc%d-fm", n);
    }
    else if (kind == kOscVirtualAnalog)
    {
        if (length < 5 || stored[4] == '-')
            return;
        copyStringZeroed(slot.sampleName, stored, ORVEL_OSCILLATOR::kNameSize);
        slot.syntheticGenerator = true;
        ok = make(*this, slot.vaMain, "osc%d", n) && make(*this, slot.vaOctave, "osc%d-up", n);
        for (auto* g : {slot.vaMain.get(), slot.vaOctave.get()})
            if (g != nullptr)
            {
                g->setShape(stored + 4);
                g->setNoiseGenerator(&random);
            }
    }
    else
    {
        const int slash = name.indexOfChar('/');
        if (slash < 0)
            return;
        if (isLegacyFolderName(name))
        {
            // A folder is no sample: the next refresh finds nothing to play.
            copyStringZeroed(stored, "ROM/", sizeof(stored));
            return;
        }
        if (slash + 1 >= name.length() || name[slash + 1] == '-')
            return;
        if (!isSafeSampleName(stored))
        {
            Logging::logMessage("Refused sample name \"" + name + "\": it leaves the content folders", LogLevel::error);
            return;
        }
        switch (kind)
        {
        case kOscTimestretch:
            ok = make(*this, slot.timestretch, "osc%d-stretch", n);
            if (ok && p.osc[n].timestretchMode - 1 >= 0 && p.osc[n].timestretchMode - 1 <= 2)
                slot.timestretch->setStretchMode(p.osc[n].timestretchMode - 1);
            break;
        case kOscWavetable:
            copyStringZeroed(slot.sampleName, "WAVE", ORVEL_OSCILLATOR::kNameSize);
            slot.syntheticGenerator = true;
            ok = make(*this, slot.wavetableMain, "osc%d-wt", n) && make(*this, slot.wavetableOctave, "osc%d-wt-up", n);
            break;
        case kOscRetro:
            ok = make(*this, slot.retroMain, "osc%d-retro", n) && make(*this, slot.retroSecond, "osc%d-retro-b", n);
            break;
        case kOscCloud:
            ok = make(*this, slot.cloud, "osc%d-cloud", n);
            break;
        case kOscGrain:
            ok = make(*this, slot.grain, "osc%d-grain", n);
            break;
        default:
            ok = make(*this, slot.sampleMain, "osc%d-sample", n) && make(*this, slot.sampleOctave, "osc%d-sample-up", n);
            break;
        }
    }
    // Random starts and grains draw from the engine's generator, so renders repeat.
    for (SampleGeneratorBase* g : {static_cast<SampleGeneratorBase*>(slot.sampleMain.get()),
                                   static_cast<SampleGeneratorBase*>(slot.sampleOctave.get()),
                                   static_cast<SampleGeneratorBase*>(slot.timestretch.get()),
                                   static_cast<SampleGeneratorBase*>(slot.cloud.get()),
                                   static_cast<SampleGeneratorBase*>(slot.grain.get()),
                                   static_cast<SampleGeneratorBase*>(slot.retroMain.get()),
                                   static_cast<SampleGeneratorBase*>(slot.retroSecond.get())})
        if (g != nullptr)
            g->setNoiseGenerator(&random);
    if (!ok)
    {
        Logging::logMessage("Out of memory: \"" + name + "\"", LogLevel::error);
        slot.loadStatus = 3;
        ++contentErrorCount;
    }
}

void OS::releaseOscillatorSample(int n)
{
    if (n < 0 || n >= kNumOscillators)
        return;
    auto& slot = oscillators[n];
    const juce::String loaded = slotText(slot.sampleName);
    int holders = 0;
    for (const auto& other : oscillators)
        holders += slotText(other.sampleName).equalsIgnoreCase(loaded) ? 1 : 0;
    const ScopedCriticalRegion guard(getEngineLock());
    slot.releaseCount.fetch_add(1);
    deleteOscillatorGenerators(n);
    // The decoded audio is reference-counted: a slot sharing the name keeps it alive, the last one frees it.
    if (holders == 1)
        slot.audio.reset();
    slot.clear();
    slot.oscillatorIndex = n;
    sampleReads[n] = SampleRead();
}

void OS::rebuildOscillatorGenerators(int n)
{
    if (n < 0 || n >= kNumOscillators)
        return;
    applyEdit(
        [this, n]
        {
            {
                const ScopedCriticalRegion guard(getEngineLock());
                createOscillatorGenerators(n);
            }
            updateFromPreset();
        });
}

void OS::loadOscillatorSample(int n, const char* name)
{
    if (n < 0 || n >= kNumOscillators || name == nullptr)
        return;
    // The name may be the slot's own preset field, which the steps below rewrite; an edit left to a load reads
    // it after the caller has gone.
    std::array<char, ORVEL_OSCILLATOR::kNameSize> own{};
    copyStringZeroed(own.data(), name, ORVEL_OSCILLATOR::kNameSize);
    applyEdit([this, n, own] { putOscillatorSample(n, own.data()); });
}

void OS::reloadOscillatorSample(int n)
{
    if (n < 0 || n >= kNumOscillators)
        return;
    applyEdit(
        [this, n]
        {
            // A copy: the steps rewrite the slot's own field.
            std::array<char, ORVEL_OSCILLATOR::kNameSize> own{};
            copyStringZeroed(own.data(), currentPreset->oscNames[n].name, ORVEL_OSCILLATOR::kNameSize);
            putOscillatorSample(n, own.data());
        });
}

void OS::putOscillatorSample(int n, const char* name)
{
    suspendAndLock();
    {
        const juce::ScopeGuard resume{[this] { unlockAndResume(); }};
        initEventPool();
        releaseOscillatorSample(n);
        copyStringZeroed(currentPreset->oscNames[n].name, name, sizeof(currentPreset->oscNames[n].name));
        createOscillatorGenerators(n);
        // Waveforms, FM and a slot that names no sample have no file: a read would only mark the slot missing,
        // and a missing slot silences the whole instrument.
        const auto& made = oscillators[n];
        const bool builtIn = made.syntheticGenerator && made.wavetableMain == nullptr;
        const auto text = slotText(name);
        if (!builtIn && text.isNotEmpty() && !text.endsWithChar('/') && prepareOscillatorSample(n, name))
        {
            if (oscillators[n].sampleName[0] == 0)
                copyStringZeroed(oscillators[n].sampleName, name, ORVEL_OSCILLATOR::kNameSize);
            if (sampleLoaders != nullptr)
                sampleLoaders->decode(*this, n, slotText(name));
            sampleLoadProgress.fetch_add(1, std::memory_order_relaxed);
        }
        shareLoadedSamples();
        resetVariationCounters();
    }
    updateFromPreset();
}
