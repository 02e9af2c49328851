// Layout files: value evaluation, component paths, geometry keys and whole layout passes.
#include "foundation/Logging.h"
#include "gui/skin/ComponentMap.h"
#include "gui/skin/LayoutSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Tarq;
using json = nlohmann::json;

namespace
{
// Messages logged since the probe was made.
struct LogProbe
{
    // Taken at construction, so declare the probe after any set-up whose messages should not
    // count. It is an index into the log, so it stays meaningful only while earlier entries remain
    // in the list.
    int start = Logging::getInstance()->getEntries().size();
    juce::StringArray messages() const
    {
        juce::StringArray out;
        // One copy serves the whole loop, so the size and the indexed entries belong together.
        const auto entries = Logging::getInstance()->getEntries();
        for (int i = start; i < entries.size(); ++i)
            out.add(entries[i].message);
        return out;
    }
    // Matches the start of a message, because the tail can vary: "json error: second " is followed
    // by further text.
    int count(const juce::String& prefix) const
    {
        int n = 0;
        for (const auto& m : messages())
            n += m.startsWith(prefix) ? 1 : 0;
        return n;
    }
};

// The tree owns its components through unique_ptr, so references returned by add() stay valid when
// the vector reallocates. The parts are destroyed before root, and a juce::Component detaches
// itself from its parent when it dies.
struct Tree
{
    juce::Component root;
    std::vector<std::unique_ptr<juce::Component>> parts;

    // Siblings are stored in call order, the later one in front. The "twin" lookup in the path
    // test depends on that.
    juce::Component& add(juce::Component& parent, const juce::String& id, juce::Rectangle<int> bounds = {})
    {
        parts.push_back(std::make_unique<juce::Component>());
        auto& c = *parts.back();
        c.setComponentID(id);
        c.setBounds(bounds);
        parent.addAndMakeVisible(c);
        return c;
    }
};
} // namespace

