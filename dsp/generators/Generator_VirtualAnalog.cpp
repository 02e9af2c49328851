/*
 * Turns notes and settings into sound: for every unison copy it renders a scratch buffer, then
 * drives, filters, pans and adds it to the caller's outputs. setShape takes a row of kShapes that
 * decides the renderer, the increment scale and whether the shape is stereo or can hard sync.
 * noteOn latches the start phases and spoils the cached pitch, so the next setNote goes through
 * retune and gives the voice its increment. process handles one voice through renderCopy and
 * finishCopy, while processVoices renders segment shapes in lanes and shares finishCopy. Shared
 * settings meet their per-voice offsets at render time and the sums are clamped there.
 */
#include "dsp/generators/Generator_VirtualAnalog.h"

#include "dsp/primitives/Limit.h"
#include "foundation/SharedValues.h"
#include "framework/primitives/MixWithGainRamp.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <strings.h>

namespace Tarq
{
namespace
{
constexpr float kPi = 3.1415927f, kTwoPi = 6.2831855f;

inline float frac(float v) noexcept
{
    // Truncation goes toward zero, so a negative input gives a negative result; callers add whole
    // turns first where a sum could fall below 0.
    return v - std::trunc(v);
}

inline float polySine(float x) noexcept
{
    // Moves x from 0..1 to y from -pi to pi, centred where the series is accurate. The result is
    // sin(y) = -sin(2 pi x): 0 at x = 0 and about -1 at x = 0.25.
    const float y = kTwoPi * x - kPi, y2 = y * y;
    return y * (1.0f +
                y2 * (-1.0f / 6.0f + y2 * (0.008333332f + y2 * (-0.000198409f + y2 * (2.7526e-6f - 2.39e-8f * y2)))));
}

inline float polyCos(float angle) noexcept
{
    // The series is even in the angle and fits only within about -pi..pi, so larger angles have to
    // be wrapped before the call.
    const float z = angle * angle;
    return 1.0f + z * (-0.5f + z * (0.04166664f + z * (-0.0013888397f + z * (2.47609e-5f - 2.605e-7f * z))));
}

struct ShapeRow
{
    const char* name;
    Generator_VirtualAnalog::Renderer renderer;
    // Read in two ways by setShape: a segment shape takes it as its start phase offset, the others
    // as the factor on the phase increment. With 32, sample and hold runs through 32 phase cycles
    // per period of the note.
    float value;
    const SegmentShape* segments;
    bool stereo, hardSync;
};

using R = Generator_VirtualAnalog::Renderer;
const ShapeRow kShapes[] = {
    {"NOISE_WHITE", R::whiteNoise, 0.0001f, nullptr, false, false},
    {"NOISE_BLUE", R::sampleAndHold, 32.0f, nullptr, false, false},
    {"BASIC_SINE", R::sine, 1.0f, nullptr, false, false},
    {"BASIC_TRI", R::segments, 0.25f, &SegmentShape::triangle, false, true},
    {"BASIC_SAW", R::segments, 0.0f, &SegmentShape::sawtooth, false, true},
    {"BASIC_SQR", R::segments, 0.0f, &SegmentShape::square, false, true},
    {"PWM_PULSE", R::segments, 0.0f, &SegmentShape::pulse, false, true},
    {"MORPH_TRISAW", R::segments, 0.25f, &SegmentShape::triangleToSaw, false, false},
    {"MORPH_SAWSQR", R::segments, 0.0f, &SegmentShape::sawToSquare, false, true},
    {"POLYGONAL", R::polygon, 1.0f, nullptr, true, false},
};

// Unison multipliers by copy count (index count - 1).
constexpr float kMultipliers[5][5] = {
    {0, 0, 0, 0, 0}, {1, -1, 0, 0, 0}, {0, 1, -1, 0, 0}, {2, -2, 1, -1, 0}, {0, 2, -2, 1, -1}};
} // namespace

Generator_VirtualAnalog::Generator_VirtualAnalog()
{
    // The impulse table is designed once per process; never on the audio thread at a first note.
    SegmentOscillator::impulseTable();
    reset();
    postFilter.init();
    // These settings are given defaults here and not in init, so a later init leaves them, and the
    // chosen shape, as they are.
    params[9] = params[10] = 0.0f;
    params[11] = 0.75f;
    params[16] = 0.0f;
    params[18] = 1.0f;
    params[17] = 0.0f;
    setShape("");
    Generator_VirtualAnalog::init();
}

bool Generator_VirtualAnalog::init()
{
    IDSPModule::init();
    params[2] = 0.5f;
    params[8] = 0.0f;
    params[3] = params[4] = 0.0f;
    params[5] = 2.0f;
    params[6] = params[7] = 0.2f;
    params[0] = 0.707f;
    params[1] = 0.5f;
    reset();
    postReset();
    initialised = true;
    return true;
}

// Also clears the start phase and spread, so setStartPhase has to come after a reset and before
// noteOn. Zeroed increments keep the copies still until retune has run.
void Generator_VirtualAnalog::reset()
{
    for (auto& v : voices)
    {
        v = VaVoice{};
        v.drive.gain.current = v.drive.knee.current = v.drive.makeup.current = 0.0f;
    }
}

void Generator_VirtualAnalog::setParameter(int index, float value)
{
    // A refresh stores these while the render reads them (all but the ones the control tick itself sends): whole
    // words, stored and loaded as such.
    switch (index)
    {
    case 3:
    case 4:
        storeShared(params[index], value >= 0.5f ? 1.0f : 0.0f);
        break;
    case 5:
        // Maps 0..1 to 2..5 copies: 0.5 gives int(1.995) + 2 = 3, and 1 gives int(3.99) + 2 = 5.
        // The factor just under 4 keeps full scale from reaching 6.
        storeShared(params[5], float(int(value * 3.99f) + 2));
        break;
    case 9:
    case 10:
        // The square gives finer control near zero; renderPolygonPiece squares the voice offsets
        // likewise before adding them.
        storeShared(params[index], value * value);
        break;
    case 12:
    case 13:
    case 14:
    case 15:
        setPostFilterControl(index - 12, value);
        break;
    case 16:
        // Arrives in hundredths of a semitone: 1200 becomes 12, which copySettings turns into a
        // sync ratio of 2.
        storeShared(params[16], value * 0.01f);
        break;
    case 17:
        // Stored as a whole step. copySettings takes 0 as hard sync and 1 as soft sync; other
        // steps leave the copies unsynced.
        storeShared(params[17], float(int(value * 127.0f)));
        break;
    case 18:
        storeShared(params[18], value > 0.0f ? 1.0f : 0.0f);
        break;
    default:
        if (index >= 0 && index <= 11) storeShared(params[index], value);
        break;
    }
}

void Generator_VirtualAnalog::setShape(const char* name) noexcept
{
    const ShapeRow* row = nullptr;
    for (const auto& r : kShapes)
        if (name != nullptr && ::strcasecmp(name, r.name) == 0)
        {
            row = &r;
            break;
        }
    std::fill(std::begin(dcTable), std::end(dcTable), 0.0f);
    // A null or unknown name ends here with no renderer and no segment table, which also keeps
    // rendersInLanes false.
    if (row == nullptr)
    {
        shapeName[0] = 0;
        renderer = Renderer::none;
        incrementFactor = 0.0001f;
        phaseOffset = 0.0f;
        segments = nullptr;
        stereoShape = hardSyncable = false;
        return;
    }
    // strncpy pads with zeros, so a shorter name wipes out a longer one, and the last byte keeps
    // its initial zero as the terminator.
    std::strncpy(shapeName, row->name, sizeof(shapeName) - 1);
    renderer = row->renderer;
    segments = row->segments;
    stereoShape = row->stereo;
    hardSyncable = row->hardSync;
    if (segments != nullptr)
    {
        phaseOffset = row->value;
        incrementFactor = 1.0f;
        SegmentOscillator::computeDcTable(*segments, dcTable);
    }
    else
    {
        phaseOffset = 0.0f;
        incrementFactor = row->value;
    }
}

void Generator_VirtualAnalog::setStartPhase(int voice, float phase, float spread) noexcept
{
    voices[voice].startPhase = phase;
    voices[voice].phaseSpread = spread;
}

void Generator_VirtualAnalog::noteOn(int voice) noexcept
{
    VaVoice& v = voices[voice];
    // No playable pitch equals this value, so the next setNote is sure to retune. Without it, note
    // 0 after a reset would match the cleared cache of 0 and keep an increment of 0, and a
    // repeated note would miss the increment factor of a newly chosen shape.
    storeShared(v.cachedCents, -50000.0);
    v.voiceParams[0] = 1.0f;
    for (int i : {1, 2, 3, 4, 12})
        v.voiceParams[i] = 0.0f;
    v.drive.snap(params[8]);
    // Latched for the whole note: renderCopy and finishCopy use the voice's own flag to decide
    // whether the right scratch channel is filled and read.
    v.stereo = stereoShape;
    postFilter.noteOn(voice);
    postFilter.stereo = stereoShape;
    const float base = v.startPhase + (segments != nullptr ? phaseOffset : 0.0f);
    // Starts all five copies even with unison off, so that switching it on or raising the count
    // during a note finds them ready.
    for (int u = 0; u < kMaxCopies; ++u)
    {
        // Random phases scatter the copies within the voice's spread; otherwise they sit 0.1
        // apart, so copy 3 on a base of 0.25 starts at 0.55.
        const float r = loadShared(params[4]) != 0.0f ? float(noise->nextUnit()) * v.phaseSpread : 0.1f * float(u);
        const float phase = frac(base + r);
        if (segments != nullptr)
            v.copies[u].start(*segments, phase, loadShared(params[2]));
        else
            v.copies[u].phase = phase;
        // Makes finishCopy jump to its target gains on the first block instead of ramping from
        // those of the previous note.
        v.copies[u].gainsStarted = false;
    }
}

void Generator_VirtualAnalog::retune(int voice, float note, float c) noexcept
{
    VaVoice& v = voices[voice];
    // Must be the same expression that setNote compares with, or every tick would count as a new
    // pitch.
    storeShared(v.cachedCents, 100.0 * double(c));
    // Twelve semitones double the increment. c includes the voice's pitch offset, whereas the post
    // filter below follows the plain note.
    v.increment = float(double(rateRatio) * noteZeroIncrement * std::exp2(double(c) / 12.0) * double(incrementFactor));
    postFilter.setNote(voice, note - 12.0f);
}

void Generator_VirtualAnalog::setTuning(double hz)
{
    // Every refresh hands the tuning over: the voices' pitches are worked out again only for a new one.
    const bool changed = hz != tuningHz;
    // The comparison above comes first because it needs the tuning held before this call.
    IDSPModule::setTuning(hz);
    if (!changed) return;
    for (auto& v : voices)
        storeShared(v.cachedCents, -50000.0);
}

// Voice indices differ from those of params: 1 and 2 offset level and pan, 4 the pulse width or
// morph, 5 to 7 detune, spread and drive, 12 the sync pitch, 13 teeth and 14 rotation. 8 to 11 go
// to the post filter and are not kept here, so getVoiceParameter returns 0 for them.
void Generator_VirtualAnalog::setVoiceParameter(int index, int voice, float value) noexcept
{
    if (index >= 8 && index <= 11)
        postFilter.setVoiceParameter(index - 8, voice, value);
    else if (index >= 0 && index <= 14)
        voices[voice].voiceParams[index] = value;
}

float Generator_VirtualAnalog::getVoiceParameter(int index, int voice)
{
    if (index < 0 || index > 14 || (index >= 8 && index <= 11)) return 0.0f;
    return voices[voice].voiceParams[index];
}

void Generator_VirtualAnalog::renderPolygonPiece(VaVoice& v, float phase, float delta, float* left, float* right,
                                                 int n) noexcept
{
    const float* vp = v.voiceParams;
    const float m = limit(loadShared(params[2]) + vp[4], 0.0f, 1.0f);
    // Runs from 2.5 corners at m = 0 to 16 at m = 1. Fractional counts are allowed; m = 1/3 gives
    // 4.
    const float corners = 13.5f * m * m + 2.5f;
    const float note = float(v.cachedCents * 0.01);
    // The tooth offset is at full size up to note 48, half at note 72 and gone from note 96, which
    // tames the jumps it makes at high pitches.
    v.teeth = (0.116666675f * m * m + 0.016666668f) * limit(2.0f - note / 48.0f, 0.0f, 1.0f) *
              limit(loadShared(params[9]) + vp[13] * vp[13], 0.0f, 1.0f);
    // Phase step per sample: full rotation is 44.1 turns per second at any sample rate, with 44100
    // standing in while no rate is set.
    const float rotation =
        44.1f * limit(loadShared(params[10]) + vp[14] * vp[14], 0.0f, 1.0f) / (sampleRate > 0.0f ? sampleRate : 44100.0f);
    const float cornerGain = polyCos(kPi / corners);
    const bool mono = loadShared(params[11]) == 0.0f;
    auto wrapAngle = [](float p)
    {
        float b = kTwoPi * p;
        return b >= kPi ? b - kTwoPi : b;
    };
    for (int i = 0; i < n; ++i)
    {
        const float x = frac(phase + float(i) * delta);
        v.rotationPhase = frac(v.rotationPhase + rotation);
        const float e = frac(v.rotationPhase + x);
        const float k = frac(e * corners);
        // w is the angle from the middle of the current edge, in turns. The added 2 keeps frac's
        // input positive, and the next line recentres the result around 0.
        float w = frac(v.teeth + 2.0f + (k - 0.5f) / corners);
        if (w >= 0.5f) w -= 1.0f;
        // Distance from centre to edge. For 4 corners without teeth it is 0.707 at the middle of
        // an edge and 1 at a corner. w peaks at 0.2 + 0.0167 = 0.2167 turns, for 2.5 corners, so
        // it stays below the quarter turn where the cosine would reach zero.
        const float scale = cornerGain / polyCos(kTwoPi * w);
        left[i] = polyCos(wrapAngle(x)) * scale;
        // The polygon phase is a lead in turns: at 0.75 the right channel is the sine to the
        // left's cosine, so the pair traces the outline. At 0 both are equal and the second
        // evaluation is saved.
        right[i] = mono ? left[i] : polyCos(wrapAngle(frac(loadShared(params[11]) + x))) * scale;
    }
}

// Asked once per voice and block by the laned render: worth no call.
[[gnu::always_inline]] inline Generator_VirtualAnalog::CopySettings
Generator_VirtualAnalog::copySettings(const VaVoice& v) const noexcept
{
    const float m = limit(v.voiceParams[4] + loadShared(params[2]), 0.0f, 1.0f);
    float ratio = 1.0f;
    const int mode = int(loadShared(params[17]));
    if (loadShared(params[18]) != 0.0f)
    {
        // The voice offset spans 48 semitones either way and the sum is capped at 48, a ratio of
        // 16. A setting of 12 with an offset of 0.25 gives 24 semitones and a ratio of 4; a
        // negative sum gives 1.
        const float s = std::min(48.0f, 48.0f * limit(v.voiceParams[12], -1.0f, 1.0f) + loadShared(params[16]));
        ratio = s > 0.0f ? std::exp2(s / 12.0f) : 1.0f; // exp2(0) is exactly 1
    }
    if (loadShared(params[18]) != 0.0f && mode == 1) return {m, ratio, true};
    // Shapes that cannot hard sync fall back to a ratio of 1, though soft sync above is open to
    // every segment shape.
    return {m, loadShared(params[18]) != 0.0f && mode == 0 && hardSyncable ? ratio : 1.0f, false};
}

void Generator_VirtualAnalog::renderCopy(VaVoice& v, int copy, float delta, float* left, float* right, int n) noexcept
{
    SegmentOscillator& c = v.copies[copy];
    if (renderer == Renderer::segments)
    {
        const CopySettings s = copySettings(v);
        if (s.soft)
            c.renderSoft(*segments, dcTable, left, n, s.morph, delta, s.syncRatio);
        else
            c.render(*segments, dcTable, left, n, s.morph, delta, s.syncRatio);
        return;
    }
    // Written as a negation to catch NaN as well as zero and negative steps, since the piece
    // length below divides by delta. The buffer is cleared because finishCopy still mixes it.
    if (renderer == Renderer::none || !(delta > 0.0f))
    {
        std::fill(left, left + n, 0.0f);
        if (v.stereo) std::fill(right, right + n, 0.0f);
        return;
    }
    for (int done = 0; done < n;)
    {
        // Samples until the phase reaches 1: at phase 0.9 with delta 0.04, ceil(2.5) = 3, after
        // which it wraps to 0.02. The lower bound of 1 keeps the loop moving.
        const int piece = std::clamp(int(std::ceil((1.0f - c.phase) / delta)), 1, n - done);
        float* l = left + done;
        switch (renderer)
        {
        case Renderer::whiteNoise:
            for (int i = 0; i < piece; ++i)
                l[i] = 2.0f * float(noise->nextUnit()) - 1.0f;
            break;
        case Renderer::sampleAndHold:
            // A new value is drawn for the piece in which the phase wraps and fills that piece;
            // one cut short by the block's end repeats the held value.
            if (float(piece) * delta + c.phase >= 1.0f) v.heldNoise[copy] = 2.0f * float(noise->nextUnit()) - 1.0f;
            std::fill(l, l + piece, v.heldNoise[copy]);
            break;
        case Renderer::sine:
            for (int i = 0; i < piece; ++i)
                l[i] = polySine(frac(c.phase + float(i) * delta));
            break;
        case Renderer::polygon:
            renderPolygonPiece(v, c.phase, delta, l, right + done, piece);
            break;
        case Renderer::none:
        case Renderer::segments:
        default:
            break;
        }
        c.phase = frac(c.phase + float(piece) * delta);
        done += piece;
    }
}

void Generator_VirtualAnalog::finishCopy(VaVoice& v, int voice, int copy, float multiplier, float** scratch,
                                         float** outputs, int n, const float* vp) noexcept
{
    const int channels = v.stereo ? 2 : 1;
    const float level = limit(params[0] + vp[1], 0.0f, 1.0f);
    // Squared for a gentler fader: the default level of 0.707 gives 2 * 0.5, an amplitude of about
    // 1.
    const float amp = 2.0f * vp[0] * level * level;
    const float basePan = limit(params[1] + vp[2], 0.0f, 1.0f);
    const bool unison = loadShared(params[3]) != 0.0f;
    const float spread = limit(vp[6] + params[7], -1.0f, 1.0f);
    const float d = limit(vp[7] + params[8], 0.0f, 1.0f);
    const float coefficient = 0.0075f * rateRatio;
    v.drive.process(scratch[0], n, d);
    if (channels == 2) v.drive.process(scratch[1], n, d);
    postFilter.process(scratch, n, voice);
    SegmentOscillator& c = v.copies[copy];
    // Pan 0..1 becomes 0..pi/2, so the squared cosine and sine gains always sum to 1. With pan 0.5
    // and spread 0.2, multipliers 2 and -2 land at 0.9 and 0.1.
    const float theta = (unison ? limit(basePan + multiplier * spread, 0.0f, 1.0f) : basePan) * 1.5707964f;
    // The initial angle of -1 lies outside the clamped range, so the first block always fills the
    // cache.
    if (theta != v.panAngle[copy])
    {
        v.panAngle[copy] = theta;
        v.panCos[copy] = std::cos(theta);
        v.panSin[copy] = std::sin(theta);
    }
    const float targetLeft = amp * v.panCos[copy], targetRight = amp * v.panSin[copy];
    if (!c.gainsStarted)
    {
        c.gainLeft = targetLeft;
        c.gainRight = targetRight;
        c.gainsStarted = true;
    }
    // Both sides in one call, each exactly as mixWithGainRamp adds it.
    const float* sources[2] = {scratch[0], channels == 2 ? scratch[1] : scratch[0]};
    float gains[2] = {c.gainLeft, c.gainRight};
    const float coefficients[2] = {coefficient, coefficient}, targets[2] = {targetLeft, targetRight};
    mixPairWithGainRamps(outputs, sources, n, gains, coefficients, targets);
    // Where the ramps ended is where the next block starts, which keeps gain changes free of
    // steps.
    c.gainLeft = gains[0];
    c.gainRight = gains[1];
}

void Generator_VirtualAnalog::process(float** outputs, int numSamples, int voice) noexcept
{
    VaVoice& v = voices[voice];
    float* left = buffers[0];
    float* right = buffers[1];
    if (left == nullptr || right == nullptr || numSamples <= 0) return;
    const float* vp = v.voiceParams;
    const bool unison = loadShared(params[3]) != 0.0f;
    const int count = unison ? std::clamp(int(loadShared(params[5])), 2, kMaxCopies) : 1;
    const float detune = limit(vp[5] + params[6], -1.0f, 1.0f);
    float* scratch[2] = {left, right};

    for (int done = 0; done < numSamples;)
    {
        // Blocks longer than the scratch buffers are rendered in pieces.
        const int n = std::min(numSamples - done, bufferLength);
        float* out[2] = {outputs[0] + done, outputs[1] + done};
        for (int u = count - 1; u >= 0; --u)
        {
            const float m = unison ? kMultipliers[count - 1][u] : 0.0f;
            // Multiplier 2 at full detune shifts the increment by 10 percent; multiplier 1 at the
            // default 0.2 shifts it by 1 percent.
            renderCopy(v, u, v.increment * (1.0f + 0.05f * m * detune), left, right, n);
            finishCopy(v, voice, u, m, scratch, out, n, vp);
        }
        done += n;
    }
}

void Generator_VirtualAnalog::processVoices(float** const* pairs, const int* voiceIndices, int count, int n) noexcept
{
    constexpr int kLanes = SegmentOscillator::kLanes;
    // The lanes render into scratch buffers 2 to 5; buffer 1 stays the (unused) right channel of a mono shape.
    const bool fits = rendersInLanes() && n > 0 && n <= bufferLength && buffers[1] != nullptr &&
                      buffers[2 + kLanes - 1] != nullptr;
    const bool unison = loadShared(params[3]) != 0.0f;
    const int copies = unison ? std::clamp(int(loadShared(params[5])), 2, kMaxCopies) : 1;
    for (int first = 0; first < count; first += kLanes)
    {
        int group[kLanes];
        float detune[kLanes];
        CopySettings settings[kLanes];
        int lanes = 0;
        for (int j = first; j < std::min(count, first + kLanes); ++j)
        {
            const int voice = voiceIndices[j];
            VaVoice& v = voices[voice];
            // Written to the next free slot before the voice is accepted. If it goes the single
            // way, lanes does not advance and the next voice overwrites the slot.
            settings[lanes] = copySettings(v);
            detune[lanes] = limit(v.voiceParams[5] + params[6], -1.0f, 1.0f);
            // A copy that would not advance renders nothing at all; such a voice goes the single way.
            bool advances = true;
            for (int u = 0; u < copies && advances; ++u)
            {
                const float m = unison ? kMultipliers[copies - 1][u] : 0.0f;
                advances = v.increment * (1.0f + 0.05f * m * detune[lanes]) > 0.0f;
            }
            // Lanes render the block in one go, so one longer than the scratch buffers also ends
            // up in process, which splits it.
            if (!fits || v.stereo || !advances)
                process(pairs[j], n, voice);
            else
                group[lanes++] = j;
        }
        if (lanes == 0) continue;
        // Same descending order as process: drive and filter state belong to the voice and pass
        // from copy to copy, so another order would change the sound.
        for (int u = copies - 1; u >= 0; --u)
        {
            const float m = unison ? kMultipliers[copies - 1][u] : 0.0f;
            SegmentOscillator::Lane lane[kLanes];
            for (int l = 0; l < lanes; ++l)
            {
                VaVoice& v = voices[voiceIndices[group[l]]];
                lane[l] = {&v.copies[u], buffers[2 + l], settings[l].morph,
                           v.increment * (1.0f + 0.05f * m * detune[l]), settings[l].syncRatio};
            }
            // Soft or hard depends on shared settings alone, so the first lane's flag holds for
            // the group.
            SegmentOscillator::renderLanes(*segments, dcTable, lane, lanes, n, settings[0].soft);
            for (int l = 0; l < lanes; ++l)
            {
                const int voice = voiceIndices[group[l]];
                VaVoice& v = voices[voice];
                float* scratch[2] = {buffers[2 + l], buffers[1]};
                finishCopy(v, voice, u, m, scratch, pairs[group[l]], n, v.voiceParams);
            }
        }
    }
}
} // namespace Tarq
