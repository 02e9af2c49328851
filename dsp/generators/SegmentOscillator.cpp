#include "dsp/generators/SegmentOscillator.h"

#include "foundation/platform/RealFFT.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <complex>
#include <new>
#include <type_traits>
#include <vector>

namespace Tarq
{
const SegmentShape SegmentShape::triangle{2,
                                          {{0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f}, {-0.5f, -0.5f, 0.5f, 0.5f, 1, 1}}};
const SegmentShape SegmentShape::sawtooth{1, {{0.5f, 0.5f, -0.5f, -0.5f, 1, 1}, {}}};
const SegmentShape SegmentShape::square{2, {{0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f}, {-0.5f, -0.5f, -0.5f, -0.5f, 1, 1}}};
const SegmentShape SegmentShape::pulse{2, {{0.5f, 0.5f, 0.5f, 0.5f, 0.01f, 0.99f}, {-0.5f, -0.5f, -0.5f, -0.5f, 1, 1}}};
const SegmentShape SegmentShape::triangleToSaw{
    2, {{0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.999f}, {-0.5f, -0.5f, 0.5f, 0.5f, 1, 1}}};
const SegmentShape SegmentShape::sawToSquare{2, {{0.5f, -0.5f, -0.5f, -0.5f, 1, 0.5f}, {0.5f, 0.5f, 0.5f, 0.5f, 1, 1}}};

namespace
{
inline float lerp(float a, float b, float m) noexcept
{
    return a + (b - a) * m;
}
inline float frac(float v) noexcept
{
    return v - std::trunc(v);
}

using Four = float __attribute__((vector_size(16)));
// Four doubles as two halves: kept in two registers where a 32-byte vector type would go through memory.
using TwoFloat = float __attribute__((vector_size(8)));
using TwoDouble = double __attribute__((vector_size(16)));
struct FourDouble
{
    TwoDouble low, high;
    double operator[](int i) const noexcept { return i < 2 ? low[i] : high[i - 2]; }
};
inline FourDouble operator*(FourDouble a, FourDouble b) noexcept
{
    return {a.low * b.low, a.high * b.high};
}
inline FourDouble operator+(FourDouble a, FourDouble b) noexcept
{
    return {a.low + b.low, a.high + b.high};
}
inline FourDouble widen(Four x) noexcept
{
#if defined(__SSE2__)
    return {_mm_cvtps_pd(x), _mm_cvtps_pd(_mm_movehl_ps(x, x))};
#else
    return {__builtin_convertvector(__builtin_shufflevector(x, x, 0, 1), TwoDouble),
            __builtin_convertvector(__builtin_shufflevector(x, x, 2, 3), TwoDouble)};
#endif
}
inline Four narrow(FourDouble x) noexcept
{
#if defined(__SSE2__)
    return _mm_movelh_ps(_mm_cvtpd_ps(x.low), _mm_cvtpd_ps(x.high));
#else
    const TwoFloat low = __builtin_convertvector(x.low, TwoFloat), high = __builtin_convertvector(x.high, TwoFloat);
    return __builtin_shufflevector(low, high, 0, 1, 2, 3);
#endif
}

// The soft-sync window (4f(1 - f))^(1/4) of each lane's master phase.
inline Four softWindow(Four master) noexcept
{
    const Four f{frac(master[0]), frac(master[1]), frac(master[2]), frac(master[3])};
    const Four w = 4.0f * f * (1.0f - f);
    return Four{std::sqrt(std::sqrt(w[0])), std::sqrt(std::sqrt(w[1])), std::sqrt(std::sqrt(w[2])),
                std::sqrt(std::sqrt(w[3]))};
}

// Minimum-phase band-limited impulse: a Kaiser-windowed sinc at 64x, made minimum-phase through the real
// cepstrum, then every polyphase branch scaled so that its 32 taps sum to exactly 1.
std::vector<float> designImpulse()
{
    constexpr int kPoints = 2048, kOver = 64, kFft = 16384;
    constexpr double kCutoff = 0.45, kBeta = 7.5, kPi = 3.141592653589793;
    auto bessel0 = [](double x)
    {
        double sum = 1.0, term = 1.0;
        for (int k = 1; k < 40; ++k)
        {
            term *= (x / (2.0 * k)) * (x / (2.0 * k));
            sum += term;
        }
        return sum;
    };
    std::vector<float> x(kFft, 0.0f), spectrum(kFft);
    const double centre = (kPoints - 1) * 0.5;
    for (int i = 0; i < kPoints; ++i)
    {
        const double t = (i - centre) / kOver;
        const double sinc = t == 0.0 ? 1.0 : std::sin(2.0 * kPi * kCutoff * t) / (2.0 * kPi * kCutoff * t);
        const double r = (i - centre) / centre;
        x[size_t(i)] = float(sinc * bessel0(kBeta * std::sqrt(std::max(0.0, 1.0 - r * r))) / bessel0(kBeta));
    }
    RealFFT fft(kFft);
    fft.forward(x.data(), spectrum.data());
    auto logMagnitude = [](float re, float im) { return std::log(std::max(std::hypot(re, im), 1e-9f)); };
    std::vector<float> logSpectrum(kFft, 0.0f);
    logSpectrum[0] = logMagnitude(spectrum[0], 0.0f);
    logSpectrum[1] = logMagnitude(spectrum[1], 0.0f);
    for (int k = 1; k < kFft / 2; ++k)
        logSpectrum[size_t(2 * k)] = logMagnitude(spectrum[size_t(2 * k)], spectrum[size_t(2 * k + 1)]);
    std::vector<float> cepstrum(kFft);
    fft.inverse(logSpectrum.data(), cepstrum.data());
    for (auto& c : cepstrum)
        c /= float(kFft);
    for (int i = 1; i < kFft / 2; ++i)
        cepstrum[size_t(i)] *= 2.0f;
    std::fill(cepstrum.begin() + kFft / 2 + 1, cepstrum.end(), 0.0f);
    fft.forward(cepstrum.data(), spectrum.data());
    spectrum[0] = std::exp(spectrum[0]);
    spectrum[1] = std::exp(spectrum[1]);
    for (int k = 1; k < kFft / 2; ++k)
    {
        const auto v = std::exp(std::complex<float>(spectrum[size_t(2 * k)], spectrum[size_t(2 * k + 1)]));
        spectrum[size_t(2 * k)] = v.real();
        spectrum[size_t(2 * k + 1)] = v.imag();
    }
    fft.inverse(spectrum.data(), x.data());

    std::vector<float> table(kPoints + 1, 0.0f);
    for (int i = 1; i < kPoints; ++i)
        table[size_t(i)] = x[size_t(i - 1)];
    for (int j = 0; j < kOver; ++j)
    {
        double sum = 0.0;
        for (int k = 0; k < SegmentOscillator::kRing; ++k)
            sum += table[size_t(j + kOver * k)];
        for (int k = 0; k < SegmentOscillator::kRing; ++k)
            table[size_t(j + kOver * k)] = float(table[size_t(j + kOver * k)] / sum);
    }
    return table;
}
} // namespace

float SegmentShape::startValue(int row, float m) const noexcept
{
    return lerp(rows[row][0], rows[row][1], m);
}

float SegmentShape::endValue(int row, float m) const noexcept
{
    return lerp(rows[row][2], rows[row][3], m);
}

float SegmentShape::endTime(int row, float m) const noexcept
{
    return lerp(rows[row][4], rows[row][5], m);
}

int SegmentShape::rowAt(float p, float m) const noexcept
{
    for (int r = 0; r < numRows; ++r)
        if (endTime(r, m) >= p) return r;
    return numRows - 1;
}

float SegmentShape::valueAt(float p, float m) const noexcept
{
    const int r = rowAt(p, m);
    const float end = endTime(r, m), duration = end - startTime(r, m);
    if (duration <= 0.0f) return endValue(r, m);
    return endValue(r, m) + (startValue(r, m) - endValue(r, m)) * (end - p) / duration;
}

float SegmentShape::slopeOf(int row, float m) const noexcept
{
    const float duration = std::min(1.0f, endTime(row, m)) - startTime(row, m);
    return duration > 0.0f ? (endValue(row, m) - startValue(row, m)) / duration : 0.0f;
}

namespace
{
// The impulse table, and beside it the same points by offset: row j holds the 32 taps table[j + 64 k], so that an
// insert at offset j reads rows j and j + 1 in order. Row 64 is the taps of offset 0 one sample on.
struct ImpulseTables
{
    std::vector<float> table = designImpulse();
    alignas(32) float rows[SegmentOscillator::kTablePoints + 1][SegmentOscillator::kRing];

