#include "content/samples/InstrumentEnvelopes.h"

#include "dsp/modules/CModSource_DAHDSR.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <tuple>

namespace Tarq
{
namespace
{
// The layer envelope's stages: a time knob k lasts 15 s x (k / 127)^3; a release adds 0.001 to k / 127.
constexpr double kLongestStage = 15.0;
constexpr double kReleaseOffset = 0.001;
// Below this a sustain is silence.
constexpr double kSilentDb = 90.0;
constexpr double kDeepestDb = 144.0;
// Where a release is timed, and how close a decay comes to its sustain.
constexpr double kReleaseMarkDb = 20.0;
constexpr double kSustainNearDb = 1.0;
// A voice's gain follows its envelope through a smoother that lags about this much behind a fall after the key
// is let go: a release is timed that much sooner.
constexpr double kReleaseLag = 0.003;
// A time the envelope cannot reach within this share is named as cut.
constexpr double kTimeTolerance = 0.2;
// Times below this are heard as no time at all: they only shift the logarithm's origin.
constexpr double kShortest = 0.005;
// A region whose envelope lies further than this from its class's (a fifth in one time, or 2 dB of sustain) is
// heard to play another envelope.
constexpr double kAudibleDistance = 0.18;
// Classes the nearest-pair merge starts from at most; a file with more is first coarsened on a grid.
constexpr std::size_t kMaxStartClasses = 256;

double stageSeconds(int knob, double offset)
{
    const double x = knob / 127.0 + offset;
    return kLongestStage * x * x * x;
}

// The knob whose stage lasts closest to seconds, as a ratio; cut set when the longest falls short.
i8 stageKnob(double seconds, double offset, bool& cut)
{
    if (!(seconds > 0.0)) return 0;
    if (seconds > stageSeconds(127, offset) * (1.0 + kTimeTolerance)) cut = true;
    const double x = (std::cbrt(seconds / kLongestStage) - offset) * 127.0;
    const int below = juce::jlimit(0, 127, int(std::floor(x)));
    if (below == 127) return 127;
    const double low = stageSeconds(below, offset), high = stageSeconds(below + 1, offset);
    // The geometric middle between the two; a knob of 0 lasts no time, its middle is half the next one's.
    const double middle = low > 0.0 ? std::sqrt(low * high) : 0.5 * high;
    return i8(seconds < middle ? below : below + 1);
}

// The point of the layer's fall curve at which it has come down to value (1 at 0, 0 at 1).
double fallPoint(double value)
{
    if (value >= 1.0) return 0.0;
    if (value <= 0.0) return 1.0;
    double low = 0.0, high = 1.0;
    for (int i = 0; i < 40; ++i)
    {
        const double p = 0.5 * (low + high);
        (double(CModSource_DAHDSR::fallCurve(float(p))) > value ? low : high) = p;
    }
    return 0.5 * (low + high);
}

double amplitudeOf(double db)
{
    return std::pow(10.0, -db / 20.0);
}

// How far down a decay is timed for a sustain of sustainDb: 1 dB short of it, at most 20 dB down.
double decayMarkDb(double sustainDb)
{
    return sustainDb > 2.0 * kSustainNearDb ? std::min(sustainDb - kSustainNearDb, kReleaseMarkDb) : 0.5 * sustainDb;
}

// A region's envelope in the terms that are heard: attack and hold in seconds, the sustain as attenuation in
// dB, the time the decay takes to its mark, and the time the release takes to -20 dB.
struct Heard
{
    double attack = 0.0, hold = 0.0, sustainDb = 0.0, decay = 0.0, release = 0.0;
};

Heard heardOf(const InstrumentRegion& r)
{
    Heard h;
    h.attack = std::max(0.0, double(r.ampegAttack));
    h.hold = std::max(0.0, double(r.ampegHold));
    const double level = juce::jlimit(0.0, 1.0, double(r.ampegSustain) / 100.0);
    h.sustainDb = level > 0.0 ? std::min(kDeepestDb, -20.0 * std::log10(level)) : kDeepestDb;
    // A decay range of 0 reaches the sustain level at the end of the decay (silence for a silent sustain).
    const double range = r.decayRange > 0.0f ? double(r.decayRange) : std::min(h.sustainDb, kSilentDb);
    if (range > 0.0) h.decay = std::max(0.0, double(r.ampegDecay)) * decayMarkDb(h.sustainDb) / range;
    if (r.releaseRange > 0.0f) h.release = std::max(0.0, double(r.ampegRelease)) * kReleaseMarkDb / r.releaseRange;
    return h;
}

InstrumentImportTarget::LayerAmp knobsOf(const Heard& h, bool& cut)
{
    InstrumentImportTarget::LayerAmp amp;
    amp.attack = stageKnob(h.attack, 0.0, cut);
    amp.hold = stageKnob(h.hold, 0.0, cut);
    // The envelope squares its sustain knob.
    const int sustain = int(std::lround(127.0 * std::sqrt(amplitudeOf(h.sustainDb))));
    amp.sustain = i8(juce::jlimit(0, 127, sustain));
    if (amp.sustain < 127)
    {
        const double s = juce::square(amp.sustain / 127.0);
        const double mark = amplitudeOf(decayMarkDb(h.sustainDb));
        const double point = mark > s ? fallPoint((mark - s) / (1.0 - s)) : 1.0;
        amp.decay = stageKnob(h.decay / point, 0.0, cut);
    }
    const double release = std::max(0.5 * h.release, h.release - kReleaseLag);
    amp.release = stageKnob(release / fallPoint(amplitudeOf(kReleaseMarkDb)), kReleaseOffset, cut);
    return amp;
}

double logTime(double seconds)
{
    return std::log(seconds + kShortest);
}

double timeOf(double feature)
{
    return std::max(0.0, std::exp(feature) - kShortest);
}

double distance(const std::array<double, 5>& a, const std::array<double, 5>& b)
{
    double d = 0.0;
    for (std::size_t i = 0; i < a.size(); ++i)
        d += std::abs(a[i] - b[i]);
    return d;
}
} // namespace

InstrumentEnvelopes::InstrumentEnvelopes(const std::vector<InstrumentRegion*>& rs, int maxClasses) : regions(rs)
{
    // Regions whose envelopes come out as the same knobs sound the same.
    using Key = std::tuple<bool, i8, i8, i8, i8, i8>;
    std::map<Key, int> byKnobs;
    for (auto* r : regions)
    {
        const auto heard = heardOf(*r);
        const auto a = knobsOf(heard, cut);
        const Key key{r->isRelease(), a.attack, a.hold, a.decay, a.sustain, a.release};
        const auto [it, fresh] = byKnobs.try_emplace(key, int(classes.size()));
        if (fresh) classes.push_back({r->isRelease(), {}, 0.0});
        auto& c = classes[std::size_t(it->second)];
        const Features f{logTime(heard.attack), logTime(heard.hold), logTime(heard.decay),
                         std::min(heard.sustainDb, 100.0) / 10.0, logTime(heard.release)};
        own.push_back(f);
        for (std::size_t i = 0; i < f.size(); ++i)
            c.features[i] += f[i];
        c.weight += 1.0;
        r->envelopeClass = it->second;
    }
    for (auto& c : classes)
        for (auto& f : c.features)
            f /= c.weight;

    // A crafted file may hold thousands of envelopes: they are first joined on a grid that widens until few are left.
    for (double grid = 0.05; classes.size() > kMaxStartClasses; grid *= 2.0)
    {
        using Cell = std::pair<bool, std::array<long long, 5>>;
        std::map<Cell, int> cells;
        std::vector<int> into(classes.size());
        std::vector<Class> joined;
        for (std::size_t c = 0; c < classes.size(); ++c)
        {
            Cell cell{classes[c].release, {}};
            for (std::size_t i = 0; i < cell.second.size(); ++i)
                cell.second[i] = std::llround(classes[c].features[i] / grid);
            const auto [it, fresh] = cells.try_emplace(cell, int(joined.size()));
            if (fresh) joined.push_back({classes[c].release, {}, 0.0});
            auto& j = joined[std::size_t(it->second)];
            for (std::size_t i = 0; i < j.features.size(); ++i)
                j.features[i] += classes[c].features[i] * classes[c].weight;
            j.weight += classes[c].weight;
            into[c] = it->second;
        }
        for (auto& j : joined)
            for (auto& f : j.features)
                f /= j.weight;
        for (auto* r : regions)
            r->envelopeClass = into[std::size_t(r->envelopeClass)];
        classes = std::move(joined);
    }
    while (count() > maxClasses && mergeNearest()) {}
}

bool InstrumentEnvelopes::mergeNearest()
{
    std::size_t a = 0, b = 0;
    double nearest = std::numeric_limits<double>::max();
    for (std::size_t i = 0; i < classes.size(); ++i)
        for (std::size_t j = i + 1; j < classes.size(); ++j)
            if (classes[i].release == classes[j].release)
                if (const double d = distance(classes[i].features, classes[j].features); d < nearest)
                {
                    nearest = d;
                    a = i;
                    b = j;
                }
    if (a == b) return false;
    auto& into = classes[a];
    const auto& from = classes[b];
    for (std::size_t i = 0; i < into.features.size(); ++i)
        into.features[i] = (into.features[i] * into.weight + from.features[i] * from.weight) / (into.weight + from.weight);
    into.weight += from.weight;
    classes.erase(classes.begin() + std::ptrdiff_t(b));
    for (auto* r : regions)
    {
        if (r->envelopeClass == int(b)) r->envelopeClass = int(a);
        else if (r->envelopeClass > int(b)) --r->envelopeClass;
    }
    return true;
}

bool InstrumentEnvelopes::combined() const
{
    for (std::size_t i = 0; i < regions.size(); ++i)
        if (distance(own[i], classes[std::size_t(regions[i]->envelopeClass)].features) > kAudibleDistance) return true;
    return false;
}

InstrumentEnvelopes::LayerAmp InstrumentEnvelopes::ampOf(int envelopeClass) const
{
    const auto& f = classes[std::size_t(envelopeClass)].features;
    Heard h;
    h.attack = timeOf(f[0]);
    h.hold = timeOf(f[1]);
    h.decay = timeOf(f[2]);
    h.sustainDb = f[3] * 10.0;
    h.release = timeOf(f[4]);
    bool ignored = false;
    return knobsOf(h, ignored);
}
} // namespace Tarq
