#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace mu
{
class Parser;
}

namespace Tarq
{
class ComponentMap;

using LayoutVariables = std::vector<std::pair<std::string, double>>;

// The newest entry of a name wins: later entries shadow earlier ones.
const double* findLayoutVariable(const LayoutVariables& variables, const std::string& name);

// One compiled layout expression over muparser. Shared process-wide through the cache and re-pointed at
// the caller's map, component and variables before every evaluation.
class Parser
{
  public:
    explicit Parser(const juce::String& expression);
    ~Parser();
    Parser(const Parser&) = delete;
    Parser& operator=(const Parser&) = delete;

    double evaluate();
    juce::Component* findComponent(const juce::String& id) const;
    const juce::String& getLastError() const noexcept { return lastError; }

    const ComponentMap* componentMap = nullptr;
    juce::Component* currentComponent = nullptr;
    const LayoutVariables* variables = nullptr;

  private:
    static double* variableFactory(const char* name, void* self);
    void restart();

    static constexpr size_t maxVariables = 9;
    std::vector<std::string> boundNames;
    uint64_t boundCount = 0;
    std::array<double, maxVariables> slots{};
    juce::String text;
    juce::String lastError;
    std::unique_ptr<mu::Parser> engine;
};

// One parser per distinct expression text for the whole process; message thread only.
class ParserCache : public juce::DeletedAtShutdown
{
  public:
    ~ParserCache() override;
    static ParserCache* getInstance();
    Parser& getParser(const juce::String& text);

  private:
    ParserCache() = default;
    std::unordered_map<juce::String, std::unique_ptr<Parser>> parsers;
};
} // namespace Tarq
