/*
 * Runs a callback over the presets of one folder, using the engine itself as the workspace: each
 * preset is loaded into it, edited in place and saved from it. batchProcess first stores the
 * engine's state and puts it back at the end, whichever way the walk went. A preset reaches the
 * disk only when the callback reports a change and BackupStage has kept its old bytes. The staged
 * copies become one zip after the walk, so a stop between presets still leaves an archive of what
 * was overwritten.
 */
#include "tools/PresetProcessor.h"

#include "content/library/PresetNameCache.h"
#include "content/library/PresetPath.h"
#include "engine/OS.h"
#include "engine/OrvelAudioProcessor.h"
#include "foundation/Logging.h"
#include "foundation/TextUtilities.h"

#include <cstring>
#include <unordered_map>

using Tarq::Logging;
using Tarq::LogLevel;

namespace
{
// Keys are lower case and trimmed, because normaliseMacroName looks them up only after bringing
// the name into that form; a key with a capital would not match.
const std::unordered_map<juce::String, juce::String>& macroNameAliases()
{
    static const std::unordered_map<juce::String, juce::String> aliases{
        {"1 up", "1up"}, {"add octave", "1up"}, {"add oct", "1up"}, {"octave", "1up"}};
    return aliases;
}

// Keeps each changed preset's old bytes on disk before the preset is saved over, and packs them into the
// folder's backup archive at the end of the walk.
class BackupStage
{
public:
    // Touches no disk. The folders are made by the first keep, so a walk that changes nothing
    // leaves no "backups" folder behind.
    explicit BackupStage(const juce::File& sourceFolder) : source(sourceFolder) {}

    // False when the old bytes could not be kept: the preset must then stay as it is.
    bool keep(const juce::File& preset)
    {
        // The bytes are read before any folder is made, so an unreadable preset fails without
        // creating the stage.
        juce::MemoryBlock bytes;
        if (!preset.loadFileAsData(bytes))
            return false;
        if (stage == juce::File())
        {
            const auto backups = source.getChildFile("backups");
            if (!backups.createDirectory())
                return false;
            // A free name is chosen so that copies left by an earlier run whose archive failed are
            // not mixed with, or overwritten by, the ones of this run.
            stage = backups.getNonexistentChildFile("." + source.getFileName() + "-pending", "", false);
            if (!stage.createDirectory())
            {
                // Cleared so that the next keep tries to make the stage again instead of copying
                // into a folder that was not created.
                stage = juce::File();
                return false;
            }
        }
        // The bare file name is enough as a key: the walk lists one folder without its subfolders,
        // so no two presets share a name.
        const auto copy = stage.getChildFile(preset.getFileName());
        if (!copy.replaceWithData(bytes.getData(), bytes.getSize()))
            return false;
        // Listed only once the copy is written, so the archive names complete copies alone.
        kept.add(copy);
        return true;
    }

    void writeArchive()
    {
        if (kept.isEmpty())
            return;
        const auto backups = source.getChildFile("backups");
        const auto archive = backups.getNonexistentChildFile(source.getFileName(), ".zip", false);
        // The zip grows under a temporary name, for example "Piano.zip.partial", and gets its real
        // name only when complete. A ".zip" in the folder is therefore not a half-written one.
        const auto partial = archive.getSiblingFile(archive.getFileName() + ".partial");
        juce::ZipFile::Builder builder;
        // The builder only notes the files here and reads them in writeToStream, so the stage must
        // exist until then. Level 9 is the strongest compression.
        for (const auto& file : kept)
            builder.addFile(file, 9, file.getFileName());
        bool ok = false;
        {
            // A FileOutputStream appends to an existing file, so a leftover partial must go first.
            // The enclosing block closes the stream before the rename, which Windows refuses for
            // an open file.
            partial.deleteFile();
            juce::FileOutputStream out(partial, 16384);
            ok = out.openedOk() && builder.writeToStream(out, nullptr);
            // Buffered bytes are pushed out before the status is read; otherwise a full disk could
            // show up only after ok was decided.
            out.flush();
            ok = ok && !out.getStatus().failed();
        }
        if (ok && partial.moveFileTo(archive))
            stage.deleteRecursively();
        else
        {
            partial.deleteFile();
            // The staged copies stay where they are: they are the only copy of the old presets.
            Logging::logMessage("Couldn't write backup archive " + archive.getFullPathName() + "; old presets kept in "
                                    + stage.getFullPathName(),
                                LogLevel::error);
        }
    }

private:
    juce::File source, stage;
    juce::Array<juce::File> kept;
};
} // namespace

// Tries the aliases, then drops at most one prefix: " Add Octave " becomes "1up" and "Plus Reverb"
// becomes "reverb". A name starting with "no " is logged but returned as it is, lower-cased and
// trimmed.
juce::String Preset_Processor::normaliseMacroName(const juce::String& name, const juce::String& label)
{
    auto text = name.toLowerCase().trim();
    const auto& aliases = macroNameAliases();
    // Must come before the prefix test, which would turn "add oct" into "oct" instead of "1up".
    if (const auto it = aliases.find(text); it != aliases.end())
        return it->second;
    if (text.startsWith("add "))
        return text.substring(4);
    if (text.startsWith("plus "))
        return text.substring(5);
    if (text.startsWith("no "))
        Logging::logMessage("preset \"" + label + "\" uses negative macro \"" + text + "\"", LogLevel::warn);
    return text;
}

