/*
 * Runs preset jobs one at a time on a low-priority thread. A caller stores path, data and command
 * under stateLock, sets busy and signals wake; run then passes the command to runJob, which does
 * the work through target and reports by action messages. busy stays set until the job and an undo
 * queued behind it are done, and startJob refuses new work until then. loadPresetNow is the
 * exception: it runs the job on the caller's thread and leaves busy and command alone.
 */
#include "engine/AsyncPresetIO.h"

#include "foundation/Paths.h"
#include "foundation/PresetLibrary.h"
#include "foundation/ProcessValues.h"

AsyncPresetIO::AsyncPresetIO(Target& t) : juce::Thread("AsyncPresetIO"), target(t)
{
    // Started in the body, when the members that run uses have been constructed.
    startThread(juce::Thread::Priority::low);
}

AsyncPresetIO::~AsyncPresetIO()
{
    signalThreadShouldExit();
    // The thread sleeps on wake, which the exit flag alone does not signal; without this it would
    // sleep out its 100 ms.
    wake.signal();
    // A negative timeout waits without limit, so a running job finishes instead of being killed
    // halfway. The target must still be alive until then.
    stopThread(-1);
}

juce::File AsyncPresetIO::userPresetFolder()
{
    const auto user = Tarq::getUserFolder();
    return (user != juce::File() ? user : Tarq::Paths::contentRootFolder()).getChildFile("User presets");
}

bool AsyncPresetIO::startJob(int newCommand, const juce::String& newPath, const juce::MemoryBlock* newData)
{
    {
        // Testing and setting busy under one lock lets only one of two simultaneous callers in. A
        // job without data empties the block, because runJob prefers a non-empty block to the path
        // and would load the old one again.
        std::lock_guard<std::mutex> guard(stateLock);
        if (busy)
            return false;
        busy = true;
        path = newPath;
        // replaceAll, not assignment: JUCE's assignment of an empty block calls memcpy with null pointers.
        if (newData != nullptr) data.replaceAll(newData->getData(), newData->getSize());
        else data.reset();
        command = newCommand;
    }
    wake.signal();
    return true;
}

bool AsyncPresetIO::loadPresetAsync(const juce::String& newPath)
{
    return startJob(load, newPath, nullptr);
}

bool AsyncPresetIO::loadPresetDataAsync(const juce::MemoryBlock& block)
{
    // The path stays as it was. An empty block makes runJob load the file at that path instead.
    return startJob(load, getPresetPath(), &block);
}

void AsyncPresetIO::loadPresetNow(const juce::String& newPath)
{
    {
        std::lock_guard<std::mutex> guard(stateLock);
        path = newPath;
        data.reset();
    }
    // runJob sends "showProgress" itself but leaves "hideProgress" to its caller, here as in run.
    runJob(load);
    sendActionMessage("hideProgress");
}

bool AsyncPresetIO::savePresetAsync(const juce::String& newPath)
{
    return startJob(savePreset, newPath, nullptr);
}

bool AsyncPresetIO::saveBankAsync(const juce::String& newPath)
{
    return startJob(saveBank, newPath, nullptr);
}

void AsyncPresetIO::applyUndoAsync()
{
    {
        std::lock_guard<std::mutex> guard(stateLock);
        if (busy)
        {
            // Several requests during one job set the same flag and lead to a single undo job.
            undoQueued = true; // runs as soon as the current job ends
            return;
        }
        busy = true;
        command = applyUndo;
    }
    wake.signal();
}

juce::String AsyncPresetIO::getPresetPath() const
{
    std::lock_guard<std::mutex> guard(stateLock);
    return path;
}

void AsyncPresetIO::setPresetPath(const juce::String& newPath)
{
    std::lock_guard<std::mutex> guard(stateLock);
    path = newPath;
    data.reset();
}

juce::String AsyncPresetIO::getRelativePresetPath() const
{
    const auto p = getPresetPath();
    if (p.isEmpty())
        return {};
    const juce::File f(p);
    // The last folder and the file name: a preset Deep in the folder Bass gives "Bass/Deep".
    return f.getParentDirectory().getFileName() + "/" + f.getFileName();
}

bool AsyncPresetIO::isBusy() const
{
    std::lock_guard<std::mutex> guard(stateLock);
    return busy;
}

bool AsyncPresetIO::isLoading() const
{
    std::lock_guard<std::mutex> guard(stateLock);
    return busy && command == load;
}

