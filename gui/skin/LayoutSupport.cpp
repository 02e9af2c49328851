/*
 * Places a component tree from JSON layout files. A pass indexes the owner's named descendants,
 * then takes each file in turn: constants and macros first, then the component entries, which are
 * matched by path and positioned from their coordinate keys. Numbers, variables and expressions
 * are resolved by evaluate against one shared list of variables. Nested entries push onto the end
 * of that list and cut it back when they finish, so inner values hide outer ones of the same name.
 * An exception ends the file it occurs in, and the pass goes on with the next.
 */
#include "gui/skin/LayoutSupport.h"

#include "foundation/EmbeddedResources.h"
#include "foundation/Logging.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace Tarq
{
using json = nlohmann::json;

namespace
{
// Layout values end as integers; expressions round half to even, and anything unusable is 0.
int roundToInt(double v)
{
    if (!std::isfinite(v)) return 0;
    // In the default rounding mode 2.5 gives 2 and 3.5 gives 4. The limits matter because casting
    // a double outside the range of int is undefined.
    const double r = std::nearbyint(v);
    return static_cast<int>(
        std::clamp(r, double(std::numeric_limits<int>::min()), double(std::numeric_limits<int>::max())));
}

// False for anything but an object, so callers can test a document or entry without checking its
// type first.
bool has(const json& entry, const char* key)
{
    return entry.is_object() && entry.contains(key);
}

// Throws when the key is absent or not a string, which ends the current file.
std::string stringOf(const json& entry, const char* key)
{
    return entry.at(key).get<std::string>();
}

// Plain numbers of a layout file: a number is truncated, a boolean counts 0 or 1, anything else fails the file.
int plainInt(const json& v)
{
    if (v.is_boolean()) return v.get<bool>() ? 1 : 0;
    // Truncates towards zero: 2.9 gives 2 and -2.9 gives -2.
    if (v.is_number_float()) return roundToInt(std::trunc(v.get<double>()));
    if (v.is_number()) return static_cast<int>(v.get<int64_t>());
    throw std::runtime_error("[layout] type must be number, but is " + std::string(v.type_name()));
}

int plainIntOr(const json& entry, const char* key, int fallback)
{
    return has(entry, key) ? plainInt(entry[key]) : fallback;
}

// Where an array is expected an object is accepted too: its member values in name order.
std::vector<json> elementsOf(const json& v)
{
    std::vector<json> out;
    if (v.is_array() || v.is_object())
        for (const auto& e : v)
            out.push_back(e);
    else
        throw std::runtime_error("[layout] type must be array, but is " + std::string(v.type_name()));
    return out;
}

juce::String reasonOf(const std::exception& e)
{
    // Messages of the JSON library and those thrown here start with a tag in brackets; the log
    // keeps the text behind it.
    const juce::String what(e.what());
    const int tag = what.indexOf("] ");
    return tag >= 0 ? what.substring(tag + 2) : what;
}

void logError(const juce::String& text)
{
    Logging::logMessage(text, LogLevel::error);
}
} // namespace

LayoutSupport::LayoutSupport(juce::Component& o, ComponentFactory f) : owner(o), componentMap(&o), factory(std::move(f))
{
    // This mark stops the walk of an enclosing layout at the owner, so that the children are
    // placed by their own layout alone.
    owner.getProperties().set("usesLayoutSupport", true);
    pushVariable("mac", 1.0);
    pushVariable("win", 0.0);
}

LayoutSupport::~LayoutSupport() = default;

// During a pass the value is pushed instead, and disappears when the scope it was pushed in is cut
// back.
void LayoutSupport::addVariable(const std::string& name, int value)
{
    // Owners set their flags before every pass; outside a pass the newest entry of a name is the one every
    // lookup finds, so updating it keeps the meaning and stops the list growing on each resize.
    if (!passRunning)
        for (auto it = variables.rbegin(); it != variables.rend(); ++it)
            if (it->first == name)
            {
                it->second = value;
                return;
            }
    pushVariable(name, value);
}

// Turns one layout value into an integer. A failure of any kind is logged and gives 0, so a bad
// expression does not end the file. The index picks one piece of a comma list, usually the
// position of the component in its entry's id list.
int LayoutSupport::evaluate(const json& value, int index)
{
    try
    {
        if (!value.is_string())
        {
            if (value.is_boolean()) return value.get<bool>() ? 1 : 0;
            if (value.is_number_float()) return roundToInt(std::trunc(value.get<double>()));
            // Keeps the low 32 bits, so 4294967295 becomes -1.
            if (value.is_number()) return static_cast<int>(static_cast<uint32_t>(value.get<int64_t>()));
            throw std::runtime_error("not a layout value");
        }
        // Layout files can write ids in single quotes, which need no escaping inside a JSON
        // string.
        juce::String text =
            juce::String::fromUTF8(value.get_ref<const std::string&>().c_str()).replaceCharacter('\'', '"');
        // The list is split before any parsing, so an expression cannot contain a comma of its
        // own. "10,20,30" gives 20 for index 1, and for index 5 the last piece, 30, so a short
        // list repeats its end.
        if (text.containsChar(','))
        {
            juce::StringArray tokens;
            int start = 0;
            for (int i = 0; i <= text.length(); ++i)
                if (i == text.length() || text[i] == ',')
                {
                    tokens.add(text.substring(start, i));
                    start = i + 1;
                }
            const int position = std::min(tokens.size() - 1, index);
            text = position >= 0 ? tokens[position] : juce::String();
        }
        text = text.trim();
        // An empty text passes this test too and gives 0.
        if (text.containsOnly("0123456789")) return text.getIntValue();
        // A bare variable name is answered here without a parser. An unknown name falls through to
        // the parser.
        if (!text.containsAnyOf("+-/*(% "))
            if (const auto* v = findLayoutVariable(variables, text.toStdString())) return roundToInt(*v);
        auto* cache = ParserCache::getInstance();
        if (cache == nullptr) throw std::runtime_error("no parser cache");
        auto& parser = cache->getParser(text);
        // The parser comes from a cache, so the map, the current component and the variables are
        // set before each evaluation.
        parser.componentMap = &componentMap;
        parser.currentComponent = currentComponent;
        parser.variables = &variables;
        return roundToInt(parser.evaluate());
    }
    catch (...)
    {
        logError("Failed to parse equation");
        return 0;
    }
}

// Reads a value of the form "distance" or "distance,id" and returns one quantity of the component
// it refers to. "8,gain" sets distance to 8 and, for quantity "R", evaluates getR('gain'); a plain
// "8" evaluates prevR. A quantity used here therefore needs a matching variable in
// pushPrevVariables.
int LayoutSupport::evaluateReference(const json& value, int index, const char* quantity, bool& hasReference,
                                     double& distance)
{
    juce::String id;
    hasReference = false;
    if (value.is_string())
    {
        const juce::String text = juce::String::fromUTF8(value.get_ref<const std::string&>().c_str());
        if (text.containsChar(','))
        {
            distance = evaluate(json(text.upToFirstOccurrenceOf(",", false, false).toStdString()), index);
            id = text.fromFirstOccurrenceOf(",", false, false).trim();
            hasReference = true;
        }
        else
            distance = evaluate(value, index);
    }
    else
        distance = evaluate(value, index);
    const std::string q(quantity);
    if (hasReference) return evaluate(json("get" + q + "('" + id.toStdString() + "')"), index);
    return evaluate(json("prev" + q), index);
}

// Works through the coordinate keys in a fixed order in which later steps overwrite earlier ones:
// edges, neighbours, x and y, inset, bounds or size, w and h, and last the keys that need the
// final size. Moving a step changes which key wins.
LayoutGeometry LayoutSupport::computeGeometry(int k, const json& e)
{
    LayoutGeometry g;
    const auto value = [&](const char* key) { return evaluate(e[key], k); };
    // Both axes have to be given, or the component keeps its position; the same holds for the size
    // below.
    g.hasPosition =
        ((has(e, "x") || has(e, "r") || has(e, "cx")) && (has(e, "y") || has(e, "b") || has(e, "cy"))) || has(e, "xy");
    g.hasSize = (has(e, "w") || has(e, "size") || (has(e, "r") && has(e, "x"))) &&
                (has(e, "h") || has(e, "size") || (has(e, "y") && has(e, "b")));
    // With x 10 and r 110 the width is 100. If w 50 is given as well, it replaces the width, and
    // the r step at the end moves x to 60, so the right edge holds.
    if (has(e, "r") && has(e, "x")) g.w = value("r") - value("x");
    if (has(e, "b") && has(e, "y")) g.h = value("b") - value("y");

    struct Beside
    {
        const char* key;
        bool horizontal;
        bool centre;
    };
    // Places the component beside another and takes over its size. With a neighbour at x 10 and 40
    // wide, "xd" 8 gives 50 + 8 = 58, while -8 puts it on the other side at 10 - 40 - 8 = -38. The
    // centred forms measure from the middle instead.
    for (const Beside& b :
         {Beside{"xd", true, false}, Beside{"cxd", true, true}, Beside{"yd", false, false}, Beside{"cyd", false, true}})
    {
        if (!has(e, b.key)) continue;
        bool ref = false;
        double d = 0;
        const auto q = [&](const char* quantity)
        {
            bool unused = false;
            double ignored = 0;
            const int v = evaluateReference(e[b.key], k, quantity, unused, ignored);
            return v;
        };
        evaluateReference(e[b.key], k, "W", ref, d);
        const int rw = q("W"), rh = q("H");
        g.w = rw;
        g.h = rh;
        if (b.horizontal)
        {
            g.y = q("Y");
            if (b.centre)
                g.x = q("CX") + int(d) - g.w / 2;
            else
                g.x = d >= 0 ? q("R") + int(d) : q("X") - rw + int(d);
        }
        else
        {
            g.x = q("X");
            if (b.centre)
                g.y = q("CY") + int(d) - g.h / 2;
            else
                g.y = d >= 0 ? q("B") + int(d) : q("Y") - rh + int(d);
        }
        // The neighbour supplies both, so the entry needs no other keys.
        g.hasPosition = g.hasSize = true;
    }

    if (has(e, "x")) g.x = value("x");
    if (has(e, "y")) g.y = value("y");
    if (has(e, "xy"))
    {
        const auto text = stringOf(e, "xy");
        // The index picks the piece: "10,20" gives x 10 and y 20, and a single "15" serves for
        // both.
        g.x = evaluate(json(text), 0);
        g.y = evaluate(json(text), 1);
    }
    if (has(e, "inset") && e["inset"].is_string())
    {
        const juce::String id = juce::String::fromUTF8(e["inset"].get_ref<const std::string&>().c_str());
        // Uses the other component's bounds within its own parent, so the result fits a sibling. A
        // border of 4 turns a width of 100 into 92. An id that is not found leaves the geometry as
        // it was.
        if (auto* c = componentMap.findRelative(id, currentComponent))
        {
            const int m = has(e, "border") ? plainInt(e["border"]) : 0;
            g.x = c->getX() + m;
            g.y = c->getY() + m;
            g.w = std::max(0, c->getWidth() - 2 * m);
            g.h = std::max(0, c->getHeight() - 2 * m);
            g.hasPosition = g.hasSize = true;
        }
    }
    const auto variable = [this](const std::string& name)
    {
        const auto* v = findLayoutVariable(variables, name);
        return v != nullptr ? roundToInt(*v) : 0;
    };
    if (has(e, "bounds"))
    {
        const juce::String text = juce::String::fromUTF8(stringOf(e, "bounds").c_str());
        bool applied = true;
        if (text == "parent")
        {
            g.x = g.y = 0;
            g.w = variable("parW");
            g.h = variable("parH");
        }
        else if (text == "prev")
        {
            g.x = variable("prevX");
            g.y = variable("prevY");
            g.w = variable("prevW");
            g.h = variable("prevH");
        }
        else if (text.contains("reduced"))
        {
            // The margins are plain integers, not expressions. One margin serves all sides, two
            // are horizontal and vertical, four are left, top, right and bottom.
            // "reduced,10,5,20,5" in a parent 200 wide gives x 10 and width 200 - 30 = 170. Other
            // counts keep the full parent area.
            const auto pieces = juce::StringArray::fromTokens(text, ",", "");
            g.w = variable("parW");
            g.h = variable("parH");
            const auto n = [&](int i) { return pieces[i].trim().getIntValue(); };
            g.x = g.y = 0;
            if (pieces.size() == 2)
            {
                g.x = g.y = n(1);
                g.w -= 2 * n(1);
                g.h -= 2 * n(1);
            }
            else if (pieces.size() == 3)
            {
                g.x = n(1);
                g.y = n(2);
                g.w -= 2 * n(1);
                g.h -= 2 * n(2);
            }
            else if (pieces.size() == 5)
            {
                g.x = n(1);
                g.y = n(2);
                g.w -= n(1) + n(3);
                g.h -= n(2) + n(4);
            }
        }
        else if (text.containsChar(','))
        {
            const auto pieces = juce::StringArray::fromTokens(text, ",", "");
            const auto piece = [&](int i) { return evaluate(json(pieces[i].toStdString()), k); };
            g.x = piece(0);
            g.y = piece(1);
            g.w = piece(2);
            g.h = piece(3);
        }
        else
            applied = false;
        if (applied) g.hasPosition = g.hasSize = true;
    }
    else if (has(e, "size"))
    {
        // Reads the pair that readConstants stores for a nested object: a constant "knob" with w
        // 40 and h 50 is found as "knob.w" and "knob.h".
        const auto name = stringOf(e, "size");
        g.w = evaluate(json(name + ".w"), 0);
        g.h = evaluate(json(name + ".h"), 0);
    }
    if (has(e, "w")) g.w = value("w");
    if (has(e, "h")) g.h = value("h");
    // These keys are relative to the size, so they wait until it is final: cx 100 with width 40
    // gives x 80.
    if (g.hasSize)
    {
        if (has(e, "cx")) g.x = value("cx") - g.w / 2;
        if (has(e, "cy")) g.y = value("cy") - g.h / 2;
        if (has(e, "r")) g.x = value("r") - g.w;
        if (has(e, "b")) g.y = value("b") - g.h;
    }
    return g;
}

juce::String LayoutSupport::getLayoutText(const juce::String& fileName)
{
    int size = 0;
    if (const char* data = findEmbeddedFile(fileName, size)) return juce::String::fromUTF8(data, size);
    logError(fileName + " not found");
    // An empty text fails to parse, so the file is then reported and left out of the pass.
    return {};
}

void LayoutSupport::setLayout(const juce::StringArray& fileNames)
{
    juce::Array<JsonFile> files;
    for (const auto& name : fileNames)
        files.add({name, getLayoutText(name)});
    setLayoutInternal(files);
}

void LayoutSupport::setLayoutInternal(const juce::Array<JsonFile>& files)
{
    layoutApplied = true;
    // Marked components are entered in the map, but their children are not.
    componentMap.createMap([](juce::Component& c)
                           { return !static_cast<bool>(c.getProperties()["usesLayoutSupport"]); });
    const size_t passScope = variables.size();
    // From here on addVariable pushes, so that the lists can be cut back by length.
    passRunning = true;
    for (const auto& file : files)
    {
        // The length to return to after an error. Until the components start, it is the length at
        // the start of the file, so a failure among the constants drops them as well; later
        // failures keep them for the files that follow.
        size_t listScope = variables.size();
        auto* const savedCurrent = currentComponent;
        try
        {
            // Exceptions are on and comments in the file are accepted.
            const auto document = json::parse(file.text.toStdString(), nullptr, true, true);
            if (document.is_object())
            {
                readConstants(document);
                readMacros(document);
            }
            const auto b = owner.getBounds();
            pushVariable("parX", b.getX());
            pushVariable("parY", b.getY());
            pushVariable("parW", b.getWidth());
            pushVariable("parH", b.getHeight());
            pushVariable("parR", b.getRight());
            pushVariable("parB", b.getBottom());
            if (has(document, "w") && has(document, "h"))
                owner.setSize(evaluate(document["w"], 0), evaluate(document["h"], 0));
            listScope = variables.size();
            if (has(document, "components")) applyComponents({}, document["components"]);
        }
        catch (const std::exception& e)
        {
            logError("json error: " + file.name + " " + reasonOf(e));
            variables.resize(std::min(variables.size(), listScope));
            // The exception skipped the line in applyComponent that restores this pointer.
            currentComponent = savedCurrent;
        }
    }
    // Runs before the map and the variables are cleared, so the callback can still use both.
    if (onLayoutDone) onLayoutDone();
    // The map holds raw pointers, so it is emptied before components can change between passes.
    componentMap.clear();
    variables.resize(std::min(variables.size(), passScope));
    passRunning = false;
}

void LayoutSupport::readConstants(const json& document)
{
    if (!has(document, "constants")) return;
    // Each constant is pushed as soon as it is evaluated, so later ones can use it. Members of one
    // object come in name order, not in file order; constants that build on each other belong in
    // separate array elements.
    for (const auto& element : elementsOf(document["constants"]))
    {
        if (!element.is_object()) throw std::runtime_error("[layout] constants must be objects");
        for (const auto& [name, v] : element.items())
        {
            if (v.is_object())
                for (const auto& [inner, iv] : v.items())
                    pushVariable(name + "." + inner, evaluate(iv, 0));
            else
                pushVariable(name, evaluate(v, 0));
        }
    }
}

void LayoutSupport::readMacros(const json& document)
{
    if (!has(document, "macros")) return;
    for (const auto& element : elementsOf(document["macros"]))
        macros[stringOf(element, "id")] = element;
}

// Keeps empty pieces and blanks, so that the position of a name still matches the position in
// comma lists of values: "a,,b" gives three names.
juce::StringArray LayoutSupport::splitNames(const std::string& id)
{
    juce::StringArray names;
    const juce::String text = juce::String::fromUTF8(id.c_str());
    if (!text.containsChar(','))
    {
        names.add(text);
        return names;
    }
    int start = 0;
    for (int i = 0; i <= text.length(); ++i)
        if (i == text.length() || text[i] == ',')
        {
            names.add(text.substring(start, i));
            start = i + 1;
        }
    return names;
}

// "knob[1..3]L" becomes knob1L, knob2L and knob3L. Names without a complete range pass unchanged,
// and a falling range such as [3..1] gives none.
juce::StringArray LayoutSupport::expandIdRanges(const juce::StringArray& names)
{
    juce::StringArray out;
    for (const auto& name : names)
    {
        const int open = name.indexOfChar('['), close = name.lastIndexOfChar(']');
        if (open < 0 || close < open || !name.contains(".."))
        {
            out.add(name);
            continue;
        }
        const auto inside = name.substring(open + 1, close);
        const int a = inside.upToFirstOccurrenceOf("..", false, false).getIntValue();
        const int b = inside.fromLastOccurrenceOf("..", false, false).getIntValue();
        const auto prefix = name.substring(0, open), suffix = name.substring(close + 1);
        // Bounded: a hostile range must not build millions of names.
        for (int v = a; v <= b && out.size() < 4096; ++v)
            out.add(prefix + juce::String(v) + suffix);
    }
    return out;
}

void LayoutSupport::pushPrevVariables(juce::Component* p)
{
    // Without a previous component all values are 0, so the first entry of a list starts from the
    // parent's corner.
    const auto r = p != nullptr ? p->getBounds() : juce::Rectangle<int>();
    pushVariable("prevX", r.getX());
    pushVariable("prevY", r.getY());
    pushVariable("prevW", r.getWidth());
    pushVariable("prevH", r.getHeight());
    pushVariable("prevR", r.getX() + r.getWidth());
    pushVariable("prevB", r.getY() + r.getHeight());
    // Integer division: x 10 with width 25 gives 22.
    pushVariable("prevCX", r.getX() + r.getWidth() / 2);
    pushVariable("prevCY", r.getY() + r.getHeight() / 2);
}

// Applies a list of entries below one parent path. Here n counts the names handled so far and
// previous carries the last component across entries, while the variables of each entry are
// dropped at its end.
void LayoutSupport::applyComponents(const std::string& parentPath, const json& entries)
{
    int n = 0;
    juce::Component* previous = nullptr;
    for (const auto& entry : elementsOf(entries))
    {
        const size_t scope = variables.size();
        pushVariable("i", n);
        pushPrevVariables(previous);
        // Evaluated before the condition, so "if" can use them; they are visible to this entry and
        // its children.
        if (has(entry, "constants"))
            for (const auto& element : elementsOf(entry["constants"]))
                if (element.is_object())
                    for (const auto& [name, v] : element.items())
                        pushVariable(name, evaluate(v, 0));
        // A condition that cannot be evaluated gives 0 as well, so the entry is skipped.
        const bool skipped = has(entry, "if") && evaluate(entry["if"], 0) == 0;
        // Without an id the entry is a grid or a plain group, whose children keep the path of the
        // surrounding parent.
        if (!skipped && !has(entry, "id"))
        {
            if (has(entry, "grid"))
                applyGrid(parentPath, entry);
            else if (has(entry, "components"))
                applyComponents(parentPath, entry["components"]);
        }
        else if (!skipped)
        {
            const auto names = expandIdRanges(splitNames(stringOf(entry, "id")));
            for (int k = 0; k < names.size(); ++k)
            {
                const auto name = names[k].toStdString();
                // Has to run before applyComponent, which looks the name up. It reads the entry
                // before the macro is expanded, so "factory" must stand in the entry itself.
                if (has(entry, "factory") && factory) createFromFactory(parentPath, name, entry);
                const json e = has(entry, "macro") ? expandMacro(entry) : entry;
                auto* c = applyComponent(parentPath, name, k, e);
                previous = c;
                if (c != nullptr)
                {
                    // JUCE takes 0 as no explicit order, so the numbers start at 1.
                    c->setExplicitFocusOrder(1 + (has(e, "order") ? plainInt(e["order"]) : n));
                    // By now applyComponent has put currentComponent back to the component that
                    // encloses this list, so the order goes to that component's parent.
                    if (has(e, "parentOrder") && currentComponent != nullptr &&
                        currentComponent->getParentComponent() != nullptr)
                        currentComponent->getParentComponent()->setExplicitFocusOrder(1 + plainInt(e["parentOrder"]));
                }
                // Pushed again for each name, so the next one in the same id list is placed
                // relative to this one. A missing component gives zeros.
                pushPrevVariables(c);
                ++n;
            }
        }
        // The minimum makes sure that resize can shorten the list but not lengthen it.
        variables.resize(std::min(variables.size(), scope));
    }
}

// Applies one entry to one component. The order matters: currentComponent is set before values are
// evaluated against it, and the children come last because they use the final size. Returns null
// when the path is not in the map.
juce::Component* LayoutSupport::applyComponent(const std::string& parentPath, const std::string& name, int k,
                                               const json& entry)
{
    const std::string path = parentPath + "/" + name;
    auto* c = componentMap.findComponent(path);
    if (c == nullptr)
    {
        const bool optional = has(entry, "optional") && entry["optional"].get<bool>();
        if (!optional) logError("Can't find: " + juce::String::fromUTF8(path.c_str()));
        return nullptr;
    }
    auto* const saved = currentComponent;
    currentComponent = c;
    if (has(entry, "title")) c->setTitle(juce::String::fromUTF8(stringOf(entry, "title").c_str()));
    // Without a title the name serves, less a final "L": "GainL" becomes "Gain".
    if (c->getTitle().isEmpty())
    {
        auto title = c->getName();
        if (title.endsWith("L")) title = title.dropLastCharacters(1);
        c->setTitle(title);
    }
    if (has(entry, "tip"))
    {
        const auto tip = juce::String::fromUTF8(stringOf(entry, "tip").c_str());
        if (auto* client = dynamic_cast<juce::SettableTooltipClient*>(c)) client->setTooltip(tip);
    }
    if (has(entry, "properties") && entry["properties"].is_object())
    {
        for (const auto& [key, v] : entry["properties"].items())
        {
            const juce::Identifier id(juce::String::fromUTF8(key.c_str()));
            // Passes through float, so the stored double has single precision.
            if (v.is_number_float())
                c->getProperties().set(id, static_cast<double>(static_cast<float>(v.get<double>())));
            else if (v.is_number())
                c->getProperties().set(id, static_cast<int>(v.get<int64_t>()));
            else if (v.is_string())
                c->getProperties().set(id, juce::String::fromUTF8(v.get_ref<const std::string&>().c_str()));
            else if (v.is_boolean())
                c->getProperties().set(id, v.get<bool>());
        }
        // Called directly, because the geometry below may leave the size unchanged and the
        // component would then not react to its new properties.
        c->resized();
        c->repaint();
    }
    const auto g = computeGeometry(k, entry);
    if (g.hasPosition) c->setTopLeftPosition(g.x, g.y);
    if (g.hasSize) c->setSize(g.w, g.h);
    if (has(entry, "visible"))
    {
        const auto& v = entry["visible"];
        if (v.is_boolean())
            c->setVisible(v.get<bool>());
        else if (v.is_string())
            c->setVisible(evaluate(v, k) != 0);
    }
    if (has(entry, "components"))
    {
        const size_t scope = variables.size();
        // Children see this component's width and height; the other parent variables keep the
        // values set at the start of the file.
        pushVariable("parW", c->getWidth());
        pushVariable("parH", c->getHeight());
        applyComponents(path, entry["components"]);
        variables.resize(std::min(variables.size(), scope));
    }
    currentComponent = saved;
    return c;
}

// Merges a macro into a copy of the entry; where both have a key, the macro's value wins. An
// unknown macro name returns the entry unchanged. Placeholders are replaced in strings directly
// below the macro, not in nested objects or arrays.
json LayoutSupport::expandMacro(const json& entry) const
{
    const juce::String call = juce::String::fromUTF8(stringOf(entry, "macro").c_str());
    const auto name = call.upToFirstOccurrenceOf("(", false, false).trim().toStdString();
    juce::StringArray args;
    if (call.containsChar('('))
    {
        const auto inner =
            call.fromFirstOccurrenceOf("(", false, false).upToFirstOccurrenceOf(")", false, false).trim();
        for (const auto& a : juce::StringArray::fromTokens(inner, ",", ""))
            if (a.trim().isNotEmpty()) args.add(a.trim());
    }
    const auto it = macros.find(name);
    if (it == macros.end()) return entry;
    json result = entry;
    for (const auto& [key, v] : it->second.items())
    {
        if (key == "id") continue;
        if (v.is_string())
        {
            juce::String text = juce::String::fromUTF8(v.get_ref<const std::string&>().c_str());
            // Counts down so that P10 is replaced before P1, which would otherwise match its first
            // two characters. For "row(8,gain)", P2 becomes gain and P1 becomes 8.
            for (int n = args.size(); n >= 1; --n)
                text = text.replace("P" + juce::String(n), args[n - 1]);
            result[key] = text.toStdString();
        }
        else
            result[key] = v;
    }
    return result;
}

void LayoutSupport::createFromFactory(const std::string& parentPath, const std::string& name, const json& entry)
{
    const auto key = ComponentMap::toLower(parentPath + "/" + name);
    // A component made in an earlier pass is found in the map again, so repeated passes do not
    // create duplicates.
    if (componentMap.findComponent(key) != nullptr) return;
    auto* parent = parentPath.empty() ? nullptr : componentMap.findComponent(ComponentMap::toLower(parentPath));
    // An entry at the top level has an empty parent path, so nothing is created for it.
    if (parent == nullptr) return;
    const auto factoryName = juce::String::fromUTF8(stringOf(entry, "factory").c_str());
    const auto [made, toBack] = factory(factoryName);
    if (made == nullptr) return;
    createdComponents.add(made);
    parent->addAndMakeVisible(made);
    made->setName(juce::String::fromUTF8(name.c_str()));
    if (toBack) made->toBack();
    // Has to follow addAndMakeVisible and setName, because the path is built from the layout name
    // and the chain of parents.
    componentMap.add(made);
}

void LayoutSupport::applyGrid(const std::string& parentPath, const json& entry)
{
    const auto names = expandIdRanges(splitNames(stringOf(entry, "grid")));
    const auto g = computeGeometry(0, entry);
    // A grid needs a complete area; without one its components stay where they are.
    if (!(g.hasPosition && g.hasSize)) return;
    // Track counts bounded so a damaged file cannot build a huge grid.
    const int cols = std::clamp(plainIntOr(entry, "cols", 1), 1, 256);
    const int rows = std::clamp(plainIntOr(entry, "rows", 1), 1, 256);
    juce::Grid grid;
    using Track = juce::Grid::TrackInfo;
    // Tracks share the space equally: 210 wide with 2 columns and a gap of 10 gives 100 each.
    for (int i = 0; i < cols; ++i)
        grid.templateColumns.add(Track(juce::Grid::Fr(1)));
    for (int i = 0; i < rows; ++i)
        grid.templateRows.add(Track(juce::Grid::Fr(1)));
    grid.columnGap = juce::Grid::Px(plainIntOr(entry, "colGap", 0));
    grid.rowGap = juce::Grid::Px(plainIntOr(entry, "rowGap", 0));
    for (const auto& name : names)
    {
        auto* c = componentMap.findComponent(ComponentMap::toLower(parentPath + "/" + name.toStdString()));
        // A name that is not found still takes an empty cell, so the items after it keep their
        // places.
        grid.items.add(c != nullptr ? juce::GridItem(c) : juce::GridItem());
    }
    grid.performLayout({g.x, g.y, g.w, g.h});
}
} // namespace Tarq
