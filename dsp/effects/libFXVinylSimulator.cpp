/*
 * Ages stereo input by running a wet copy through equalisers, shapers, a bit crusher and band
 * limits, then adding noise and blending it with a dry copy. The dry copy passes a matching band
 * split and all-pass filters, so the blend stays in phase through those stages. setParameter
 * stores raw values and updates some stages at once; processSlice reads the others for each slice.
 * detectLevel steers a fade of the wet signal, noise included, when the input is quiet.
 * setSampleRate and setBlockSize prepare filters and can allocate, so they belong outside
 * rendering.
 */
#include "dsp/effects/libFXVinylSimulator.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace libFX
{
namespace
{
// Amounts below this count as off, and the same value keeps the mix glide out of denormals.
constexpr float kQuiet = 1e-19f;
constexpr float kEngineSpeeds[3] = {0.55f, 0.75f, 1.3f};
constexpr float kToneGains[4] = {1.9f, -6.0f, 7.5f, 9.5f};
constexpr float kHornGains[4] = {-7.1f, 15.0f, 9.0f, -15.0f};
constexpr float kGrooveGains[4] = {6.0f, -1.0f, -2.0f, 4.0f};
// Poles and gains pair up by index: each pair is one of six parallel one-pole filters fed with the
// same white noise in addNoises.
constexpr float kPinkPole[6] = {0.99886f, 0.99332f, 0.969f, 0.8665f, 0.55f, 0.7616f};
constexpr float kPinkGain[6] = {0.0555179f, 0.0750759f, 0.153852f, 0.3104856f, 0.5329522f, 0.016898f};

// Odd multipliers of the noise generator: four fixed ones, the rest spread over the same range.
const std::array<std::uint32_t, 64>& multipliers()
{
    // Built once, on the first call; the language makes this initialisation thread-safe.
    static const auto table = []
    {
        std::array<std::uint32_t, 64> m{0x9E3779B1u, 0xFFE6CC59u, 0x2109F6DDu, 0x43977AB5u};
        std::uint32_t h = 0x6D2B79F5u;
        for (size_t i = 4; i < m.size(); ++i)
        {
            h += 0x9E3779B9u;
            std::uint32_t z = h;
            z = (z ^ (z >> 16)) * 0x85EBCA6Bu;
            z = (z ^ (z >> 13)) * 0xC2B2AE35u;
            z ^= z >> 16;
            // The remainder keeps the entry inside the range, and the final OR makes it odd. An
            // odd multiplier maps the 32-bit states one to one, so different states never merge.
            m[i] = (0x0620452Du + z % (0xFFE6CC59u - 0x0620452Du)) | 1u;
        }
        return m;
    }();
    return table;
}

float cutFrequency(float v) noexcept
{
    // Spans ten octaves: 0 gives 16.35 Hz, 0.5 gives 523.25 Hz and 1 gives about 16744 Hz.
    return 16.3515987f * std::exp2(10.0f * v);
}

void setCorner(juce::dsp::LinkwitzRileyFilter<float>& f, float hz, float rate) noexcept
{
    // At 44100 Hz the ceiling is 19845 Hz, so the resting upper limit of 20000 Hz is pulled down
    // to that.
    f.setCutoffFrequency(std::clamp(hz, 1.0f, 0.45f * rate));
}

void configureBands(libFXMBDistortion& b) noexcept
{
    // Pairs of parameter index and value: mix, the two crossovers in Hz, three drives, then three
    // gains in dB.
    const float settings[][2] = {{0, 0},       {1, 4726.3f}, {2, 6616.8f}, {9, 0},      {10, 0.34f},
                                 {11, 0.255f}, {12, 0},      {13, 2.7f},   {14, -15.8f}};
    for (const auto& s : settings)
        b.setParameter(int(s[0]), s[1]);
    // Sending the solos and mutes as off is what sets the band enables to 1; without it the wet
    // bands would stay silent.
    for (int i = 3; i <= 8; ++i)
        b.setParameter(i, 0.0f);
    // Jumps over the glide from the initial zeros, so the first block already runs with these
    // settings.
    b.reset();
}

void configureDistortion(libFXDistortion& d, float mode, float bias, float lowPass, float highPass) noexcept
{
    d.setParameter(2, 1.0f);
    d.setParameter(4, mode);
    d.setParameter(5, bias);
    // Index 0 starts at 0 and is the value moved later: processSlice sends 0.15 of the age to the
    // age stage, and kDist sends 0.1 of its value to the groove stage.
    d.setParameter(0, 0.0f);
    d.setParameter(6, lowPass);
    d.setParameter(3, highPass);
    d.setParameter(1, 0.0f);
}
} // namespace

libFXVinylSimulator::libFXVinylSimulator(std::uint32_t& randomState)
    : ageDistortion(std::make_unique<libFXDistortion>()), bitcrusher(std::make_unique<libFXBitcrusher>())
{
    // Advancing the shared state gives the next instance a different seed, so two instances do not
    // start with the same noise.
    randomState = randomState * 196314165u + 907633515u;
    // The top 15 bits form the seed and their low six bits select one of the 64 multipliers. A
    // seed of 0 still works, because nextRandom adds 1 at each step.
    const std::uint32_t g = randomState >> 17;
    noiseState = g * multipliers()[g & 63u];
    noiseMultiplier = multipliers()[noiseState & 63u];

    phono[0].set(CBiquad::kLowShelf, 250.0f, 0.6f, -9.0f, false, 44100.0f);
    phono[1].set(CBiquad::kHighShelf, 5000.0f, 0.4f, 6.0f, false, 44100.0f);
    const float toneSet[4][2] = {{327, 1.46f}, {5500, 0.74f}, {10000, 0.7f}, {16000, 0.2f}};
    const float grooveSet[4][2] = {{65, 1.8f}, {1035, 2.2f}, {400, 1.6f}, {16000, 0.58f}};
    const float hornSet[4][2] = {{470, 0.9f}, {1829, 0.64f}, {1872, 0.5f}, {6338, 0.18f}};
    const int hornTypes[4] = {CBiquad::kLowShelf, CBiquad::kPeaking, CBiquad::kPeaking, CBiquad::kHighShelf};
    // These filters start with a gain of 0; setParameter later scales them with the gain tables
    // above.
    for (int i = 0; i < 4; ++i)
    {
        tone[i].set(CBiquad::kPeaking, toneSet[i][0], toneSet[i][1], 0.0f, true, 44100.0f);
        groove[i].set(CBiquad::kPeaking, grooveSet[i][0], grooveSet[i][1], 0.0f, true, 44100.0f);
        horn[i].set(hornTypes[i], hornSet[i][0], hornSet[i][1], 0.0f, true, 44100.0f);
    }
    configureChildren();
    lowerHighPass.setType(juce::dsp::LinkwitzRileyFilterType::highpass);
    lowerAllPass.setType(juce::dsp::LinkwitzRileyFilterType::allpass);
    upperLowPass.setType(juce::dsp::LinkwitzRileyFilterType::lowpass);
    upperAllPass.setType(juce::dsp::LinkwitzRileyFilterType::allpass);
    for (auto* f : {&noiseHighPass, &crackleHighPass, &scratchHighPass})
        f->setType(juce::dsp::LinkwitzRileyFilterType::highpass);
    // Matches the initial value of autoOn.
    params[kAuto] = 1.0f;
    prepareFilters();
}

void libFXVinylSimulator::configureChildren() noexcept
{
    configureBands(toneBands);
    // Its mix stays at 0, so it passes only the band sum. That gives the dry path the crossover
    // phase that toneBands puts on the wet path.
    configureBands(matchBands);
    configureDistortion(*ageDistortion, 0.0f, 0.0f, 22050.0f, 20.0f);
    configureDistortion(grooveDistortion, 2.0f, -0.25f, 3452.6f, 1715.8f);
    bitcrusher->setParameter(2, 1.0f);
    bitcrusher->setParameter(0, 1.0f);
    bitcrusher->setParameter(1, sampleRate);
}

void libFXVinylSimulator::prepareFilters() noexcept
{
    const juce::dsp::ProcessSpec spec{double(sampleRate), juce::uint32(std::max<std::uint32_t>(1, blockSize)), 2};
    for (auto* f : {&lowerHighPass, &lowerAllPass, &upperLowPass, &upperAllPass, &noiseHighPass, &crackleHighPass,
                    &scratchHighPass})
    {
        f->prepare(spec);
        f->reset();
    }
    setCorner(noiseHighPass, 80.0f, sampleRate);
    // These hold the corners last given to the filters, and addLoop glides from them, so they must
    // change together with the two calls below.
    crackleCut = scratchCut = 10.0f;
    setCorner(crackleHighPass, 10.0f, sampleRate);
    setCorner(scratchHighPass, 10.0f, sampleRate);
    // Makes the next slice set the limit corners even if the limits already sit on their targets.
    lowerMarked = upperMarked = true;
}

void libFXVinylSimulator::setNoiseSlot(int slot, const NoiseSample* sample) noexcept
{
    if (slot < 0 || slot >= kSlots) return;
    // Only the pointer is kept, so the sample must outlive its stay in the slot. Null empties the
    // slot.
    slots[slot].sample = sample;
    // Playback starts at frame 0, not at loopStart, so frames ahead of the loop are heard once.
    slots[slot].position = 0;
}

void libFXVinylSimulator::restartAuto() noexcept
{
    // One second plus the hold: at 44100 Hz that is 66150 samples, or 1.5 seconds, against half a
    // second after loud input.
    countdown = int(sampleRate + float(hold));
    fading = false;
    fadeCounter = fadeLength;
}

void libFXVinylSimulator::updateLimits() noexcept
{
    // Age 0 gives 0 and 20000 Hz whatever the offset. Age 1 with offset 0 gives 329.9 and 2590.6
    // Hz; offset 1 moves both up, to about 656.3 and 3243.5 Hz.
    const float age = params[kAge], f = params[kAgeOffset];
    lowerTarget = 329.9f * age + f * age * (f > 0.0f ? 326.42627f : 247.424988f);
    upperTarget = 20000.0f - 17409.4f * age + f * age * (f > 0.0f ? 652.852539f : 494.849976f);
}

void libFXVinylSimulator::setParameter(int index, float v) noexcept
{
    if (index < 0 || index >= kNumParams) return;
    params[index] = v;
    switch (index)
    {
    case kAuto:
        autoOn = v > 0.5f;
        restartAuto();
        break;
    // A change to a noise level restarts the countdown and lifts a finished fade, so the new level
    // can be heard without input.
    case kHum:
    case kScratch:
    case kCrackle:
    case kNoise:
    case kRumble:
        restartAuto();
        break;
    case kTone:
        toneBands.setParameter(libFXMBDistortion::kMix, v);
        for (int i = 0; i < 4; ++i)
            tone[i].setGain(v * kToneGains[i]);
        break;
    case kHorn:
        for (int i = 0; i < 4; ++i)
            horn[i].setGain(v * kHornGains[i]);
        break;
    case kDist:
        // Distortion amount and groove equaliser move together; at 0 processSlice skips both.
        grooveDistortion.setParameter(0, 0.1f * v);
        for (int i = 0; i < 4; ++i)
            groove[i].setGain(v * kGrooveGains[i]);
        break;
    case kAge:
    case kAgeOffset:
        updateLimits();
        break;
    default:
        break;
    }
}

void libFXVinylSimulator::setSampleRate(float rate) noexcept
{
    sampleRate = rate;
    for (auto& s : slots)
        s.rate = rate;
    fadeLength = int(0.05f * rate);
    hold = int(0.5f * rate);
    fadeCounter = fadeLength;
    toneBands.setSampleRate(rate);
    matchBands.setSampleRate(rate);
    grooveDistortion.setSampleRate(rate);
    for (auto* set : {tone, horn, groove})
        for (int i = 0; i < 4; ++i)
            set[i].setSampleRate(float(int(rate)));
    // Not real-time: the rate only changes outside the render.
    ageDistortion = std::make_unique<libFXDistortion>();
    bitcrusher = std::make_unique<libFXBitcrusher>();
    // The new objects start from their defaults, so the settings from configureChildren are sent
    // again.
    configureDistortion(*ageDistortion, 0.0f, 0.0f, 22050.0f, 20.0f);
    bitcrusher->setParameter(2, 1.0f);
    bitcrusher->setParameter(0, 1.0f);
    bitcrusher->setParameter(1, rate);
    ageDistortion->setSampleRate(rate);
    bitcrusher->setSampleRate(rate);
    lowerLimit = lowerTarget = 0.0f;
    upperLimit = upperTarget = 20000.0f;
    prepareFilters();
    for (auto& ch : pink)
        std::fill(std::begin(ch), std::end(ch), 0.0f);
    vibrato.sampleRate = rate;
    vibrato.coefficient = vibrato.rate / rate;
}

// Clears audio history and jumps to the current targets, but leaves the fade countdown, the loop
// positions and the noise generator running.
void libFXVinylSimulator::reset() noexcept
{
    silentSamples = 0;
    mix = params[kMix];
    // The same product as the target in processSlice, so the wobble depth does not glide after a
    // reset.
    engineAmount = mix * params[kEngine];
    for (auto* b : {&crackleBuffer, &dryBuffer, &wetBuffer})
        b->clear();
    for (auto* set : {phono, tone, horn, groove})
        for (int i = 0; i < (set == phono ? 2 : 4); ++i)
            set[i].clear();
    for (auto& ch : pink)
        std::fill(std::begin(ch), std::end(ch), 0.0f);
    rumbleState[0] = rumbleState[1] = hissState[0] = hissState[1] = 0.0f;
    toneBands.reset();
    matchBands.reset();
    ageDistortion->reset();
    grooveDistortion.reset();
    bitcrusher->reset();
    for (auto* f : {&lowerHighPass, &lowerAllPass, &upperLowPass, &upperAllPass, &noiseHighPass, &crackleHighPass,
                    &scratchHighPass})
        f->reset();
    lowerLimit = lowerTarget;
    upperLimit = upperTarget;
    lowerMarked = upperMarked = true;
    vibrato.reset();
}

void libFXVinylSimulator::setBlockSize(std::uint32_t samples) noexcept
{
    blockSize = samples;
    // The braced list needs one common pointer type, hence the casts.
    for (CFXBase* c : {static_cast<CFXBase*>(&toneBands), static_cast<CFXBase*>(&matchBands),
                       static_cast<CFXBase*>(ageDistortion.get()), static_cast<CFXBase*>(&grooveDistortion),
                       static_cast<CFXBase*>(bitcrusher.get())})
        c->setBlockSize(samples);
    // Rounds up to a multiple of four: 513 becomes 516. A size of 0 still gets four samples below,
    // because a zero slice would stop process from advancing.
    const int size = int((samples + 3) / 4 * 4);
    for (auto* b : {&crackleBuffer, &dryBuffer, &wetBuffer})
        if (b->getNumSamples() != size || b->getNumChannels() != 2) b->setSize(2, std::max(4, size));
    prepareFilters();
}

void libFXVinylSimulator::process(float** inputs, float** outputs, int numSamples) noexcept
{
    if (passIfBypassed(inputs, outputs, numSamples)) return;
    // The work buffers hold one slice; longer blocks run in pieces.
    const int slice = wetBuffer.getNumSamples();
    for (int pos = 0; pos < numSamples; pos += slice)
    {
        float* in[2] = {inputs[0] + pos, inputs[1] + pos};
        float* out[2] = {outputs[0] + pos, outputs[1] + pos};
        processSlice(in, out, std::min(slice, numSamples - pos));
    }
}

void libFXVinylSimulator::detectLevel(int n) noexcept
{
    // The peak is taken from the unprocessed input, as the dry copy is made just before this call
    // and the wobble comes after it.
    float pk = 0.0f;
    for (int ch = 0; ch < 2; ++ch)
    {
        const float* d = dryBuffer.getReadPointer(ch);
        for (int i = 0; i < n; ++i)
            pk = std::max(pk, std::fabs(d[i]));
    }
    // About -48 dB of full scale. One such sample in either channel ends the fade and restores
    // full level at once.
    if (pk > 0.004f)
    {
        countdown = hold;
        fadeCounter = fadeLength;
        fading = false;
        return;
    }
    const int next = countdown - n;
    // The fade is placed to end as the countdown reaches 0. With a fade of 2205, a countdown of
    // 2594 and 512 samples, next is 2082, so the fade starts at sample 2594 - 2205 = 389 of this
    // slice.
    if (next < fadeLength)
    {
        fading = autoOn;
        fadeStart = std::clamp(countdown - fadeLength, 0, n);
    }
    countdown = std::max(0, next);
}

void libFXVinylSimulator::processSlice(float** inputs, float** outputs, int n) noexcept
{
    float* dry[2] = {dryBuffer.getWritePointer(0), dryBuffer.getWritePointer(1)};
    float* wet[2] = {wetBuffer.getWritePointer(0), wetBuffer.getWritePointer(1)};
    // Later stages work on these copies, so outputs may be the same memory as inputs.
    for (int ch = 0; ch < 2; ++ch)
        std::copy_n(inputs[ch], n, dry[ch]);
    detectLevel(n);

    // Engine wobble on the dry copy, following the smoothed mix.
    const float engineTarget = params[kEngine] * mix;
    if (engineTarget >= kQuiet && vibrato.bufferL != nullptr && vibrato.bufferR != nullptr)
    {
        // The 0.02 catches values just below a step: 0.495 gives 1.01 and so speed 1. Settings 0,
        // 0.5 and 1 select the three speeds.
        const int speed = std::clamp(int(2.0f * params[kEngineSpeed] + 0.02f), 0, 2);
        vibrato.rate = kEngineSpeeds[speed];
        vibrato.coefficient = vibrato.rate / sampleRate;
        vibrato.amountTarget = vibrato.rate > 0.0101f ? 1.0f : 0.0f;
        for (int i = 0; i < n; ++i)
        {
            engineAmount += (engineTarget - engineAmount) * 0.0001f;
            // The depth grows with the square of the amount. At 44100 Hz an amount of 0.5 gives
            // 551.25, cut to 551 and halved to 275.5.
            vibrato.depthTarget =
                std::min(65526.0f, std::trunc(engineAmount * engineAmount * 0.05f * sampleRate) * 0.5f);
            vibrato.processSample(&dry[0][i], &dry[1][i], dry[0][i], dry[1][i]);
        }
    }

    // The wet copy is taken after the wobble, so both paths carry the same timing shift and only
    // the wet one gets the phono curve.
    for (int ch = 0; ch < 2; ++ch)
    {
        if (params[kInput] > 0.5f)
            for (int i = 0; i < n; ++i)
                wet[ch][i] = 0.5f * phono[1].process(ch, phono[0].process(ch, dry[ch][i]));
        else
            std::copy_n(dry[ch], n, wet[ch]);
    }
    const int fadeAtStart = fadeCounter;

    if (params[kHorn] >= kQuiet)
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < n; ++i)
                wet[ch][i] =
                    horn[3].process(ch, horn[2].process(ch, horn[1].process(ch, horn[0].process(ch, wet[ch][i]))));

    // Both run even with tone at 0, since skipping one would leave wet and dry with different
    // phase.
    toneBands.process(wet, wet, n);
    matchBands.process(dry, dry, n);
    // With tone 0, adding and subtracting side returns both channels unchanged. With tone 1 the
    // difference grows by a fifth: 1 and 0 become 1.1 and -0.1, while their sum stays 1.
    const float widen = 0.5f * (1.0f + 0.2f * params[kTone]);
    for (int i = 0; i < n; ++i)
    {
        float s[2];
        for (int ch = 0; ch < 2; ++ch)
            s[ch] = tone[3].process(ch, tone[2].process(ch, tone[1].process(ch, tone[0].process(ch, wet[ch][i]))));
        const float m = (s[0] + s[1]) * 0.5f, side = (s[0] - s[1]) * widen;
        wet[0][i] = m + side;
        wet[1][i] = m - side;
    }

    const float age = params[kAge];
    ageDistortion->setParameter(0, 0.15f * age);
    ageDistortion->process(wet, wet, n);
    // Age 1 lowers this value to 39690. It replaces the one sent during configuration.
    bitcrusher->setParameter(1, 44100.0f - 4410.0f * age);
    bitcrusher->process(wet, wet, n);
    if (std::fabs(lowerTarget - lowerLimit) >= 1.0f || lowerMarked)
    {
        // Covers a tenth of the remaining distance per slice, so shorter slices glide faster in
        // time. The high-pass and its all-pass partner must receive the same corner.
        lowerLimit += (lowerTarget - lowerLimit) * 0.1f;
        setCorner(lowerHighPass, lowerLimit, sampleRate);
        setCorner(lowerAllPass, lowerLimit, sampleRate);
        lowerMarked = false;
    }
    if (std::fabs(upperTarget - upperLimit) >= 1.0f || upperMarked)
    {
        upperLimit += (upperTarget - upperLimit) * 0.1f;
        setCorner(upperLowPass, upperLimit, sampleRate);
        setCorner(upperAllPass, upperLimit, sampleRate);
        upperMarked = false;
    }
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < n; ++i)
        {
            // A Linkwitz-Riley low-pass or high-pass shares its phase with the all-pass at the
            // same corner. The dry path therefore keeps its full band but still lines up with the
            // wet path.
            wet[ch][i] = lowerHighPass.processSample(ch, upperLowPass.processSample(ch, wet[ch][i]));
            dry[ch][i] = lowerAllPass.processSample(ch, upperAllPass.processSample(ch, dry[ch][i]));
        }

    if (const float v = params[kVintage]; v >= kQuiet)
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < n; ++i)
            {
                // Works out to x + 2 * v * x * x. With v = 1, 0.5 becomes 1 and -0.5 becomes 0, so
                // the curve is lopsided.
                const float x2 = 2.0f * wet[ch][i];
                wet[ch][i] = (x2 * x2 * v + x2) * 0.5f;
            }

    if (params[kDist] >= kQuiet)
    {
        grooveDistortion.process(wet, wet, n);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < n; ++i)
                wet[ch][i] = groove[3].process(
                    ch, groove[2].process(ch, groove[1].process(ch, groove[0].process(ch, wet[ch][i]))));
    }

    // If the fade had already reached 0, the noise would be multiplied away. Skipping it also
    // holds the loop positions until sound returns.
    if (fadeAtStart != 0) addNoises(n);

    if (fading)
        for (int i = fadeStart; i < n; ++i)
        {
            // A linear ramp that continues across slices; once the counter is 0 the wet signal
            // stays silent. The dry signal is untouched.
            const float g = float(fadeCounter) / float(std::max(1, fadeLength));
            wet[0][i] *= g;
            wet[1][i] *= g;
            if (fadeCounter > 0) --fadeCounter;
        }
    fadeStart = 0;

    for (int i = 0; i < n; ++i)
    {
        // Covers about 63 percent of a step in 100 samples. The wobble in the next slice uses the
        // value reached here.
        mix += (params[kMix] - mix) * 0.01f + kQuiet;
        for (int ch = 0; ch < 2; ++ch)
            outputs[ch][i] = dry[ch][i] + (wet[ch][i] - dry[ch][i]) * mix;
    }
}

