/*
 * Keeps 128 vowel filters on the heap, one per voice, and filters a voice's block in place. Global
 * fader and brightness values are stored as they come in and meet the voice's own offsets only in
 * process, which writes both sums to the filter just before running it. Until allocate succeeds,
 * notes, offsets and audio blocks are ignored.
 */
#include "dsp/modules/CFilter_AAVowel.h"

#include "dsp/primitives/DspMath.h"

#include <new>

namespace Tarq
{
VFX_VowelFilter& CFilter_AAVowel::sharedTables()
{
    static VFX_VowelFilter instance; // thread-safe one-time construction
    return instance;
}

CFilter_AAVowel::VowelVoice::VowelVoice()
    : filter(sharedTables().peakingTables(), sharedTables().lowPassTables())
{
}

CFilter_AAVowel::CFilter_AAVowel()
{
    sharedTables(); // built here, never on the audio thread
}

CFilter_AAVowel::~CFilter_AAVowel()
{
    deallocate();
}

void CFilter_AAVowel::allocate() noexcept
{
    deallocate();
    voices = new (std::nothrow) VowelVoice[128];
    if (voices == nullptr)
        return; // stays unallocated: the voices pass unfiltered
    initialised = true;
    reset();
}

void CFilter_AAVowel::deallocate() noexcept
{
    initialised = false;
    delete[] voices;
    voices = nullptr;
}

void CFilter_AAVowel::reset() noexcept
{
    // Cleared even while unallocated. Because a successful allocate ends by calling reset, global
    // values set before it are lost and have to be sent again.
    faderValue = brightnessValue = 0.0f;
    if (!initialised)
        return;
    for (int v = 0; v < 128; ++v)
    {
        auto& voice = voices[v];
        voice.offsets[0] = voice.offsets[1] = voice.offsets[2] = 0.0f;
        voice.filter.setSampleRate(voiceRate());
    }
}

void CFilter_AAVowel::setParameter(int index, float value) noexcept
{
    if (index == 0)
        faderValue = value;
    else if (index == 1)
        brightnessValue = value;
}

void CFilter_AAVowel::noteOn(int voice) noexcept
{
    if (!initialised)
        return;
    auto& v = voices[voice];
    // Offsets of the previous note are dropped here, so those for the new note must arrive after
    // this call.
    v.offsets[0] = v.offsets[1] = v.offsets[2] = 0.0f;
    v.filter.setSampleRate(voiceRate());
}

void CFilter_AAVowel::setVoiceParameter(int index, int voice, float value) noexcept
{
    if (initialised && index >= 0 && index < 3)
        voices[voice].offsets[index] = value;
}

void CFilter_AAVowel::process(float** channels, int numSamples, int voice) noexcept
{
    if (!initialised)
        return;
    auto& v = voices[voice];
    v.filter.writeFader(clampUnit(faderValue + v.offsets[0]));
    v.filter.writeBrightness(clampUnit(brightnessValue + v.offsets[1]));
    v.filter.process(channels, numSamples);
}
} // namespace Tarq
