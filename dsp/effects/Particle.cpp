/*
 * Turns stereo input into a cloud of grains read from a recording ring, then records the input
 * plus limited feedback from that cloud. process works in pieces of at most workLength: it derives
 * ranges from params, spawn starts the grains that are due, and renderCloud sums them into work.
 * The filtered sum is recorded before it goes on through motion, noise and diffusion. Since
 * recording follows rendering, feedback reaches the grains in a later piece at the earliest.
 * allocate has to size the buffers before process does anything, and announce passes new grains to
 * takeSpawnedGrains through a queue with atomic counters.
 */
#include "dsp/effects/Particle.h"

#include "dsp/effects/QuarterWave.h"
#include "dsp/primitives/Limit.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace Tarq::fx
{
// Must stay non-zero: the shifts and xors in scramble map zero to zero, which would stop the
// sequence.
std::uint32_t Particle::randomState = 247121762u;

namespace
{
constexpr float kPi = 3.14159265f;

// Spans ten octaves: 0 gives 16.35 Hz, 0.5 gives 523 Hz and 1 gives about 16.7 kHz.
float cutFrequency(float v) noexcept
{
    return 16.3516f * std::exp2(10.0f * v);
}
} // namespace

// Xorshift step whose result is multiplied on the way out; the state keeps the unmultiplied value,
// so the multiplication does not affect the sequence itself.
std::uint32_t Particle::scramble() noexcept
{
    std::uint32_t rs = randomState;
    rs ^= rs << 13;
    rs ^= rs >> 17;
    rs ^= rs << 5;
    randomState = rs;
    return rs * 1597334677u;
}

void Particle::Svf::tune(float fraction) noexcept
{
    // Kept below half the rate, where the tangent is still defined.
    g = std::tan(kPi * std::clamp(fraction, 0.0f, 0.49f));
}

// Solves both trapezoidal integrators for this sample without a unit delay in the loop. band and
// low must be computed from the old states b and l before those are advanced.
void Particle::Svf::step(float x) noexcept
{
    const float a1 = 1.0f / (1.0f + g * (g + kDamping)), a2 = g * a1, a3 = g * a2;
    const float v3 = x - l;
    band = a1 * b + a2 * v3;
    low = l + a2 * b + a3 * v3;
    b = 2.0f * band - b;
    l = 2.0f * low - l;
}

// Like lowPass, this advances the filter by one sample, so call just one of the two per sample on
// a given Svf.
float Particle::Svf::highPass(float x) noexcept
{
    step(x);
    return x - kDamping * band - low;
}

float Particle::Svf::lowPass(float x) noexcept
{
    step(x);
    return low;
}

Particle::Particle()
{
    for (auto& g : cloud.grains)
        g = Grain{};
}

void Particle::allocate()
{
    const int R = int(sampleRate);
    // Rounds up to a multiple of four, so 513 becomes 516. The result is at least 4, which keeps
    // the loop in process advancing.
    workLength = int((std::max<std::uint32_t>(1, blockSize) + 3) / 4 * 4);
    work.assign(size_t(2 * workLength), 0.0f);
    // At the parameter limits a grain reaches about seven seconds back: 2 s of start, 4 s of age
    // at ratio 4 and 1 s of write-head movement during its life.
    ringLength = std::max(1, int(7.0f * sampleRate));
    recording.assign(size_t(2 * ringLength), 0.0f);
    writeIndex[0] = writeIndex[1] = 0;

    int lengths[8];
    // Spreads the eight delays over less than an octave, from 0.1 s upwards: at 48 kHz they run
    // from 4800 to 8803 samples.
    for (int k = 0; k < 8; ++k)
        lengths[k] = int(0.1f * sampleRate * std::exp2(float(k) / 8.0f));
    const size_t diffuserFloats = DelayDiffuser::memoryBytesFor(100.0f, sampleRate) / sizeof(float);
    // One pool serves both parts, the diffuser first and the network behind it. Both setups
    // receive addresses inside it, so it needs its final size before they run.
    spacePool.assign(diffuserFloats + HouseholderNetwork::memoryBytes(lengths) / sizeof(float), 0.0f);
    diffuser.setup(spacePool.data(), 100.0f, sampleRate);
    network.setup(spacePool.data() + diffuserFloats, lengths);
    network.record.param = 0.85f;

    const int motionLength = std::max(2, int(0.01f * sampleRate));
    for (auto& m : motion)
    {
        m.ring.assign(size_t(motionLength), 0.0f);
        m.write = 0;
        m.lowPass = 0.0f;
    }
    motion[0].phase = 0.0f;
    motion[1].phase = 0.5f;
    motionCoefficient = noiseCoefficient = std::exp(-2.0f * kPi * 8000.0f / sampleRate);
    // Per-sample factors that shrink a gap to 1 percent in R/100 samples (10 ms) when rising and
    // R/50 samples (20 ms) when falling.
    noiseAttack = std::pow(0.01f, 100.0f / float(R));
    noiseRelease = std::pow(0.01f, 50.0f / float(R));
    allocated = true;
}

void Particle::release()
{
    work.resize(0);
    recording.resize(0);
    spacePool.resize(0);
    for (auto& m : motion)
        m.ring.resize(0);
    allocated = false;
}

void Particle::reset() noexcept
{
    IEffect::reset();
    std::fill(work.begin(), work.end(), 0.0f);
    std::fill(recording.begin(), recording.end(), 0.0f);
    std::fill(spacePool.begin(), spacePool.end(), 0.0f);
    for (auto& m : motion)
        std::fill(m.ring.begin(), m.ring.end(), 0.0f);
    noiseEnvelope = 0.0f;
    noiseState[0] = noiseState[1] = 0.0f;
    // Keep the envelope's rate-derived times rather than the construction values.
    if (allocated)
    {
        noiseAttack = std::pow(0.01f, 100.0f / sampleRate);
        noiseRelease = std::pow(0.01f, 50.0f / sampleRate);
    }
}

void Particle::setParameter(int index, float v) noexcept
{
    // The mix is not stored itself: it is split into the dry and wet gains, which is why
    // getParameter answers a fixed 0.5 for it.
    if (index == kMix)
    {
        const float dry = limit(quarterCos(v), 0.0f, 1.0f), wet = limit(quarterSin(v), 0.0f, 1.0f);
        if (dry != params[kDry] || wet != params[kWet]) parametersChanged = true;
        storeShared(params[kDry], dry);
        storeShared(params[kWet], wet);
        return;
    }
    if (index < 0 || index >= kNumParams) return;
    float lo = 0.0f, hi = 1.0f;
    if (index == kDensity)
        lo = 1.0f, hi = 64.0f;
    else if (index == kLifetime)
        lo = 0.005f;
    else if (index == kLowRange || index == kHighRange)
        lo = -2.0f, hi = 2.0f;
    const float stored = limit(v, lo, hi);
    if (params[index] == stored) return;
    storeShared(params[index], stored);
    parametersChanged = true;
}

float Particle::getParameter(int index) noexcept
{
    if (index == kMix) return 0.5f;
    return sharedParameter(params, index);
}

// Starts grains until the timer is positive again. The density bounds must be positive; process
// keeps them at 1 or more, so each grain adds at most one second. The overshoot carries over to
// later blocks, which holds the average rate: a density of 32 adds 31.25 ms per grain.
void Particle::spawn(float lMin, float lMax, float dMin, float dMax, int lo, int span) noexcept
{
    while (spawnTimer <= 0.0f)
    {
        const std::uint64_t free = ~cloud.occupied;
        // With all 64 slots busy, slot 0 is taken over and its running grain is cut off.
        const int slot = free == 0 ? 0 : std::countr_zero(free);
        Grain& g = cloud.grains[slot];
        g.duration = lMin + uniform() * (lMax - lMin);
        // Whole octaves only: lo -1 with span 2 draws -1, 0 or 1, giving ratios 0.5, 1 or 2.
        const int octave = lo + int(scramble() % std::uint32_t(span + 1));
        g.ratio = std::exp2(float(octave));
        g.pan = params[kWidth] * (2.0f * uniform() - 1.0f);
        g.start = params[kPreDelay] + uniform();
        spawnTimer += 1.0f / (dMin + uniform() * (dMax - dMin));
        g.age = 0.0f;
        g.x = 0.0f;
        g.y = 1.0f;
        cloud.occupied |= std::uint64_t(1) << slot;
        announce(g);
    }
}

// Writer side of the queue. When it is full the grain still plays but is not reported. The entry
// is filled before the release store of the counter, so a reader that sees the new count also sees
// the data.
void Particle::announce(const Grain& g) noexcept
{
    const std::uint32_t w = spawnedWritten.load(std::memory_order_relaxed);
    if (w - spawnedRead.load(std::memory_order_acquire) >= kSpawnedCapacity || recording.empty()) return;
    // The largest of 16 probes around where the grain starts to read, in both channels.
    float level = 0.0f;
    const double back = double(g.age + g.start) * double(sampleRate);
    for (int j = -8; j < 8; ++j)
        for (int c = 0; c < 2; ++c)
            level = std::max(level, std::abs(readRing(c, double(writeIndex[c]) - back + double(j))));
    spawned[w % kSpawnedCapacity] = {g.pan, g.ratio, level, params[kSpace] + params[kFeedback]};
    spawnedWritten.store(w + 1, std::memory_order_release);
}

// Reader side, meant for a single reader. Copies at most max entries, none if max is negative, and
// releases their places only after copying.
int Particle::takeSpawnedGrains(SpawnedGrain* dest, int max) noexcept
{
    const std::uint32_t r = spawnedRead.load(std::memory_order_relaxed);
    const std::uint32_t n = std::min(spawnedWritten.load(std::memory_order_acquire) - r, std::uint32_t(std::max(0, max)));
    for (std::uint32_t i = 0; i < n; ++i)
        dest[i] = spawned[(r + i) % kSpawnedCapacity];
    spawnedRead.store(r + n, std::memory_order_release);
    return int(n);
}

// Linear interpolation at any position, negative ones included, wrapped into the ring. Double
// matters here: at 48 kHz the ring has 336000 samples, and beyond 262144 a float resolves only
// 1/32 of a sample.
float Particle::readRing(int ch, double position) const noexcept
{
    const double len = double(ringLength);
    position = std::fmod(position, len);
    if (position < 0.0) position += len;
    const int i = int(position);
    const float f = float(position - double(i));
    const float* r = recording.data() + size_t(ch) * size_t(ringLength);
    const float a = r[i], b = r[(i + 1) % ringLength];
    return a + (b - a) * f;
}

void Particle::renderCloud(int n) noexcept
{
    const float R = sampleRate;
    expectedCount += (meanLifetime * meanDensity - expectedCount) * 1000.0f / R;
    spawnTimer -= float(n) / R;
    float* out[2] = {work.data(), work.data() + workLength};
    std::fill_n(out[0], n, 0.0f);
    std::fill_n(out[1], n, 0.0f);
    // Grains read relative to the write position at the start of the piece, because the ring is
    // not written until rendering is done.
    const double W[2] = {double(writeIndex[0]), double(writeIndex[1])};
    // Walks a copy of the mask, so a grain that ends can clear its own bit without disturbing the
    // loop.
    for (std::uint64_t bits = cloud.occupied; bits != 0; bits &= bits - 1)
    {
        const int slot = std::countr_zero(bits);
        Grain& g = cloud.grains[slot];
        // Constant-power panning: pan -1 to 1 maps to 0 to 90 degrees, and the centre gives 0.707
        // on both sides.
        const float theta = (limit(g.pan, -1.0f, 1.0f) + 1.0f) * kPi * 0.25f;
        const float gl = std::cos(theta), gr = std::sin(theta);
        for (int i = 0; i < n; ++i)
        {
            g.age += g.ratio / R;
            // Age advances at the playback ratio, so dividing by the ratio makes a grain last its
            // duration whatever its pitch.
            const float p = g.age / (g.ratio * g.duration);
            if (p >= 1.0f)
            {
                cloud.occupied &= ~(std::uint64_t(1) << slot);
                break;
            }
            // q equals (2p - 1) squared, so the window is 1 - (2p - 1)^8: zero at both ends,
            // already 0.83 at p = 0.1 and 1 in the middle.
            const float q = 1.0f - 4.0f * p * (1.0f - p);
            const float window = 1.0f - q * q * q * q;
            // A sine and cosine pair turning at one radian per second. It shifts the two channels'
            // read points by 0 to 2 ms, differently for each.
            g.y -= g.x / R;
            g.x += g.y / R;
            const double back = double(g.age + g.start) * R;
            out[0][i] += gl * window * readRing(0, W[0] - back - double(1.0f + g.x) * R / 1000.0);
            out[1][i] += gr * window * readRing(1, W[1] - back - double(1.0f + g.y) * R / 1000.0);
        }
    }
    // The write position is about to move on by n, so the surviving grains' distance grows by the
    // same amount. Without this their read points would jump forward at each piece boundary.
    for (std::uint64_t bits = cloud.occupied; bits != 0; bits &= bits - 1)
        cloud.grains[std::countr_zero(bits)].start += float(n) / R;
}

// Reads the delayed value before writing the new one. The feedback takes the unfiltered value; the
// low-pass shapes only the output. At full motion the delay swings between 0.625 and 4.375 ms,
// well inside the 10 ms ring.
float Particle::motionStep(Motion& m, float u) noexcept
{
    const int len = int(m.ring.size());
    m.phase += motionRate / sampleRate;
    m.phase -= std::floor(m.phase);
    const float delay = std::clamp(
        sampleRate / 1000.0f * 0.5f *
            (motionLow + motionHigh + std::sin(2.0f * kPi * m.phase - kPi) * (motionHigh - motionLow) * motionDepth),
        0.0f, float(len - 1));
    float pos = float(m.write) - delay;
    if (pos < 0.0f) pos += float(len);
    const int i = int(pos) % len;
    const float f = pos - std::floor(pos);
    const float v = m.ring[size_t(i)] + (m.ring[size_t((i + 1) % len)] - m.ring[size_t(i)]) * f;
    m.ring[size_t(m.write)] = u + v * motionFeedback;
    m.write = (m.write + 1) % len;
    return m.lowPass = motionCoefficient * m.lowPass + (1.0f - motionCoefficient) * v;
}

void Particle::process(float** channels, int numSamples) noexcept
{
    if (!allocated || ringLength == 0) return;
    // The work buffer holds one block of the prepared size; longer blocks run in pieces.
    for (int pos = 0; pos < numSamples; pos += workLength)
    {
        const int n = std::min(workLength, numSamples - pos);
        float* in[2] = {channels[0] + pos, channels[1] + pos};
        const float R = sampleRate;

        const float a = params[kLowRange], b = params[kHighRange];
        // The two range parameters may arrive in either order.
        const int lo = int(std::min(a, b));
        const int span = int(std::max(a, b) - std::min(a, b));
        for (int ch = 0; ch < 2; ++ch)
        {
            highPass[ch].tune(cutFrequency(params[kLowCut]) / R);
            lowPass[ch].tune(cutFrequency(params[kHighCut]) / R);
        }
        gateAttack = std::pow(0.01f, 5.0f / R);
        gateRelease = std::pow(0.01f, 100.0f / R);
        const float L = params[kLifetime], D = params[kDensity], V = params[kVariation];
        // Variation widens both ranges around their centres within fixed limits: density 32 with
        // variation 0.25 draws from 16 to 48.
        const float lMin = std::max(0.005f, L - V), lMax = std::min(1.0f, L + V);
        const float dMin = std::max(1.0f, D - 64.0f * V), dMax = std::min(64.0f, D + 64.0f * V);
        meanLifetime = 0.5f * (lMin + lMax);
        meanDensity = 0.5f * (dMin + dMax);
        spawn(lMin, lMax, dMin, dMax, lo, span);
        const float space = params[kSpace];
        network.record.param = std::pow(10.0f, -0.45f / (1.0f + 9.0f * space));
        const float m = params[kMotion];
        motionLow = 0.0f;
        motionHigh = 1.0f + 4.0f * m;
        motionDepth = 0.75f * m;
        motionFeedback = 0.5f + 0.4f * m;
        motionRate = 0.05f + 0.25f * m;
        // Derived anew from the left phase, so the channel offset follows the motion setting, up
        // to half a cycle, and cannot drift.
        motion[1].phase = motion[0].phase + 0.5f * m;
        motion[1].phase -= std::floor(motion[1].phase);

        renderCloud(n);
        float* cloudOut[2] = {work.data(), work.data() + workLength};
        const float feedback = params[kFeedback];
        // Evens out loudness against the expected overlap: 0.1 s at density 32 means 3.2 grains
        // and a gain of 0.68.
        const float norm = expectedCount > 0.0f ? std::cbrt(1.0f / expectedCount) : 1.0f;
        for (int ch = 0; ch < 2; ++ch)
        {
            float* ring = recording.data() + size_t(ch) * size_t(ringLength);
            for (int i = 0; i < n; ++i)
            {
                const float y = lowPass[ch].lowPass(highPass[ch].highPass(cloudOut[ch][i])) * norm;
                const float level = std::fabs(y);
                gate[ch] = level + (gate[ch] - level) * (level > gate[ch] ? gateAttack : gateRelease);
                // Cuts the feedback once the level has decayed to 0.0001, so the loop falls silent
                // instead of circulating a residue.
                const float f = gate[ch] <= 0.0001f ? 0.0f : y * feedback;
                // The division keeps the feedback part below 1 in magnitude: 0.9 becomes 0.47. The
                // input must still be unprocessed here, as the output overwrites it later.
                ring[writeIndex[ch]] = in[ch][i] + f / (std::fabs(f) + 1.0f);
                writeIndex[ch] = (writeIndex[ch] + 1) % ringLength;
                cloudOut[ch][i] = y;
            }
        }

        const float cm = quarterCos(m), sm = quarterSin(m);
        const float noise = params[kNoise];
        const float cn = quarterCos(0.5f * noise), sn = quarterSin(0.5f * noise);
        // The balance stops moving at space 0.375, where dry is 0.38 and diffuse 0.92; beyond
        // that, space still alters the network parameter.
        const float t = std::min(kPi * space, 3.0f * kPi / 8.0f);
        const float ct = std::cos(t), st = std::sin(t);
        for (int i = 0; i < n; ++i)
        {
            float y[2];
            for (int ch = 0; ch < 2; ++ch)
                y[ch] = cloudOut[ch][i] * cm + motionStep(motion[ch], cloudOut[ch][i]) * sm;
            const float pk = std::max(std::fabs(y[0]), std::fabs(y[1]));
            // The noise is scaled by the signal's own peak envelope, so it fades out with the
            // grains.
            noiseEnvelope = pk + (noiseEnvelope - pk) * (pk > noiseEnvelope ? noiseAttack : noiseRelease);
            float z[2];
            for (int ch = 0; ch < 2; ++ch)
            {
                noiseState[ch] = noiseCoefficient * noiseState[ch] + (1.0f - noiseCoefficient) * bipolar();
                z[ch] = y[ch] * cn + noiseEnvelope * sn * noiseState[ch];
            }
            // Even lines carry left and odd lines right, matching the sums taken from the network
            // below.
            const float eight[8] = {z[0], z[1], z[0], z[1], z[0], z[1], z[0], z[1]};
            float diffused[8], o[8];
            float stageA[8], stageB[8];
            DelayDiffuser::stageStep(diffuser.stages[0], eight, stageA);
            DelayDiffuser::stageStep(diffuser.stages[1], stageA, stageB);
            DelayDiffuser::stageStep(diffuser.stages[2], stageB, stageA);
            DelayDiffuser::stageStep(diffuser.stages[3], stageA, diffused);
            network.networkStep(diffused, o);
            const float wetL = ct * z[0] + st * (o[0] + o[2] + o[4] + o[6]) * 0.25f;
            const float wetR = ct * z[1] + st * (o[1] + o[3] + o[5] + o[7]) * 0.25f;
            in[0][i] = in[0][i] * params[kDry] + wetL * params[kWet];
            in[1][i] = in[1][i] * params[kDry] + wetR * params[kWet];
        }
    }
}
} // namespace Tarq::fx