void libFXVinylSimulator::addLoop(int slotIndex, float gain, int n, juce::dsp::LinkwitzRileyFilter<float>* highPass,
                                  float* cut, float cutTarget) noexcept
{
    Slot& slot = slots[slotIndex];
    const NoiseSample* sample = slot.sample;
    if (sample == nullptr || sample->data == nullptr || sample->loopEnd <= sample->loopStart) return;
    // A caller that passes a filter must also pass cut. The corner moves 18.5 percent of the way
    // per slice: from 10 towards 523 Hz, the first step reaches about 105 Hz.
    if (highPass != nullptr && std::fabs(cutTarget - *cut) > 1.0f)
    {
        *cut += (cutTarget - *cut) * 0.185f;
        setCorner(*highPass, *cut, sampleRate);
    }
    float* wet[2] = {wetBuffer.getWritePointer(0), wetBuffer.getWritePointer(1)};
    for (int i = 0; i < n; ++i)
    {
        // Checked before the read, so a position outside the loop never reaches the data.
        if (slot.position >= sample->loopEnd || slot.position < 0) slot.position = sample->loopStart;
        for (int ch = 0; ch < 2; ++ch)
        {
            // Cubing keeps the sign and widens the range of the 8-bit data: 64 becomes 0.5 and
            // then 0.125, while 1 becomes about 4.8e-7.
            const float s = float(sample->data[ch][slot.position]) * (1.0f / 128.0f);
            const float cubed = s * s * s;
            wet[ch][i] += highPass != nullptr ? highPass->processSample(ch, cubed) * gain : cubed * gain;
        }
        if (++slot.position >= sample->loopEnd) slot.position = sample->loopStart;
    }
}

