#pragma once

#include "content/samples/InstrumentImport.h"

#include <array>
#include <vector>

namespace Tarq
{
// The volume envelopes of an instrument's regions as the layers' amplifiers play them. A file's decay and
// release fall along a straight line in decibels (InstrumentRegion::decayRange, releaseRange); the layer's
// envelope falls along its own curve, so each stage's time is chosen for the moment that is heard: a release
// reaches -20 dB when the file's does, and a decay comes within 1 dB of its sustain level when the file's does
// (a decay to silence, or to a sustain beyond 21 dB down, reaches -20 dB when the file's does). The sustain
// level is the file's, in decibels.
//
// Each region gets a class (InstrumentRegion::envelopeClass) that one layer plays: regions whose envelopes
// come out the same share one, and while there are more classes than asked for, the two nearest of one
// trigger kind are merged (their times averaged on a logarithmic scale, weighted by their regions).
class InstrumentEnvelopes
{
  public:
    using LayerAmp = InstrumentImportTarget::LayerAmp;

    InstrumentEnvelopes(const std::vector<InstrumentRegion*>& regions, int maxClasses);

    // Merges the nearest two classes of one trigger kind and renumbers the regions; false when each kind is left
    // with one.
    bool mergeNearest();

    int count() const noexcept { return int(classes.size()); }
    bool isRelease(int envelopeClass) const { return classes[std::size_t(envelopeClass)].release; }
    LayerAmp ampOf(int envelopeClass) const;
    // A region plays an envelope that a listener tells apart from its own.
    bool combined() const;
    // A region asks for a time longer than the layer's envelope reaches.
    bool timesCut() const noexcept { return cut; }

  private:
    // Logarithms of the times heard (attack, hold, decay and release as above) and the sustain in tens of
    // decibels: equal steps sound about equally far apart.
    using Features = std::array<double, 5>;
    struct Class
    {
        bool release = false;
        Features features{};
        double weight = 0.0; // regions
    };

    std::vector<InstrumentRegion*> regions;
    std::vector<Features> own; // each region's, in the order of regions
    std::vector<Class> classes;
    bool cut = false;
};
} // namespace Tarq
