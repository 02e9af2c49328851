#pragma once

// What the text of a page looks like once drawn: every glyph that a component paints is recorded as the renderer
// receives it (font, place, ink), so a test sees the text in the font it is drawn in, after the widget's own
// eliding, squeezing and clipping, whatever class draws it.
#include "gui/pages/oscillator/GUI_SampleInfoPanel.h"
#include "gui/widgets/GUI_Label.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
#include <typeinfo>
#include <vector>

namespace TextFit
{
struct Glyph
{
    int number;
    juce::Font font;
    juce::Point<float> origin;  // baseline start, component coordinates
    juce::Rectangle<float> ink; // outline bounds, component coordinates
};

// A software renderer that keeps every glyph it draws.
class Recorder : public juce::LowLevelGraphicsSoftwareRenderer
{
  public:
    explicit Recorder(const juce::Image& image) : juce::LowLevelGraphicsSoftwareRenderer(image) {}

    void drawGlyph(int number, const juce::AffineTransform& t) override
    {
        // Ink of no colour shows nothing.
        const auto& fill = stack->fillType;
        if ((fill.isColour() && fill.colour.getAlpha() == 0) || fill.getOpacity() <= 0.0f ||
            stack->transparencyLayerAlpha <= 0.0f)
        {
            ++invisible;
            juce::LowLevelGraphicsSoftwareRenderer::drawGlyph(number, t);
            return;
        }
        const auto& font = getFont();
        const auto placed = t.followedBy(stack->transform.getTransform());
        juce::Path outline;
        if (auto face = font.getTypefacePtr()) face->getOutlineForGlyph(number, outline);
        const auto scaled = juce::AffineTransform::scale(font.getHeight() * font.getHorizontalScale(), font.getHeight())
                                .followedBy(placed);
        juce::Point<float> origin;
        placed.transformPoint(origin.x, origin.y);
        glyphs.push_back({number, font, origin,
                          outline.isEmpty() ? juce::Rectangle<float>() : outline.getBoundsTransformed(scaled)});
        juce::LowLevelGraphicsSoftwareRenderer::drawGlyph(number, t);
    }

    std::vector<Glyph> glyphs;
    int invisible = 0;
};

// The glyphs a component paints itself (its children not included); the count of those drawn in no colour.
inline std::vector<Glyph> glyphsOf(juce::Component& c, int* invisible = nullptr)
{
    juce::Image image(juce::Image::ARGB, juce::jmax(1, c.getWidth()), juce::jmax(1, c.getHeight()), true);
    Recorder recorder(image);
    juce::Graphics g(recorder);
    c.paint(g);
    c.paintOverChildren(g);
    if (invisible != nullptr) *invisible = recorder.invisible;
    return std::move(recorder.glyphs);
}

// The text a widget is there to show, where its class says it (a strip of columns: each of them).
inline std::optional<juce::StringArray> intendedTexts(juce::Component& c)
{
    if (auto* strip = dynamic_cast<GUI_SampleInfoPanel*>(&c)) return strip->getShownTexts();
    return std::nullopt;
}

inline std::optional<juce::String> intendedText(juce::Component& c)
{
    if (auto* l = dynamic_cast<GUI_Label*>(&c)) return l->text;
    if (auto* l = dynamic_cast<juce::Label*>(&c))
    {
        if (l->isBeingEdited()) return std::nullopt;
        const auto alt = l->getProperties()["altText"].toString();
        return alt.isNotEmpty() ? alt : l->getText();
    }
    if (auto* b = dynamic_cast<juce::Button*>(&c)) return b->getButtonText();
    return std::nullopt;
}

inline juce::String className(const juce::Component& c)
{
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(typeid(c).name(), nullptr, nullptr, &status),
                                                std::free);
    return status == 0 ? juce::String(name.get()) : juce::String(typeid(c).name());
}