void Preset_Processor::batchProcess(const juce::String& name, const Prepare& prepare, const Process& process,
                                    const Finish& finish, const Tarq::Tools::ProgressFunction& progress)
{
    const auto database = Tarq::PresetNameCache::getInstance();
    const auto product = database->getContentPresetFolders(name);
    const auto displayName = product ? product->name : name;
    Logging::logMessage("Starting batch processing on: " + displayName, LogLevel::info);
    Tarq::Tools::postProgress(progress, 0.0f);

    // Held until the function returns, so it also spans the setChunk call at the end, after the
    // engine has been unlocked.
    const auto loads = engine.lockStateLoads();
    engine.suspendAndLock();
    const bool wasBatch = engine.batchMode;
    engine.batchMode = true;

    Logging::logMessage("Getting current state", LogLevel::info);
    juce::MemoryBlock saved;
    // Has to be taken before the first loadFXP, which replaces the current preset.
    engine.copyState(saved, false);

    // The name is a folder below "Presets": one name, never a path out of it.
    const bool safeName = isFolderName(name);
    const auto source = safeName ? engine.presetsFolder.getChildFile(name) : juce::File();
    // Stays an empty File when there is no product or its sample folder is not a plain name, so
    // prepare and finish must cope with that.
    const auto destination = product && isFolderName(product->sampleFolder)
                                 ? engine.presetsFolder.getChildFile(product->sampleFolder)
                                 : juce::File();
    if (!safeName)
        Logging::logMessage("Refused preset folder name: " + name, LogLevel::error);

    // A missing prepare counts as consent. When it returns false, both the walk and finish are
    // skipped, but the engine is still restored below.
    if (safeName && (!prepare || prepare(source, destination)))
    {
        // The list is complete before the walk starts, so saving presets and creating "backups" in
        // the same folder cannot disturb the iteration.
        juce::Array<juce::File> files;
        if (source.isDirectory())
            for (const auto& entry : juce::RangedDirectoryIterator(source, false, "*.fxp", juce::File::findFiles))
                files.add(entry.getFile());
        BackupStage backups(source);
        const int n = files.size();
        // A stop ends the walk between presets; the changed ones keep their backups and the engine its state.
        for (int i = 0; i < n && process && !Tarq::Tools::stopRequested(); ++i)
        {
            const auto& file = files.getReference(i);
            const auto label = name + "/" + file.getFileNameWithoutExtension();
            // Missing samples do not make loadFXP fail; they show only as a change of this
            // counter, hence the value from before the load.
            const auto missingBefore = engine.contentErrorCount;
            if (!engine.loadFXP(file))
            {
                Logging::logMessage("couldn't load preset: " + label, LogLevel::error);
                continue;
            }
            if (engine.contentErrorCount != missingBefore)
            {
                Logging::logMessage("samples missing: " + label, LogLevel::error);
                continue;
            }
            auto& p = *engine.currentPreset;
            std::memset(p.properties.displayName, 0, sizeof(p.properties.displayName));
            Tarq::copyStringZeroed(p.properties.collection, displayName.toRawUTF8(),
                                   Tarq::i32(sizeof(p.properties.collection)));
            for (auto& macro : p.macros)
            {
                const auto text = Tarq::textFromField(macro.name, sizeof(macro.name));
                Tarq::copyStringZeroed(macro.name, normaliseMacroName(text, label).toRawUTF8(),
                                       Tarq::i32(sizeof(macro.name)));
            }
            // Needed after the loop, because normaliseMacroName leaves the names in lower case.
            engine.capitaliseMacroNames();

            // The name edits above are saved only if this returns Changed; otherwise the next load
            // or the restored state discards them.
            const auto result = process(file, p);
            if (result == ProcessResult::Changed)
            {
                if (backups.keep(file))
                    engine.saveFXP(file);
                else
                    Logging::logMessage("couldn't back up preset, left unchanged: " + label, LogLevel::error);
            }
            else if (result == ProcessResult::Error)
                Logging::logMessage("processing error preset: " + label, LogLevel::error);

            // Uses the index of the preset just done: with four presets the posts are 0.25, 0.5
            // and 0.75, and 1 follows once the state is back.
            const float fraction = float(i) / float(n);
            if (fraction > 0.0f && fraction < 1.0f)
                Tarq::Tools::postProgress(progress, fraction);
        }
        backups.writeArchive();
        // The finishing step needs the whole walk (unused samples are those no preset named).
        if (finish && !Tarq::Tools::stopRequested())
            finish(source, destination);
    }

    engine.batchMode = wasBatch;
    engine.unlockAndResume();
    if (saved.getSize() > 0)
    {
        Logging::logMessage("Resetting last state", LogLevel::info);
        // An open editor refreshes against the state put back, as after a host's load; until then the edits that
        // take away a part of the sound it shows are not made.
        if (engine.setChunk(saved.getData(), Tarq::i32(saved.getSize()), false) != -1)
            engine.processor.sendActionMessage("bankLoaded");
    }
    Logging::logMessage("Stopping batch processing on: " + displayName, LogLevel::info);
    Tarq::Tools::postProgress(progress, 1.0f);
}