    ImpulseTables()
    {
        for (int j = 0; j <= SegmentOscillator::kTablePoints; ++j)
            for (int k = 0; k < SegmentOscillator::kRing; ++k)
                rows[j][k] = table[size_t(j + SegmentOscillator::kTablePoints * k)];
    }
};

const ImpulseTables& impulseTables() noexcept
{
    static const ImpulseTables tables;
    return tables;
}
} // namespace

const float* SegmentOscillator::impulseTable() noexcept
{
    return impulseTables().table.data();
}

float SegmentOscillator::impulse(float tau) noexcept
{
    const float* table = impulseTable();
    const float x = std::clamp(tau, 0.0f, float(kRing)) * float(kTablePoints);
    const int i = std::min(int(x), kRing * kTablePoints - 1);
    return table[i] + (table[i + 1] - table[i]) * (x - float(i));
}

void SegmentOscillator::computeDcTable(const SegmentShape& shape, float* dcTable) noexcept
{
    for (int i = 0; i < 128; ++i)
    {
        const float m = float(i) / 128.0f;
        float sum = 0.0f;
        for (int j = 0; j < 128; ++j)
            sum += shape.valueAt(float(j) / 128.0f, m);
        dcTable[i] = -sum / 8192.0f;
    }
}

void SegmentOscillator::insert(float valueStep, float slopeStep, float t) noexcept
{
    const float x0 = t * float(kTablePoints);
    const int i0 = std::min(int(x0), kTablePoints - 1);
    const float f = x0 - float(i0);
    const float* a = impulseTables().rows[i0];
    const float* b = impulseTables().rows[i0 + 1];
#if defined(__SSE2__)
    // Four taps at a time, each pair of them added into two neighbouring slots at once; a pair that meets the
    // ring's wrap goes to its last and first slot.
    float* const flat = ring;
    const __m128 fraction = _mm_set1_ps(f), scale = _mm_setr_ps(valueStep, slopeStep, valueStep, slopeStep);
    auto addPair = [flat](unsigned slot, __m128 steps) noexcept
    {
        if (slot != kRing - 1)
        {
            float* const to = flat + 2 * slot;
            _mm_storeu_ps(to, _mm_add_ps(_mm_loadu_ps(to), steps));
        }
        else
        {
            float* const last = flat + 2 * (kRing - 1);
            _mm_storel_pi(reinterpret_cast<__m64*>(last),
                          _mm_add_ps(_mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(last)), steps));
            _mm_storel_pi(reinterpret_cast<__m64*>(flat),
                          _mm_add_ps(_mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(flat)),
                                     _mm_movehl_ps(steps, steps)));
        }
    };
    const unsigned first = ringIndex; // a local: the ring's stores could otherwise change it
    for (unsigned k = 0; k < unsigned(kRing); k += 4)
    {
        const __m128 t0 = _mm_load_ps(a + k), t1 = _mm_load_ps(b + k);
        const __m128 h = _mm_add_ps(t0, _mm_mul_ps(_mm_sub_ps(t1, t0), fraction));
        addPair((first + k) & (kRing - 1), _mm_mul_ps(_mm_unpacklo_ps(h, h), scale));
        addPair((first + k + 2) & (kRing - 1), _mm_mul_ps(_mm_unpackhi_ps(h, h), scale));
    }
