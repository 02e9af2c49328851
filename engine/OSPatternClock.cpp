// The arpeggiator and sequencer clock: once per tick and playable layer.
#include "engine/OS.h"
#include "engine/VoiceDestinations.h"

#include <algorithm>
#include <cmath>

using namespace Tarq;
namespace VD = VoiceDestinations;

// The root stays -1 unless the layer's arpeggio is in mode 6 with a key held; inputFilter then
// picks the first, lowest or highest key, and any other value the last.
void OS::runSequencer(int L, u8 feature) noexcept
{
    const ARP_PRESET* arp = layerArp(L);
    LayerPlayState& play = layerPlay[L];
    TolvenChannel& T = layerTracker(L);
    int root = -1;
    if (arp != nullptr && arp->mode == 6 && T.heldCount > 0)
    {
        switch (arp->inputFilter)
        {
        case 1:
            root = T.first.note;
            break;
        case 3:
            root = T.lowest.note;
            break;
        case 4:
            root = T.highest.note;
            break;
        default:
            root = T.last.note;
            break;
        }
    }
    // The player counts time in samples at 44.1 kHz.
    const double elapsed = double(internalRate) / double(controlRate) * double(internalRateRatio);
    const float rate = destinations.getAll(VD::tail("arpSpd"));
    // A true result ends the tick here, before the gate and shuffle destinations are read.
    if (SequencePlayer::advanceQuietly(play.events.sequence, i8(root), elapsed, double(tempo), rate, retriggerWindow))
        return;
    SequencePlayerEvents due;
    SequencePlayer::advance(due, play.events.sequence, i8(root), elapsed, double(tempo),
                            destinations.getAll(VD::tail("arpGate")), destinations.getAll(VD::tail("arpShf")), rate,
                            retriggerWindow);
    if (due.onCount > 0 || due.offCount > 0) playSequencerEvents(L, due, false);
    (void)feature;
}

void OS::stepPatternPlayer(PatternPlayer& p, int L, u8 feature) noexcept
{
    const LAY_PROPERTIES& props = preset.layers[L].properties;
    const ARP_PRESET* arp = layerArp(L);
    const double w = retriggerWindow;
    p.generator.holdValue = float(w);
    const double s = destinations.getAll(VD::tail("arpSpd"));
    // Speed modulation is neutral at 0: 0.5 gives a factor of 3 and 1 gives 9, while -0.5 halves
    // the rate and the floor of 0.125 keeps the phases moving.
    const double f = s >= 0.0 ? 8.0 * s * s + 1.0 : std::max(0.125, 1.0 - std::fabs(s));
    // At a controlRate of 1000 and a tempo of 120, q is 8.33, so a stepLength of 15 lasts 125
    // ticks.
    const double q = double(controlRate) / double(tempo);
    const double stepTicks = p.stepLength * q;

    if (p.chordMode != 0)
    {
        p.halfBeatPhase += f / (30.0 * q);
        if (p.halfBeatPhase >= 1.0)
        {
            p.halfBeatPhase -= std::floor(p.halfBeatPhase);
            p.halfBeatToggle ^= 1;
        }
        ++p.halfBeatCount;
    }
    if (p.gateLength > 0.0) p.gatePhase += f / (p.gateLength * q * p.lengthFactor);
    if (stepTicks > 0.0) p.stepPhase += f / stepTicks;

    // A retrigger window of zero or more counts as a held key.
    const bool held = (p.generator.heldNotes != nullptr && p.generator.heldNotes->heldCount > 0) || w >= 0.0;
    const bool quiet = p.generator.mode == ArpNoteOrder::kSeq || feature != 0 || w >= 0.0;
    auto drawPasses = [&]
    {
        // The draw is a whole number up to 99, so an unmodulated probability of 100 passes and 0
        // fails.
        const int r0 = int(random.nextUnit() * 99.9);
        return int(destinations.getAll(VD::layerId(L, VD::layerOwn("Prp"))) * 127.99f) + int(props.probability) > r0;
    };

    // The note ends when its gate runs out or no key is held. With glide set it is kept if the
    // next step is about to fall due, so that step still finds a note to glide from.
    if (p.note >= 0 && !(p.gatePhase < 1.0 && held) &&
        (p.glide == 0 || !(p.stepPhase + p.lengthFactor / stepTicks >= 1.0 && held)))
    {
        releasePatternNote(p, L, quiet);
        if (props.trigMode == 1 && drawPasses())
        {
            playPatternNote(p, L, 0, quiet);
            releasePatternNote(p, L, quiet);
        }
        p.note = -1;
    }
    if (p.stepPhase < 1.0) return;
    // Only the fraction is kept, so 1.03 becomes 0.03 and steps don't drift. This comes before the
    // held test, so the clock runs on without keys.
    p.stepPhase -= std::floor(p.stepPhase);
    if (!held) return;

    int delay = 0;
    if (arp != nullptr)
    {
        const double sw =
            std::clamp(double(arp->shuffle) / 127.0 + double(destinations.getAll(VD::tail("arpShf"))), 0.0, 1.0);
        const int period = PatternPlayer::swingPeriod(arp->speed);
        if (sw >= 0.001 && period != 0)
        {
            // Swing delays the middle step of each period: with a period of 4, 125 ticks a step
            // and sw at 0.5, that is 62 ticks.
            if (p.swingCount % period == period / 2) delay = int(stepTicks * 0.5 * double(period / 2) * sw);
            ++p.swingCount;
        }
    }

    const i8 n = p.generator.nextNote(random);
    if (n < 0)
    {
        // Only a note that glide kept past its gate can still be sounding here.
        if (p.gatePhase >= 1.0 && p.note >= 0)
        {
            releasePatternNote(p, L, quiet);
            if (props.trigMode == 1 && passesLayerProbability(L))
            {
                playPatternNote(p, L, delay, quiet);
                releasePatternNote(p, L, quiet);
            }
            p.note = -1;
        }
        return;
    }

    p.gatePhase = p.stepPhase;
    const i8 previous = p.note;
    p.note = n;
    const bool glideOn = preset.portamento.enable != 0 || preset.layers[L].portamento.enable != 0;
    // A glide moves the sounding voice instead of triggering a new note, so it returns before the
    // probability draw and the restart handling.
    if (p.chordMode == 0 && previous >= 0 && p.generator.mode != ArpNoteOrder::kSeq && glideOn)
    {
        const i32 t = getTunedNote(n, 0);
        legatoGlide(L, int(i8(t & 0xFF)), int(i8((t >> 8) & 0xFF)), false);
        p.lengthFactor = p.generator.gateLength;
        return;
    }
    // p.note stays set even if the draw fails, so a silent step still runs its gate.
    if (props.trigMode == 0 && drawPasses()) playPatternNote(p, L, delay, quiet);
    // The fallback of 1 keeps the gate's divisor above zero.
    p.lengthFactor = p.generator.gateLength > 0.0f ? p.generator.gateLength : 1.0;
    if (p.generator.mode != ArpNoteOrder::kSeq)
    {
        // firstStep outlasts the step that handles a restart and is cleared on the next one.
        if (p.restart == 0)
            p.firstStep = 0;
        else
        {
            p.restart = 0;
            restartArpLfos(L);
        }
    }
}