// Names from the root down to the component, for a readable report.
inline juce::String pathOf(const juce::Component& c, const juce::Component& root)
{
    juce::StringArray parts;
    for (auto* p = &c; p != nullptr && p != &root; p = p->getParentComponent())
        parts.insert(0, p->getName().isNotEmpty() ? p->getName() : className(*p));
    return parts.joinIntoString("/") + " [" + className(c) + "]";
}

inline juce::String describe(const juce::Font& font)
{
    return font.getTypefaceName() + " " + font.getTypefaceStyle() + " " + juce::String(font.getHeight(), 1);
}

// The glyph numbers of a text's visible characters in a font (blanks draw no glyph).
inline juce::Array<int> glyphNumbers(const juce::Font& font, const juce::String& text)
{
    juce::Array<int> numbers;
    juce::Array<float> offsets;
    font.getGlyphPositions(text, numbers, offsets);
    juce::Array<int> visible;
    for (int i = 0; i < numbers.size() && i < text.length(); ++i)
        if (!juce::CharacterFunctions::isWhitespace(text[i])) visible.add(numbers[i]);
    return visible;
}

// The drawn glyphs read back as characters: those of the hint first, then printable ASCII ('?' for others).
inline juce::String readBack(const std::vector<Glyph>& glyphs, const juce::String& hint)
{
    juce::String candidates = hint + ".";
    for (juce::juce_wchar c = 33; c < 127; ++c)
        candidates << juce::String::charToString(c);
    juce::String out;
    const juce::Font* tableFont = nullptr;
    juce::Array<int> table;
    for (const auto& glyph : glyphs)
    {
        if (tableFont == nullptr || !(*tableFont == glyph.font))
        {
            tableFont = &glyph.font;
            juce::Array<float> offsets;
            table.clearQuick();
            glyph.font.getGlyphPositions(candidates, table, offsets);
        }
        const int at = table.indexOf(glyph.number);
        out << (at >= 0 && at < candidates.length() ? juce::String::charToString(candidates[at]) : juce::String("?"));
    }
    return out;
}

// One line of glyphs: they run rightwards on one baseline in one font.
struct Run
{
    const juce::Component* owner;
    juce::Rectangle<float> ink; // root coordinates
    juce::String text;
    float baseline = 0.0f; // root coordinates
    float space = 0.0f;    // width of a blank in the run's font
};

// Whether the next glyph follows the previous one in the same line of text: its place is the previous one's
// advance (kerning included) plus some blanks, to a fraction of a pixel. A glyph elsewhere was drawn by another
// call.
inline bool followsInLine(const Glyph& previous, juce::juce_wchar previousChar, const Glyph& next,
                          juce::juce_wchar nextChar)
{
    if (!(next.font == previous.font) || std::abs(next.origin.y - previous.origin.y) >= 0.5f ||
        next.origin.x < previous.origin.x)
        return false;
    if (previousChar == '?' || nextChar == '?') return true;
    const auto& font = next.font;
    const auto last = juce::String::charToString(nextChar);
    juce::String between;
    for (int blanks = 0; blanks <= 4; ++blanks, between << " ")
    {
        const float advance = font.getStringWidthFloat(juce::String::charToString(previousChar) + between + last) -
                              font.getStringWidthFloat(last);
        if (std::abs(next.origin.x - previous.origin.x - advance) < 0.05f) return true;
    }
    return false;
}

// Whether the sequence holds the other one as a contiguous piece.
inline bool holds(const juce::Array<int>& all, const juce::Array<int>& piece)
{
    if (piece.isEmpty()) return true;
    for (int start = 0; start + piece.size() <= all.size(); ++start)
    {
        bool same = true;
        for (int i = 0; same && i < piece.size(); ++i)
            same = all[start + i] == piece[i];
        if (same) return true;
    }
    return false;
}

// The text of everything showing under the root: each fault found is one line.
struct Report
{
    juce::StringArray faults;
    int widgetsWithText = 0;
};