#else
    for (int k = 0; k < kRing; ++k)
    {
        const float h = a[k] + (b[k] - a[k]) * f;
        float* slot = ring + 2 * ((ringIndex + k) & (kRing - 1));
        slot[0] += valueStep * h;
        slot[1] += slopeStep * h;
    }
#endif
    live = kRing;
}

void SegmentOscillator::start(const SegmentShape& shape, float startPhase, float m) noexcept
{
    phase = startPhase;
    masterPhase = 0.0f;
    ratio = -1.0f;
    ringIndex = 0;
    std::fill(std::begin(ring), std::end(ring), 0.0f);
    const int r = shape.rowAt(startPhase, m);
    segment = std::int8_t(r);
    segmentEnd = shape.endTime(r, m);
    const float duration = segmentEnd - shape.startTime(r, m);
    float f = 0.0f;
    if (duration > 0.0f)
    {
        slope = segmentSlope = (shape.endValue(r, m) - shape.startValue(r, m)) / duration;
        f = (segmentEnd - startPhase) / duration;
    }
    else
        slope = segmentSlope = 0.0f;
    const float s0 = shape.endValue(r, m) + (shape.startValue(r, m) - shape.endValue(r, m)) * f;
    value = 0.0f;
    morph = m;
    insert(s0, 0.0f, 0.0f);
}