void libFXVinylSimulator::addNoises(int n) noexcept
{
    float* wet[2] = {wetBuffer.getWritePointer(0), wetBuffer.getWritePointer(1)};
    const float level = 0.1f * params[kNoise];
    if (level >= kQuiet)
    {
        const float t = params[kNoiseType];
        // Weights of pink noise, hiss and rumble. Type 0 is all hiss, 0.5 all pink and 1 all
        // rumble with weight 7.5; 0.75 gives P = 0.5 and R = 3.75.
        float P, H, R;
        if (t < 0.5f)
            P = 2.0f * t, H = 1.0f - 2.0f * t, R = 0.0f;
        else if (t > 0.5f)
            P = 2.0f - 2.0f * t, R = 15.0f * t - 7.5f, H = 0.0f;
        else
            P = 1.0f, H = R = 0.0f;
        // One-pole coefficient for a corner of 1000 * H Hz. With H = 0 it is 1, so the hiss state
        // simply holds.
        const float a = std::exp(-2.0f * float(M_PI) * 1000.0f * H / sampleRate);
        const float a50 = std::exp(-2.0f * float(M_PI) * 50.0f / sampleRate);
        for (int i = 0; i < n; ++i)
            for (int ch = 0; ch < 2; ++ch)
            {
                // Uses the top 16 bits, as the low bits of such a generator repeat quickly. The
                // result runs from -1 to just below 1, drawn separately for each channel.
                const float w = float(nextRandom() >> 16) / 32768.0f - 1.0f;
                rumbleState[ch] = a50 * rumbleState[ch] + (1.0f - a50) * w;
                float* b = pink[ch];
                float p = 0.0f;
                for (int k = 0; k < 6; ++k)
                    p += b[k] = kPinkPole[k] * b[k] + kPinkGain[k] * w;
                // b[6] still holds the previous sample's share here, so it must be added before
                // the next line replaces it.
                p += b[6] + 0.5362f * w;
                b[6] = 0.115926f * w;
                hissState[ch] = a * hissState[ch] + (1.0f - a) * w;
                const float hiss = w - hissState[ch];
                // The constant adds 0.25 * P to every sample; the 80 Hz high-pass below removes
                // that offset.
                const float sum = rumbleState[ch] * R + hiss * H + (0.1428f * p + 0.2f) * 1.25f * P;
                wet[ch][i] += noiseHighPass.processSample(ch, sum) * level;
            }
    }
    // Hum and rumble loops advance even at level 0, unlike crackle and scratch, which stand still.
    addLoop(params[kHumType] > 0.5f ? 1 : 0, params[kHum], n, nullptr, nullptr, 0.0f);
    // The order is reversed: type 0 plays slot 3 and type 1 plays slot 2.
    addLoop(3 - std::clamp(int(params[kRumbleType] + 0.02f), 0, 1), params[kRumble], n, nullptr, nullptr, 0.0f);
    // Four steps over 0 to 1 select slots 4 to 7; 0.33 gives 1.01 and so slot 5.
    if (params[kCrackle] >= kQuiet)
        addLoop(4 + std::clamp(int(3.0f * params[kCrackleType] + 0.02f), 0, 3), params[kCrackle], n, &crackleHighPass,
                &crackleCut, cutFrequency(params[kCrackleCut]));
    if (params[kScratch] >= kQuiet)
        addLoop(8 + std::clamp(int(3.0f * params[kScratchType] + 0.02f), 0, 3), params[kScratch], n, &scratchHighPass,
                &scratchCut, cutFrequency(params[kScratchCut]));
}
} // namespace libFX
