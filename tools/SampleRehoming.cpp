/*
 * Makes a preset's sample references point into the expansion's own folder or into folders that
 * are already known. User samples are rendered to containers through SampleEditorEngine,
 * containers from other folders are copied, and the name field is rewritten only after that has
 * worked. Each oscillator is then checked against the disk, whichever way it went. Impulse names
 * of the effect groups follow once all oscillators have passed. The first problem ends the preset
 * through fail, which logs it and counts the preset as skipped.
 */
#include "tools/SampleRehoming.h"

#include "content/samples/SampleEditorEngine.h"
#include "content/samples/UserSampleLibrary.h"
#include "engine/OS.h"
#include "foundation/Logging.h"
#include "foundation/TextUtilities.h"
#include "tools/ExpansionProcessing.h"
#include "tools/FactoryImpulse.h"
#include "tools/ToolSupport.h"

namespace Tarq::Tools
{
namespace
{
// Counts UTF-8 bytes, not characters, so an accented letter takes two or more of them.
constexpr int kMaxNameBytes = 127;

// Keeps the slash: "Piano/Soft" gives "Piano/". Without a slash the whole name comes back, which
// is what hasFolder tests for.
juce::String folderOf(const juce::String& name)
{
    return name.containsChar('/') ? name.upToFirstOccurrenceOf("/", true, false) : name;
}

bool hasFolder(const juce::String& name)
{
    return folderOf(name) != name;
}

juce::String quoted(const juce::String& text)
{
    return "\"" + text + "\"";
}

// Adds one skipped preset per call, so a preset must pass through here only once; the false is
// there for callers to return directly.
bool fail(ExpansionRunContext& context, const juce::String& message)
{
    Logging::logMessage(message, LogLevel::error);
    ++context.skippedPresets;
    return false;
}

juce::File containerOf(const OS& engine, const juce::String& name)
{
    return engine.samplesFolder.getChildFile(name + ".ovs");
}

// Has already called fail when it returns true, so the caller just returns false. A name of 130
// bytes is reported as 3 bytes too long.
bool tooLong(ExpansionRunContext& context, const juce::String& oldName, const juce::String& newName)
{
    const int bytes = int(newName.getNumBytesAsUTF8());
    if (bytes <= kMaxNameBytes)
        return false;
    return !fail(context, "fixed name too long " + quoted(oldName) + " to " + quoted(newName) + " by "
                              + juce::String(bytes - kMaxNameBytes) + " bytes");
}

void store(OSC_NAME_PRESET& field, const juce::String& oldName, const juce::String& newName)
{
    copyStringZeroed(field.name, newName.toRawUTF8(), i32(sizeof(field.name)));
    Logging::logMessage("path fixed from " + quoted(oldName) + " to " + quoted(newName), LogLevel::info);
}
} // namespace

// Edits the preset in place: when it returns false, earlier oscillators may already carry new
// names, so the preset must not be saved then. batchProcess keeps to this by saving only on
// Changed.
bool rehomeSampleReferences(OS_PRESET& preset, ExpansionRunContext& context)
{
    const OS& engine = context.engine;
    const bool detect = context.options.detectUnusedSamples;
    for (int o = 0; o < kNumOscillators; ++o)
    {
        auto& field = preset.oscNames[o];
        const auto name = textFromField(field.name, sizeof(field.name));
        // Names come from the preset and become paths: none may leave the content folders.
        if (!OS::isSafeSampleName(field.name))
            return fail(context, "sample name " + quoted(name) + " leaves the content folders");
        const auto folder = folderOf(name);
        if (OSHelpers::Samples::userSampleExists(name))
        {
            const auto file = OSHelpers::Samples::getUserSampleFile(name);
            if (!file.existsAsFile())
                return fail(context, "Sample " + quoted(name) + " not found");
            SampleEditorEngine model([](int note) { return midiNoteName(note); });
            model.setFile(file);
            model.load(false);
            // The editor wants the bare folder name, while the replacement further down needs the
            // slash that expansionSampleFolder carries.
            const auto target = context.expansionSampleFolder.trimCharactersAtEnd("/");
            auto library = model.getContentNameForSampleFolder(target);
            copyStringZeroed(model.getProps().libraryName, (library.isNotEmpty() ? library : target).toRawUTF8(),
                             i32(sizeof(model.getProps().libraryName)));
            // Rendering comes before store, so a failed export leaves the old name in the field.
            const auto rendered = model.renderSample();
            if (!rendered.ok)
                return fail(context, "Failed to export OVS: " + quoted(name));
            if (tooLong(context, name, rendered.name))
                return false;
            store(field, name, rendered.name);
            if (detect)
                context.usedSamples.addIfNotAlreadyThere(rendered.name.fromFirstOccurrenceOf("/", false, true), true);
        }
        else if (name.isNotEmpty() && hasFolder(name) && !context.knownSampleFolders.contains(folder, true))
        {
            // With the expansion folder "New/", the name "Old/Soft" becomes "New/Soft".
            const auto newName = name.replace(folder, context.expansionSampleFolder);
            if (tooLong(context, name, newName))
                return false;
            // Checked again because the new name contains the folder from the context, which the
            // first check did not see.
            if (!OS::isSafeSampleName(newName.toRawUTF8()))
                return fail(context, "sample name " + quoted(newName) + " leaves the content folders");
            const auto source = containerOf(engine, name);
            if (!source.existsAsFile())
                return fail(context, "source file " + quoted(name) + " doesn't exist");
            // A container already at the target is kept and not copied over, so presets that share
            // a sample copy it once.
            const auto target = containerOf(engine, newName);
            if (!target.existsAsFile() && !source.copyFileTo(target))
                return fail(context, "couldn't copy file " + quoted(name) + " to " + quoted(newName));
            store(field, name, newName);
        }

        // Read back from the field, since either branch above may have stored a new name.
        const auto now = textFromField(field.name, sizeof(field.name));
        const auto nowFolder = folderOf(now);
        if (now.isNotEmpty() && hasFolder(now) && !nowFolder.equalsIgnoreCase("OSC/")
            && !containerOf(engine, now).existsAsFile())
            return fail(context, "sample file " + quoted(now) + " doesn't exist");
        // Only samples in the last of the known folders are recorded as used; a match in an
        // earlier folder is left out.
        if (detect && now.isNotEmpty() && hasFolder(now)
            && context.knownSampleFolders.indexOf(nowFolder, true) == context.knownSampleFolders.size() - 1)
            context.usedSamples.addIfNotAlreadyThere(now.fromFirstOccurrenceOf("/", false, false), true);
    }

    for (auto& group : preset.fxGroups)
    {
        auto& impulse = group.chain.impulse;
        const auto name = textFromField(impulse.name, sizeof(impulse.name));
        if (!name.containsChar('/'))
            continue;
        // Needs the full name with its folder, so it runs before the field is cut down;
        // "Rooms/#Hall" then becomes "Hall".
        userImpulseToFactory(name);
        copyStringZeroed(impulse.name, name.fromFirstOccurrenceOf("/#", false, false).toRawUTF8(),
                         i32(sizeof(impulse.name)));
    }
    return true;
}
} // namespace Tarq::Tools
