/*
 * Explains why sounds failed to load, as data and as text for the user. findSlots walks the
 * oscillator slots, keeps those with a non-zero load status and adds the name and the file that
 * was looked for; describe turns one such record into a line. describeStateFlags reports
 * separately on the preset as a whole. The engine is only read here.
 */
#include "engine/LoadProblems.h"

#include "content/samples/UserSampleNames.h"
#include "engine/OS.h"
#include "foundation/TextUtilities.h"

namespace Tarq::LoadProblems
{
namespace
{
juce::String statusText(int status)
{
    switch (status)
    {
    case 2: return "needs a newer version";
    case OS::kLoadOutOfMemory: return "out of memory";
    case 4: return "content missing";
    case OS::kLoadMissing: return "file missing";
    case OS::kLoadCorrupt: return "file corrupt";
    default: return "not loaded";
    }
}

// The file the loader reads for the name: a user sample's document, else the factory container.
juce::File fileFor(const OS& engine, const juce::String& name)
{
    const auto library = name.upToFirstOccurrenceOf("/", false, false);
    // A name under "User Samples" is resolved as a user sample even when it does not exist, so
    // that a missing one is reported with its own path and not a factory path.
    if (OSHelpers::Samples::userSampleExists(name) || library.equalsIgnoreCase("User Samples"))
        return OSHelpers::Samples::getUserSampleFile(name);
    // An empty file means there is no place to name: either no samples folder is set or the name
    // has no library part. Otherwise "Pack/Sample" becomes Pack/Sample.ovs below that folder.
    if (engine.samplesFolder == juce::File() || !name.containsChar('/')) return {};
    return engine.samplesFolder.getChildFile(name + ".ovs");
}
} // namespace

juce::String samplePath(const OS& engine, int oscillator)
{
    if (oscillator < 0 || oscillator >= kNumOscillators) return {};
    const auto& slot = engine.oscillators[oscillator];
    const auto& stored = engine.preset.oscNames[oscillator].name;
    return slot.wavetableMain != nullptr ? textFromField(stored, sizeof(stored))
                                         : textFromField(slot.sampleName, sizeof(slot.sampleName));
}

std::vector<Slot> findSlots(const OS& engine)
{
    std::vector<Slot> found;
    for (int i = 0; i < kNumOscillators; ++i)
    {
        // Read once, so that the status tested and the status stored in the record are the same.
        const int status = engine.oscillators[i].loadStatus.load();
        if (status == 0) continue;
        const auto name = samplePath(engine, i);
        found.push_back({i, status, name, fileFor(engine, name)});
    }
    return found;
}

juce::String describe(const Slot& slot)
{
    // The folder hint is given only for a missing file without a path; other failures without a
    // path get no brackets at all.
    const auto where = slot.file != juce::File() ? slot.file.getFullPathName()
                       : slot.status == OS::kLoadMissing ? juce::String("no library folder is set")
                                                         : juce::String();
    return "oscillator " + juce::String(slot.oscillator + 1) + ": " + statusText(slot.status) + ": \"" +
           slot.sampleName + "\"" + (where.isNotEmpty() ? " (" + where + ")" : juce::String());
}

juce::StringArray describeStateFlags(const OS& engine)
{
    juce::StringArray flags;
    // The order has to match the indices of decodeErrors, as position f names flag f.
    const char* names[4] = {"out of memory", "corrupted", "2.0 bank", "2.0 preset"};
    for (size_t f = 0; f < 4; ++f)
        if (engine.decodeErrors[f] != 0) flags.add(names[f]);
    if (engine.futureFormat != 0) flags.add("newer format");
    return flags;
}
} // namespace Tarq::LoadProblems
