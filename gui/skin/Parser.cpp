/*
 * Evaluates layout expressions with muParser, keeping one Parser per expression text in
 * ParserCache. Names bind while an evaluation parses the text: the engine calls variableFactory,
 * which copies the value into a slot that the engine reads from then on. Later evaluations only
 * refresh the slots; a failure returns 0 and restarts the binding. The getX family reads live
 * component bounds through findComponent, so the variables, map and current component have to be
 * in place before evaluate.
 */
#include "gui/skin/Parser.h"

#include "foundation/Logging.h"
#include "gui/skin/ComponentMap.h"

#include <muParser.h>

#include <atomic>
#include <cmath>
#include <mutex>

namespace Tarq
{
// The backward search lets a later entry hide an earlier one of the same name. The pointer leads
// into the list itself, so use it before the list changes.
const double* findLayoutVariable(const LayoutVariables& variables, const std::string& name)
{
    for (auto it = variables.rbegin(); it != variables.rend(); ++it)
        if (it->first == name) return &it->second;
    return nullptr;
}

namespace
{
// The result takes the sign of the dividend and keeps fractions: -7 % 3 is -1 and 5.5 % 2 is 1.5.
double remainder(double a, double b)
{
    return std::fmod(a, b);
}

enum class Edge
{
    x,
    y,
    w,
    h,
    r,
    b,
    cx,
    cy
};

// An id that finds no component yields 0, not an error, so the rest of the expression still
// counts.
template <Edge edge> double geometry(void* self, const char* id)
{
    const auto* parser = static_cast<const Parser*>(self);
    const auto* c = parser->findComponent(juce::String::fromUTF8(id));
    if (c == nullptr) return 0.0;
    const auto r = c->getBounds();
    switch (edge)
    {
    case Edge::x:
        return r.getX();
    case Edge::y:
        return r.getY();
    case Edge::w:
        return r.getWidth();
    case Edge::h:
        return r.getHeight();
    case Edge::r:
        return r.getX() + r.getWidth();
    case Edge::b:
        return r.getY() + r.getHeight();
    case Edge::cx:
        // Integer division drops the half pixel: x 10 and width 25 give 22.
        return r.getX() + r.getWidth() / 2;
    case Edge::cy:
        return r.getY() + r.getHeight() / 2;
    }
    return 0.0;
}
} // namespace

Parser::Parser(const juce::String& expression) : text(expression), engine(std::make_unique<mu::Parser>())
{
    try
    {
        engine->DefineOprt("%", remainder, mu::prMUL_DIV, mu::oaLEFT, true);
        // The final false stops muParser from folding the call into a constant at parse time,
        // since bounds can change between evaluations.
        engine->DefineFunUserData("getX", geometry<Edge::x>, this, false);
        engine->DefineFunUserData("getY", geometry<Edge::y>, this, false);
        engine->DefineFunUserData("getW", geometry<Edge::w>, this, false);
        engine->DefineFunUserData("getH", geometry<Edge::h>, this, false);
        engine->DefineFunUserData("getR", geometry<Edge::r>, this, false);
        engine->DefineFunUserData("getB", geometry<Edge::b>, this, false);
        engine->DefineFunUserData("getCX", geometry<Edge::cx>, this, false);
        engine->DefineFunUserData("getCY", geometry<Edge::cy>, this, false);
        engine->DefineNameChars("0123456789_abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.");
    }
    catch (const mu::ParserError&)
    {
        Logging::logMessage("Failed to set up parser", LogLevel::error);
    }
    restart();
}

Parser::~Parser() = default;

void Parser::restart()
{
    try
    {
        engine->SetExpr(text.toStdString());
    }
    catch (const mu::ParserError& e)
    {
        lastError = juce::String(e.GetMsg());
    }
    // The engine must forget its slot addresses before boundCount returns to 0 and the slots are
    // handed out again.
    engine->ClearVar();
    boundNames.clear();
    boundCount = 0;
    engine->SetVarFactory(&Parser::variableFactory, this);
}

// muparser would keep a null cell and read through it later, so a name it cannot bind fails the parse.
double* Parser::variableFactory(const char* name, void* self)
{
    auto* parser = static_cast<Parser*>(self);
    const double* value = parser->variables != nullptr ? findLayoutVariable(*parser->variables, name) : nullptr;
    if (value == nullptr || parser->boundCount >= maxVariables) throw mu::ParserError("Variable buffer overflow.");
    auto* slot = &parser->slots[parser->boundCount++];
    // Kept in step with slots: the name at index i belongs to slot i, which evaluate relies on.
    parser->boundNames.emplace_back(name);
    *slot = *value;
    return slot;
}

double Parser::evaluate()
{
    // Rewrites the slots so the parsed expression sees current values: "w/2" gives 50 for w = 100,
    // then 40 once w is 80. A name no longer in the list keeps its last value.
    if (variables != nullptr)
        for (size_t i = 0; i < boundNames.size(); ++i)
            if (const auto* v = findLayoutVariable(*variables, boundNames[i])) slots[i] = *v;
    try
    {
        lastError.clear();
        return engine->Eval();
    }
    catch (const mu::ParserError& e)
    {
        lastError = juce::String(e.GetMsg());
    }
    catch (...)
    {
        lastError = "evaluation failed";
    }
    // Parse again next time: the variables it lacked may exist then.
    restart();
    return 0.0;
}

juce::Component* Parser::findComponent(const juce::String& id) const
{
    return componentMap != nullptr ? componentMap->findRelative(id, currentComponent) : nullptr;
}

namespace
{
std::mutex cacheLock;
std::atomic<ParserCache*> cacheInstance{nullptr};
bool cacheCreating = false;
} // namespace

ParserCache::~ParserCache()
{
    cacheInstance.store(nullptr);
}

ParserCache* ParserCache::getInstance()
{
    if (auto* p = cacheInstance.load()) return p;
    std::lock_guard<std::mutex> guard(cacheLock);
    // Another thread may have created the cache while this one waited for the lock.
    if (auto* p = cacheInstance.load()) return p;
    if (cacheCreating) return nullptr;
    cacheCreating = true;
    auto* created = new ParserCache();
    cacheInstance.store(created);
    cacheCreating = false;
    return created;
}

Parser& ParserCache::getParser(const juce::String& text)
{
    // Callers with the same text share one Parser, along with whatever variables and component
    // context were last set on it.
    auto& slot = parsers[text];
    if (slot == nullptr) slot = std::make_unique<Parser>(text);
    return *slot;
}
} // namespace Tarq