void SegmentOscillator::render(const SegmentShape& shape, const float* dcTable, float* out, int n, float m, float delta,
                               float syncRatio) noexcept
{
    renderImpl<false>(shape, dcTable, out, n, m, delta, syncRatio);
}

void SegmentOscillator::renderSoft(const SegmentShape& shape, const float* dcTable, float* out, int n, float m,
                                   float delta, float syncRatio) noexcept
{
    renderImpl<true>(shape, dcTable, out, n, m, delta, syncRatio);
}

int SegmentOscillator::stretchLength(float delta, float deltaS, int left) const noexcept
{
    const int km = std::max(1, int(std::ceil((1.0f - masterPhase) / delta)));
    const int kw = std::max(1, int(std::ceil((segmentEnd - phase) / deltaS)));
    return std::min({km, kw, left});
}

#if defined(__SSE2__)
namespace
{
// int(std::ceil(x)) as x86 converts it, four at a time: out of range and NaN give INT_MIN as the scalar
// conversion does, and every result then goes through max(1, ...).
inline __m128i ceilToInt(__m128 x) noexcept
{
    const __m128i t = _mm_cvttps_epi32(x);
    return _mm_sub_epi32(t, _mm_castps_si128(_mm_cmpgt_ps(x, _mm_cvtepi32_ps(t)))); // a true lane is -1
}
inline __m128i maxInt(__m128i a, __m128i b) noexcept
{
    const __m128i greater = _mm_cmpgt_epi32(a, b);
    return _mm_or_si128(_mm_and_si128(greater, a), _mm_andnot_si128(greater, b));
}
} // namespace

void SegmentOscillator::firstStretches(SegmentOscillator* const* osc, const float* delta, const float* deltaS,
                                       int count, int n, int* left) noexcept
{
    const __m128 master =
        _mm_setr_ps(osc[0]->masterPhase, osc[1]->masterPhase, osc[2]->masterPhase, osc[3]->masterPhase);
    const __m128 own = _mm_setr_ps(osc[0]->phase, osc[1]->phase, osc[2]->phase, osc[3]->phase);
    const __m128 end = _mm_setr_ps(osc[0]->segmentEnd, osc[1]->segmentEnd, osc[2]->segmentEnd, osc[3]->segmentEnd);
    const __m128i one = _mm_set1_epi32(1), all = _mm_set1_epi32(n);
    const __m128i km = maxInt(one, ceilToInt(_mm_div_ps(_mm_sub_ps(_mm_set1_ps(1.0f), master), _mm_loadu_ps(delta))));
    const __m128i kw = maxInt(one, ceilToInt(_mm_div_ps(_mm_sub_ps(end, own), _mm_loadu_ps(deltaS))));
    // min(a, b) is max(-a, -b) negated; 1 <= km, kw so the negations do not overflow.
    const __m128i zero = _mm_setzero_si128();
    const __m128i shortest =
        _mm_sub_epi32(zero, maxInt(maxInt(_mm_sub_epi32(zero, km), _mm_sub_epi32(zero, kw)), _mm_sub_epi32(zero, all)));
    alignas(16) int lengths[kLanes];
    _mm_store_si128(reinterpret_cast<__m128i*>(lengths), shortest);
    for (int l = 0; l < kLanes; ++l)
        left[l] = l < count ? lengths[l] : n;
}
#endif

