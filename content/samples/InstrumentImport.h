#pragma once

#include "content/samples/InstrumentRegion.h"
#include "state/records/UserSampleRecords.h"

#include <juce_graphics/juce_graphics.h>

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
    };

    virtual ~InstrumentImportTarget() = default;
    // The init patch with no layer enabled and every oscillator's sample released.
    virtual void resetSound() = 0;
    virtual bool isLayerEnabled(int layer) = 0;
    // Writes the default layer, enables it, names it "layer%d" (layer + 1), note-off trigger for the release
    // layer, and takes the amplifier values.
    virtual void createLayer(int layer, const LayerAmp& amp, bool releaseTrigger) = 0;
    virtual void clearLayerSolo(int layer) = 0;
    // A slot that no enabled layer uses, or -1 when all 64 are taken.
    virtual int findFreeOscillator() = 0;
    // Makes the slot a sample oscillator of the layer, loads the sample and sets its key and velocity ranges.
    virtual void placeSample(int slot, int layer, const juce::String& sampleName, u8 keyLow, u8 keyHigh, u8 velLow,
                             u8 velHigh) = 0;
    // After all zones: derive the engine state and refresh the editor.
    virtual void finish() = 0;
    virtual IMPORT_PRESET& getRememberedOptions() = 0;
    virtual juce::String getNoteName(int key) = 0;
};

// The import dialog: lists the instruments, lets the user choose the destination (the engine's import options)
// and calls back with whether Import was pressed and the chosen instrument.
class InstrumentDialogHost
{
  public:
    virtual ~InstrumentDialogHost() = default;
    virtual void showInstrumentDialog(SampleEditorEngine& engine, const juce::File& file,
                                      const juce::StringArray& instruments,
                                      std::function<void(bool accepted, int instrument)> done) = 0;
};

// Turns an SFZ instrument or an SF2 preset into a new sound: regions grouped into key and velocity zones,
// each zone a user sample on an oscillator of its own, note-on regions in layer 1, release regions in layer 2.
namespace InstrumentImport
{
struct Zone
{
    std::vector<InstrumentRegion*> regions;
    juce::Rectangle<int> area; // x lowest key, y lowest velocity, width keys, height velocities
    bool isRelease = false;
};

// The SF2 reader for ".sf2" (any letter case), the SFZ reader otherwise.
bool isSoundFont(const juce::File& file);
// Instrument names for the dialog ("Default" for an unnamed one); one entry for an SFZ file.
juce::StringArray listInstruments(const juce::File& file);

// Zones of the regions: one per region, merged while two share velocity range and trigger kind and their key
// ranges touch; sorted by lowest key, then lowest velocity.
std::vector<Zone> groupRegions(const std::vector<InstrumentRegion*>& regions);

i8 timeKnob(float seconds);

// The conversion. The instrument is read and checked before the sound is touched: a file without usable
// regions leaves the current sound as it was and returns false.
bool importInstrument(InstrumentImportTarget& target, const juce::File& file, const juce::String& destination,
                      int instrument);

// The dialog first; the conversion runs in its completion, which keeps the dialog's engine alive.
void importSFZ(std::shared_ptr<InstrumentDialogHost> host, std::shared_ptr<InstrumentImportTarget> target,
               const juce::File& file);

// Adds one region's audio to a user sample; false when the region is skipped.
bool addRegionToSample(InstrumentRegion& region, SampleEditorEngine& sample);
} // namespace InstrumentImport
} // namespace Tarq