inline bool insideScrolledView(const juce::Component& c, const juce::Component& root)
{
    for (auto* p = c.getParentComponent(); p != nullptr && p != &root; p = p->getParentComponent())
        if (dynamic_cast<const juce::Viewport*>(p) != nullptr) return true;
    return false;
}

inline bool isLabel(const juce::Component& c)
{
    return dynamic_cast<const GUI_Label*>(&c) != nullptr || dynamic_cast<const juce::Label*>(&c) != nullptr;
}

inline void collect(juce::Component& c, juce::Component& root, juce::Rectangle<float> visible, Report& report,
                    std::vector<Run>& runs, std::vector<const juce::Component*>& labels)
{
    // A widget faded out to nothing shows no text.
    if (!c.isVisible() || c.getAlpha() <= 0.0f) return;
    const auto bounds = root.getLocalArea(&c, c.getLocalBounds().toFloat());
    visible = visible.getIntersection(bounds);
    if (visible.isEmpty()) return;
    const bool wholeInView = visible.contains(bounds.reduced(0.5f));
    const bool scrolled = !wholeInView && insideScrolledView(c, root);

    int invisible = 0;
    const auto glyphs = glyphsOf(c, &invisible);
    const auto intended = intendedText(c);
    const auto where = pathOf(c, root);
    if (!glyphs.empty() || (intended && intended->trim().isNotEmpty())) ++report.widgetsWithText;
    if (!glyphs.empty() && isLabel(c)) labels.push_back(&c);

    // Squeezed to fit, or drawn past what shows of the widget.
    for (const auto& glyph : glyphs)
        if (glyph.font.getHorizontalScale() < 0.99f)
        {
            report.faults.add(where + ": \"" + readBack(glyphs, intended.value_or("")) + "\" squeezed to " +
                              juce::String(glyph.font.getHorizontalScale(), 2));
            break;
        }
    if (!scrolled)
        for (const auto& glyph : glyphs)
        {
            const auto ink = root.getLocalArea(&c, glyph.ink);
            if (!ink.isEmpty() && !visible.expanded(1.0f).contains(ink))
            {
                report.faults.add(where + ": \"" + readBack(glyphs, intended.value_or("")) + "\" runs past its edge");
                break;
            }
        }

    // The widget's own text, whole: no glyph dropped, no dots in place of its end.
    if (intended && intended->trim().isNotEmpty())
    {
        const bool isButton = dynamic_cast<juce::Button*>(&c) != nullptr;
        if (glyphs.empty())
        {
            // Buttons may show an icon for their text; a label that shows none of its text is cut to nothing.
            if (!isButton && invisible == 0) report.faults.add(where + ": draws none of \"" + *intended + "\"");
        }
        else
        {
            juce::Array<int> drawn;
            for (const auto& glyph : glyphs)
                drawn.add(glyph.number);
            // A button that draws characters its text does not have shows something else (a mark, a value).
            const auto shown = readBack(glyphs, *intended);
            bool ownCharacters = true;
            for (int i = 0; i < shown.length(); ++i)
                ownCharacters = ownCharacters && (shown[i] == '.' || intended->containsChar(shown[i]));
            if ((!isButton || ownCharacters) && !holds(drawn, glyphNumbers(glyphs.front().font, *intended)))
            {
                const auto& font = glyphs.front().font;
                report.faults.add(where + ": shows \"" + shown + "\" of \"" + *intended + "\" (" + describe(font) +
                                  ": needs " + juce::String(font.getStringWidthFloat(*intended), 1) + " px, has " +
                                  juce::String(c.getWidth()) + ")");
            }
        }
    }

    // Each column of a strip, whole.
    if (const auto columns = intendedTexts(c); columns && !glyphs.empty())
    {
        juce::Array<int> drawn;
        for (const auto& glyph : glyphs)
            drawn.add(glyph.number);
        for (const auto& column : *columns)
            if (!holds(drawn, glyphNumbers(glyphs.front().font, column)))
                report.faults.add(where + ": does not show \"" + column + "\" whole (" + describe(glyphs.front().font) +
                                  ": needs " + juce::String(glyphs.front().font.getStringWidthFloat(column), 1) +
                                  " px)");
    }

    // Runs of glyphs for the overlap check.
    if (!scrolled)
    {
        std::optional<Run> run;
        std::vector<Glyph> runGlyphs;
        const auto close = [&]
        {
            if (run && !run->ink.isEmpty())
            {
                run->text = readBack(runGlyphs, intended.value_or(""));
                // A widget's text that ends in dots it does not have was cut short.
                if (run->text.endsWith("...") && !(intended && intended->contains("...")))
                    report.faults.add(where + ": \"" + run->text + "\" is cut short");
                runs.push_back(*run);
            }
            run.reset();
            runGlyphs.clear();
        };
        const auto chars = readBack(glyphs, intended.value_or(""));
        for (size_t i = 0; i < glyphs.size(); ++i)
        {
            const auto& glyph = glyphs[i];
            if (i == 0 || !followsInLine(glyphs[i - 1], chars[int(i) - 1], glyph, chars[int(i)])) close();
            if (!run)
                run = Run{&c, {}, {}, root.getLocalPoint(&c, glyph.origin).y, glyph.font.getStringWidthFloat(" ")};
            const auto ink = root.getLocalArea(&c, glyph.ink);
            if (!ink.isEmpty()) run->ink = run->ink.isEmpty() ? ink : run->ink.getUnion(ink);
            runGlyphs.push_back(glyph);
        }
        close();
    }

    for (auto* child : c.getChildren())
        collect(*child, root, visible, report, runs, labels);
}

