/*
 * Works out folder locations from the environment anew at each call; it builds paths and creates
 * nothing on disk. The override folder is asked for first, and only without one do the XDG
 * variables, the home folder or a fixed path decide. Between these steps a default File means that
 * there is no answer yet.
 */
#include "foundation/Paths.h"

#include "foundation/TextUtilities.h"

#include <cstdlib>
#include <cstring>

namespace Tarq::Paths
{
namespace
{
juce::String environmentText(const char* name)
{
    const char* value = std::getenv(name);
    // An empty variable counts as unset: both give an empty text, so callers need a single test.
    return value != nullptr && *value != 0 ? textFromField(value, std::strlen(value)) : juce::String();
}

juce::File fromEnvironment(const char* name)
{
    const auto text = environmentText(name);
    // XDG asks to ignore relative paths.
    return text.isNotEmpty() && juce::File::isAbsolutePath(text) ? juce::File(text) : juce::File();
}

juce::File xdgFolder(const char* variable, const char* homeRelative, const char* underOverride)
{
    // Checked before the XDG variable, so the override wins when both are set. With the override
    // at /tmp/t the shared documents folder is /tmp/t/data; with neither set it is .local/share in
    // the home folder.
    const auto root = homeOverride();
    if (root != juce::File())
        return root.getChildFile(underOverride);
    const auto fromXdg = fromEnvironment(variable);
    if (fromXdg != juce::File())
        return fromXdg;
    return juce::File::getSpecialLocation(juce::File::userHomeDirectory).getChildFile(homeRelative);
}
} // namespace

juce::File homeOverride()
{
    // Our own variable takes a relative path against the working folder: ignoring it would put a script that
    // meant a scratch folder onto the user's real library.
    const auto text = environmentText("ORVEL_HOME");
    // getChildFile returns an absolute path as it is, so only a relative one is joined to the
    // working folder.
    return text.isNotEmpty() ? juce::File::getCurrentWorkingDirectory().getChildFile(text) : juce::File();
}

juce::File sharedDocumentsFolder()
{
    return xdgFolder("XDG_DATA_HOME", ".local/share", "data");
}

juce::File applicationDataFolder()
{
    return xdgFolder("XDG_CONFIG_HOME", ".config", "config");
}

juce::File machineDataFolder()
{
    const auto root = homeOverride();
    if (root != juce::File())
        return root.getChildFile("machine");
    // Content installed for all users; the first entry of XDG_DATA_DIRS is where an installer puts it.
    const char* dirs = std::getenv("XDG_DATA_DIRS");
    if (dirs != nullptr && *dirs != 0)
    {
        // Later entries are not tried: "/opt/share:/usr/share" gives /opt/share, while a relative
        // first entry falls through to /usr/local/share.
        const auto first = juce::String::fromUTF8(dirs).upToFirstOccurrenceOf(":", false, false);
        if (juce::File::isAbsolutePath(first))
            return juce::File(first);
    }
    return juce::File("/usr/local/share");
}

juce::File cacheFolder()
{
    return xdgFolder("XDG_CACHE_HOME", ".cache", "cache").getChildFile("Tarq");
}

juce::File logFolder()
{
    return xdgFolder("XDG_STATE_HOME", ".local/state", "state").getChildFile("Tarq").getChildFile("Logs");
}

juce::File diagnosticReportsFolder()
{
    // Lies beside the "Tarq" folder that logFolder uses, not inside it.
    return xdgFolder("XDG_STATE_HOME", ".local/state", "state").getChildFile("DiagnosticReports");
}

juce::File assetsFolder()
{
    return machineDataFolder().getChildFile("Tarq").getChildFile("orvel").getChildFile("Assets");
}

juce::File contentRootFolder()
{
    return sharedDocumentsFolder().getChildFile("Tarq").getChildFile("orvel");
}

juce::File desktopFolder()
{
    const auto root = homeOverride();
    if (root != juce::File())
        return root.getChildFile("desktop");
    return juce::File::getSpecialLocation(juce::File::userDesktopDirectory);
}

juce::File downloadsFolder()
{
    const auto root = homeOverride();
    if (root != juce::File())
        return root.getChildFile("downloads");
    return juce::File::getSpecialLocation(juce::File::userHomeDirectory).getChildFile("Downloads");
}

juce::File runtimeFolder()
{
    const auto root = homeOverride();
    if (root != juce::File())
        return root.getChildFile("runtime").getChildFile("Tarq");
    // A relative XDG_RUNTIME_DIR counts as unset; the fallback is then .cache/Tarq/runtime in the
    // home folder, unless XDG_CACHE_HOME moves it.
    const auto fromXdg = fromEnvironment("XDG_RUNTIME_DIR");
    // Without a runtime folder the user's cache folder is private enough.
    return fromXdg != juce::File() ? fromXdg.getChildFile("Tarq") : cacheFolder().getChildFile("runtime");
}
} // namespace Tarq::Paths
