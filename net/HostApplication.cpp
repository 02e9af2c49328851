/*
 * Works out which application hosts the plug-in by testing the executable's path against an
 * ordered table of rules, the first match giving a numeric code. The code indexes a table of
 * display names, and without a match the executable's own file name serves instead. The version is
 * found separately, by walking up from the executable to an enclosing bundle. The overloads that
 * take a file hold the logic; the others pass in the real executable.
 */
#include "net/HostApplication.h"

namespace Tarq
{
namespace
{
// The name tests see only the last part of the path, extension included; pathContains also sees
// the folders above it.
enum class Test
{
    pathContains,
    nameContains,
    nameStartsWith
};

// code is a position in kNames, so the two tables have to change together.
struct Rule
{
    Test test;
    const char* text;
    int code;
};

// Order matters, as the first match wins: a file name that fits the rule for 9, inside a folder
// that fits the one for 46, gives 9. Two rules may share a code, as with 47.
constexpr Rule kRules[] = {
    {Test::pathContains, "Final Cut Pro", 7},
    {Test::pathContains, "Ableton Live", 1},
    {Test::nameContains, "Adobe Premiere", 5},
    {Test::nameContains, "GarageBand", 8},
    {Test::nameContains, "Logic", 9},
    {Test::nameContains, "MainStage", 10},
    {Test::nameContains, "Pro Tools", 13},
    {Test::nameStartsWith, "Sibelius", 14},
    {Test::nameStartsWith, "SoundBridge", 38},
    {Test::nameContains, "Nuendo", 41},
    {Test::nameContains, "Cubase", 39},
    {Test::nameContains, "Wavelab", 42},
    {Test::nameContains, "Maschine", 32},
    {Test::nameContains, "Komplete Kontrol", 31},
    {Test::nameContains, "WaveBurner", 11},
    {Test::pathContains, "Digital Performer", 30},
    {Test::nameContains, "reaper", 34},
    {Test::nameContains, "Reason", 35},
    {Test::pathContains, "Studio One", 46},
    {Test::nameStartsWith, "Waveform", 47},
    {Test::nameContains, "Tracktion", 47},
    {Test::nameContains, "Renoise", 36},
    {Test::nameContains, "Resolve", 19},
    {Test::nameStartsWith, "Bitwig", 15},
    {Test::nameContains, "OsxFL", 21},
    {Test::nameContains, "pluginval", 33},
    {Test::nameContains, "AudioPluginHost", 23},
    {Test::nameContains, "Vienna Ensemble Pro", 49},
    {Test::nameStartsWith, "Plogue Bidule", 44},
    {Test::nameStartsWith, "GigPerformer", 20},
};

// Indexed by code, so a name inserted in the middle would shift the codes after it. Entry 0 stands
// for no match, and some entries, such as 12, have no rule.
constexpr const char* kNames[] = {
    "",
    "Ableton Live",
    "Ability Pro",
    "Acoustica Mixcraft",
    "Adobe Audition",
    "Adobe Premiere",
    "Akai MPC",
    "Apple Final Cut",
    "Apple GarageBand",
    "Apple Logic",
    "Apple MainStage",
    "Apple WaveBurner",
    "Ardour",
    "Avid Pro Tools",
    "Avid Sibelius",
    "Bitwig Studio",
    "Cakewalk Sonar",
    "BandLab Cakewalk",
    "Cantabile",
    "DaVinci Resolve",
    "GigPerformer",
    "ImageLine FL Studio",
    "ImageLine FL Studio (bridged)",
    "JUCE AudioPluginHost",
    "Magix Samplitude",
    "Magix Samplitude Music Studio",
    "Magix Sequoia",
    "Magix Vegas",
    "Mergin Pyramix",
    "Muse Receptor",
    "MOTU Digital Performer",
    "NI Komplete Kontrol",
    "NI Maschine",
    "pluginval",
    "Reaper",
    "ReasonStudios Reason",
    "Renoise",
    "SADiE",
    "SoundBridge",
    "Steinberg Cubase",
    "Steinberg Cubase (bridged)",
    "Steinberg Nuendo",
    "Steinberg Wavelab",
    "Steinberg TestHost",
    "Plogue Bidule",
    "PluginGuru Unify",
    "PreSonus Studio One",
    "Tracktion Waveform",
    "VBVSTScanner",
    "Vienna Ensemble Pro",
};

juce::File hostExecutable()
{
    // This is the executable of the running process, not the plug-in's own binary.
    return juce::File::getSpecialLocation(juce::File::hostApplicationPath);
}
} // namespace

int detectHostApplication(const juce::File& exe)
{
    const auto path = exe.getFullPathName();
    const auto name = exe.getFileName();
    for (const auto& rule : kRules)
    {
        const bool match = rule.test == Test::pathContains   ? path.containsIgnoreCase(rule.text)
                           : rule.test == Test::nameContains ? name.containsIgnoreCase(rule.text)
                                                             : name.startsWithIgnoreCase(rule.text);
        if (match) return rule.code;
    }
    return 0;
}

int detectHostApplication()
{
    return detectHostApplication(hostExecutable());
}

juce::String getHostApplicationName(int code, const juce::File& exe)
{
    // The table has 50 entries, so 49 is the last valid code; 0, 50 and negative codes take the
    // file name.
    if (code >= 1 && code < int(std::size(kNames))) return kNames[code];
    return exe.getFileNameWithoutExtension();
}

juce::String getHostApplicationName(int code)
{
    return getHostApplicationName(code, hostExecutable());
}

juce::String getHostVersionString(const juce::File& exe,
                                  const std::function<juce::String(const juce::File&)>& versionOf,
                                  const std::function<bool(const juce::File&)>& isBundle)
{
    // For /A/Host.app/Contents/MacOS/Host the walk tests Host, MacOS and Contents, then stops at
    // Host.app and takes its version. With nested bundles the innermost wins; with none, the
    // executable's own version stays.
    auto f = exe;
    auto version = versionOf(f);
    for (;;)
    {
        const auto parent = f.getParentDirectory();
        // The root is its own parent, which ends the walk; the root itself is not tested as a
        // bundle.
        if (parent == f) break;
        if (isBundle(f))
        {
            version = versionOf(f);
            break;
        }
        f = parent;
    }
    return version;
}

juce::String getHostVersionString()
{
    // Application bundles carry the version; elsewhere the framework knows none and the text stays empty.
    return getHostVersionString(
        hostExecutable(), [](const juce::File& f) { return f.getVersion(); },
        [](const juce::File& f) { return f.isDirectory() && f.hasFileExtension("app"); });
}

// "11.3.4" gives 11 and "12" without a dot gives 12; an empty text gives 0, so 0 also means that
// no version is known.
int getMajorVersion(const juce::String& versionText)
{
    return versionText.upToFirstOccurrenceOf(".", false, false).getIntValue();
}

int getHostMajorVersion()
{
    return getMajorVersion(getHostVersionString());
}
} // namespace Tarq
