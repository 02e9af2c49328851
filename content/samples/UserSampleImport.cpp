/*
 * Carries audio files into user samples and impulses, moving between the message thread and a
 * worker. A user sample import asks for options first, then lets the worker fill a working copy
 * that the engine takes over back on the message thread. An impulse import makes an engine of its
 * own, which the worker fills directly, and asks afterwards whether to keep the result. Both
 * report progress by posting to the message thread and end it with -1; the lambdas hold shared
 * pointers, so host and engine outlive the steps still to come.
 */
#include "content/samples/UserSampleImport.h"
#include "foundation/BackgroundThreads.h"

#include "content/samples/UserSampleLibrary.h"
#include "foundation/FileUtilities.h"
#include "foundation/TextUtilities.h"

#include <juce_events/juce_events.h>

#include <cstring>

namespace Tarq
{
namespace
{
// A worker of these flows is asked to stop when the process's last engine goes.
bool stopRequested()
{
    // On a thread that is not a juce::Thread this answers false, so a copy made there is not asked
    // to stop.
    return juce::Thread::currentThreadShouldExit();
}
} // namespace

namespace UserSampleImport
{
namespace
{
void run(std::shared_ptr<UserSampleImportHost> host, std::shared_ptr<SampleEditorEngine> engine,
         const juce::Array<juce::File>& files, int rootKey, Completion completion, bool silent)
{
    // Nothing to ask options for when no file can be read: the refusal says why, before any question.
    juce::StringArray refusals;
    // One acceptable file empties the list and ends the search, so refusals remain only when every
    // file was refused. An empty file list leaves none either and goes on to the dialog.
    for (const auto& file : files)
    {
        const auto why = engine->findImportRefusal(file);
        if (why.isEmpty())
        {
            refusals.clear();
            break;
        }
        refusals.add(why);
    }
    if (!refusals.isEmpty())
    {
        if (completion) completion(juce::Result::fail(refusals.joinIntoString(" ")), {});
        return;
    }
    auto& import = engine->getImport();
    // The remembered options stand in only while the engine's own are unconfirmed; a confirmed
    // sample keeps its own. This precedes the dialog because the dialog edits the engine's options
    // in place.
    if (!silent && import.confirmed == 0) std::memcpy(&import, &host->getRememberedOptions(), sizeof import);
    host->showImportDialog(*engine, files, silent, [host, engine, files, rootKey, completion, silent](bool ok) {
        if (!ok)
        {
            if (completion) completion(juce::Result::fail("Cancelled"), {});
            return;
        }
        if (!silent)
        {
            engine->getImport().confirmed = 1;
            std::memcpy(&host->getRememberedOptions(), &engine->getImport(), sizeof(IMPORT_PRESET));
        }
        // The views paint the model and the engine rebuilds slots from it meanwhile: the worker writes a copy,
        // which the model takes over on the message thread.
        auto work = engine->makeWorkingCopy();
        BackgroundThreads::forProcess().launch("UserSampleImport", [host, engine, work, files, rootKey, completion,
                                                                    silent](juce::Thread&) {
            // Called on the worker: the value is posted to the message thread, while the returned
            // flag is the worker's own stop request and has to be read here, not in the posted
            // lambda.
            const auto progress = [host](float value) {
                juce::MessageManager::callAsync([host, value] { host->showProgress(value); });
                return juce::Thread::currentThreadShouldExit();
            };
            const auto outcome = importOnThisThread(*work, files, rootKey, silent, progress);
            juce::MessageManager::callAsync([host, engine, work, outcome, completion] {
                // The copy is taken over after a failed import too. It goes first so that the
                // completion finds the new state in the engine; the end of progress and the
                // notices follow the completion.
                engine->takeOver(*work);
                if (completion) completion(outcome.result, outcome.name);
                host->showProgress(-1.0);
                if (!outcome.notices.isEmpty()) host->showNotices(outcome.notices);
            });
        });
    });
}

juce::Array<juce::File> toFiles(const juce::StringArray& paths)
{
    juce::Array<juce::File> files;
    // A relative path is resolved against the working directory; an absolute one is taken as it
    // stands.
    for (const auto& p : paths)
        files.add(juce::File::getCurrentWorkingDirectory().getChildFile(p));
    return files;
}
} // namespace

Outcome importOnThisThread(SampleEditorEngine& engine, const juce::Array<juce::File>& files, int rootKey,
                           bool silent, const SampleEditorEngine::ProgressFunction& progress)
{
    // Remembered before a sample is made, because the clean-up at the end may delete the folder of
    // a new sample but not that of one the engine already had.
    const bool hadFile = engine.hasFile();
    if (!hadFile)
    {
        auto name = OSHelpers::Samples::makeSampleName(files);
        const auto made = OSHelpers::Samples::createUserSample(engine, name);
        if (made.failed()) return {made, {}, {}};
    }
    IMPORT_PRESET kept;
    std::memcpy(&kept, &engine.getImport(), sizeof kept);
    if (silent)
    {
        auto& im = engine.getImport();
        im.loopMode = 1;
        im.sliceMode = 0;
        im.normalize = 0;
        im.crossfade = 1;
        im.detectRoot = rootKey >= 0 ? 1 : 0;
    }

    auto& props = engine.getProps();
    // Starting from the first file's folder keeps that file in the current variation. With
    // variations on, a/1.wav, a/2.wav, b/1.wav put the third file into a new variation. The
    // compare is with the folder seen last, so files of one folder must stand together: a, b, a
    // would open two new variations.
    auto lastFolder = files.isEmpty() ? juce::File() : files[0].getParentDirectory();
    int failures = 0;
    juce::StringArray errors, notices;
    for (const auto& file : files)
    {
        const auto folder = file.getParentDirectory();
        if (folder != lastFolder && engine.getImport().variations != 0)
        {
            lastFolder = folder;
            // The index of the new variation is the old count: with one variation,
            // currentVariation becomes 1 and the count 2. At the maximum, further folders go on
            // filling the current variation.
            if (props.variationCount < UserSampleRecords::kMaxVariations)
            {
                props.currentVariation = props.variationCount;
                ++props.variationCount;
            }
        }
        // The sample keeps its audio beside its ".sample" file. A source that already lies there
        // is imported without being copied onto itself.
        const auto target = engine.getFile().getParentDirectory().getChildFile(file.getFileName());
        if (target != file && !copyFileInSteps(file, target, stopRequested))
            errors.add("Unable to copy file: " + file.getFileName() + ".");
        const auto text = engine.importAudioFile(target, rootKey, progress, &notices);
        if (text.isNotEmpty())
        {
            errors.add(text);
            ++failures;
        }
    }
    // Put back before save(), or the fixed options of the silent import would be written into the
    // sample.
    if (silent) std::memcpy(&engine.getImport(), &kept, sizeof kept);
    engine.save();

    // One imported file is enough for success: with 3 files and 2 failures the result is ok and
    // the error texts are not returned. With no files 0 equals 0, which counts as failure and
    // removes a newly made sample.
    const bool anySucceeded = failures != files.size();
    if (!anySucceeded && !hadFile)
    {
        engine.getFile().getParentDirectory().deleteRecursively();
        engine.clear();
    }
    if (anySucceeded) return {juce::Result::ok(), engine.getSampleName(), notices};
    return {juce::Result::fail(errors.joinIntoString(" ")), silent ? engine.getSampleName() : juce::String(), {}};
}

void importFiles(std::shared_ptr<UserSampleImportHost> host, std::shared_ptr<SampleEditorEngine> engine,
                 const juce::Array<juce::File>& files, int rootKey, Completion completion)
{
    run(std::move(host), std::move(engine), files, rootKey, std::move(completion), false);
}

void importFilesSilent(std::shared_ptr<UserSampleImportHost> host, std::shared_ptr<SampleEditorEngine> engine,
                       const juce::Array<juce::File>& files, int rootKey, Completion completion)
{
    run(std::move(host), std::move(engine), files, rootKey, std::move(completion), true);
}

void importFilePaths(std::shared_ptr<UserSampleImportHost> host, std::shared_ptr<SampleEditorEngine> engine,
                     const juce::StringArray& paths, int rootKey, Completion completion)
{
    importFiles(std::move(host), std::move(engine), toFiles(paths), rootKey, std::move(completion));
}

void importFilePathsSilent(std::shared_ptr<UserSampleImportHost> host, std::shared_ptr<SampleEditorEngine> engine,
                           const juce::StringArray& paths, int rootKey, Completion completion)
{
    importFilesSilent(std::move(host), std::move(engine), toFiles(paths), rootKey, std::move(completion));
}
} // namespace UserSampleImport

namespace ImpulseImport
{
juce::String importOnThisThread(SampleEditorEngine& engine, const juce::File& file,
                                const SampleEditorEngine::ProgressFunction& progress)
{
    engine.clear();
    auto name = "#" + OSHelpers::Samples::makeSampleName({file});
    // The name is passed by reference and may come back with a number added, which is why the
    // result is read from the engine at the end.
    if (OSHelpers::Samples::createUserSample(engine, name).failed()) return {};
    auto& im = engine.getImport();
    im.loopMode = im.sliceMode = im.normalize = im.crossfade = im.detectRoot = 0;
    const auto target = engine.getFile().getParentDirectory().getChildFile(file.getFileName());
    const bool copied = target == file || copyFileInSteps(file, target, stopRequested);
    // A failed copy is turned into an error text, so both kinds of failure take the one clean-up
    // path below.
    const auto text = copied ? engine.importAudioFile(target, 48, progress) : juce::String("copy failed");
    engine.save();
    if (text.isNotEmpty())
    {
        engine.getFile().getParentDirectory().deleteRecursively();
        engine.clear();
        return {};
    }
    return engine.getSampleName();
}

void finish(ImpulseImportHost& host, SampleEditorEngine& engine, int group, const juce::String& imported, bool keep)
{
    if (keep)
    {
        const auto destination = textFromField(engine.getImport().destination);
        // The library is two levels above the file: for Lib/#Hall/#Hall.sample this gives "Lib".
        // When it is the chosen destination already, there is nothing to move.
        const auto current = engine.getFile().getParentDirectory().getParentDirectory().getFileName();
        if (destination.equalsIgnoreCase(current)) return;
        const auto sampleName = engine.getSampleName();
        juce::String newName = OSHelpers::Samples::getSampleFolderFromContentName(destination) + "/" +
                               sampleName.fromFirstOccurrenceOf("/", false, false);
        // moveUserSample() may number newName to avoid a sample already there, so the host is told
        // the name as changed. After a failed move the group stays on the old name.
        if (OSHelpers::Samples::moveUserSample(sampleName, newName)) host.moveImportedImpulse(group, sampleName, newName);
        return;
    }
    // The group lets go of the impulse before its files are deleted. The hasFile() test keeps the
    // recursive delete from running on the parent of an empty path.
    host.takeBackImportedImpulse(group, imported);
    if (engine.hasFile()) engine.getFile().getParentDirectory().deleteRecursively();
    engine.clear();
}

void importImpulse(std::shared_ptr<ImpulseImportHost> host, const juce::File& file, int group,
                   SampleEditorEngine::NoteNameFunction noteName)
{
    auto engine = std::make_shared<SampleEditorEngine>(std::move(noteName));
    BackgroundThreads::forProcess().launch("ImpulseImport", [host, engine, file, group](juce::Thread&) {
        const auto progress = [host](float value) {
            juce::MessageManager::callAsync([host, value] { host->showProgress(value); });
            return juce::Thread::currentThreadShouldExit();
        };
        const auto name = importOnThisThread(*engine, file, progress);
        if (name.isNotEmpty())
            juce::MessageManager::callAsync([host, engine, file, group, name] {
                // The impulse goes in before the question, so the group already refers to it when
                // the dialog opens; a "no" is undone through finish().
                host->putImportedImpulse(group, name);
                host->showImpulseDialog(*engine, file, group, [host, engine, group, name](bool keep) {
                    finish(*host, *engine, group, name, keep);
                });
            });
        // Posted whether or not the import gave a name, so the progress display ends after a
        // failure as well, where no dialog appears.
        juce::MessageManager::callAsync([host] { host->showProgress(-1.0); });
    });
}
} // namespace ImpulseImport
} // namespace Tarq