void SegmentOscillator::passEvents(const SegmentShape& shape, const float* dcTable, float m, float delta,
                                   float syncRatio, int& row, float& dc, float& deltaS) noexcept
{
    // Zero-length segments pass at once.
    float lastSegmentEnd = -1.0f;
    for (int guard = 0; guard < 16 && eventDue(); ++guard)
    {
        const float segmentLate = phase >= segmentEnd ? (phase - segmentEnd) / deltaS : -1.0f;
        const float masterLate = masterPhase >= 1.0f ? (masterPhase - 1.0f) / delta : -1.0f;
        if (segmentLate >= masterLate)
        {
            const float t = frac(segmentLate);
            int next;
            float end, newSlope, valueStep;
            if (segmentEnd >= 1.0f)
            {
                phase -= 1.0f;
                morph = m;
                dc = dcTable[int(m * 127.99f)];
                next = 0;
                end = std::min(1.0f, shape.endTime(0, m));
                newSlope = end > 0.0f ? (shape.endValue(0, m) - shape.startValue(0, m)) / end : 0.0f;
                valueStep = shape.startValue(0, m) - shape.endValue(row, m);
                lastSegmentEnd = 0.0f;
            }
            else
            {
                next = std::min(row + 1, shape.numRows - 1);
                end = std::min(1.0f, shape.endTime(next, morph));
                const float duration = end - segmentEnd;
                newSlope = duration > 0.0f ? (shape.endValue(next, morph) - shape.startValue(next, morph)) / duration
                                           : 0.0f;
                valueStep = shape.startValue(next, morph) - shape.endValue(row, morph);
                lastSegmentEnd = segmentEnd;
                if (next == row) end = 1.0f;
            }
            insert(valueStep, newSlope - segmentSlope, t);
            row = next;
            segment = std::int8_t(next);
            segmentEnd = end;
            segmentSlope = newSlope;
        }
        else
        {
            masterPhase -= 1.0f;
            ratio = syncRatio;
            deltaS = ratio * delta;
            // Without sync the ratio is exactly 1: the same test, without its call to round.
            if (ratio == 1.0f || std::fabs(ratio - std::round(ratio)) < 0.0001f || std::fabs(segmentSlope) > 10.0f)
                continue;
            const float target = masterPhase * ratio;
            const float old = lastSegmentEnd >= 0.0f ? lastSegmentEnd + 0.0005f : std::max(0.0f, phase - deltaS);
            const int newRow = shape.rowAt(target, m);
            const float newSlope = shape.slopeOf(newRow, m);
            insert(shape.valueAt(target, m) - shape.valueAt(old, m), newSlope - segmentSlope, frac(target / deltaS));
            phase = target;
            row = newRow;
            segment = std::int8_t(newRow);
            segmentEnd = std::min(1.0f, shape.endTime(newRow, m));
            segmentSlope = newSlope;
        }
    }
}

template <bool Soft>
void SegmentOscillator::renderImpl(const SegmentShape& shape, const float* dcTable, float* out, int n, float m,
                                   float delta, float syncRatio) noexcept
{
    if (ratio == -1.0f)
    {
        ratio = syncRatio;
        masterPhase = phase / ratio;
    }
    if (n <= 0 || shape.numRows == 0 || !(delta > 0.0f)) return;
    int row = std::clamp(int(segment), 0, shape.numRows - 1);
    float dc = dcTable[int(morph * 127.99f)];
    float deltaS = ratio * delta;
    // The leaky integrator v = k v + u steps two samples at a time from the slice's start:
    // v(i+1) = k^2 v(i-1) + (k u(i) + u(i+1)), with v(i) = k v(i-1) + u(i) beside it, so the chain from pair to
    // pair is one multiply and one add. A pair's first sample may end a stretch; its input and factor wait here.
    double v = value, firstInput = 0.0, firstKeep = 0.0;
    bool half = false;
    int written = 0;
    while (written < n)
    {
        const int stretch = stretchLength(delta, deltaS, n - written);
        // The state lives in locals here: the output could alias the members, which would keep them in memory.
        float slopeNow = slope, master = masterPhase, own = phase;
        unsigned index = ringIndex;
        float* const o = out + written;
        const double k = double(1.0f - deltaS), kk = k * k;
        auto emit = [&](int i, double state) noexcept
        {
            float y = float(state) + dc;
            if constexpr (Soft)
            {
                const float f = frac(master);
                y *= std::sqrt(std::sqrt(4.0f * f * (1.0f - f)));
            }
            o[i] = y;
            master += delta;
            own += deltaS;
        };
        // Samples i0 up to i1 of the stretch, input(i) giving each one's integrator input in order.
        auto run = [&](int i0, int i1, auto&& input) noexcept
        {
            int i = i0;
            if (half && i < i1)
            {
                const double u = input(i);
                v = (k * firstKeep) * v + (k * firstInput + u);
                half = false;
                emit(i++, v);
            }
            for (; i + 2 <= i1; i += 2)
            {
                const double u0 = input(i), u1 = input(i + 1);
                emit(i, k * v + u0);
                v = kk * v + (k * u0 + u1);
                emit(i + 1, v);
            }
            if (i < i1)
            {
                firstInput = input(i);
                firstKeep = k;
                half = true;
                emit(i, k * v + firstInput);
            }
        };
        const int busy = std::min(stretch, int(live));
        run(0, busy,
            [&](int) noexcept
            {
                float* r = ring + 2 * index;
                slopeNow += r[1];
                const float u = r[0] + slopeNow * deltaS;
                r[0] = r[1] = 0.0f;
                index = (index + 1) & (kRing - 1);
                return double(u);
            });
        if (busy < stretch)
        {
            // The slots from here on are all +0: the same sums, the zero terms added once instead of per sample.
            slopeNow += 0.0f;
            const double rise = double(0.0f + slopeNow * deltaS);
            run(busy, stretch, [rise](int) noexcept { return rise; });
            index = (index + unsigned(stretch - busy)) & (kRing - 1);
        }
        live = std::uint8_t(int(live) - busy);
        slope = slopeNow;
        masterPhase = master;
        phase = own;
        ringIndex = std::uint8_t(index);
        written += stretch;
        if (eventDue()) passEvents(shape, dcTable, m, delta, syncRatio, row, dc, deltaS);
    }
    // A pair left open at the slice's end closes as a single step.
    if (half) v = firstKeep * v + firstInput;
    value = v;
}

