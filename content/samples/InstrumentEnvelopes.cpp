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
// A fall is timed where it passes -20 dB (a decay to a sustain above that 1 dB short of it), and a fall to
// silence at -40 dB as well. The layer's curve falls ever faster in dB: met at -20 dB alone it reached -40 dB
// 7 % early and came to nothing at 2.7 times that time; met between the two it keeps within a few percent of both.
constexpr double kMarkDb = 20.0;
constexpr double kSustainNearDb = 1.0;
constexpr double kDeepMarkDb = 40.0;
// The lowest sustain knob above silence (the envelope squares it: -84 dB). A sustain the file keeps above
// silence rests at least there; knob 0 ends the voice when its decay is over.
constexpr int kLowestHeldKnob = 1;
// A voice's gain follows its envelope a control tick late and through a smoother: measured, a decay reaches its
// levels about this much later than its curve, a release after the key is let go this much.
constexpr double kDecayLag = 0.004;
constexpr double kReleaseLag = 0.005;
// A time the envelope cannot reach within this share is named as cut.
constexpr double kTimeTolerance = 0.2;
// Times below this are heard as no time at all: they only shift the logarithm's origin.
constexpr double kShortest = 0.005;
// A region whose envelope lies further than this from its class's (a fifth in one time, or 2 dB of sustain) is
// heard to play another envelope.
constexpr double kAudibleDistance = 0.18;
// Classes of another velocity law are merged only once no two of one law are left, and classes whose releases
// lie further apart than this factor only once no two closer ones are: a merged class plays one release, which
// every key-up lets the player hear.
constexpr double kOtherLaw = 1.0e6;
constexpr double kFarRelease = 1.0e3;
const double kNearReleaseFactor = std::log(1.5);
// Classes the nearest-pair merge starts from at most; a file with more is first coarsened on a grid.
constexpr std::size_t kMaxStartClasses = 256;
// The layer's velocity tracking is fitted to the file's law at this velocity (of 1), and a law it misses by more
// than the tolerance at any velocity from the lowest checked one on is named.
constexpr double kFitVelocity = 32.0 / 127.0;
constexpr int kLowestCheckedVelocity = InstrumentEnvelopes::kLowestCheckedVelocity;
constexpr double kVelocityToleranceDb = InstrumentEnvelopes::kVelocityToleranceDb;

double stageSeconds(int knob, double offset)
{
    const double x = knob / 127.0 + offset;
    return kLongestStage * x * x * x;
}

// A level a stage's curve passes: at this point of it (0 to 1), and when the file's envelope passes it.
struct Mark
{
    double point, seconds;
};

// The knob whose stage passes the marks nearest to their times, each a lag later than its curve: the largest
// ratio between a time heard and the file's is kept smallest. Cut is set when the longest stage falls short.
i8 stageKnob(const std::vector<Mark>& marks, double offset, double lag, bool& cut)
{
    if (marks.empty() || !(marks.front().seconds > 0.0)) return 0;
    const auto miss = [&](int knob) {
        double worst = 0.0;
        for (const auto& m : marks)
            worst = std::max(worst, std::abs(std::log((m.point * stageSeconds(knob, offset) + lag) / m.seconds)));
        return worst;
    };
    for (const auto& m : marks)
        if (m.seconds > (m.point * stageSeconds(127, offset) + lag) * (1.0 + kTimeTolerance)) cut = true;
    // A knob of 0 lasts no time: it is taken for a time below half the next one's.
    if (lag == 0.0 && marks.front().seconds < 0.5 * marks.front().point * stageSeconds(1, offset)) return 0;
    // The times grow with the knob, so the miss falls to its least and rises after: the first knob whose next
    // one misses by as much or more.
    int low = 1, high = 127;
    while (low < high)
    {
        const int middle = (low + high) / 2;
        if (miss(middle) <= miss(middle + 1))
            high = middle;
        else
            low = middle + 1;
    }
    return i8(low);
}

i8 stageKnob(double seconds, double offset, bool& cut)
{
    return stageKnob({{1.0, seconds}}, offset, 0.0, cut);
}

double amplitudeOf(double db)
{
    return std::pow(10.0, -db / 20.0);
}

