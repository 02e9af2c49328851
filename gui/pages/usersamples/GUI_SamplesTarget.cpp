/*
 * Lets an oscillator's control take dropped files and import them as samples or as a wavetable.
 * Entering a drag judges the files and sets dropState, and the drop goes ahead only if they were
 * accepted. Each import first takes a claim from ImportGate and hands it to a shared
 * EditorDropHost, through which the completion changes the oscillator. The host tolerates the
 * editor closing in the meantime by checking its safe pointer.
 */
#include "gui/pages/usersamples/GUI_SamplesTarget.h"

#include "content/samples/OscillatorDropImport.h"
#include "content/samples/SampleEditorEngine.h"
#include "content/samples/UserSampleLibrary.h"
#include "engine/OS.h"
#include "engine/OscillatorHelpers.h"
#include "gui/editor/OrvelEditor.h"
#include "gui/pages/usersamples/GUI_ImportWavetable.h"
#include "gui/pages/usersamples/ImportGate.h"
#include "gui/pages/usersamples/SampleImportDialogs.h"
#include "foundation/TextUtilities.h"

namespace Tarq
{
namespace
{
// The dropped-on oscillator as the import completions change it; holds the import's claim until it ends.
class EditorDropHost : public OscillatorDropHost
{
  public:
    EditorDropHost(OrvelEditor& e, int slot, ImportGate::Claim held) : editor(&e), oscillator(slot), claim(std::move(held)) {}

    void putImportedSample(const juce::String& sampleName, int variationMode, bool wavetable) override
    {
        // The import may finish after the editor has closed; os() is then null and nothing is
        // changed.
        if (os() == nullptr) return;
        // Each put gets its own string, shared with the edit that fills it, so a take-back reads
        // what the latest put replaced.
        replaced = std::make_shared<juce::String>();
        OscillatorHelpers::putImportedSample(*os(), oscillator, sampleName, variationMode, wavetable, replaced);
        sampleLoaded();
    }
    void takeBackImportedSample(const juce::String& importedName) override
    {
        // Without an earlier put there is nothing to restore.
        if (os() == nullptr || replaced == nullptr) return;
        OscillatorHelpers::takeBackImportedSample(*os(), oscillator, importedName, replaced);
        sampleLoaded();
    }
    // Frees the claim for imports that end without reaching sampleLoaded. After sampleLoaded it
    // has no further effect.
    void release() { claim.reset(); }
    void showImportFailed(const juce::String& text) override
    {
        if (editor != nullptr) editor->showErrorDialog("Import Failed", text, "OK", [](int) {});
    }
    void showWavetableDialog(SampleEditorEngine& engine, const juce::File& audio, std::function<void(bool)> accepted) override
    {
        // The callback is answered even without an editor, so the import learns that the wavetable
        // was not accepted.
        if (editor == nullptr)
        {
            accepted(false);
            return;
        }
        GUI_ImportWavetable::showDialog(*editor, oscillator, engine, audio, std::move(accepted));
    }
    // Callers get a reference, so fallback is a member and stays valid as long as the host.
    // Changes made to it are not remembered by the OS instance.
    IMPORT_PRESET& getRememberedOptions() override
    {
        return os() != nullptr ? os()->instance.import : fallback;
    }
    void samplesMoved(const juce::String& oldName, const juce::String& newName) override
    {
        if (auto* engine = os()) OscillatorHelpers::replaceSampleName(*engine, oldName, newName);
    }

