/*
 * Holds the state for turning JSON layout text into child bounds: one variable list, a macro
 * table, a component map and the children made along the way. Single JSON values become integers
 * through evaluate, and computeGeometry returns a whole entry as a LayoutGeometry. The owner is
 * only borrowed by reference, while created children belong to this object.
 */
#pragma once

#include "gui/skin/ComponentMap.h"
#include "gui/skin/Parser.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <string>
#include <utility>

namespace Tarq
{
struct LayoutGeometry
{
    int x = 0, y = 0, w = 0, h = 0;
    // Zero is a valid coordinate, so the flags, not the numbers, tell an absent position or size
    // from a real 0.
    bool hasPosition = false;
    bool hasSize = false;
};

// Places the children of its owner from embedded JSON layout files whose values may be expressions.
class LayoutSupport
{
  public:
    // Makes a decorative child for a factory name; the flag sends it to the back of its parent.
    using ComponentFactory = std::function<std::pair<juce::Component*, bool>(const juce::String&)>;

    struct JsonFile
    {
        juce::String name;
        juce::String text;
    };

    // Without a second argument the factory is empty, and calling an empty std::function throws,
    // so test it before use.
    explicit LayoutSupport(juce::Component& owner, ComponentFactory factory = {});
    ~LayoutSupport();
    LayoutSupport(const LayoutSupport&) = delete;
    LayoutSupport& operator=(const LayoutSupport&) = delete;

    void setLayout(const juce::StringArray& fileNames);
    void setLayoutInternal(const juce::Array<JsonFile>& files);
    static juce::String getLayoutText(const juce::String& fileName);
    void addVariable(const std::string& name, int value);

    int evaluate(const nlohmann::json& value, int index);
    LayoutGeometry computeGeometry(int index, const nlohmann::json& entry);

    bool isLayoutApplied() const noexcept { return layoutApplied; }
    // A live reference, not a snapshot: later pushes show through it.
    const LayoutVariables& getVariables() const noexcept { return variables; }

    std::function<void()> onLayoutDone;

  private:
    void readConstants(const nlohmann::json& document);
    void readMacros(const nlohmann::json& document);
    void applyComponents(const std::string& parentPath, const nlohmann::json& entries);
    juce::Component* applyComponent(const std::string& parentPath, const std::string& name, int index,
                                    const nlohmann::json& entry);
    void applyGrid(const std::string& parentPath, const nlohmann::json& entry);
    nlohmann::json expandMacro(const nlohmann::json& entry) const;
    void pushPrevVariables(juce::Component* previous);
    void createFromFactory(const std::string& parentPath, const std::string& name, const nlohmann::json& entry);
    // Appends without looking for an existing entry. findLayoutVariable searches from the back, so
    // after pushing "w" as 10 and then as 20, "w" reads 20.
    void pushVariable(std::string name, double value) { variables.emplace_back(std::move(name), value); }
    int evaluateReference(const nlohmann::json& value, int index, const char* quantity, bool& hasReference,
                          double& distance);

  public:
    static juce::StringArray expandIdRanges(const juce::StringArray& names);
    static juce::StringArray splitNames(const std::string& id);

  private:
    // Must outlive this object, which keeps no ownership of it.
    juce::Component& owner;
    LayoutVariables variables;
    std::map<std::string, nlohmann::json> macros;
    bool layoutApplied = false;
    bool passRunning = false;
    juce::Component* currentComponent = nullptr;
    // Deletes its components on destruction; being declared before componentMap, it is destroyed
    // after it.
    juce::OwnedArray<juce::Component> createdComponents;
    ComponentMap componentMap;
    ComponentFactory factory;
};
} // namespace Tarq