void SegmentOscillator::turnRingTo(unsigned index) noexcept
{
    // A ring with nothing live is all zero.
    if (live > 0) std::rotate(ring, ring + 2 * ((unsigned(ringIndex) - index) & (kRing - 1)), ring + 2 * kRing);
    ringIndex = std::uint8_t(index);
}

void SegmentOscillator::renderLanes(const SegmentShape& shape, const float* dcTable, const Lane* lanes, int count,
                                    int n, bool soft) noexcept
{
    if (soft)
        renderLanesImpl<true>(shape, dcTable, lanes, count, n);
    else
        renderLanesImpl<false>(shape, dcTable, lanes, count, n);
}

// The copies run in the lanes of one vector; each lane performs the operations of renderImpl in the same order,
// so every copy comes out exactly as alone: its integrator steps in pairs from the slice's start as renderImpl's
// does, which all lanes share. A stretch ends for all lanes at the earliest event of any; a lane whose own
// stretch ends there passes its events as renderImpl does, the others just go on. The rings stay the copies' own:
// a sample reads and clears one slot of each.
template <bool Soft>
void SegmentOscillator::renderLanesImpl(const SegmentShape& shape, const float* dcTable, const Lane* lanes, int count,
                                        int n) noexcept
{
    using V = Four;
    using D = FourDouble;
    int row[kLanes] = {}, left[kLanes] = {};
    float dc[kLanes] = {}, deltaS[kLanes] = {}, delta[kLanes] = {};
    float* out[kLanes];
    alignas(16) float spareOut[kLanes][4]; // room for a vector store
    unsigned step[kLanes];
    // Unused lanes run a silent copy of their own, write one spare sample and never end their stretch. Made only
    // when a lane is unused: clearing its ring is a cost per call. Plain storage, not an optional: the compiler
    // cleared all of an optional's storage on every call.
    alignas(SegmentOscillator) unsigned char spareStorage[sizeof(SegmentOscillator)];
    SegmentOscillator* const spare = count < kLanes ? new (spareStorage) SegmentOscillator() : nullptr;
    SegmentOscillator* osc[kLanes];
    for (int l = 0; l < kLanes; ++l)
    {
        const bool used = l < count;
        SegmentOscillator& c = used ? *lanes[l].oscillator : *spare;
        osc[l] = &c;
        step[l] = used ? 1u : 0u;
        out[l] = used ? lanes[l].out : spareOut[l];
        if (!used)
        {
            left[l] = n;
            continue;
        }
        if (c.ratio == -1.0f)
        {
            c.ratio = lanes[l].syncRatio;
            c.masterPhase = c.phase / c.ratio;
        }
        row[l] = std::clamp(int(c.segment), 0, shape.numRows - 1);
        dc[l] = dcTable[int(c.morph * 127.99f)];
        delta[l] = lanes[l].delta;
        deltaS[l] = c.ratio * lanes[l].delta;
#if !defined(__SSE2__)
        left[l] = c.stretchLength(delta[l], deltaS[l], n);
#endif
    }
#if defined(__SSE2__)
    firstStretches(osc, delta, deltaS, count, n, left);
#endif
    // One ring index for all lanes, so that a sample reads every ring at the same slot and runs of slots load as
    // vectors. The unused lanes' spare ring is all zero and needs no turning.
    const unsigned common = osc[0]->ringIndex;
    for (int l = 1; l < kLanes; ++l)
        if (l >= count)
            osc[l]->ringIndex = std::uint8_t(common);
        else if (osc[l]->ringIndex != common)
            osc[l]->turnRingTo(common);
    const V deltaV{delta[0], delta[1], delta[2], delta[3]};
    D v{{osc[0]->value, osc[1]->value}, {osc[2]->value, osc[3]->value}}, firstInput{}, firstKeep{};
    bool half = false;
    int written = 0;
    while (written < n)
    {
        const int stretch = std::min({left[0], left[1], left[2], left[3]});
        V slopeNow{osc[0]->slope, osc[1]->slope, osc[2]->slope, osc[3]->slope};
        V master{osc[0]->masterPhase, osc[1]->masterPhase, osc[2]->masterPhase, osc[3]->masterPhase};
        V own{osc[0]->phase, osc[1]->phase, osc[2]->phase, osc[3]->phase};
        const V stepS{deltaS[0], deltaS[1], deltaS[2], deltaS[3]};
        const D k = widen(1.0f - stepS), kk = k * k;
        const V offset{dc[0], dc[1], dc[2], dc[3]};
        unsigned index = osc[0]->ringIndex;
        float* const ring0 = osc[0]->ring;
        float* const ring1 = osc[1]->ring;
        float* const ring2 = osc[2]->ring;
        float* const ring3 = osc[3]->ring;
        float *o0 = out[0], *o1 = out[1], *o2 = out[2], *o3 = out[3];
        const unsigned s0 = step[0], s1 = step[1], s2 = step[2], s3 = step[3];
        // The output of one sample from its integrator value, as renderImpl's emit gives it; the own phase is left
        // alone where it moves with the master phase.
        auto shaped = [&](D state, auto ownApart) noexcept
        {
            V y = narrow(state) + offset;
            if constexpr (Soft)
            {
                y *= softWindow(master);
            }
            master += deltaV;
            if constexpr (decltype(ownApart)::value) own += stepS;
            return y;
        };
        auto store = [&](int i, V y) noexcept
        {
            o0[unsigned(i) * s0] = y[0];
            o1[unsigned(i) * s1] = y[1];
            o2[unsigned(i) * s2] = y[2];
            o3[unsigned(i) * s3] = y[3];
        };
        // One sample with integrator input u: a pair's first or its second, as renderImpl's run steps them.
        auto next = [&](D u) noexcept
        {
            if (!half)
            {
                firstInput = u;
                firstKeep = k;
                half = true;
                return shaped(k * v + u, std::true_type{});
            }
            v = (k * firstKeep) * v + (k * firstInput + u);
            half = false;
            return shaped(v, std::true_type{});
        };
        // Two samples from the start of a pair.
        auto pair = [&](D u0, D u1, V& a, V& b, auto ownApart) noexcept
        {
            a = shaped(k * v + u0, ownApart);
            v = kk * v + (k * u0 + u1);
            b = shaped(v, ownApart);
        };
        const int busy = std::min(stretch, int(std::max({osc[0]->live, osc[1]->live, osc[2]->live, osc[3]->live})));
        // A sample reads its slot of every ring and clears it.
        auto input = [&]() noexcept
        {
            const unsigned at = 2 * index;
            slopeNow += V{ring0[at + 1], ring1[at + 1], ring2[at + 1], ring3[at + 1]};
            const V u = V{ring0[at], ring1[at], ring2[at], ring3[at]} + slopeNow * stepS;
            ring0[at] = ring0[at + 1] = ring1[at] = ring1[at + 1] = 0.0f;
            ring2[at] = ring2[at + 1] = ring3[at] = ring3[at + 1] = 0.0f;
            index = (index + 1) & (kRing - 1);
            return widen(u);
        };
        for (int i = 0; i < busy;)
        {
            const int beforeWrap = std::min(busy, i + int(kRing - index));
#if defined(__SSE2__)
            // Four slots of each ring turned into four samples of the four lanes, and back into four stores.
            for (; i + 4 <= beforeWrap; i += 4)
            {
                const unsigned at = 2 * index;
                // Slot pairs (value, slope, value, slope) of each lane, turned into a value row and a slope
                // row of the four lanes per slot.
                __m128 a0 = _mm_loadu_ps(ring0 + at), a1 = _mm_loadu_ps(ring1 + at), a2 = _mm_loadu_ps(ring2 + at),
                       a3 = _mm_loadu_ps(ring3 + at);
                __m128 b0 = _mm_loadu_ps(ring0 + at + 4), b1 = _mm_loadu_ps(ring1 + at + 4),
                       b2 = _mm_loadu_ps(ring2 + at + 4), b3 = _mm_loadu_ps(ring3 + at + 4);
                for (float* r : {ring0, ring1, ring2, ring3})
                {
                    _mm_storeu_ps(r + at, _mm_setzero_ps());
                    _mm_storeu_ps(r + at + 4, _mm_setzero_ps());
                }
                _MM_TRANSPOSE4_PS(a0, a1, a2, a3);
                _MM_TRANSPOSE4_PS(b0, b1, b2, b3);
                const V values[4] = {a0, a2, b0, b2}, slopes[4] = {a1, a3, b1, b3};
                D u[4];
                for (int j = 0; j < 4; ++j)
                {
                    slopeNow += slopes[j];
                    u[j] = widen(values[j] + slopeNow * stepS);
                }
                index = (index + 4) & (kRing - 1);
                V y[4];
                if (half)
                {
                    y[0] = next(u[0]);
                    pair(u[1], u[2], y[1], y[2], std::true_type{});
                    y[3] = next(u[3]);
                }
                else
                {
                    pair(u[0], u[1], y[0], y[1], std::true_type{});
                    pair(u[2], u[3], y[2], y[3], std::true_type{});
                }
                __m128 a = y[0], b = y[1], c = y[2], d = y[3];
                _MM_TRANSPOSE4_PS(a, b, c, d);
                _mm_storeu_ps(o0 + unsigned(i) * s0, a);
                _mm_storeu_ps(o1 + unsigned(i) * s1, b);
                _mm_storeu_ps(o2 + unsigned(i) * s2, c);
                _mm_storeu_ps(o3 + unsigned(i) * s3, d);
            }
#endif
            for (; i < beforeWrap; ++i)
                store(i, next(input()));
        }
        if (busy < stretch)
        {
            // Every lane's slots from here on are +0: the same sums, the zero terms added once instead of per
            // sample, and four samples of the four lanes turned into four stores.
            slopeNow += V{};
            const D rise = widen(V{} + slopeNow * stepS);
            int i = busy;
            if (half) store(i++, next(rise));
#if defined(__SSE2__)
            float *p0 = o0 + unsigned(i) * s0, *p1 = o1 + unsigned(i) * s1, *p2 = o2 + unsigned(i) * s2,
                  *p3 = o3 + unsigned(i) * s3;
            // Without sync the own phase equals the master phase and moves by the same step in every lane: the
            // same adds, made once.
            const bool together =
                _mm_movemask_ps(_mm_and_ps(_mm_cmpeq_ps(own, master), _mm_cmpeq_ps(stepS, deltaV))) == 15;
            auto quietFours = [&](auto ownApart) noexcept
            {
                for (; i + 4 <= stretch; i += 4)
                {
                    V y[4];
                    pair(rise, rise, y[0], y[1], ownApart);
                    pair(rise, rise, y[2], y[3], ownApart);
                    __m128 a = y[0], b = y[1], c = y[2], d = y[3];
                    _MM_TRANSPOSE4_PS(a, b, c, d);
                    _mm_storeu_ps(p0, a);
                    _mm_storeu_ps(p1, b);
                    _mm_storeu_ps(p2, c);
                    _mm_storeu_ps(p3, d);
                    p0 += 4 * s0;
                    p1 += 4 * s1;
                    p2 += 4 * s2;
                    p3 += 4 * s3;
                }
            };
            if (together)
            {
                quietFours(std::false_type{});
                own = master;
            }
            else
                quietFours(std::true_type{});
#endif
            for (; i < stretch; ++i)
                store(i, next(rise));
            index = (index + unsigned(stretch - busy)) & (kRing - 1);
        }
        written += stretch;
        for (int l = 0; l < kLanes; ++l)
        {
            SegmentOscillator& c = *osc[l];
            c.slope = slopeNow[l];
            c.masterPhase = master[l];
            c.phase = own[l];
            c.ringIndex = std::uint8_t(index);
            c.live = std::uint8_t(std::max(0, int(c.live) - stretch));
            out[l] += stretch * int(step[l]);
            left[l] -= stretch;
            if (l >= count || left[l] > 0) continue;
            if (c.eventDue())
                c.passEvents(shape, dcTable, lanes[l].morph, delta[l], lanes[l].syncRatio, row[l], dc[l], deltaS[l]);
            if (written < n) left[l] = c.stretchLength(delta[l], deltaS[l], n - written);
        }
    }
    // A pair left open at the slice's end closes as a single step.
    if (half) v = firstKeep * v + firstInput;
    for (int l = 0; l < count; ++l)
        osc[l]->value = v[l];
}
} // namespace Tarq