inline Report check(juce::Component& root)
{
    Report report;
    std::vector<Run> runs;
    std::vector<const juce::Component*> labels;
    for (auto* child : root.getChildren())
        collect(*child, root, root.getLocalBounds().toFloat(), report, runs, labels);
    // Labels side by side share no pixels: the text of one would run into the other's.
    for (size_t i = 0; i < labels.size(); ++i)
        for (size_t j = i + 1; j < labels.size(); ++j)
            if (labels[i]->getParentComponent() == labels[j]->getParentComponent() &&
                labels[i]->getBounds().intersects(labels[j]->getBounds()))
                report.faults.add(pathOf(*labels[i], root) + " and " + pathOf(*labels[j], root) + " overlap");
    // Two lines of text that share pixels print over each other.
    for (size_t i = 0; i < runs.size(); ++i)
        for (size_t j = i + 1; j < runs.size(); ++j)
        {
            const auto& a = runs[i];
            const auto& b = runs[j];
            const auto describeBoth = [&](const char* how)
            {
                return pathOf(*a.owner, root) + " \"" + a.text + "\" " + how + " " + pathOf(*b.owner, root) + " \"" +
                       b.text + "\"";
            };
            if (std::abs(a.baseline - b.baseline) < 1.0f)
            {
                // On one line, two texts that one widget draws need at least a blank between them to read as
                // two; texts of two widgets (a value and its unit) must not touch.
                const float gap = std::max(a.ink.getX(), b.ink.getX()) - std::min(a.ink.getRight(), b.ink.getRight());
                const float needed = a.owner == b.owner ? 0.8f * std::min(a.space, b.space) : 0.0f;
                if (gap < needed) report.faults.add(describeBoth("runs into"));
                continue;
            }
            const auto overlap = a.ink.reduced(0.5f).getIntersection(b.ink.reduced(0.5f));
            if (overlap.getWidth() > 0.5f && overlap.getHeight() > 0.5f) report.faults.add(describeBoth("overlaps"));
        }
    return report;
}
} // namespace TextFit
