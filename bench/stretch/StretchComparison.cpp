// Time-stretch quality and cost: our overlap-add stretcher (foundation/platform/TimeStretcher) against Rubber
// Band's real-time engines, on a stretched and a pitch-shifted 440 Hz sine and a two-tone chord. Prints the
// energy outside the expected partials (dB below the total; lower is cleaner) and the time per output frame.
// Built only where librubberband-dev is installed; the plug-in itself does not link Rubber Band.
#include "foundation/platform/TimeStretcher.h"

#include <rubberband/RubberBandStretcher.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

namespace
{
constexpr double kRate = 44100.0;
constexpr int kBlock = 45; // the time-stretch generator's output block
// The spectrum has bins 44100 / 8192 = 5.38 Hz apart, fine enough to separate the chord's tones at
// 440 and 554.37 Hz.
constexpr int kAnalysis = 8192;
constexpr int kSkip = 65536; // past every engine's start-up

// Each tone gets an equal share of 0.4, so the sum stays within ±0.4 however many are added. The
// phase comes from the frame index, so no rounding error accumulates.
std::vector<float> tones(const std::vector<double>& freqs, int frames)
{
    std::vector<float> x(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i)
    {
        double v = 0.0;
        for (const double f : freqs)
            v += 0.4 / double(freqs.size()) * std::sin(2.0 * M_PI * f * i / kRate);
        x[size_t(i)] = float(v);
    }
    return x;
}

// Energy farther than 20 Hz from every expected partial, over the total, in dB (Hann window).
double outsideDb(const std::vector<float>& y, const std::vector<double>& partials)
{
    std::vector<double> w(kAnalysis);
    for (int i = 0; i < kAnalysis; ++i)
        w[size_t(i)] = (0.5 - 0.5 * std::cos(2.0 * M_PI * i / (kAnalysis - 1))) * y[size_t(kSkip + i)];
    double inside = 0.0, total = 0.0;
    // Bin 0 and the Nyquist bin are left out, so a constant offset counts neither as inside nor as
    // total.
    for (int k = 1; k < kAnalysis / 2; ++k)
    {
        double re = 0.0, im = 0.0;
        const double step = 2.0 * M_PI * k / kAnalysis;
        for (int i = 0; i < kAnalysis; ++i)
        {
            re += w[size_t(i)] * std::cos(step * i);
            im -= w[size_t(i)] * std::sin(step * i);
        }
        const double e = re * re + im * im, f = k * kRate / kAnalysis;
        total += e;
        // For 440 Hz this accepts bins 79 to 85 (425.3 to 457.6 Hz), which leaves room for the
        // Hann window's main lobe, two bins to either side.
        if (std::any_of(partials.begin(), partials.end(), [f](double p) { return std::fabs(f - p) <= 20.0; }))
            inside += e;
    }
    // The floor keeps the logarithm finite when nothing lies outside the partials; the result is
    // then -300 dB.
    return 10.0 * std::log10(std::max(1e-30, (total - inside) / total));
}

struct Run
{
    std::vector<float> out;
    double nsPerFrame = 0.0;
};

// Creation and set-up happen before the clock starts; the timed loop includes appending to the
// output, as it does in rubberBand, so the two costs compare.
Run overlapAdd(const std::vector<float>& in, float stretch, float pitch, int quality)
{
    Run r;
    auto s = Tarq::TimeStretcher::create(kBlock, 1, quality, float(kRate), 0.1f);
    s->initialise(0);
    s->setStretchPitch(pitch, true, stretch);
    size_t pos = 0;
    float block[kBlock];
    const auto t0 = std::chrono::steady_clock::now();
    // Stops while a largest possible request still fits in the input, so the tail is not
    // processed.
    while (pos + size_t(s->getMaxInputFramesPerCall()) < in.size())
    {
        // The demand is asked for before every block, since pos must advance by exactly what
        // process is given.
        const int m = s->getInputFramesNeeded();
        const float* ins[1] = {in.data() + pos};
        float* outs[1] = {block};
        s->process(ins, m, outs);
        pos += size_t(m);
        r.out.insert(r.out.end(), block, block + kBlock);
    }
    r.nsPerFrame = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count() / double(r.out.size());
    return r;
}

Run rubberBand(const std::vector<float>& in, float stretch, float pitch, bool finer)
{
    using RB = RubberBand::RubberBandStretcher;
    Run r;
    RB rb(size_t(kRate), 1,
          RB::OptionProcessRealTime | (finer ? RB::OptionEngineFiner : RB::OptionEngineFaster) |
              (finer ? RB::OptionPitchHighConsistency : RB::OptionPitchHighQuality),
          stretch, pitch);
    constexpr size_t maxIn = 4096;
    // Must precede the first process call; the clamp below holds every call to this size.
    rb.setMaxProcessSize(maxIn);
    size_t pos = 0;
    float block[kBlock];
    const auto t0 = std::chrono::steady_clock::now();
    while (pos + maxIn < in.size())
    {
        // One feed may not yield a whole block, so input goes in until 45 frames are ready and
        // retrieve can fill the block.
        while (rb.available() < kBlock)
        {
            // The lower bound of 1 keeps the loop advancing when the engine reports that it
            // requires no input.
            const size_t m = std::clamp<size_t>(rb.getSamplesRequired(), 1, maxIn);
            const float* ins[1] = {in.data() + pos};
            rb.process(ins, m, false);
            pos += m;
        }
        float* outs[1] = {block};
        rb.retrieve(outs, kBlock);
        r.out.insert(r.out.end(), block, block + kBlock);
    }
    r.nsPerFrame = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count() / double(r.out.size());
    return r;
}
} // namespace

int main()
{
    // Seven semitones, a ratio of about 1.498.
    const float fifth = float(std::pow(2.0, 7.0 / 12.0));
    struct Case
    {
        const char* name;
        std::vector<double> freqs;
        float stretch, pitch;
    };
    const Case cases[] = {{"sine 440, stretched x1.5", {440.0}, 1.5f, 1.0f},
                          {"sine 440, up a fifth", {440.0}, 1.0f, fifth},
                          {"chord 440+554, stretched x1.5", {440.0, 554.37}, 1.5f, 1.0f},
                          {"chord 440+554, up a fifth", {440.0, 554.37}, 1.0f, fifth}};
    std::printf("%-31s %12s %12s %12s %12s\n", "dB outside the partials", "ours q0", "ours q1", "RB faster", "RB finer");
    double cost[4] = {};
    for (const auto& c : cases)
    {
        const auto in = tones(c.freqs, int(kRate * 4));
        std::vector<double> expected;
        for (const double f : c.freqs)
            expected.push_back(f * c.pitch);
        // The order must match the column headings and the indices of cost.
        const Run runs[4] = {overlapAdd(in, c.stretch, c.pitch, 0), overlapAdd(in, c.stretch, c.pitch, 1),
                             rubberBand(in, c.stretch, c.pitch, false), rubberBand(in, c.stretch, c.pitch, true)};
        std::printf("%-31s", c.name);
        for (int k = 0; k < 4; ++k)
        {
            std::printf(" %12.1f", outsideDb(runs[k].out, expected));
            // Divided by the number of cases, so cost ends as the mean over all four.
            cost[k] += runs[k].nsPerFrame / 4.0;
        }
        std::printf("\n");
    }
    std::printf("%-31s %12.0f %12.0f %12.0f %12.0f\n", "ns per output frame, mono", cost[0], cost[1], cost[2], cost[3]);
    return 0;
}