bool AsyncPresetIO::lastJobWasLoad() const
{
    std::lock_guard<std::mutex> guard(stateLock);
    // lastJob is set when a job starts and is not cleared at its end, unlike command.
    return lastJob == load;
}

void AsyncPresetIO::run()
{
    while (!threadShouldExit())
    {
        // A signal given while a job runs stays set until this wait, so it is not lost; the
        // timeout also lets the exit flag be looked at regularly.
        wake.wait(100);
        int next;
        {
            std::lock_guard<std::mutex> guard(stateLock);
            next = busy ? command : idle;
        }
        while (next != idle && !threadShouldExit())
        {
            runJob(next);
            {
                std::lock_guard<std::mutex> guard(stateLock);
                // The flag is tested and busy cleared under one lock. Otherwise an undo queued
                // between the two would find busy set, leave only its flag and have no job end to
                // start it. busy stays set for the queued undo, so no other job gets in before it.
                if (undoQueued)
                {
                    undoQueued = false;
                    next = command = applyUndo;
                }
                else
                {
                    next = command = idle;
                    busy = false;
                }
            }
            // Sent once the job is over: a save or load started on it is not refused as busy. A job started before
            // it runs on this thread after it, so its "showProgress" still follows.
            sendActionMessage("hideProgress");
        }
    }
}

void AsyncPresetIO::runJob(int job)
{
    juce::String jobPath;
    juce::MemoryBlock jobData;
    {
        // The job works on copies and lets the lock go before calling target, which may ask for
        // the preset path; stateLock is not recursive, so holding it would deadlock there.
        std::lock_guard<std::mutex> guard(stateLock);
        jobPath = path;
        jobData.replaceAll(data.getData(), data.getSize());
        lastJob = job;
    }
    target.clearLoadProgress();
    sendActionMessage("showProgress");
    // juce::File expects an absolute path; anything else is passed on as an empty File.
    const juce::File file = juce::File::isAbsolutePath(jobPath) ? juce::File(jobPath) : juce::File();
    if (job == load)
    {
        const bool fromMemory = !jobData.isEmpty();
        const bool ok = fromMemory ? target.loadPresetData(jobData) : target.loadPresetFile(file);
        if (ok)
        {
            target.updateHostProgram();
            target.markPresetChanged();
            sendActionMessage("presetLoaded");
        }
        else
        {
            // An editor receives, for example, "preset_load_error:Deep|the preset could not be
            // read".
            auto reason = target.describeLoadFailure(file);
            target.keepCurrentSound();
            if (reason.isEmpty())
                reason = "the preset could not be read";
            const auto name = fromMemory ? juce::String("preset") : juce::File(jobPath).getFileNameWithoutExtension();
            sendActionMessage("preset_load_error:" + name + "|" + reason);
        }
    }
    else if (job == savePreset || job == saveBank)
    {
        const bool ok = job == savePreset ? target.savePresetFile(file) : target.saveBankFile(file);
        const auto name = file.getFileNameWithoutExtension();
        // Saves below the user folder, at any depth, get their preview beside them under the same
        // name with .ogg. A failed save renders none, and the result is sent after the preview
        // call returns.
        if (file.isAChildOf(userPresetFolder()))
        {
            if (ok && target.canRenderPreviews())
                target.renderPreview(file, file.withFileExtension(".ogg"));
            sendActionMessage((ok ? "preset_save_success:" : "preset_save_error:") + name);
        }
        else
        {
            const auto parent = file.getParentDirectory().getFileName();
            if (ok && target.canRenderPreviews()
                && !Tarq::PresetLibrary::getInstance()->isInExpansionFolder("dir/" + parent))
            {
                // A preset Deep saved in a folder Bass gets its preview at
                // NKS/Bass/.previews/Deep.nksf.ogg under the content root.
                const auto previews = Tarq::Paths::contentRootFolder().getChildFile("NKS").getChildFile(parent)
                                          .getChildFile(".previews");
                previews.createDirectory();
                target.renderPreview(file, previews.getChildFile(file.getFileNameWithoutExtension() + ".nksf.ogg"));
            }
            sendActionMessage((ok ? "exp_preset_save_success:" : "exp_preset_save_error:") + name);
        }
    }
    else if (job == applyUndo)
    {
        target.reloadCurrentState();
        target.updateHostProgram();
        target.markPresetChanged();
        // The step that started this job blocked the history; the job lifts it, not an editor that may have
        // closed meanwhile, and before it tells the editors: "undoFinished" finds the history open.
        target.finishUndo();
        sendActionMessage("presetLoaded");
        sendActionMessage("undoFinished");
    }
}
