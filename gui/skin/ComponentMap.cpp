/*
 * Indexes the components below a root by slash path and finds them again by absolute or relative
 * path. Storing and finding both pass through toLower, so case does not matter. A component
 * without a layout name adds nothing to the path, and its children appear directly below the
 * nearest named ancestor.
 */
#include "gui/skin/ComponentMap.h"

namespace Tarq
{
std::string ComponentMap::toLower(std::string text)
{
    // Touches ASCII letters alone, so the bytes of UTF-8 sequences stay intact.
    for (auto& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

std::string ComponentMap::getLayoutName(juce::Component& c)
{
    const auto layoutId = c.getProperties()["layoutID"].toString();
    if (layoutId.isNotEmpty()) return layoutId.toStdString();
    if (c.getComponentID().isNotEmpty()) return c.getComponentID().toStdString();
    return c.getName().toStdString();
}

void ComponentMap::createMap(const std::function<bool(juce::Component&)>& shouldDescend)
{
    map.clear();
    if (root != nullptr) visit(*root, {}, shouldDescend);
}

void ComponentMap::visit(juce::Component& parent, const std::string& path,
                         const std::function<bool(juce::Component&)>& shouldDescend)
{
    for (auto* child : parent.getChildren())
    {
        const auto name = getLayoutName(*child);
        const auto childPath = name.empty() ? path : path + "/" + toLower(name);
        // Siblings with the same name share one key, and the later one wins.
        if (!name.empty()) map[childPath] = child;
        // The child is entered before this test: a refused component can still be found, but its
        // descendants cannot.
        if (shouldDescend && !shouldDescend(*child)) continue;
        visit(*child, childPath, shouldDescend);
    }
}

void ComponentMap::add(juce::Component* component)
{
    if (component != nullptr && !getLayoutName(*component).empty()) map[getPath(component)] = component;
}

juce::Component* ComponentMap::findComponent(const std::string& path) const
{
    const auto it = map.find(toLower(path));
    return it == map.end() ? nullptr : it->second;
}

std::string ComponentMap::getPath(juce::Component* component) const
{
    std::string path;
    // Climbs from the component and puts each name in front. The root itself yields an empty path.
    for (auto* c = component; c != nullptr && c != root; c = c->getParentComponent())
    {
        const auto name = getLayoutName(*c);
        if (!name.empty()) path = "/" + name + path;
    }
    return toLower(path);
}

juce::String ComponentMap::resolvePath(const juce::String& base, const juce::String& relative)
{
    if (relative.startsWith("/") || relative.startsWith("~")) return relative;
    juce::String path = base, rest = relative;
    const auto skipSlashes = [&rest]
    {
        while (rest.startsWith("/"))
            rest = rest.substring(1);
    };
    while (rest.startsWith("."))
    {
        // A step must be a whole "..", so a name such as "..x" ends the loop. Base "/a/b" with
        // "../c" becomes "/a", then "/a/c".
        if (rest.startsWith("..") && (rest.length() == 2 || rest[2] == '/'))
        {
            const int slash = path.lastIndexOfChar('/');
            if (slash >= 0) path = path.substring(0, slash);
            rest = rest.substring(2);
            skipSlashes();
        }
        else if (rest.length() == 1 || rest[1] == '/')
        {
            rest = rest.substring(1);
            skipSlashes();
        }
        else
            break;
    }
    if (!path.endsWith("/")) path << "/";
    return path + rest;
}

juce::Component* ComponentMap::findRelative(const juce::String& id, juce::Component* current) const
{
    if (auto* found = findComponent(id.toStdString())) return found;
    if (current == nullptr) return nullptr;
    const juce::String path(getPath(current));
    const int i = path.lastIndexOfChar('/');
    // An id is resolved from the parent of current, so a bare name means a sibling. For current
    // "/a" the slash is at 0 and the parent is "/".
    const juce::String parent = i >= 1 ? path.substring(0, i) : (i == 0 ? juce::String("/") : path);
    return findComponent(resolvePath(parent, id).toStdString());
}
} // namespace Tarq
