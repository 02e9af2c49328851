#pragma once

#include "content/samples/InstrumentImport.h"

#include <array>
#include <utility>
#include <vector>

namespace Tarq
{
// The volume envelopes of an instrument's regions as the layers' amplifiers play them. A file's decay and
// release fall along a straight line in decibels (InstrumentRegion::decayRange, releaseRange); the layer's
// envelope falls along its own curve, so each stage's time is chosen for the moments that are heard, a voice's
// lag behind its envelope included: a decay to a sustain comes within 1 dB of it when the file's does (a sustain
// beyond 21 dB down reaches -20 dB when the file's does), and a decay or release to silence passes -20 dB and
// -40 dB as near the file's times as the curve lets both (a few percent). A decay to silence falls to nothing,
// about 2.8 times its -20 dB time after the start, and frees its voice, held or pedalled; the file's ramp is
// then near -55 dB. The sustain level is the file's, in decibels; the velocity law is the nearest to the file's
// that the layer's tracking and the sound's velocity volume give.
//
// Each region gets a class (InstrumentRegion::envelopeClass) that one layer plays: regions whose envelopes come
// out the same share one, and while there are more classes than asked for, the two nearest of one trigger kind
// (and one velocity law, while there are others; releases within a factor of 1.5, while there are such) are
// merged. Classes whose sounds end by themselves (one-shot samples, decays to silence) keep the longer hold and
// decay of the two, since a shorter envelope would cut what the file lets ring; the others take their average
// on a logarithmic scale, weighted by their regions. A merged class plays the release most of its keys use.
class InstrumentEnvelopes
{
  public:
    using LayerAmp = InstrumentImportTarget::LayerAmp;

    // Velocity laws are played as near the file's as the sound allows from this velocity up; one that lies further
    // from it than the tolerance anywhere there is named.
    static constexpr int kLowestCheckedVelocity = 16;
    static constexpr double kVelocityToleranceDb = 2.0;

    InstrumentEnvelopes(const std::vector<InstrumentRegion*>& regions, int maxClasses);

    // Merges the nearest two classes of one trigger kind and renumbers the regions; false when each kind is left
    // with one.
    bool mergeNearest();

    int count() const noexcept { return int(classes.size()); }
    bool isRelease(int envelopeClass) const { return classes[std::size_t(envelopeClass)].release; }
    LayerAmp ampOf(int envelopeClass) const;
    // A region plays an envelope that a listener tells apart from its own.
    bool combined() const;
    // The file's distinct envelopes, before any merge.
    int distinctCount() const noexcept { return distinct; }
    // A region asks for a time longer than the layer's envelope reaches.
    bool timesCut() const noexcept { return cut; }
    // A region's velocity law lies further from what its layer plays than a listener lets pass.
    bool velocityCut() const noexcept { return velocityOff; }

    // What the merges did to the regions' envelopes, for the report.
    struct Combination
    {
        int envelopes = 0, layers = 0; // the file's distinct envelopes and the classes they play as
        double longer = 1.0, shorter = 1.0; // the largest factors by which a region's time grew or shrank
        double sustainDb = 0.0;             // the largest change of a region's sustain
        bool keptLonger = false;            // a merge kept the longer holds and decays of sounds that end by themselves
    };
    Combination combination() const;

  private:
    // Logarithms of the times heard (attack, hold, decay and release as above) and the sustain in tens of
    // decibels: equal steps sound about equally far apart.
    using Features = std::array<double, 5>;
    struct Class
    {
        bool release = false;
        bool endsByItself = true; // every region's sample stops or its envelope decays to silence
        i8 velocity = 127;        // the layer's velocity tracking
        Features features{};
        double weight = 0.0; // regions
        // Each region's release (its feature) and the keys it covers.
        std::vector<std::pair<double, double>> releases;
    };
    void merge(Class& into, const Class& from);

    std::vector<InstrumentRegion*> regions;
    std::vector<Features> own; // each region's, in the order of regions
    std::vector<Class> classes;
    i8 soundVelocity = 127;
    int distinct = 0;
    bool cut = false, velocityOff = false, keptLonger = false, merged = false;
};
} // namespace Tarq