// How far down a decay is timed first for a sustain of sustainDb: 1 dB short of it, at most 20 dB down.
double decayMarkDb(double sustainDb)
{
    return sustainDb > 2.0 * kSustainNearDb ? std::min(sustainDb - kSustainNearDb, kMarkDb) : 0.5 * sustainDb;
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

// Where a stage that falls from 1 to a sustain s (of 1) is down by db.
double pointAt(double db, double s)
{
    const double mark = amplitudeOf(db);
    return mark > s ? fallPoint((mark - s) / (1.0 - s)) : 1.0;
}

// A region's envelope in the terms that are heard: attack and hold in seconds, the sustain as attenuation in
// dB, the time the decay takes to its first mark, and the time the release takes to -20 dB.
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
    if (r.releaseRange > 0.0f) h.release = std::max(0.0, double(r.ampegRelease)) * kMarkDb / r.releaseRange;
    return h;
}

InstrumentImportTarget::LayerAmp knobsOf(const Heard& h, bool& cut)
{
    InstrumentImportTarget::LayerAmp amp;
    amp.attack = stageKnob(h.attack, 0.0, cut);
    amp.hold = stageKnob(h.hold, 0.0, cut);
    // The envelope squares its sustain knob. A decay to silence falls to nothing and frees its voice, held or
    // pedalled, as the file's does; a sustain above silence is never rounded into one.
    int sustain = juce::jlimit(0, 127, int(std::lround(127.0 * std::sqrt(amplitudeOf(h.sustainDb)))));
    const bool toSilence = h.sustainDb >= kSilentDb;
    amp.sustain = i8(toSilence ? 0 : std::max(sustain, kLowestHeldKnob));
    if (amp.sustain < 127)
    {
        // The file's ramp is straight in dB: a second mark twice as deep is reached in twice the time.
        const double s = juce::square(amp.sustain / 127.0), first = decayMarkDb(h.sustainDb);
        std::vector<Mark> marks{{pointAt(first, s), h.decay}};
        if (h.sustainDb > kDeepMarkDb + kSustainNearDb)
            marks.push_back({pointAt(kDeepMarkDb, s), h.decay * kDeepMarkDb / first});
        amp.decay = stageKnob(marks, 0.0, kDecayLag, cut);
        // Only a decay ends a voice: one too short for a knob still takes the shortest.
        if (toSilence) amp.decay = std::max(amp.decay, i8(1));
    }
    amp.release = stageKnob({{pointAt(kMarkDb, 0.0), h.release},
                             {pointAt(kDeepMarkDb, 0.0), h.release * kDeepMarkDb / kMarkDb}},
                            kReleaseOffset, kReleaseLag, cut);
    return amp;
}

// The level the layer plays at velocity v (of 1): the sound's velocity volume at full follows v, off it holds
// 1; the layer's tracking t blends 1 into v.
double playedLaw(double v, bool soundTracks, i8 tracking)
{
    const double t = tracking / 127.0;
    return (soundTracks ? v : 1.0) * (1.0 + t * (v - 1.0));
}

// The layer's tracking that comes nearest to a level of v^exponent; off set when it misses somewhere.
i8 velocityTrackingFor(double exponent, bool soundTracks, bool& off)
{
    const double rest = juce::jlimit(0.0, 1.0, exponent - (soundTracks ? 1.0 : 0.0));
    const double t = (1.0 - std::pow(kFitVelocity, rest)) / (1.0 - kFitVelocity);
    const auto tracking = i8(juce::jlimit(0, 127, int(std::lround(127.0 * t))));
    for (int velocity = kLowestCheckedVelocity; velocity <= 127; ++velocity)
    {
        const double v = velocity / 127.0;
        const double missDb = 20.0 * (std::log10(playedLaw(v, soundTracks, tracking)) - exponent * std::log10(v));
        if (!(std::abs(missDb) <= kVelocityToleranceDb)) off = true;
    }
    return tracking;
}

double logTime(double seconds)
{
    return std::log(seconds + kShortest);
}

double timeOf(double feature)
{
    // A time of 0 comes back from its logarithm a rounding error off.
    const double t = std::exp(feature) - kShortest;
    return t > 1e-9 ? t : 0.0;
}

double distance(const std::array<double, 5>& a, const std::array<double, 5>& b)
{
    double d = 0.0;
    for (std::size_t i = 0; i < a.size(); ++i)
        d += std::abs(a[i] - b[i]);
    return d;
}

// Features: attack, hold and decay times, sustain, release time.
constexpr std::size_t kSustainFeature = 3, kReleaseFeature = 4;

