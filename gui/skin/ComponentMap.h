/*
 * Declares the path index that createMap fills, the find methods query and clear empties around
 * changes to the component tree.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <string>
#include <unordered_map>

namespace Tarq
{
// Maps lower-case slash paths of layout names below a root to the components, for layout and skin files.
class ComponentMap
{
  public:
    explicit ComponentMap(juce::Component* rootComponent) : root(rootComponent) {}

    // An empty function means that the walk enters all components.
    void createMap(const std::function<bool(juce::Component&)>& shouldDescend);
    void clear() { map.clear(); }
    juce::Component* findComponent(const std::string& path) const;
    // Tries the id as an absolute path first, then from the place of current, which may be null.
    juce::Component* findRelative(const juce::String& id, juce::Component* current) const;
    std::string getPath(juce::Component* component) const;
    void add(juce::Component* component);

    static std::string getLayoutName(juce::Component& component);
    static juce::String resolvePath(const juce::String& base, const juce::String& relative);
    static std::string toLower(std::string text);

    bool empty() const noexcept { return map.empty(); }

  private:
    void visit(juce::Component& parent, const std::string& path,
               const std::function<bool(juce::Component&)>& shouldDescend);

    // Not owned, like the mapped pointers; with a null root, createMap leaves the map empty.
    juce::Component* root;
    std::unordered_map<std::string, juce::Component*> map;
};
} // namespace Tarq
