/*
 * Renders sampled voices with reduced bit depth and held frames. noteOn resets a voice, startVoice
 * then binds its zone and start position, and setNote needs that zone to work out the pitch, so
 * they belong in that order. process reads the zone into the scratch buffers, runs drive and post
 * filter over them, and mixes the result into the outputs under a ramped gain. Position and gains
 * persist in the voice between calls.
 */
#include "dsp/generators/RetroGenerator.h"

#include "dsp/generators/ZoneHelpers.h"
#include "dsp/primitives/Limit.h"
#include "framework/primitives/MixWithGainRamp.h"

#include <algorithm>
#include <cmath>

namespace Tarq
{
namespace
{
inline double fracd(double v) noexcept
{
    return v - std::trunc(v);
}
} // namespace

RetroGenerator::RetroGenerator()
{
    fixedZones = true;
    postFilter.init();
    voices.resize(kNumVoices);
    for (auto& v : voices)
        v.drive.gain.current = v.drive.knee.current = v.drive.makeup.current = 0.0f;
    RetroGenerator::init();
}

bool RetroGenerator::init()
{
    IDSPModule::init();
    postFilter.stereo = true;
    return true;
}

void RetroGenerator::setParameter(int index, float value)
{
    if (ZoneHelpers::setMixParameter(index, value, volume, pan, drive))
        return;
    switch (index)
    {
    case 3:
    case 4:
    case 5:
    case 6:
        setPostFilterControl(index - 3, value);
        break;
    case 7:
        bitDepth = limit(value, 0.0f, 1.0f);
        break;
    case 8:
        rate = limit(value, 0.0f, 1.0f);
        break;
    case 9:
        leftOnly = value >= 0.5f;
        break;
    default:
        break;
    }
}

void RetroGenerator::noteOn(int voice) noexcept
{
    RetroVoice& v = voices[size_t(voice)];
    v.active = 1;
    // Starting from zero gain lets the mix ramp fade the voice in instead of jumping to its level.
    v.mixLeft = v.mixRight = 0.0f;
    v.position = 0.0;
    v.drive.snap(limit(drive, 0.0f, 1.0f));
    postFilter.noteOn(voice);
    ZoneHelpers::resetNoteInputs(v.inputs, 0.0f);
}

void RetroGenerator::setNote(int voice, float note) noexcept
{
    RetroVoice& v = voices[size_t(voice)];
    if (v.zone != nullptr) v.pitch = ZoneHelpers::octavePitch(note, *v.zone, tuningRatio);
    postFilter.setNote(voice, note - 12.0f);
}

void RetroGenerator::setParameters(int first, int count, const float* values) noexcept
{
    for (int i = 0; i < count; ++i)
        RetroGenerator::setParameter(first + i, values[i]);
}

void RetroGenerator::setVoiceParameters(int voice, int first, int count, const float* values) noexcept
{
    for (int i = 0; i < count; ++i)
        RetroGenerator::setVoiceParameter(first + i, voice, values[i]);
}

void RetroGenerator::setVoiceParameter(int index, int voice, float value) noexcept
{
    // Tested first because 5..8 also fall within the last range; they become post filter
    // parameters 0..3 and leave inputs[5..8] alone.
    if (index >= 5 && index <= 8)
        postFilter.setVoiceParameter(index - 5, voice, value);
    else if (index == 0 || index == 1)
        voices[size_t(voice)].inputs[index] = value;
    else if (index >= 2 && index <= 10)
        voices[size_t(voice)].inputs[index] = limit(value, -1.0f, 1.0f);
}

// Needs a bound zone. An edit can leave the position outside it: with a loop start of 100 and an
// end of 200, it is pulled into 100..199.
void RetroGenerator::clampPosition(RetroVoice& v) noexcept
{
    const SampleZone& z = *v.zone;
    const double low = z.loops() ? z.loopStart : 0;
    const double high = std::max(double(ZoneHelpers::playEnd(z) - 1), low);
    v.position = std::clamp(v.position, low, high);
}

void RetroGenerator::startVoice(const SampleZone* zone, int voice, float start, float randomRange) noexcept
{
    RetroVoice& v = voices[size_t(voice)];
    v.zone = ZoneHelpers::isPlayable(zone) ? zone : nullptr;
    if (v.zone == nullptr) return;
    const double r = randomSource().nextUnit();
    // The offset wraps as a fraction of the zone: start 0.9, r 0.5 and randomRange 0.4 make 1.1,
    // hence 0.1, or frame 100 when the last frame is 1000.
    v.position = double(ZoneHelpers::playEnd(*zone) - 1) * fracd(r * randomRange + double(start));
    // A negative start would read before the data.
    v.position = std::clamp(v.position, 0.0, double(std::max(ZoneHelpers::playEnd(*zone) - 1, 0)));
}

void RetroGenerator::process(float** outputs, int numSamples, int voice) noexcept
{
    RetroVoice& v = voices[size_t(voice)];
    if (v.active == 0 || v.zone == nullptr || buffers[1] == nullptr || numSamples <= 0) return;
    const SampleZone& z = *v.zone;
    const i16* leftData = z.data[0];
    const i16* rightData = z.isStereo() && !leftOnly ? z.data[1] : z.data[0];
    const float b = std::min(1.0f, bitDepth + v.inputs[9]);
    const float h = std::min(1.0f, rate + v.inputs[10]);
    // For example, b = 0.5 gives 10 bits and mask 0xFFC0, and h = 0.5 gives a hold of int(5.5) = 5
    // frames.
    const int bits = b < 0.0f ? 4 : int(4.0f + 12.0f * b);
    const u16 mask = u16(0xFFFFu << (16 - bits));
    const int hold = h < 0.0f ? 10 : std::max(1, int(10.0f - 9.0f * h));
    // Pitch counts 0.1 per octave, as rootKey / 120 does: root key 60 plays at its own rate at
    // pitch 0.4 and twice as fast at 0.5.
    const double x = (double(v.pitch) + 0.1 - z.rootKey / 120.0) * 10.0;
    double increment = std::exp2(x) * double(z.sampleRate) / double(sampleRate > 0.0f ? sampleRate : 44100.0f);
    if (!std::isfinite(increment)) increment = 0.0;
    const int end = ZoneHelpers::playEnd(z);
    const bool looping = z.loops();
    const double loopLength = double(end - z.loopStart);
    const bool crossfade = !fixedZones && z.crossfadeLength > 0 && looping;
    const float shape = float(z.crossfadeShape) / 127.0f;
    // Frame distances are taken in integers: a float frame index of a long zone steps by many frames.
    const int fadeStart = end - z.crossfadeLength;

    // The weight w falls from 1 at fadeStart to 0 at end, and the frame one loop earlier is
    // blended in. With end 1000, a 100-frame fade and a 600-frame loop, frame 950 has w = 0.5 and
    // blends with frame 350. Clamping comes before narrowing, since an overflow would flip the
    // sign.
    auto read = [&](const i16* data, int i) -> float
    {
        if (!crossfade) return float(i16(u16(data[i]) & mask)) / 32768.0f;
        const float w = limit(float(fadeStart - i) / float(z.crossfadeLength) + 1.0f, 0.0f, 1.0f);
        float gA, gB;
        ZoneHelpers::crossfadeGains(w, shape, gA, gB);
        int j = i - int(loopLength);
        if (j < 1) j = 0;
        const int blended = int(std::trunc(gA * float(data[i]) + gB * float(data[j])));
        return float(i16(u16(i16(std::clamp(blended, -32768, 32767))) & mask)) / 32768.0f;
    };

    float* scratch[2] = {buffers[0], buffers[1]};
    const float vol = limit(volume + v.inputs[1] + z.volume / 127.0f, 0.0f, 1.0f);
    const float p = limit(pan + v.inputs[2] + z.pan / 64.0f, 0.0f, 1.0f);
    const float g = vol * vol * 2.0f * v.inputs[0];
    // Cosine and sine keep the summed power constant across the pan range; p = 0.5 gives both
    // sides about 0.707 of g.
    const float theta = p * 1.5707964f;
    const float coefficient = 0.0075f * rateRatio;
    const float d = limit(v.inputs[4] + drive, 0.0f, 1.0f);

    for (int done = 0; done < numSamples;)
    {
        const int n = std::min(numSamples - done, bufferLength);
        int written = 0;
        while (written < n)
        {
            // Drive and post filter still process the whole piece, so the rest must be zeros, not
            // old scratch data.
            if (v.active == 0)
            {
                std::fill(scratch[0] + written, scratch[0] + n, 0.0f);
                std::fill(scratch[1] + written, scratch[1] + n, 0.0f);
                break;
            }
            // Counts the frames left before the end, so the inner loop needs no end test: position
            // 997, end 1000 and increment 1.5 give 2. The minimum of 1 keeps the outer loop
            // advancing.
            const double frames = increment > 0.0 ? std::ceil((double(end) - v.position) / increment) : double(n);
            const int k = int(std::clamp(frames, 1.0, double(n - written)));
            for (int f = 0; f < k; ++f)
            {
                const int whole = std::min(int(v.position), end - 1);
                // Rounds down to a multiple of hold in source frames: with hold 4, frames 8..11
                // all read frame 8.
                const int i = whole - whole % hold;
                scratch[0][written + f] = read(leftData, i);
                scratch[1][written + f] = read(rightData, i);
                v.position += increment;
            }
            written += k;
            // An increment longer than the loop can overshoot by several lengths, hence the
            // repeated subtraction: 1300 with end 1000 and length 200 goes to 900.
            if (int(v.position) >= end)
            {
                if (!looping || loopLength <= 0.0)
                    v.active = 0;
                else
                    while (v.position >= double(end))
                        v.position -= loopLength;
            }
        }
        v.drive.processStereo(scratch[0], scratch[1], n, d);
        postFilter.process(scratch, n, voice);
        v.mixLeft = mixWithGainRamp(outputs[0] + done, scratch[0], n, v.mixLeft, coefficient, g * std::cos(theta));
        v.mixRight = mixWithGainRamp(outputs[1] + done, scratch[1], n, v.mixRight, coefficient, g * std::sin(theta));
        done += n;
    }
}

int RetroGenerator::copyPlayPositions(int voice, i32* out, int max) const noexcept
{
    // There is one read head, so one position is written, even for an idle voice.
    if (max < 1) return 0;
    out[0] = i32(voices[size_t(voice)].position);
    return 1;
}

void RetroGenerator::updateZones(bool reassign, const SampleZone* zones, int count)
{
    // The callback lets a voice's position be pulled inside an edited zone, which may have become
    // shorter.
    ZoneHelpers::updatePlayingVoiceZones(voices, reassign, zones, count, [this](auto& v) { clampPosition(v); });
}
} // namespace Tarq
