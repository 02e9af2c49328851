#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>
#include <memory>

namespace Tarq
{
class FileSystemWatcher;

// What the foundation services ask of the preset database. The database installs its factory
// when it exists; until then (and in tests without one) a library that knows nothing answers.
class PresetLibrary
{
public:
    virtual ~PresetLibrary() = default;

    virtual void setPresetsFolder(const juce::File&) {}
    virtual void initTables() {}
    virtual void attachWatcher(FileSystemWatcher*) {}
    virtual void setProduct(const juce::String& /*lowerCaseName*/, const juce::String& /*code*/) {}
    // The signed-in user (0: nobody) and whether they hold the content-developer permission.
    virtual void setUser(std::int32_t /*id*/, bool /*contentDeveloper*/, const juce::String& /*name*/) {}
    virtual void loadTags() {}
    virtual void loadUserTags() {}
    virtual void refreshTags() {}
    virtual void refreshContentProperties() {}
    // The user's lists: bookmarks, likes, hidden presets, favourites, history and search terms.
    virtual void loadUserLists() {}
    // A forced scan replaces a running scanner by a new one.
    virtual void startScan(bool /*force*/) {}
    // True when a content pack names this sample folder and its first preset folder is a known folder.
    virtual bool isKnownContentSampleFolder(const juce::String& /*sampleFolder*/) { return false; }
    // The name of the content pack whose sample folder this is; empty when no pack has it.
    virtual juce::String getContentPackNameForSampleFolder(const juce::String& /*sampleFolder*/) { return {}; }
    // The product number of that pack (its "id"), which names its installer manifest; all bits set when none.
    virtual std::uint32_t getContentProductId(const juce::String& /*sampleFolder*/) { return 0xFFFFFFFFu; }
    virtual bool isInExpansionFolder(const juce::String& /*virtualKey*/) { return false; }
    // The name of the content library of a preset, or an empty text.
    virtual juce::String findContentLibraryName(const juce::String& /*expansion*/, const juce::String& /*preset*/,
                                                const juce::String& /*folder*/)
    {
        return {};
    }

    static std::shared_ptr<PresetLibrary> getInstance();
    using Factory = std::function<std::shared_ptr<PresetLibrary>()>;
    // Returns the factory it replaces, so that a stand-in can hand the database back when it is done.
    static Factory setFactory(Factory factory);
};
} // namespace Tarq