  private:
    // Both callers have checked os(), so the editor exists here. The displays are refreshed before
    // the claim is given up.
    void sampleLoaded()
    {
        editor->directMemory.updateAll();
        editor->getFront().updateAll();
        claim.reset();
    }
    OS* os() const { return editor != nullptr ? editor->engine : nullptr; }
    juce::Component::SafePointer<OrvelEditor> editor;
    int oscillator;
    ImportGate::Claim claim;
    // What the last put replaced, written by its edit (on whichever thread makes it) and read by a take-back's.
    std::shared_ptr<juce::String> replaced;
    IMPORT_PRESET fallback{};
};

// Only a single PNG counts. Several images, or one among audio files, go through the format check
// in fileDragEnter instead.
bool isPng(const juce::StringArray& files)
{
    return files.size() == 1 && juce::File(files[0]).hasFileExtension("png");
}
} // namespace

// For callers that already hold a claim: it moves into a new host, which gives it up once the
// sample is loaded or when the host is destroyed.
std::function<void(bool, const juce::String&)> wavetableImportCompletion(OrvelEditor& editor, int oscillator,
                                                                         ImportGate::Claim claim,
                                                                         std::shared_ptr<SampleEditorEngine> engine,
                                                                         const juce::File& audio)
{
    auto host = std::make_shared<EditorDropHost>(editor, oscillator, std::move(claim));
    return OscillatorDropImport::makeWavetableCompletion(host, std::move(engine), audio);
}

GUI_SamplesTarget::GUI_SamplesTarget(OrvelEditor& editor, int oscillator)
    : targetEditor(editor), targetOscillator(oscillator)
{
}

// Each drag and each drop works with its own engine, so hovering leaves no state behind for the
// import. Key names come from the OS through a plain pointer, which must still be valid whenever
// the engine asks for one.
std::shared_ptr<SampleEditorEngine> GUI_SamplesTarget::makeEngine() const
{
    auto* os = targetEditor.engine;
    return std::make_shared<SampleEditorEngine>([os](int key) { return os->getNoteName(key); });
}

juce::StringArray GUI_SamplesTarget::expand(SampleEditorEngine& engine, const juce::StringArray& paths) const
{
    juce::StringArray out;
    for (const auto& f : OSHelpers::Samples::expandDroppedFiles(engine.getFormatManager(), paths))
        out.add(f.getFullPathName());
    return out;
}

void GUI_SamplesTarget::fileDragEnter(const juce::StringArray& paths, int, int)
{
    auto engine = makeEngine();
    const auto files = expand(*engine, paths);
    bool ok = true;
    // A single PNG skips the audio format check because it is converted to a WAV file before the
    // import.
    if (!isPng(files))
        for (const auto& f : files)
            if (engine->getFormatManager().findFormatForFileExtension(juce::File(f).getFileExtension()) == nullptr)
            {
                ok = false;
                break;
            }
    // State 1 means accepted and 2 refused; 0 means that no drag is over the target.
    dropState = ok ? 1 : 2;
    dropStateChanged();
}

void GUI_SamplesTarget::fileDragExit(const juce::StringArray&)
{
    dropState = 0;
    dropStateChanged();
}

void GUI_SamplesTarget::filesDropped(const juce::StringArray& paths, int x, int y)
{
    // Saved before the reset, which clears the drag display whether or not the files are taken.
    // Anything but 1 ends the drop here.
    const int was = dropState;
    dropState = 0;
    dropStateChanged();
    if (was != 1) return;
    auto engine = makeEngine();
    const auto files = expand(*engine, paths);
    // The PNG test comes first, since an image must be converted before it can be treated as a
    // wavetable.
    if (isPng(files))
        importWavetableFromPNG(engine, juce::File(files[0]));
    else if (isWavetableDrop(files, x, y))
        importWavetable(engine, files);
    else
        importSamples(engine, files);
}

void GUI_SamplesTarget::importSamples(std::shared_ptr<SampleEditorEngine> engine, const juce::StringArray& paths)
{
    auto claim = ImportGate::claimOrRefuse(targetEditor);
    // No claim means the import was refused, and the oscillator stays untouched.
    if (claim == nullptr) return;
    auto host = std::make_shared<EditorDropHost>(targetEditor, targetOscillator, std::move(claim));
    auto completion = OscillatorDropImport::makeSampleCompletion(host, engine);
    // Releasing after the completion covers the endings that load no sample, such as a failure;
    // otherwise the claim would last as long as the host. The lambda's own reference keeps the
    // host alive until then.
    UserSampleImport::importFilePaths(std::make_shared<SampleImportDialogs>(targetEditor), engine, paths, -1,
                                      [host, completion](const juce::Result& result, const juce::String& name)
                                      {
                                          completion(result, name);
                                          host->release();
                                      });
}

void GUI_SamplesTarget::importWavetable(std::shared_ptr<SampleEditorEngine> engine, const juce::StringArray& paths)
{
    // Checked before the claim is taken, as paths[0] is used below. Further files in the list are
    // ignored.
    if (paths.isEmpty()) return;
    auto claim = ImportGate::claimOrRefuse(targetEditor);
    if (claim == nullptr) return;
    auto host = std::make_shared<EditorDropHost>(targetEditor, targetOscillator, std::move(claim));
    const juce::File audio(paths[0]);
    // The options are a reference into the host or the OS instance, so the import works on the
    // remembered options themselves while an editor is open.
    OSHelpers::Samples::importWavetable(*engine, &host->getRememberedOptions(), audio,
                                        OscillatorDropImport::makeWavetableCompletion(host, engine, audio));
}

// An image named pad.png becomes pad.wav in the temporary folder and then takes the normal
// wavetable path. If the conversion fails, whatever was written is deleted; after a success the
// file stays, because the import reads from it.
void GUI_SamplesTarget::importWavetableFromPNG(std::shared_ptr<SampleEditorEngine> engine, const juce::File& png)
{
    const auto wav = juce::File::getSpecialLocation(juce::File::tempDirectory)
                         .getChildFile(png.getFileNameWithoutExtension() + ".wav");
    if (!OSHelpers::Samples::convertImageToWav(png, wav))
    {
        wav.deleteFile();
        return;
    }
    importWavetable(std::move(engine), {wav.getFullPathName()});
}
} // namespace Tarq
