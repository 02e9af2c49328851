#pragma once

#include "content/samples/SampleEditorEngine.h"

#include <functional>
#include <memory>

namespace Tarq
{
// The import flows that turn audio files into a user sample: the options dialog on the message thread, the
// copying and decoding on a thread of their own, the result through a completion on the message thread.
// The dialogs belong to the editor; the flows reach them through this host.
class UserSampleImportHost
{
  public:
    virtual ~UserSampleImportHost() = default;
    // The full dialog (simple = false) or the destination-only one; edits the engine's options in place and
    // calls choice with true (Import) or false (Cancel) on the message thread.
    virtual void showImportDialog(SampleEditorEngine& engine, const juce::Array<juce::File>& files, bool simple,
                                  std::function<void(bool)> choice) = 0;
    // Progress from 0 to 1, and -1 once when the import has ended; on the message thread.
    virtual void showProgress(double value) = 0;
    // What the user should know of files imported all the same (one line each: where a file is damaged), after
    // the completion; on the message thread.
    virtual void showNotices(const juce::StringArray& notices) = 0;
    // The instance's remembered options of the last confirmed import.
    virtual IMPORT_PRESET& getRememberedOptions() = 0;
};

namespace UserSampleImport
{
using Completion = std::function<void(const juce::Result&, const juce::String&)>;

struct Outcome
{
    juce::Result result = juce::Result::ok();
    juce::String name;
    // Of the files imported: where one is damaged and plays as silence.
    juce::StringArray notices;
};

// The worker's part on the calling thread: makes the sample when the engine has none, copies and imports
// every file, saves, and removes a new sample whose files all failed. Silent imports run with fixed loop,
// slicing, normalising, crossfade and root options and keep the user's options in the saved sample.
Outcome importOnThisThread(SampleEditorEngine& engine, const juce::Array<juce::File>& files, int rootKey,
                           bool silent, const SampleEditorEngine::ProgressFunction& progress);

// The flows. The host and the engine are kept alive by the flow until its completion has run. The worker imports
// into a copy of the engine; the engine takes the copy over on the message thread just before the completion.
// Files none of which can be imported are refused at once, with each one's reason, and nothing is asked.
void importFiles(std::shared_ptr<UserSampleImportHost> host, std::shared_ptr<SampleEditorEngine> engine,
                 const juce::Array<juce::File>& files, int rootKey, Completion completion);
void importFilesSilent(std::shared_ptr<UserSampleImportHost> host, std::shared_ptr<SampleEditorEngine> engine,
                       const juce::Array<juce::File>& files, int rootKey, Completion completion);
void importFilePaths(std::shared_ptr<UserSampleImportHost> host, std::shared_ptr<SampleEditorEngine> engine,
                     const juce::StringArray& paths, int rootKey, Completion completion);
void importFilePathsSilent(std::shared_ptr<UserSampleImportHost> host, std::shared_ptr<SampleEditorEngine> engine,
                           const juce::StringArray& paths, int rootKey, Completion completion);
} // namespace UserSampleImport

// The impulse-reverb side: the group's impulse name and the keep-or-drop dialog.
class ImpulseImportHost
{
  public:
    virtual ~ImpulseImportHost() = default;
    // The group plays the imported impulse; the host remembers what it replaced, as it goes in.
    virtual void putImportedImpulse(int group, const juce::String& name) = 0;
    // The group plays `to` in place of `from` (the kept impulse moved to another library), or the impulse the put
    // replaced in place of `name` (a dropped one): only while it still plays `from` or `name`, so that a sound loaded
    // meanwhile keeps its own.
    virtual void moveImportedImpulse(int group, const juce::String& from, const juce::String& to) = 0;
    virtual void takeBackImportedImpulse(int group, const juce::String& name) = 0;
    // Lets the user keep the impulse (in the destination chosen there) or drop it.
    virtual void showImpulseDialog(SampleEditorEngine& engine, const juce::File& file, int group,
                                   std::function<void(bool)> choice) = 0;
    virtual void showProgress(double value) = 0;
};

namespace ImpulseImport
{
// Makes the "#" user sample of one audio file (root key 48, no loop, slicing, crossfade or normalising) on
// the calling thread; on failure nothing is left behind. Returns the sample name, empty on failure.
juce::String importOnThisThread(SampleEditorEngine& engine, const juce::File& file,
                                const SampleEditorEngine::ProgressFunction& progress);
// What the dialog's answer does: keep (moving the sample when another library was chosen) or drop.
void finish(ImpulseImportHost& host, SampleEditorEngine& engine, int group, const juce::String& imported, bool keep);
// The whole flow: worker thread, impulse pointed at the new sample, then the dialog.
void importImpulse(std::shared_ptr<ImpulseImportHost> host, const juce::File& file, int group,
                   SampleEditorEngine::NoteNameFunction noteName);
} // namespace ImpulseImport
} // namespace Tarq
