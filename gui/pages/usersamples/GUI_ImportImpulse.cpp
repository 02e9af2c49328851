/*
 * Writes the trim and normalise choices for an impulse into the user sample as they are made, and
 * draws the file they apply to. The two switches are bound to the shared import options, while the
 * trim positions live in the waveform. A click on either switch or a release on the waveform ends
 * in applyImpulseSettings, which copies both sources into the first zone, saves it and has the
 * reverb load it again. The preview therefore has to be loaded before settings are applied, since
 * its length gives the untrimmed end.
 */
#include "gui/pages/usersamples/GUI_ImportImpulse.h"
#include "content/samples/AudioFileGuard.h"

#include "content/samples/SampleEditorEngine.h"
#include "engine/OS.h"
#include "gui/editor/OrvelEditor.h"
#include "gui/pages/usersamples/ImportDestination.h"
#include "gui/pages/usersamples/SampleEditorFields.h"
#include "gui/skin/SkinSupport.h"
#include "gui/toolkit/dialogs/ModalDialog.h"

#include <algorithm>
#include <new>

namespace Tarq
{
GUI_ImportImpulse::GUI_ImportImpulse(OrvelEditor& e, SampleEditorEngine& model, const juce::File& impulse, int fxGroup)
    : GUI_LCD_Group("import", 0x200000D), editor(e), engine(model), file(impulse), group(fxGroup)
{
    drawBackground = false;
    setSize(700, 305);
    addAndMakeVisible(bk1);
    addAndMakeVisible(bk2);
    ImportDestination::fillLibraries(destination);
    for (auto* c : std::initializer_list<juce::Component*>{&destination, &trim, &wave, &normalize})
        addAndMakeVisible(c);
    addNamedLabel("destinationL", "Destination");
    addNamedLabel("NormalizeL", "Normalize");
    addNamedLabel("Trim SilenceL", "Trim Silence");
    trim.onClick = [this] { trimChanged(); };
    normalize.onClick = [this] { normalizeChanged(); };
    // Applied on release because each call saves the sample and reloads the impulse.
    wave.onRelease = [this] { applyImpulseSettings(); };
    layout.setLayout({"constants.json", "usersamples_import_impulse.json"});
    auto& options = engine.getImport();
    editor.directMemory.bind(destination, options.destination, 0x70040);
    editor.directMemory.bind(trim, &trimSilenceFlag(options), 0x60000);
    editor.directMemory.bind(normalize, &options.normalize, 0x60000);
    loadImpulsePreview();
}

GUI_ImportImpulse::~GUI_ImportImpulse()
{
    for (auto* c : std::initializer_list<juce::Component*>{&destination, &trim, &normalize})
        editor.directMemory.unbind(c);
}

std::shared_ptr<ModalDialog> GUI_ImportImpulse::showDialog(OrvelEditor& editor, SampleEditorEngine& engine,
                                                           const juce::File& file, int group, std::function<void(bool)> done)
{
    return ImportDestination::showDialog(
        editor, "Import Impulse", [&] { return new GUI_ImportImpulse(editor, engine, file, group); }, std::move(done));
}

// Reads the file again and resets the markers to its full length. On failure it returns quietly
// and leaves the waveform as it was.
void GUI_ImportImpulse::loadImpulsePreview()
{
    auto reader = openAudioFile(engine.getFormatManager(), file);
    // The limit of 67,108,864 frames, about 23 minutes at 48 kHz, keeps the length well within the
    // int used below.
    if (reader == nullptr || reader->lengthInSamples <= 0 || reader->lengthInSamples > (1 << 26)) return;
    // An impulse plays two channels at most; a picture the computer has no memory for is not drawn.
    juce::AudioBuffer<float> audio;
    try
    {
        audio.setSize(int(std::min(reader->numChannels, 2u)), int(reader->lengthInSamples));
    }
    catch (const std::bad_alloc&)
    {
        return;
    }
    audio.clear();
    reader->read(&audio, 0, audio.getNumSamples(), 0, true, true);
    // Only the picture is scaled here; the sample gets the choice through its zone. One gain
    // serves both channels and keeps their balance: peaks of 0.5 and 0.25 become 1.0 and 0.5.
    if (engine.getImport().normalize != 0)
    {
        float peak = 0.0f;
        for (int c = 0; c < audio.getNumChannels(); ++c)
            peak = juce::jmax(peak, audio.getMagnitude(c, 0, audio.getNumSamples()));
        // A silent impulse stays as it is.
        if (peak > 0.0f) audio.applyGain(1.0f / peak);
    }
    wave.setAudio(audio);
    wave.start = 0;
    wave.end = audio.getNumSamples();
    wave.repaint();
}

void GUI_ImportImpulse::trimChanged()
{
    wave.markersShown = trimSilenceFlag(engine.getImport()) != 0;
    wave.repaint();
    // The silence is analysed on the first click only, so switching trim off and on again keeps
    // markers that were moved by hand.
    if (notAnalysed)
    {
        wave.analyseTrimPoints();
        notAnalysed = false;
    }
    applyImpulseSettings();
}

void GUI_ImportImpulse::normalizeChanged()
{
    // Loading the preview resets the markers. Without these copies, a trim of 1200 to 48000 in a
    // file of 96000 frames would be saved as 0 to 96000.
    const int start = wave.start, end = wave.end;
    loadImpulsePreview();
    wave.start = start;
    wave.end = end;
    wave.repaint();
    applyImpulseSettings();
}

void GUI_ImportImpulse::applyImpulseSettings()
{
    auto& zone = engine.getZone(0, 0);
    zone.normalize = engine.getImport().normalize;
    const bool trimmed = trimSilenceFlag(engine.getImport()) != 0;
    // With trim off the zone covers the whole file, but the markers keep their places for the next
    // time it is switched on.
    zone.start = trimmed ? wave.start : 0;
    zone.end = trimmed ? wave.end : wave.getAudio().getNumSamples();
    // Keeps the loop start inside the new bounds: for a zone of 1000 to 5000, a loop start of 200
    // moves to 1000. The inner maximum keeps the upper limit from falling below the lower one when
    // the zone is empty.
    zone.loopStart = juce::jlimit(zone.start, juce::jmax(zone.start, zone.end - 1), zone.loopStart);
    // Saved before the name is reported, so that the reload finds the new settings.
    engine.save();
    // The reverb reloads its impulse when its name is reported.
    if (group >= 0 && group <= kMainFxGroup)
        editor.directMemory.fieldChanged(editor.engine->currentPreset->fxGroups[group].chain.impulse.name);
}

void GUI_ImportImpulse::skinChanged()
{
    GUI_LCD_Group::skinChanged();
    ImportDestination::applyColours(*this);
}
} // namespace Tarq