// The keys a region covers, counted over its share of the velocities: what a player meets it on.
double keysOf(const InstrumentRegion& r)
{
    return double(int(r.hikey) - int(r.lokey) + 1) * double(int(r.hivel) - int(r.lovel) + 1) / 128.0;
}

// The release (its logarithm) that most of the keys use: the median of the regions' own, by the keys they cover.
double mostUsedRelease(std::vector<std::pair<double, double>>& releases)
{
    std::sort(releases.begin(), releases.end());
    double total = 0.0;
    for (const auto& r : releases)
        total += r.second;
    double below = 0.0;
    for (const auto& [release, keys] : releases)
        if ((below += keys) >= 0.5 * total) return release;
    return releases.empty() ? 0.0 : releases.back().first;
}
} // namespace

InstrumentEnvelopes::InstrumentEnvelopes(const std::vector<InstrumentRegion*>& rs, int maxClasses) : regions(rs)
{
    // One velocity volume serves the whole sound: it follows the velocity when most regions fall faster than that.
    std::size_t steep = 0;
    for (const auto* r : regions)
        steep += r->velocityExponent > 1.0f ? 1 : 0;
    soundVelocity = i8(2 * steep >= regions.size() ? 127 : 0);

    // Regions whose envelopes come out as the same knobs sound the same. A file has few velocity laws.
    using Key = std::tuple<bool, i8, i8, i8, i8, i8, i8>;
    std::map<Key, int> byKnobs;
    std::map<float, i8> trackingOf;
    for (auto* r : regions)
    {
        const auto heard = heardOf(*r);
        const auto a = knobsOf(heard, cut);
        auto law = trackingOf.find(r->velocityExponent);
        if (law == trackingOf.end())
            law = trackingOf.emplace(r->velocityExponent,
                                     velocityTrackingFor(r->velocityExponent, soundVelocity != 0, velocityOff))
                      .first;
        const i8 velocity = law->second;
        const Key key{r->isRelease(), a.attack, a.hold, a.decay, a.sustain, a.release, velocity};
        const auto [it, fresh] = byKnobs.try_emplace(key, int(classes.size()));
        if (fresh) classes.push_back({r->isRelease(), true, velocity, {}, 0.0, {}});
        auto& c = classes[std::size_t(it->second)];
        const Features f{logTime(heard.attack), logTime(heard.hold), logTime(heard.decay),
                         std::min(heard.sustainDb, 100.0) / 10.0, logTime(heard.release)};
        own.push_back(f);
        for (std::size_t i = 0; i < f.size(); ++i)
            c.features[i] += f[i];
        c.weight += 1.0;
        c.releases.push_back({f[kReleaseFeature], keysOf(*r)});
        // A one-shot sample stops by itself, and so does a sound whose envelope decays to silence.
        c.endsByItself = c.endsByItself && (!r->isLooped() || heard.sustainDb >= kSilentDb);
        r->envelopeClass = it->second;
    }
    for (auto& c : classes)
        for (auto& f : c.features)
            f /= c.weight;
    distinct = count();

    // A crafted file may hold thousands of envelopes: they are first joined on a grid that widens until few are left.
    for (double grid = 0.05; classes.size() > kMaxStartClasses; grid *= 2.0)
    {
        using Cell = std::tuple<bool, i8, std::array<long long, 5>>;
        std::map<Cell, int> cells;
        std::vector<int> into(classes.size());
        std::vector<Class> joined;
        for (std::size_t c = 0; c < classes.size(); ++c)
        {
            Cell cell{classes[c].release, classes[c].velocity, {}};
            for (std::size_t i = 0; i < std::get<2>(cell).size(); ++i)
                std::get<2>(cell)[i] = std::llround(classes[c].features[i] / grid);
            const auto [it, fresh] = cells.try_emplace(cell, int(joined.size()));
            if (fresh) joined.push_back({classes[c].release, true, classes[c].velocity, {}, 0.0, {}});
            auto& j = joined[std::size_t(it->second)];
            for (std::size_t i = 0; i < j.features.size(); ++i)
                j.features[i] += classes[c].features[i] * classes[c].weight;
            j.weight += classes[c].weight;
            j.endsByItself = j.endsByItself && classes[c].endsByItself;
            j.releases.insert(j.releases.end(), classes[c].releases.begin(), classes[c].releases.end());
            into[c] = it->second;
        }
        for (auto& j : joined)
        {
            for (auto& f : j.features)
                f /= j.weight;
            j.features[kReleaseFeature] = mostUsedRelease(j.releases);
        }
        merged = true;
        for (auto* r : regions)
            r->envelopeClass = into[std::size_t(r->envelopeClass)];
        classes = std::move(joined);
    }
    while (count() > maxClasses && mergeNearest()) {}
}

