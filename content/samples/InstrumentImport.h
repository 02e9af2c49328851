#pragma once

#include "content/samples/InstrumentRegion.h"
#include "state/records/UserSampleRecords.h"

#include <juce_graphics/juce_graphics.h>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace Tarq
{
class SampleEditorEngine;

// Where an imported instrument goes: the engine's sound. The editor (or the engine itself) provides it.
class InstrumentImportTarget
{
  public:
    struct LayerAmp
    {
        i8 pan = 0;
        i8 attack = 0, hold = 0, decay = 0, sustain = 0, release = 0;
        // The layer's velocity tracking, and the sound's velocity volume (the same in every layer's amp): both at
        // full make the level follow the velocity's square, the curve both formats play by default.
        i8 velocityTracking = 127, soundVelocity = 127;
        // The sound's volume boost (the same in every layer's amp): the import's own (below the init patch's
        // 64, for headroom), raised only where a zone is louder than its oscillator can play.
        i8 soundBoost = 64;
    };

    // One zone's user sample as an oscillator plays it.
    struct PlacedSample
    {
        juce::String sampleName;
        u8 keyLow = 0, keyHigh = 127, velLow = 0, velHigh = 127;
        // Velocities above velHigh over which the level falls to nothing (0: none above velHigh play).
        u8 velFadeOut = 0;
        // Cents of pitch per key; the zones' root keys and fine tunes are set for this key tracking.
        int keyTracking = 100;
        // The oscillator's volume setting: its zones' shared level.
        i8 volume = 100;
    };

    virtual ~InstrumentImportTarget() = default;
    // Makes the changes (beginChanges to finish) as one edit of the sound, handing them the target to write to:
    // at once, or later on another thread when the sound follows a rule for edits (one made while a load runs is
    // made once the load has ended). So the changes own all they use.
    virtual void applyChanges(std::function<void(InstrumentImportTarget&)> changes) { changes(*this); }
    // Bracket every change the import makes to the sound, from resetSound to finish: the target keeps its
    // audio thread out in between, so no block plays a half-written layer or oscillator.
    virtual void beginChanges() {}
    virtual void endChanges() {}
    // The init patch with no layer enabled and every oscillator's sample released.
    virtual void resetSound() = 0;
    // Names the sound after the instrument imported (the file's name for it), with no category.
    virtual void nameSound(const juce::String& name) = 0;
    virtual bool isLayerEnabled(int layer) = 0;
    // Writes the default layer, enables it, names it "layer%d" (layer + 1), note-off trigger for the release
    // layer, and takes the amplifier values, its velocity law among them.
    virtual void createLayer(int layer, const LayerAmp& amp, bool releaseTrigger) = 0;
    virtual void clearLayerSolo(int layer) = 0;
    // A slot that no enabled layer uses, or -1 when all 64 are taken.
    virtual int findFreeOscillator() = 0;
    // Makes the slot a sample oscillator of the layer, loads the sample and sets its ranges and key tracking.
    virtual void placeSample(int slot, int layer, const PlacedSample& sample) = 0;
    // After all zones: derive the engine state and refresh the editor.
    virtual void finish() = 0;
    virtual IMPORT_PRESET& getRememberedOptions() = 0;
    virtual juce::String getNoteName(int key) = 0;
    // False once the sound it writes to is gone (the instance closed while the import ran).
    virtual bool isAvailable() { return true; }
};

// A running import as its dialog sees it: the import's thread sets the share done (0 to 1), the dialog reads it
// and may ask the import to stop. A stopped import leaves the sound as it was and removes what it wrote.
class InstrumentImportProgress
{
  public:
    double getProgress() const noexcept { return progress.load(); }
    void setProgress(double value) noexcept { progress.store(value); }
    void cancel() noexcept { cancelled.store(true); }
    bool isCancelled() const noexcept { return cancelled.load(); }

  private:
    std::atomic<double> progress{0.0};
    std::atomic<bool> cancelled{false};
};

// The import dialog: lists the instruments, lets the user choose the destination (the engine's import options)
// and calls back with whether Import was pressed and the chosen instrument. While the import runs it may show
// its progress.
class InstrumentDialogHost
{
  public:
    virtual ~InstrumentDialogHost() = default;
    virtual void showInstrumentDialog(SampleEditorEngine& engine, const juce::File& file,
                                      const juce::StringArray& instruments,
                                      std::function<void(bool accepted, int instrument)> done) = 0;
    // On the message thread: the import has started on a thread of its own (the dialog may poll the progress
    // and offer to stop it) ...
    virtual void importStarted(std::shared_ptr<InstrumentImportProgress> progress) { juce::ignoreUnused(progress); }
    // ... and has ended; imported is false when it failed or was stopped. leftOut names, one line per kind, what
    // the file uses that the new sound does not play.
    virtual void importEnded(bool imported, const juce::StringArray& leftOut) { juce::ignoreUnused(imported, leftOut); }
};

// Turns an SFZ instrument or an SF2 preset into a new sound: regions grouped into key and velocity zones,
// each zone a user sample on an oscillator of its own (zones of equal contents share one), each volume envelope
// in a layer of its own: the first of the note-on regions in layer 1, the first of the release regions in layer 2.
// Where there are more zones than oscillators, zones of one envelope and velocity range share oscillators
// across keys none of them plays; where there are still more envelopes than layers, or more zones than
// oscillators, the nearest envelopes are merged (InstrumentEnvelopes) until every zone fits. Zones are left out
// only when one envelope per trigger kind still gives more zones than oscillators, those a player hears least
// first, and the import then names their keys and velocities.
// The sample files are written first (reading only the chosen preset's sample data, a block at a time); the
// sound is replaced only once they all exist.
namespace InstrumentImport
{
// Layers an import may build: one per volume envelope (release regions apart from note-on ones).
constexpr int kMaxLayers = 16;

// Regions that share their keys, velocities, trigger kind, envelope class and pitch. Each plays in the variation of its index
// (an SFZ round robin); a null entry is a variation without a region of its own, which plays the slot's
// regions in turn so that every key sounds in every variation.
struct KeySlot
{
    std::vector<InstrumentRegion*> variations;

    const InstrumentRegion& first() const;
    const InstrumentRegion& regionFor(int variation) const;
};

struct Zone
{
    std::vector<KeySlot> slots; // by lowest key; their key ranges never overlap
    juce::Rectangle<int> area;  // x lowest key, y lowest velocity, width keys, height velocities
    bool isRelease = false;
    int keyTracking = 100; // cents per key, the same for every region of the zone
    int envelopeClass = 0; // the same for every region of the zone

    int variationCount() const;
    const InstrumentRegion& firstRegion() const { return slots.front().first(); }
};

// The SF2 reader for ".sf2" (any letter case), the SFZ reader otherwise.
bool isSoundFont(const juce::File& file);
// Instrument names for the dialog ("Default" for an unnamed one); one entry for an SFZ file.
juce::StringArray listInstruments(const juce::File& file);

// Zones of the regions. With roundRobins (SFZ), regions over the same keys, velocities and pitch are variations
// of one slot, each at its sequence position or the next free variation (16 at most; a position outside 1..16
// names none); without (SF2), such regions sound together and each takes a slot of its own. Slots join one zone
// while they share velocity range and fade, trigger kind, envelope class and key tracking and their keys touch without
// overlapping; with packKeys, also across keys that no slot of the zone plays (an oscillator plays nothing
// there), which a kit of single-key drums needs to fit its oscillators. Regions over the same keys sound
// together, so they play on oscillators of their own. Sorted by lowest key, then lowest velocity.
std::vector<Zone> groupRegions(const std::vector<InstrumentRegion*>& regions, bool roundRobins = true,
                               bool packKeys = false);

// A volume in decibels as the oscillator's volume setting, and as the zone record's for an oscillator at its
// default volume.
i8 oscillatorVolume(float decibels);
i8 zoneVolume(float decibels);
// The musician's words for each kind of InstrumentUnplayed set in kinds, one line each.
juce::StringArray describeUnplayed(u32 kinds);

// The root key and fine tune (cents) of a region's zone in its user sample, for an oscillator that moves
// keyTracking cents per key: every key then plays the pitch the instrument file gives it.
struct ZonePitch
{
    int rootKey = 60;
    int fineTune = 0;
    bool exact = true; // false when the pitch lies beyond what a root key and fine tune can hold
};
ZonePitch zonePitch(const InstrumentRegion& region, int keyTracking);

// The conversion on the calling thread. The instrument is read and its samples written before the sound is
// touched, which then changes as one edit (applyChanges): a file without usable regions, or an import stopped
// through progress, leaves the current sound as it was and returns false. leftOut, when given, gets what the file
// uses that the sound does not play (also logged, once per kind).
bool importInstrument(InstrumentImportTarget& target, const juce::File& file, const juce::String& destination,
                      int instrument, InstrumentImportProgress* progress = nullptr,
                      juce::StringArray* leftOut = nullptr);

// The dialog first; in its completion the files are written on a thread of their own, then the message thread
// replaces the sound as one edit. The flow keeps the dialog's engine, the host and the target alive until
// it has ended.
void importSFZ(std::shared_ptr<InstrumentDialogHost> host, std::shared_ptr<InstrumentImportTarget> target,
               const juce::File& file);
} // namespace InstrumentImport
} // namespace Tarq
