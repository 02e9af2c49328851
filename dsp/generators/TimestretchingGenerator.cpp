/*
 * Plays sample zones through a shared pool of time-stretching engines, so that pitch and playback
 * speed can be set apart from each other. setStretchMode builds the pool and startVoice claims a
 * free engine for a voice. From then on process pulls audio in chunks: renderStretched empties the
 * engine's output buffer and calls stretchStep when it runs dry, which in turn has feedInput read
 * the zone. Each chunk then passes through drive, post filter and gain ramps into the outputs. The
 * engine goes back to the pool in releaseVoice, not when the sound ends.
 */
#include "dsp/generators/TimestretchingGenerator.h"

#include "dsp/generators/ZoneHelpers.h"
#include "framework/primitives/FPControlStack.h"
#include "dsp/primitives/Limit.h"
#include "framework/primitives/MixWithGainRamp.h"

#include <algorithm>
#include <cmath>

namespace Tarq
{
// Builds no engines: until setStretchMode has run, startVoice finds none to claim and process
// returns without output.
TimestretchingGenerator::TimestretchingGenerator()
{
    fixedZones = true;
    postFilter.init();
    voices.resize(kNumVoices);
    for (auto& v : voices)
        v.drive.gain.current = v.drive.knee.current = v.drive.makeup.current = 0.0f;
    TimestretchingGenerator::init();
}

TimestretchingGenerator::~TimestretchingGenerator()
{
    destroyEngines();
}

bool TimestretchingGenerator::init()
{
    IDSPModule::init();
    postFilter.stereo = true;
    return true;
}

// Voices hold raw pointers into the engines vector, so these are nulled before the vector is
// cleared.
void TimestretchingGenerator::destroyEngines() noexcept
{
    for (auto& v : voices)
        v.engine = nullptr;
    engines.clear();
}

void TimestretchingGenerator::release()
{
    destroyEngines();
}

// Rebuilds the whole pool, which cuts off every playing voice: each loses its engine and is silent
// until startVoice runs again. The instances are created with the sampleRate held at this moment.
void TimestretchingGenerator::setStretchMode(int mode)
{
    stretchMode = mode;
    const int quality = mode == 0 ? 3 : mode == 1 ? 1 : 0;
    destroyEngines();
    // Reserving up front keeps the elements from being moved while the pool fills.
    engines.reserve(kNumEngines);
    for (int k = 0; k < kNumEngines; ++k)
    {
        auto instance = TimeStretcher::create(kFramesPerCall, 2, quality, sampleRate, 0.1f);
        // A failed creation only makes the pool smaller; startVoice copes with having fewer
        // engines than voices.
        if (instance == nullptr) continue;
        instance->initialise(0);
        StretchEngine e;
        e.input.setSize(2, instance->getMaxInputFramesPerCall());
        e.output.setSize(2, kFramesPerCall);
        e.instance = std::move(instance);
        engines.push_back(std::move(e));
    }
}

// The mix helper gets the first chance at an index. Of the rest, 3 and 4 matter only in stretch
// mode 2, and 5 to 8 become post filter controls 0 to 3.
void TimestretchingGenerator::setParameter(int index, float value)
{
    if (ZoneHelpers::setMixParameter(index, value, volume, pan, drive))
        return;
    switch (index)
    {
    case 3:
        factor = value;
        break;
    case 4:
        order = value;
        break;
    case 5:
    case 6:
    case 7:
    case 8:
        setPostFilterControl(index - 5, value);
        break;
    default:
        break;
    }
}

// Sets the read position to 0, so it has to come before startVoice, which picks the real start
// position.
void TimestretchingGenerator::noteOn(int voice) noexcept
{
    StretchVoice& v = voices[size_t(voice)];
    v.readPosition = 0;
    ZoneHelpers::resetNoteInputs(v.inputs, 0.0f);
    v.drive.snap(limit(drive, 0.0f, 1.0f));
    postFilter.noteOn(voice);
}

// Needs the zone that startVoice sets; without one, neither the pitch nor the filter note changes.
// Fine tune is in cents: note 60 with fineTune 50 gives pitch 60.5.
void TimestretchingGenerator::setNote(int voice, float note) noexcept
{
    StretchVoice& v = voices[size_t(voice)];
    if (v.zone == nullptr) return;
    v.pitch = note + float(v.zone->fineTune) / 100.0f;
    postFilter.setNote(voice, note - 12.0f);
}

void TimestretchingGenerator::setPlaybackRatio(int voice, double ratio) noexcept
{
    // stretchStep and process divide by stretch, so a ratio that is zero, negative or not finite
    // becomes 1.
    voices[size_t(voice)].stretch = std::isfinite(ratio) && ratio > 0.0 ? float(ratio) : 1.0f;
    postFilter.setNote(voice, 60.0f);
}

void TimestretchingGenerator::setParameters(int first, int count, const float* values) noexcept
{
    // The qualified call bypasses virtual dispatch, so an override in a derived class is not
    // reached from here.
    for (int i = 0; i < count; ++i)
        TimestretchingGenerator::setParameter(first + i, values[i]);
}

void TimestretchingGenerator::setVoiceParameters(int voice, int first, int count, const float* values) noexcept
{
    for (int i = 0; i < count; ++i)
        TimestretchingGenerator::setVoiceParameter(first + i, voice, values[i]);
}

// Inputs 0 to 5 are kept per voice and read while rendering: gain, volume, pan, semitones, drive
// and factor offset. 6 to 9 go to the post filter as 0 to 3, and other indices are ignored.
void TimestretchingGenerator::setVoiceParameter(int index, int voice, float value) noexcept
{
    if (index >= 6 && index <= 9)
        postFilter.setVoiceParameter(index - 6, voice, value);
    else if (index >= 0 && index <= 5)
        voices[size_t(voice)].inputs[index] = value;
}

void TimestretchingGenerator::startVoice(const SampleZone* zone, int voice, float start, float randomRange) noexcept
{
    StretchVoice& v = voices[size_t(voice)];
    // A voice restarted without its end being reported must not keep a second instance.
    releaseVoice(voice);
    v.zone = ZoneHelpers::isPlayable(zone) ? zone : nullptr;
    v.active = v.zone != nullptr ? 1 : 0;
    v.primed = false;
    if (v.zone == nullptr) return;
    const SampleZone& z = *v.zone;
    // The folding step is the loop length, or the whole zone when the loop is empty, so it is not
    // zero for a zone with data.
    const i32 wrap = z.loopEnd - z.loopStart != 0 ? std::abs(z.loopEnd - z.loopStart) : z.length;
    const float r = float(randomSource().nextUnit());
    const float f = r * randomRange + start;
    // Far-off or negative starts are folded back into the data without looping for ever.
    double p = std::trunc(double(z.length) * double(f));
    if (!std::isfinite(p)) p = 0.0;
    // With length 1000 and wrap 400, a start of 1200 folds to 800 and one of -100 to 300. The + 1
    // makes a start exactly at the length fold too, here from 1000 to 600.
    if (p >= z.length) p -= std::ceil((p - z.length + 1) / wrap) * wrap;
    if (p < 0) p += std::ceil(-p / wrap) * wrap;
    v.readPosition = i32(std::clamp(p, 0.0, double(z.length - 1)));
    // Takes the first free engine and drops any output its last user left unread. If all are in
    // use the voice keeps a null engine, and process skips it.
    for (auto& e : engines)
        if (!e.inUse)
        {
            e.inUse = true;
            e.sourceEnded = false;
            e.readOffset = e.available = 0;
            e.displayPosition = v.readPosition;
            e.instance->reset();
            v.engine = &e;
            return;
        }
}

void TimestretchingGenerator::releaseVoice(int voice) noexcept
{
    StretchVoice& v = voices[size_t(voice)];
    v.active = 0;
    if (v.engine != nullptr) v.engine->inUse = false;
    v.engine = nullptr;
}

// Writes exactly `frames` samples to both input channels, which must not exceed the input buffer's
// size; stretchStep limits the count. A mono zone feeds the same data to both.
void TimestretchingGenerator::feedInput(StretchVoice& v, int frames) noexcept
{
    StretchEngine& e = *v.engine;
    const SampleZone& z = *v.zone;
    const i16* first = z.data[0];
    const i16* second = z.isStereo() ? z.data[1] : z.data[0];
    float* in0 = e.input.getWritePointer(0);
    float* in1 = e.input.getWritePointer(1);
    // The constructor sets fixedZones, and while it holds no crossfade is computed here.
    const bool crossfade = !fixedZones && z.crossfadeLength > 0 && z.hasValidLoop();
    // Frame distances are taken in integers: a float frame index of a long zone steps by many frames.
    const int fadeStart = z.loopEnd - z.crossfadeLength;
    const int loopLength = z.loopEnd - z.loopStart;
    const float shape = float(z.crossfadeShape) / 127.0f;
    int written = 0;
    while (written < frames)
    {
        if (e.sourceEnded)
        {
            // Padding with silence still gives the engine the full count it asked for.
            std::fill(in0 + written, in0 + frames, 0.0f);
            std::fill(in1 + written, in1 + frames, 0.0f);
            return;
        }
        // A run stops at the end of the data, so the inner loop cannot index past it. If more
        // frames are wanted, the outer loop goes on from loopStart or pads with zeros.
        const int k = std::min(z.length - v.readPosition, frames - written);
        for (int j = 0; j < k; ++j)
        {
            const int i = v.readPosition + j;
            if (crossfade)
            {
                // With loopEnd 1000 and crossfadeLength 100, w is 1 up to frame 900, 0.5 at 950
                // and 0 at 1000. Meanwhile `other` approaches loopStart from below, so the blend
                // arrives at the material that follows the jump.
                const float w = limit(float(fadeStart - i) / float(z.crossfadeLength) + 1.0f, 0.0f, 1.0f);
                float gA, gB;
                ZoneHelpers::crossfadeGains(w, shape, gA, gB);
                const int other = std::max(i - loopLength, 0);
                in0[written + j] = (gA * first[i] + gB * first[other]) / 32768.0f;
                in1[written + j] = (gA * second[i] + gB * second[other]) / 32768.0f;
            }
            else
            {
                in0[written + j] = float(first[i]) / 32768.0f;
                in1[written + j] = float(second[i]) / 32768.0f;
            }
        }
        written += k;
        v.readPosition += k;
        if (v.readPosition >= z.length)
        {
            if (z.loops())
                v.readPosition = z.loopStart;
            else
                e.sourceEnded = true;
        }
    }
}

// Produces one engine call's worth of output. Pitch, stretch and factor are read afresh on each
// call, so changes take effect at the next call, not within buffered output.
void TimestretchingGenerator::stretchStep(StretchVoice& v) noexcept
{
    StretchEngine& e = *v.engine;
    const SampleZone& z = *v.zone;
    double cents = (double(v.inputs[3]) + v.pitch - z.rootKey) * 100.0;
    if (octaveFold)
    {
        // Folds the shift to within half an octave either way: 1900 cents leaves 700, which
        // becomes -500.
        cents = std::fmod(cents, 1200.0);
        if (cents > 600.0)
            cents -= 1200.0;
        else if (cents < -600.0)
            cents += 1200.0;
    }
    const float rate = sampleRate > 0.0f ? sampleRate : 44100.0f;
    // The constant is ln 2 / 1200, so 1200 cents doubles the pitch. The rate quotient makes up for
    // zones recorded at another rate: 22050 played at 44100 halves it.
    float p = float(std::exp(cents * 0.00057762265) * tuningRatio * (double(z.sampleRate) / rate));
    const float s = v.stretch;
    // Keeps pitch times stretch at 0.1 or more by raising the pitch, not the stretch: pitch 0.2
    // with stretch 0.25 becomes 0.4.
    if (p * s <= 0.1f) p = 0.1f / s;
    e.instance->setStretchPitch(p, true, s);
    if (stretchMode == 2)
    {
        float f = std::min(36.0f, v.inputs[5] + factor);
        if (f < -36.0f) f = -36.0f;
        // f is in semitones, limited to 36 either way; 12 gives half of tuningRatio.
        e.instance->setFactor(float(std::exp2(-f / 12.0f) * tuningRatio));
        e.instance->setOrder(int(order));
    }
    else
    {
        e.instance->setFactor(1.0f);
        e.instance->setOrder(128);
    }
    const int m = e.instance->getInputFramesNeeded();
    // The same limit applies here and in the process call, so the engine is not told of more
    // frames than were filled.
    if (m > 0) feedInput(v, std::min(m, e.input.getNumSamples()));
    const float* in[2] = {e.input.getReadPointer(0), e.input.getReadPointer(1)};
    float* out[2] = {e.output.getWritePointer(0), e.output.getWritePointer(1)};
    e.instance->process(in, std::min(m, e.input.getNumSamples()), out);
    e.available = e.framesPerCall;
    e.readOffset = 0;
}

// Always fills n samples of scratch. Buffered output goes first, so the last step is heard before
// the flush begins; flushing repeats until it yields nothing, then the rest is zeroed and the
// voice goes inactive.
void TimestretchingGenerator::renderStretched(StretchVoice& v, float* const* scratch, int n) noexcept
{
    StretchEngine& e = *v.engine;
    int written = 0;
    while (written < n)
    {
        if (e.available > 0)
        {
            const int k = std::min(e.available, n - written);
            for (int c = 0; c < 2; ++c)
                std::copy_n(e.output.getReadPointer(c) + e.readOffset, k, scratch[c] + written);
            e.available -= k;
            e.readOffset = e.available == 0 ? 0 : e.readOffset + k;
            written += k;
        }
        else if (e.sourceEnded)
        {
            float* out[2] = {e.output.getWritePointer(0), e.output.getWritePointer(1)};
            const int flushed = e.instance->flush(out);
            if (flushed > 0)
            {
                e.available = flushed;
                e.readOffset = 0;
            }
            else
            {
                std::fill(scratch[0] + written, scratch[0] + n, 0.0f);
                std::fill(scratch[1] + written, scratch[1] + n, 0.0f);
                v.active = 0;
                return;
            }
        }
        else
            stretchStep(v);
    }
}

void TimestretchingGenerator::process(float** outputs, int numSamples, int voice) noexcept
{
    StretchVoice& v = voices[size_t(voice)];
    if (v.engine == nullptr || v.active == 0 || v.zone == nullptr || buffers[1] == nullptr || numSamples <= 0) return;
    float* scratch[2] = {buffers[0], buffers[1]};
    const SampleZone& z = *v.zone;
    // The zone's volume and pan are offsets added to the module and voice values before the limit,
    // not factors.
    const float vol = limit(volume + v.inputs[1] + z.volume / 127.0f, 0.0f, 1.0f);
    const float p = limit(pan + v.inputs[2] + z.pan / 64.0f, 0.0f, 1.0f);
    const float g = 2.0f * v.inputs[0] * vol * vol;
    const float theta = p * 1.5707964f;
    // Constant-power panning: cos² + sin² is 1, so a centred p of 0.5 gives both sides 0.707 of g.
    const float targetLeft = g * std::cos(theta), targetRight = g * std::sin(theta);
    const float coefficient = 0.0075f * rateRatio;
    const float d = limit(drive + v.inputs[4], 0.0f, 1.0f);
    for (int done = 0; done < numSamples;)
    {
        const int n = std::min(numSamples - done, bufferLength);
        {
            // The braces restore the floating-point mode before drive and filter run.
            FPControlStack stack;
            ScopedRenderFPMode mode(stack);
            renderStretched(v, scratch, n);
        }
        v.drive.processStereo(scratch[0], scratch[1], n, d);
        postFilter.process(scratch, n, voice);
        // The first chunk after startVoice starts its ramps at the target, so gains left from an
        // earlier note are not glided from.
        if (!v.primed)
        {
            v.mixLeft = targetLeft;
            v.mixRight = targetRight;
            v.primed = true;
        }
        v.mixLeft = mixWithGainRamp(outputs[0] + done, scratch[0], n, v.mixLeft, coefficient, targetLeft);
        v.mixRight = mixWithGainRamp(outputs[1] + done, scratch[1], n, v.mixRight, coefficient, targetRight);
        if (v.engine != nullptr)
        {
            // Counts source frames, not output frames: 256 samples at stretch 2 advance it by 128.
            // It is kept apart from readPosition, which runs ahead as input is buffered.
            v.engine->displayPosition += double(float(n) / v.stretch);
            if (v.engine->displayPosition >= z.length && z.loops())
                v.engine->displayPosition -= z.loopEnd - z.loopStart;
        }
        done += n;
        // Checked after mixing, so the chunk in which the voice ended is still heard; later
        // samples of the block are left untouched.
        if (v.active == 0) break;
    }
}

int TimestretchingGenerator::copyPlayPositions(int voice, i32* out, int max) const noexcept
{
    if (max < 1) return 0;
    const StretchVoice& v = voices[size_t(voice)];
    out[0] = v.engine != nullptr ? i32(v.engine->displayPosition) : 0;
    return 1;
}

void TimestretchingGenerator::clampReadPosition(StretchVoice& v) noexcept
{
    const SampleZone& z = *v.zone;
    const bool looping = z.loops();
    const i32 low = looping ? z.loopStart : 0;
    // The lower bound on `high` keeps the range valid for std::clamp, even for an empty zone,
    // where length - 1 is -1.
    const i32 high = std::max((looping ? z.loopEnd : z.length) - 1, low);
    v.readPosition = std::clamp(v.readPosition, low, high);
}

// A new zone may be shorter or loop elsewhere, and feedInput relies on readPosition lying inside
// the data, so positions are clamped to the new zone.
void TimestretchingGenerator::updateZones(bool reassign, const SampleZone* zones, int count)
{
    ZoneHelpers::updatePlayingVoiceZones(voices, reassign, zones, count, [this](auto& v) { clampReadPosition(v); });
}
} // namespace Tarq
