/*
 * Takes an SFZ or SF2 import from the file choice to its result in the sound. importFile claims
 * the engine and passes this object to the importer, which calls back to ask for an instrument, to
 * announce the start and to report the end. The claim, the progress dialog and its timer are
 * members, and importEnded releases all three whatever the outcome. The callbacks check editor for
 * null before they use it.
 */
#include "gui/pages/usersamples/InstrumentImportDialogs.h"

#include "engine/AsyncPresetIO.h"
#include "engine/OS.h"
#include "engine/OrvelAudioProcessor.h"
#include "engine/samples/OSInstrumentTarget.h"
#include "gui/editor/OrvelEditor.h"
#include "gui/pages/usersamples/GUI_ImportSFZ.h"
#include "gui/skin/SkinSupport.h"
#include "gui/toolkit/dialogs/FileDialog.h"

namespace Tarq
{
struct InstrumentImportDialogs::ProgressTimer : juce::Timer
{
    // Polls the progress every 50 ms. The timer holds a plain reference to its owner and must not
    // outlive it.
    explicit ProgressTimer(InstrumentImportDialogs& d) : dialogs(d) { startTimerHz(20); }
    void timerCallback() override
    {
        if (dialogs.progressDialog == nullptr || dialogs.progress == nullptr) return;
        if (auto* bar = dialogs.progressDialog->getProgressBar("import"))
            bar->progress = dialogs.progress->getProgress();
    }
    InstrumentImportDialogs& dialogs;
};

InstrumentImportDialogs::InstrumentImportDialogs(OrvelEditor& e, const juce::File& f) : editor(&e), file(f) {}

InstrumentImportDialogs::~InstrumentImportDialogs()
{
    if (progressDialog != nullptr) progressDialog->close();
}

void InstrumentImportDialogs::showInstrumentDialog(SampleEditorEngine& engine, const juce::File&,
                                                   const juce::StringArray& instruments,
                                                   std::function<void(bool, int)> done)
{
    if (editor == nullptr)
    {
        // The importer gets its answer even without an editor to ask in; -1 goes with the refusal
        // as no instrument.
        done(false, -1);
        return;
    }
    // A cancelled question ends the flow: another import may start at once.
    GUI_ImportSFZ::showDialog(*editor, engine, instruments,
                              [this, done = std::move(done)](bool accepted, int instrument)
                              {
                                  if (!accepted) claim.reset();
                                  done(accepted, instrument);
                              });
}

void InstrumentImportDialogs::importStarted(std::shared_ptr<InstrumentImportProgress> started)
{
    progress = std::move(started);
    // Set before the parent is looked up: without a parent the import still runs, only with no
    // dialog or timer.
    running = true;
    auto* parent = editor != nullptr ? editor->getSkinSupport() : nullptr;
    if (parent == nullptr) return;
    progressDialog = std::make_shared<ModalDialog>(GUI_ImportSFZ::title, "Importing *" + file.getFileName() + "*",
                                                   juce::StringArray{"Cancel"});
    progressDialog->addProgressBar("import");
    // Cancel stops the import's thread; the sound stays as it was and importEnded follows.
    progressDialog->show(*parent, [p = progress](int) { p->cancel(); });
    timer = std::make_unique<ProgressTimer>(*this);
}

void InstrumentImportDialogs::importEnded(bool imported, const juce::StringArray& leftOut)
{
    running = false;
    // Released before any message is shown and before the editor check, so the engine is free for
    // another import while the summary is open or when the editor has gone.
    claim.reset();
    timer.reset();
    if (progressDialog != nullptr && progressDialog->isOpen()) progressDialog->close();
    progressDialog.reset();
    // An import the user cancelled ends without a message; the failure text is for those that
    // ended by themselves.
    const bool cancelled = progress != nullptr && progress->isCancelled();
    if (editor == nullptr) return;
    auto& os = *editor->engine;
    if (imported)
    {
        // The sound is a new one, tied to no preset file.
        editor->orvelProcessor.getPresetIO().setPresetPath({});
        editor->orvelProcessor.updateHostDisplayFunc.call();
        // The header's category and name among them: the import made a sound of its own.
        editor->refreshForReplacedSound();
        editor->repaint();
        // A load that holds the records makes the import once it has ended; a later step records it.
        if (const auto loads = os.tryLockStateLoads(); loads.ownsLock()) os.undoManager.addSnapshot(true);
        if (!leftOut.isEmpty())
        {
            // The text before the list brings the first dash and the separator the others, so two
            // entries A and B become the lines "- A" and "- B".
            lastSummary = "*" + file.getFileName() + "* was imported. It uses things the new sound does not play:\n- "
                          + leftOut.joinIntoString("\n- ");
            editor->showDialog("Import summary", lastSummary, "OK", [](int) {});
        }
    }
    else if (!cancelled)
    {
        auto text = "*" + file.getFileName() + "* holds no instrument that can be imported.\nThe sound was left as it was.";
        if (!leftOut.isEmpty()) text << "\n- " << leftOut.joinIntoString("\n- ");
        editor->showErrorDialog("Import failed", text, "OK", [](int) {});
    }
}

std::shared_ptr<InstrumentImportDialogs> InstrumentImportDialogs::importFile(OrvelEditor& editor,
                                                                             const juce::File& file)
{
    // Claimed before anything is built; a null result means the import was refused and the user
    // has been told.
    auto held = ImportGate::claimOrRefuse(editor);
    if (held == nullptr) return nullptr;
    auto dialogs = std::make_shared<InstrumentImportDialogs>(editor, file);
    dialogs->claim = std::move(held);
    // Runs before the import begins, so the observer knows the object before any of its callbacks
    // can come.
    if (onStarted) onStarted(*dialogs);
    InstrumentImport::importSFZ(dialogs, std::make_shared<OSInstrumentTarget>(*editor.engine), file);
    return dialogs;
}

void InstrumentImportDialogs::chooseAndImport(OrvelEditor& editor)
{
    FileDialog::open(editor, {"Import SFZ or SF2 instrument", {}, "*.sfz;*.sf2"},
                     [&editor](const juce::Array<juce::File>& files)
                     {
                         // A cancelled choice gives an empty array, whose getFirst is an empty
                         // File that does not exist, so nothing is imported.
                         if (files.getFirst().existsAsFile()) importFile(editor, files.getFirst());
                     });
}
} // namespace Tarq