// A JSON number is truncated (3.9 gives 3), while text is rounded with ties to even: "3.9" gives
// 4, "2.5" gives 2 and "3.5" gives 4. The index picks from a comma list, and one past the end
// takes the last item, so index 7 of "10,20,30" is 30. "%" binds tighter than "+" (2 + 7 % 4 is 2
// + 3) and keeps the dividend's sign. Text that cannot be evaluated gives 0.
TEST(LayoutSupport, EvaluatesValues)
{
    juce::Component owner;
    LayoutSupport layout(owner);
    layout.addVariable("knob", 34);
    layout.addVariable("twice", 1);
    // Adding a name again overrides its value: "twice" evaluates to 2.
    layout.addVariable("twice", 2);
    struct Case
    {
        json value;
        int index;
        int expected;
    } cases[] = {
        {3.9, 0, 3},         {"3.9", 0, 4},         {"2.5", 0, 2},       {"3.5", 0, 4},
        {true, 0, 1},        {false, 0, 0},         {"", 0, 0},          {"   ", 0, 0},
        {" 42 ", 0, 42},     {"-5", 0, -5},         {"10,20,30", 0, 10}, {"10,20,30", 1, 20},
        {"10,20,30", 7, 30}, {"10,,30", 1, 0},      {"max(1,2)", 0, 0},  {"knob", 0, 34},
        {"twice", 0, 2},     {"knob + 1", 0, 35},   {"7 % 3", 0, 1},     {"-7 % 3", 0, -1},
        {"2 + 7 % 4", 0, 5}, {"missing + 1", 0, 0}, {"(knob", 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(layout.evaluate(c.value, c.index), c.expected) << c.value.dump() << " index " << c.index;

    // Made after the table has run, so whatever its failing cases logged is not counted with the
    // null value's single message.
    LogProbe probe;
    EXPECT_EQ(layout.evaluate(json(), 0), 0);
    EXPECT_EQ(probe.count("Failed to parse equation"), 1);
}

TEST(LayoutSupport, ExpressionVariablesAreBoundOnceAndLimitedToNine)
{
    juce::Component owner;
    LayoutSupport layout(owner);
    std::string nine, ten;
    // Builds "v0+v1+...+v8" in nine and "v9" in ten; i == 0 and i == 9 start a string and so get
    // no plus sign.
    for (int i = 0; i < 10; ++i)
    {
        const auto name = std::string("v").append(std::to_string(i)); // GCC 12 misreads "v" + temporary
        // Each variable is 1, so a sum equals its number of terms.
        layout.addVariable(name, 1);
        (i < 9 ? nine : ten) += (i == 0 || i == 9 ? "" : "+") + name;
    }
    // Ten variables are registered by now and this still works, so the limit counts the names used
    // in one expression, not the entries in the list.
    EXPECT_EQ(layout.evaluate(json(nine), 0), 9);
    // A tenth name makes the whole expression 0 instead of 10 or a partial sum.
    EXPECT_EQ(layout.evaluate(json(nine + "+" + ten), 0), 0);
    layout.addVariable("a.b", 6);
    // Besides checking a dotted name, this evaluation binds "a.b" to 6, which the check on the
    // second object relies on.
    EXPECT_EQ(layout.evaluate(json("a.b * 2"), 0), 12);

    // A name bound by an earlier evaluation keeps its last value when a later list lacks it.
    juce::Component other;
    // This object is never given "a.b", so the 6 comes from the first one: bindings are shared
    // between LayoutSupport objects. A test that expects an unknown name to give 0 must use one
    // that no earlier evaluation bound.
    LayoutSupport second(other);
    EXPECT_EQ(second.evaluate(json("a.b * 2"), 0), 12);
}

TEST(LayoutSupport, AFlagSetBeforeEveryPassDoesNotGrowTheVariableList)
{
    juce::Component owner, child;
    child.setComponentID("child");
    owner.addAndMakeVisible(child);
    owner.setSize(100, 100);
    LayoutSupport layout(owner);
    const juce::String file = R"({ "components": [ { "id": "child", "x": "expanded ? 40 : 10", "y": 0, "w": 5, "h": 5 } ] })";
    using File = LayoutSupport::JsonFile;
    size_t size = 0;
    for (int pass = 0; pass < 50; ++pass)
    {
        layout.addVariable("expanded", pass % 2);
        layout.setLayoutInternal(juce::Array<File>{File{"owner", file}});
        EXPECT_EQ(child.getX(), pass % 2 != 0 ? 40 : 10) << "pass " << pass;
        // Measured after the first pass, so entries that a first pass leaves behind are not
        // mistaken for growth. If each addVariable appended, the list would end up 49 entries
        // longer.
        if (pass == 0) size = layout.getVariables().size();
    }
    EXPECT_EQ(layout.getVariables().size(), size);
}

TEST(ComponentMap, PathsAndRelativeLookups)
{
    Tree t;
    auto& page = t.add(t.root, "page");
    // The path expected for cutoff has no segment for this component.
    auto& nameless = t.add(page, "");
    auto& filter = t.add(nameless, "");
    // The path segment comes from this property, in lower case: "Filter" becomes "filter".
    filter.getProperties().set("layoutID", "Filter");
    auto& cutoff = t.add(filter, "Cutoff");
    auto& knob = t.add(filter, "Knob");
    auto& env = t.add(page, "env");
    auto& twinA = t.add(t.root, "twin");
    auto& twinB = t.add(t.root, "twin");
    juce::ignoreUnused(twinA);

    ComponentMap map(&t.root);
    map.createMap({});
    EXPECT_EQ(map.getPath(&cutoff), "/page/filter/cutoff");
    for (const char* p : {"/page/filter/KNOB", "/page/filter/knob", "/Page/Filter/Knob"})
        EXPECT_EQ(map.findComponent(p), &knob) << p;
    EXPECT_EQ(map.findComponent("/twin"), &twinB); // the later sibling wins

    struct Case
    {
        const char* id;
        juce::Component* expected;
    } cases[] = {{"knob", &knob}, {"../env", &env}, {"/page/filter/knob", &knob},
                 {"~x", nullptr}, {"..", nullptr},  {".", nullptr}};
    // Names resolve against the container of the given component: from cutoff, "knob" is its
    // sibling and "../env" starts from /page. A bare "." or ".." finds nothing, even though the
    // containers exist.
    for (const auto& c : cases)
        EXPECT_EQ(map.findRelative(c.id, &cutoff), c.expected) << c.id;

    EXPECT_EQ(ComponentMap::resolvePath("/page/filter", "knob"), "/page/filter/knob");
    // This is pure text work: the tree has no /page/env/knob. Three dots, as in the last case, are
    // an ordinary name.
    EXPECT_EQ(ComponentMap::resolvePath("/page/filter", "../env/knob"), "/page/env/knob");
    EXPECT_EQ(ComponentMap::resolvePath("/page/filter", "./knob"), "/page/filter/knob");
    EXPECT_EQ(ComponentMap::resolvePath("/page/filter", "/other"), "/other");
    EXPECT_EQ(ComponentMap::resolvePath("/page", "..."), "/page/...");

    page.getProperties().set("usesLayoutSupport", true);
    // A component the predicate rejects is still mapped itself, but its children are not.
    // Rebuilding also drops old entries: /page/env was found before this call.
    map.createMap([](juce::Component& c) { return !static_cast<bool>(c.getProperties()["usesLayoutSupport"]); });
    EXPECT_EQ(map.findComponent("/page"), &page);
    EXPECT_EQ(map.findComponent("/page/env"), nullptr);
}

TEST(LayoutSupport, GeometryKeys)
{
    Tree t;
    t.root.setSize(100, 40);
    auto& prev = t.add(t.root, "prev", {200, 7, 40, 12});
    auto& vis = t.add(t.root, "visBack", {69, 32, 358, 49});
    auto& self = t.add(t.root, "self");
    juce::ignoreUnused(prev, vis);
    LayoutSupport layout(t.root);
    layout.addVariable("lknob.w", 29);
    layout.addVariable("lknob.h", 29);
    layout.addVariable("parW", 100);
    layout.addVariable("parH", 40);
    // No layout pass runs here, so the prev values are set by hand and must match the bounds of
    // "prev": prevR is 200 + 40 and prevB is 7 + 12.
    for (const auto& [name, v] : std::vector<std::pair<std::string, int>>{
             {"prevX", 200}, {"prevY", 7}, {"prevW", 40}, {"prevH", 12}, {"prevR", 240}, {"prevB", 19}})
        layout.addVariable(name, v);

    // Centres subtract half the size in whole pixels: cx 40 with width 29 gives 40 - 14 = 26. A
    // positive xd counts from the right edge of prev (240 + 3 = 243), a negative one ends left of
    // it (200 - 3 - 40 = 157). With both xd and yd given, yd wins and x stays 200. Four "reduced"
    // numbers are left, top, right, bottom: 1,2,3,4 in 100 x 40 leaves 96 x 34. An "r" without x
    // or w sets nothing.
    struct Case
    {
        const char* entry;
        LayoutGeometry expected;
    } cases[] = {
        {R"({"x": 10, "w": 20, "h": 20})", {10, 0, 20, 20, false, true}},
        {R"({"x": 10, "y": 5})", {10, 5, 0, 0, true, false}},
        {R"({"r": 100, "y": 5})", {0, 5, 0, 0, true, false}},
        {R"({"cx": 40, "cy": 61, "size": "lknob"})", {26, 47, 29, 29, true, true}},
        {R"({"x": 0, "y": 0, "r": 100, "b": 40})", {0, 0, 100, 40, true, true}},
        {R"({"xd": -3})", {157, 7, 40, 12, true, true}},
        {R"({"xd": 3})", {243, 7, 40, 12, true, true}},
        {R"({"yd": 0, "w": 5})", {200, 19, 5, 12, true, true}},
        {R"({"xd": 3, "yd": 0})", {200, 19, 40, 12, true, true}},
        {R"({"bounds": "reduced,3"})", {3, 3, 94, 34, true, true}},
        {R"({"bounds": "reduced,1,2,3,4"})", {1, 2, 96, 34, true, true}},
        {R"({"bounds": "reduced,5,6"})", {5, 6, 90, 28, true, true}},
        {R"({"bounds": "prev"})", {200, 7, 40, 12, true, true}},
        {R"({"bounds": "1, 2, parW - 4, 5"})", {1, 2, 96, 5, true, true}},
        {R"({"bounds": "nonsense"})", {0, 0, 0, 0, false, false}},
    };
    for (const auto& c : cases)
    {
        // Geometry of an entry is computed while its component is the current one.
        juce::ignoreUnused(self);
        const auto g = layout.computeGeometry(0, json::parse(c.entry));
        const auto& e = c.expected;
        // The flags are compared too, because a 0 alone does not tell a given value from an absent
        // one.
        EXPECT_EQ(std::make_tuple(g.x, g.y, g.w, g.h, g.hasPosition, g.hasSize),
                  std::make_tuple(e.x, e.y, e.w, e.h, e.hasPosition, e.hasSize))
            << c.entry;
    }
}

TEST(LayoutSupport, PassesOverLayoutFiles)
{
    Tree t;
    t.root.setSize(1000, 980);
    for (const char* id : {"hdr", "overlay", "pageContainer", "footer", "keyboard"})
        t.add(t.root, id);
    LayoutSupport layout(t.root);
    int done = 0;
    layout.onLayoutDone = [&] { ++done; };
    LogProbe probe;
    layout.setLayout({"constants.json", "main_front.json"});
    // The callback runs once per setLayout call, not once per file.
    EXPECT_EQ(done, 1);
    // Looks among direct children and dereferences the result, so the id must be one of those
    // added above.
    const auto bounds = [&](const char* path) { return t.root.findChildWithID(path)->getBounds(); };
    EXPECT_EQ(bounds("hdr"), juce::Rectangle<int>(0, 0, 1000, 71));
    EXPECT_EQ(bounds("overlay"), juce::Rectangle<int>(0, 71, 1000, 833));
    EXPECT_EQ(bounds("pageContainer"), juce::Rectangle<int>(0, 71, 1000, 833));
    // The header and middle part end at 71 + 833 = 904, where the footer starts. It ends at 942
    // and so overlaps the keyboard, which fills 940 to 980, by two pixels.
    EXPECT_EQ(bounds("footer"), juce::Rectangle<int>(0, 904, 1000, 38));
    EXPECT_EQ(bounds("keyboard"), juce::Rectangle<int>(0, 940, 1000, 40));
    EXPECT_EQ(t.root.findChildWithID("footer")->getExplicitFocusOrder(), 4);
    EXPECT_TRUE(probe.messages().isEmpty()) << probe.messages().joinIntoString("\n");
    // Constants and parent variables end with the pass; macros stay.
    EXPECT_EQ(findLayoutVariable(layout.getVariables(), "headerH"), nullptr);
    EXPECT_EQ(findLayoutVariable(layout.getVariables(), "parW"), nullptr);
}

TEST(LayoutSupport, EntriesMacrosRangesFactoriesAndFailures)
{
    Tree t;
    t.root.setSize(300, 100);
    auto& panel = t.add(t.root, "panel", {0, 0, 200, 50});
    for (int i = 1; i <= 3; ++i)
        t.add(panel, "band" + juce::String(i));
    auto& a = t.add(t.root, "a");
    auto& b = t.add(t.root, "b");
    auto& hidden = t.add(t.root, "hiddenL");
    hidden.setName("hiddenL");
    // Its layout entry sets just x and y, so the 358 x 49 given here is the size that "beside",
    // "inset" and "thin" work from.
    auto& vis = t.add(t.root, "visBack", {69, 32, 358, 49});
    auto& beside = t.add(t.root, "beside");
    auto& inset = t.add(t.root, "inset");
    auto& thin = t.add(t.root, "thin");
    int made = 0;
    LayoutSupport layout(t.root,
                         [&](const juce::String& name) -> std::pair<juce::Component*, bool>
                         {
                             ++made;
                             return {name == "bk" ? new juce::Component() : nullptr, true};
                         });
    // The J delimiter is needed because the macro call contains a parenthesis followed by a quote,
    // which would end a plain raw string.
    const juce::String first = R"J({
        "macros": [ { "id": "hdbut", "w": "P1", "h": "P2" } ],
        "constants": [ { "fr": 33 }, { "sr": "fr + 55" }, { "sync": { "w": 38, "h": 18 } } ],
        "components": [
            { "id": "a,b", "x": "10,50", "y": "sr", "macro": "hdbut(sync.w, 7)" },
            { "id": "panel", "components": [
                { "id": "band[1..3]", "x": "prevR + 10", "y": 0, "w": 5, "h": "parH" },
                { "id": "back", "factory": "bk", "bounds": "parent" } ] },
            { "id": "missing" },
            { "id": "alsoMissing", "optional": true },
            { "id": "hiddenL", "x": "prevX", "y": 1, "visible": "0" },
            { "id": "topFactory", "factory": "bk", "optional": true },
            { "id": "visBack", "x": 69, "y": 32 },
            { "id": "beside", "xd": "2, visBack" },
            { "id": "inset", "inset": "visBack", "border": 3 },
            { "id": "thin", "inset": "visBack", "border": 40 }
        ]
    })J";
    // Cut off inside the component list, so the parser rejects the text as a whole.
    const juce::String broken = R"({ "components": [ { "id": "a", "x": 1, "y": 1 }, )";
    LogProbe probe;
    using File = LayoutSupport::JsonFile;
    layout.setLayoutInternal(juce::Array<File>{File{"first", first}, File{"second", broken}});
    // Running the first file again shows what repeats: "back" is found rather than made anew, so
    // made stays 1, while /missing is reported once per pass.
    layout.setLayoutInternal(juce::Array<File>{File{"first", first}});
    // The ids "a,b" share one entry: x takes 10 for a and 50 for b, while the single y, 33 + 55 =
    // 88, serves both. The macro puts sync.w (38) in P1 and 7 in P2.
    EXPECT_EQ(a.getBounds(), juce::Rectangle<int>(10, 88, 38, 7));
    EXPECT_EQ(b.getBounds(), juce::Rectangle<int>(50, 88, 38, 7));
    EXPECT_EQ(panel.findChildWithID("band1")->getBounds(), juce::Rectangle<int>(10, 0, 5, 50));
    // Each band starts 10 after the previous one's right edge: 10 to 15, 25 to 30, then 40. The
    // height is the panel's 50, not the root's 100.
    EXPECT_EQ(panel.findChildWithID("band3")->getBounds(), juce::Rectangle<int>(40, 0, 5, 50));
    EXPECT_EQ(made, 1); // made once in the nested list, never at the top level
    // Child 0 is the rearmost, so the factory's component goes behind the bands although its entry
    // follows theirs.
    auto* back = panel.getChildComponent(0);
    EXPECT_EQ(back->getName(), "back");
    EXPECT_EQ(back->getBounds(), juce::Rectangle<int>(0, 0, 200, 50));
    EXPECT_FALSE(hidden.isVisible());
    EXPECT_EQ(hidden.getX(), 0); // the missing component before it zeroes the prev variables
    // The title is the component's name without its trailing L.
    EXPECT_EQ(hidden.getTitle(), "hidden");
    juce::ignoreUnused(vis);
    // Placed 2 right of visBack, 69 + 358 + 2 = 429, taking over its y and size.
    EXPECT_EQ(beside.getBounds(), juce::Rectangle<int>(429, 32, 358, 49));
    EXPECT_EQ(inset.getBounds(), juce::Rectangle<int>(72, 35, 352, 43));
    // A border of 40 leaves a width of 358 - 80 = 278, but the height would be 49 - 80 = -31 and
    // is held at 0.
    EXPECT_EQ(thin.getBounds(), juce::Rectangle<int>(109, 72, 278, 0));
    EXPECT_EQ(probe.count("Can't find: /missing"), 2);
    EXPECT_EQ(probe.count("Can't find: /alsoMissing"), 0);
    EXPECT_EQ(probe.count("json error: second "), 1);
    EXPECT_EQ(layout.evaluate(json("sr"), 0), 0); // constants are gone after the pass
}