void InstrumentEnvelopes::merge(Class& into, const Class& from)
{
    const double total = into.weight + from.weight;
    const auto average = [&](std::size_t i) {
        return (into.features[i] * into.weight + from.features[i] * from.weight) / total;
    };
    if (into.endsByItself && from.endsByItself)
    {
        // A longer hold or decay ends with the sample; a shorter one would cut what the file lets ring.
        into.features[0] = average(0);
        for (const std::size_t i : {std::size_t(1), std::size_t(2)})
            into.features[i] = std::max(into.features[i], from.features[i]);
        into.features[kSustainFeature] = std::min(into.features[kSustainFeature], from.features[kSustainFeature]);
        keptLonger = true;
    }
    else
        for (std::size_t i = 0; i < into.features.size(); ++i)
            into.features[i] = average(i);
    // The release is heard at every key-up: the class plays the one most of its keys use, so most keep their own.
    into.releases.insert(into.releases.end(), from.releases.begin(), from.releases.end());
    into.features[kReleaseFeature] = mostUsedRelease(into.releases);
    merged = true;
    if (from.weight > into.weight) into.velocity = from.velocity;
    into.endsByItself = into.endsByItself && from.endsByItself;
    into.weight = total;
}

bool InstrumentEnvelopes::mergeNearest()
{
    std::size_t a = 0, b = 0;
    double nearest = std::numeric_limits<double>::max();
    for (std::size_t i = 0; i < classes.size(); ++i)
        for (std::size_t j = i + 1; j < classes.size(); ++j)
            if (classes[i].release == classes[j].release)
                if (const double d =
                        distance(classes[i].features, classes[j].features) +
                        (classes[i].velocity != classes[j].velocity ? kOtherLaw : 0.0) +
                        (std::abs(classes[i].features[kReleaseFeature] - classes[j].features[kReleaseFeature]) >
                                 kNearReleaseFactor
                             ? kFarRelease
                             : 0.0);
                    d < nearest)
                {
                    nearest = d;
                    a = i;
                    b = j;
                }
    if (a == b) return false;
    merge(classes[a], classes[b]);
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
    // Regions of one class already share its knobs: only a merge makes one play another's envelope.
    if (!merged) return false;
    for (std::size_t i = 0; i < regions.size(); ++i)
        if (distance(own[i], classes[std::size_t(regions[i]->envelopeClass)].features) > kAudibleDistance) return true;
    return false;
}

InstrumentEnvelopes::Combination InstrumentEnvelopes::combination() const
{
    Combination c;
    c.envelopes = distinct;
    c.layers = count();
    c.keptLonger = keptLonger;
    for (std::size_t r = 0; r < regions.size(); ++r)
    {
        const auto& mine = own[r];
        const auto& played = classes[std::size_t(regions[r]->envelopeClass)].features;
        for (std::size_t i = 0; i < mine.size(); ++i)
            if (i == kSustainFeature)
                c.sustainDb = std::max(c.sustainDb, 10.0 * std::abs(played[i] - mine[i]));
            else
            {
                c.longer = std::max(c.longer, std::exp(played[i] - mine[i]));
                c.shorter = std::max(c.shorter, std::exp(mine[i] - played[i]));
            }
    }
    return c;
}

InstrumentEnvelopes::LayerAmp InstrumentEnvelopes::ampOf(int envelopeClass) const
{
    const auto& c = classes[std::size_t(envelopeClass)];
    const auto& f = c.features;
    Heard h;
    h.attack = timeOf(f[0]);
    h.hold = timeOf(f[1]);
    h.decay = timeOf(f[2]);
    h.sustainDb = f[kSustainFeature] * 10.0;
    h.release = timeOf(f[4]);
    bool ignored = false;
    auto amp = knobsOf(h, ignored);
    amp.velocityTracking = c.velocity;
    amp.soundVelocity = soundVelocity;
    return amp;
}
} // namespace Tarq
