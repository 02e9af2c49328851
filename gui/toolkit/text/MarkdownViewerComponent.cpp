/*
 * Turns Markdown source into a column of laid-out items inside a scrolling viewport, and draws
 * images from a chain of halved copies. Source is split into lines, and each line becomes a rule,
 * a vertical gap or a text item whose wrapping is fixed when it is built. A change of text, style
 * or size therefore rebuilds the whole document, and the summed item heights then set the
 * scrollable size. Painting walks the same items from top to bottom. The image part is independent
 * of this: it builds its levels once and picks one per draw from the size in physical pixels.
 */
#include "gui/toolkit/text/MarkdownViewerComponent.h"

namespace Tarq
{
void MarkdownGroup::draw(juce::Graphics& g, juce::Rectangle<float> area)
{
    // Each item takes a strip of its own height off the top, the same heights getHeight() adds up,
    // so layout and drawing must keep using one measure. Once the area is used up, later items get
    // strips of zero height.
    for (auto* item : items)
        item->draw(g, area.removeFromTop(juce::jmin(float(item->getHeight()), area.getHeight())));
}

int MarkdownGroup::getHeight() const
{
    int h = 0;
    for (auto* item : items)
        h += item->getHeight();
    return h;
}

juce::String MarkdownGroup::getText() const
{
    juce::String s;
    for (auto* item : items)
        s << item->getText();
    return s;
}

void MarkdownLine::draw(juce::Graphics& g, juce::Rectangle<float> area)
{
    g.setColour(style.ruleColour);
    // Truncating half the height keeps the offset whole: a height of 15 puts the rule 7 down.
    g.fillRect(area.getX(), area.getY() + float(int(area.getHeight() / 2)), area.getWidth(), 1.0f);
}

// Needs the hashes at the very start and a space after them, so an indented heading or one with
// four hashes counts as body text, level 0.
int MarkdownText::headingLevel(const juce::String& line)
{
    if (line.startsWith("# ")) return 1;
    if (line.startsWith("## ")) return 2;
    if (line.startsWith("### ")) return 3;
    return 0;
}

// Returns the marker up to the first space, or an empty string for a line that is no list item. A
// bullet sign needs a space after it, so "**bold**" is not an item, while a leading digit is
// enough: "12. Tea" gives "12.".
juce::String MarkdownText::listMarker(const juce::String& line)
{
    const auto t = line.trimCharactersAtStart(" \t").trimCharactersAtEnd(" \t");
    if (t.isEmpty()) return {};
    const auto first = t[0];
    const bool bullet = (first == '*' || first == '-' || first == '+') && t.length() > 1 && t[1] == ' ';
    if (!bullet && !juce::CharacterFunctions::isDigit(first)) return {};
    const int space = t.indexOfChar(' ');
    return space < 0 ? t : t.substring(0, space);
}

MarkdownText::MarkdownText(const juce::String& line, const MarkdownStyle& style, int w, MarkdownItem* prev)
    : previous(prev), width(w)
{
    const int level = headingLevel(line);
    const auto marker = listMarker(line);
    const bool isList = marker.isNotEmpty();
    const auto trimmed = line.trimCharactersAtStart(" \t").trimCharactersAtEnd(" \t");
    auto withoutMarker = [&](const juce::String& s)
    {
        const int space = s.indexOfChar(' ');
        return space < 0 ? juce::String() : s.substring(space + 1);
    };
    if (level > 0) text = line.trimCharactersAtStart("# ").trimCharactersAtEnd("# ");
    else text = isList ? withoutMarker(trimmed) : trimmed;

    auto* before = dynamic_cast<MarkdownText*>(previous);
    // A plain line directly after another text item takes over its indent and bullet column, so
    // continuation lines align with the text of the list item above. A blank line or a rule in
    // between breaks this, since the cast then yields null.
    if (!isList && before != nullptr)
    {
        bulletWidth = before->bulletWidth;
        indent = before->indent;
    }
    else
    {
        int n = 0;
        for (auto c : line)
        {
            if (c == '\t') n += 4;
            else if (c == ' ') n += 1;
            else break;
        }
        bulletWidth = isList ? 14 : 0;
        // List items sit two steps deeper than their leading blanks. "  - item" has n = 2, so its
        // indent is 28 and its text starts at 42, after the 14 wide bullet column.
        indent = 7 * (isList ? n + 2 : n);
    }
    if (level > 0)
    {
        // The spacing arrays hold headings only, hence level - 1, whereas the font and colour
        // arrays keep body text at index 0.
        spaceAbove = style.spaceAbove[size_t(level - 1)];
        spaceBelow = style.spaceBelow[size_t(level - 1)];
    }
    if (isList)
    {
        juce::AttributedString bullet;
        bullet.setLineSpacing(style.lineSpacing);
        bullet.setJustification(juce::Justification::left);
        const juce::String shown = marker == "*" || marker == "-" ? juce::String::charToString(juce::juce_wchar(0x2022)) : marker;
        bullet.append(shown, style.font.withHeight(style.fontHeights[0]), style.textColours[0]);
        bulletLayout.createLayout(bullet, float(juce::jmax(1, bulletWidth)));
    }
    juce::AttributedString body;
    body.setLineSpacing(style.lineSpacing);
    body.setJustification(juce::Justification::horizontallyJustified);
    const auto run = isList ? withoutMarker(trimmed) : line;
    // The level is read again after the marker is removed, so "- ## Note" is drawn in the level 2
    // font but gets no heading space, as the whole line has level 0.
    const int runLevel = headingLevel(run);
    const auto runText = runLevel > 0 ? run.trimCharactersAtStart("# ").trimCharactersAtEnd("# ")
                                      : run.trimCharactersAtStart(" \t").trimCharactersAtEnd(" \t");
    body.append(runText, style.font.withHeight(style.fontHeights[size_t(runLevel)]), style.textColours[size_t(runLevel)]);
    // Deep indents can use up the width, so the layout is given at least 1.
    textLayout.createLayout(body, float(juce::jmax(1, w - (indent + bulletWidth))));
}

int MarkdownText::getHeight() const
{
    return juce::jmax(int(textLayout.getHeight()), 15) + spaceAbove + spaceBelow;
}

void MarkdownText::draw(juce::Graphics& g, juce::Rectangle<float> area)
{
    area.removeFromLeft(juce::jmin(float(indent), area.getWidth()));
    area.removeFromTop(juce::jmin(float(spaceAbove), area.getHeight()));
    area.removeFromBottom(juce::jmin(float(spaceBelow), area.getHeight()));
    if (bulletWidth > 0) bulletLayout.draw(g, area.removeFromLeft(juce::jmin(float(bulletWidth), area.getWidth())));
    textLayout.draw(g, area);
}

void MarkdownViewerComponent::Content::relayout(int availableWidth)
{
    const int w = juce::jmax(availableWidth, 200) - 2 * margin;
    document = std::make_unique<MarkdownGroup>(w);
    // Dropping "\r" makes CRLF sources split like LF ones, and the empty quote set keeps quotation
    // marks from joining lines.
    const auto lines = juce::StringArray::fromTokens(text.removeCharacters("\r"), "\n", "");
    for (const auto& line : lines)
    {
        // Must be read before the new item is added, because it is what the next text line may
        // inherit its indent from.
        MarkdownItem* previous = document->items.isEmpty() ? nullptr : document->items.getLast();
        if (line.startsWith("***") || line.startsWith("---") || line.startsWith("___"))
            document->items.add(new MarkdownLine(style, w));
        else if (line.trim().isEmpty())
            document->items.add(new MarkdownVSpace());
        else
            document->items.add(new MarkdownText(line, style, w, previous));
    }
    // A source without any line still gives one empty line: an empty text has no items at all.
    if (text.isEmpty()) document->items.clear();
    // Adds back the margin taken off above, which paint() leaves free on every side.
    setSize(document->getWidth() + 2 * margin, document->getHeight() + 2 * margin);
    repaint();
}

void MarkdownViewerComponent::Content::paint(juce::Graphics& g)
{
    if (document == nullptr) return;
    const auto area = getLocalBounds().reduced(margin);
    if (area.isEmpty()) return;
    g.reduceClipRegion(area);
    document->draw(g, area.toFloat());
}

MarkdownViewerComponent::MarkdownViewerComponent(const juce::String& markdown)
{
    setColour(backgroundColourId, juce::Colours::black.withAlpha(0.5f));
    setScrollBarsShown(true, false, false, false);
    content.setWantsKeyboardFocus(false);
    // The content is a member, so the viewport is told not to delete it.
    setViewedComponent(&content, false);
    content.text = markdown;
    relayout();
    setWantsKeyboardFocus(true);
    setScrollBarThickness(12);
}

void MarkdownViewerComponent::setText(const juce::String& markdown)
{
    content.text = markdown;
    relayout();
}

void MarkdownViewerComponent::setStyle(const MarkdownStyle& style)
{
    content.style = style;
    // Fonts, colours and spacing are copied into the items as they are built, so a new style shows
    // only after a rebuild.
    relayout();
}

void MarkdownViewerComponent::resized()
{
    juce::Viewport::resized();
    relayout();
}

void MarkdownViewerComponent::paint(juce::Graphics& g)
{
    g.setColour(findColour(backgroundColourId, false));
    if (content.style.cornerRadius > 0.0f) g.fillRoundedRectangle(getLocalBounds().toFloat(), content.style.cornerRadius);
    else g.fillAll();
}

void MarkdownViewerComponent::visibleAreaChanged(const juce::Rectangle<int>& area)
{
    if (!onScroll) return;
    const int total = content.getHeight(), visible = area.getHeight();
    // Reports 0 at the top and 1 at the bottom: 1000 high content in a 250 high view at y = 375
    // gives 0.5. Content that fits reports 0, which also avoids dividing by zero.
    onScroll(total > visible ? double(area.getY()) / double(total - visible) : 0.0);
}

std::unique_ptr<juce::AccessibilityHandler> MarkdownViewerComponent::createAccessibilityHandler()
{
    struct Value : juce::AccessibilityTextValueInterface
    {
        explicit Value(MarkdownViewerComponent& v) : viewer(v) {}
        bool isReadOnly() const override { return true; }
        juce::String getCurrentValueAsString() const override
        {
            // Fetches the document on each call, because every relayout replaces it.
            return viewer.getDocument() != nullptr ? viewer.getDocument()->getText() : juce::String();
        }
        void setValueAsString(const juce::String&) override {}
        MarkdownViewerComponent& viewer;
    };
    return std::make_unique<juce::AccessibilityHandler>(*this, juce::AccessibilityRole::staticText,
                                                        juce::AccessibilityActions(),
                                                        juce::AccessibilityHandler::Interfaces{std::make_unique<Value>(*this)});
}

ImageMipmaps::ImageMipmaps(const juce::Image& image, int count) { build(image, count); }

ImageMipmaps::ImageMipmaps(const void* data, size_t size, int count)
{
    if (data != nullptr && size > 0) build(juce::ImageFileFormat::loadFrom(data, size), count);
}

// Level 0 is the image itself, followed by up to count halvings. Invalid images leave the list
// empty, and formats other than ARGB and RGB keep level 0 alone.
void ImageMipmaps::build(const juce::Image& image, int count)
{
    if (!image.isValid()) return;
    levels.push_back(image);
    const bool argb = image.getFormat() == juce::Image::ARGB, rgb = image.getFormat() == juce::Image::RGB;
    for (int i = 0; i < count && (argb || rgb); ++i)
    {
        const auto& last = levels.back();
        // Halving stops once either side is below 17: 64x40 gives 32x20 and 16x10, then ends.
        if (last.getWidth() < 17 || last.getHeight() < 17) break;
        juce::Image next(last.getFormat(), last.getWidth() / 2, last.getHeight() / 2, false);
        const juce::Image::BitmapData src(last, juce::Image::BitmapData::readOnly);
        juce::Image::BitmapData dst(next, juce::Image::BitmapData::writeOnly);
        const int channels = argb ? 4 : 3;
        for (int y = 0; y < next.getHeight(); ++y)
            for (int x = 0; x < next.getWidth(); ++x)
            {
                auto* out = dst.getPixelPointer(x, y);
                for (int c = 0; c < channels; ++c)
                {
                    // Averages a 2x2 block per channel. Sizes are halved rounding down, so 2 * x +
                    // 1 stays inside the source and an odd last row or column is left out.
                    const int sum = src.getPixelPointer(2 * x, 2 * y)[c] + src.getPixelPointer(2 * x + 1, 2 * y)[c] +
                                    src.getPixelPointer(2 * x, 2 * y + 1)[c] + src.getPixelPointer(2 * x + 1, 2 * y + 1)[c];
                    out[c] = juce::uint8(sum >> 2);
                }
            }
        // May reallocate the vector and invalidate the reference last, so it has to stay the final
        // step of the loop.
        levels.push_back(next);
    }
}

juce::Rectangle<int> ImageMipmaps::getBounds() const
{
    return levels.empty() ? juce::Rectangle<int>() : levels.front().getBounds();
}

// Goes down while the next level is still larger than 1.25 times the target on both sides, so a
// reduced level is never enlarged. With square levels of 256, 128, 64 and 32 and a target of 40,
// the limit is 50 and the 64 level is chosen.
int ImageMipmaps::chooseLevel(float deviceWidth, float deviceHeight) const
{
    const int tw = juce::roundToInt(1.25f * deviceWidth), th = juce::roundToInt(1.25f * deviceHeight);
    int level = 0;
    while (level + 1 < int(levels.size()) && levels[size_t(level + 1)].getWidth() > tw &&
           levels[size_t(level + 1)].getHeight() > th)
        ++level;
    return level;
}

void ImageMipmaps::draw(juce::Graphics& g, juce::Rectangle<float> area) const
{
    if (levels.empty() || area.isEmpty()) return;
    const float s = g.getInternalContext().getPhysicalPixelScaleFactor();
    const int level = chooseLevel(area.getWidth() * s, area.getHeight() * s);
    const auto& image = levels[size_t(level)];
    // Only level 0 can match exactly, since deeper levels are picked larger than the target. A
    // one-to-one copy needs no smoothing, so the cheap quality will do.
    const bool exact = image.getWidth() == juce::roundToInt(area.getWidth() * s) &&
                       image.getHeight() == juce::roundToInt(area.getHeight() * s);
    g.setImageResamplingQuality(exact ? juce::Graphics::lowResamplingQuality : juce::Graphics::highResamplingQuality);
    // Placement flags of 0 keep the proportions and centre the image within the area.
    g.drawImage(image, area, juce::RectanglePlacement(0), false);
}
} // namespace Tarq
