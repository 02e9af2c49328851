/*
 * Models Markdown text as a tree of drawable items shown in a scrolling view, and holds an image
 * as a set of scaled copies. Content keeps the text, the style and the finished document, a
 * MarkdownGroup that owns its items; these share one interface for drawing, measuring and giving
 * back plain text. The viewer's relayout() passes Content the width left beside the scroll bar.
 * ImageMipmaps is independent of the text classes.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>

namespace Tarq
{
struct MarkdownStyle
{
    // Four entries, as many as headingLevel() has results (0 to 3); fontHeights has the same size.
    std::array<juce::Colour, 4> textColours{juce::Colours::white, juce::Colours::white, juce::Colours::white,
                                            juce::Colours::white};
    juce::Colour ruleColour = juce::Colours::white;
    juce::Font font;
    std::array<float, 4> fontHeights{14.0f, 30.0f, 18.0f, 16.0f};
    // Only three entries here and in spaceBelow, so a heading level of 1 to 3 cannot be used as
    // the index directly: level 3 would read past the end.
    std::array<int, 3> spaceAbove{15, 10, 5};
    std::array<int, 3> spaceBelow{15, 10, 5};
    float lineSpacing = 0.0f;
    float cornerRadius = 0.0f;
};

class MarkdownItem
{
  public:
    virtual ~MarkdownItem() = default;
    virtual void draw(juce::Graphics&, juce::Rectangle<float>) {}
    virtual int getHeight() const { return 0; }
    virtual int getWidth() const { return 0; }
    virtual juce::String getText() const { return {}; }
};

class MarkdownGroup : public MarkdownItem
{
  public:
    explicit MarkdownGroup(int w) : width(w) {}
    void draw(juce::Graphics&, juce::Rectangle<float>) override;
    int getHeight() const override;
    int getWidth() const override { return width; }
    juce::String getText() const override;
    // Owns the items: removing one, or destroying the group, deletes it, and pointers to it such
    // as MarkdownText::previous then dangle.
    juce::OwnedArray<MarkdownItem> items;
    int width;
};

class MarkdownLine : public MarkdownItem
{
  public:
    MarkdownLine(const MarkdownStyle& s, int w) : style(s), width(w) {}
    void draw(juce::Graphics&, juce::Rectangle<float>) override;
    int getHeight() const override { return 15; }
    int getWidth() const override { return width; }
    juce::String getText() const override { return "\n\n"; }

  private:
    // A reference, not a copy: the style must outlive the line, and a change to it shows the next
    // time the line reads it.
    const MarkdownStyle& style;
    int width;
};

class MarkdownVSpace : public MarkdownItem
{
  public:
    int getHeight() const override { return 15; }
    juce::String getText() const override { return "\n\n"; }
};

class MarkdownText : public MarkdownItem
{
  public:
    // The class has no member for the style, unlike MarkdownLine, so whatever the text needs from
    // it must be taken here. A later style change reaches the text only through a newly built
    // item.
    MarkdownText(const juce::String& line, const MarkdownStyle& style, int width, MarkdownItem* previous);
    void draw(juce::Graphics&, juce::Rectangle<float>) override;
    int getHeight() const override;
    int getWidth() const override { return width; }
    juce::String getText() const override { return text + "\n"; }

    // Heading level 1 … 3 of a line, 0 for body text.
    static int headingLevel(const juce::String& line);
    // The marker of a list line ("*", "-", "+" with a space, or a leading digit), empty otherwise.
    static juce::String listMarker(const juce::String& line);

    // Not owned; it has to stay alive for as long as this item may look at it.
    MarkdownItem* previous;
    juce::TextLayout bulletLayout, textLayout;
    juce::String text;
    int width, spaceAbove = 0, spaceBelow = 0, bulletWidth = 0, indent = 0;
};

// A read-only text in a small Markdown subset (three heading levels, list lines, rules, paragraphs)
// in a vertically scrolling view.
class MarkdownViewerComponent : public juce::Viewport
{
  public:
    static constexpr int backgroundColourId = 0x51000102;

    class Content : public juce::Component
    {
      public:
        void relayout(int availableWidth);
        void paint(juce::Graphics&) override;
        int margin = 20;
        MarkdownStyle style;
        juce::String text;
        // Declared after style, so it is destroyed first and no item outlives the style it refers
        // to. Null until a document is built, and getDocument() then returns null too.
        std::unique_ptr<MarkdownGroup> document;
    };

    explicit MarkdownViewerComponent(const juce::String& markdown);
    void setText(const juce::String& markdown);
    void setStyle(const MarkdownStyle& style);
    const MarkdownGroup* getDocument() const { return content.document.get(); }
    Content& getContent() { return content; }

    void resized() override;
    void paint(juce::Graphics&) override;
    void visibleAreaChanged(const juce::Rectangle<int>&) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    std::function<void(double)> onScroll;

  private:
    // Takes off the bar's thickness whether or not the bar is showing, so the wrapping width does
    // not change when it appears.
    void relayout() { content.relayout(getWidth() - getScrollBarThickness()); }
    // Held by value, so the viewport must not be given ownership of it, or it would be deleted
    // twice.
    Content content;
};

// An image with successively halved copies; draws the copy that best fits the target size.
class ImageMipmaps
{
  public:
    ImageMipmaps(const juce::Image& image, int levels);
    ImageMipmaps(const void* data, size_t size, int levels);
    void draw(juce::Graphics&, juce::Rectangle<float> area) const;
    juce::Rectangle<int> getBounds() const;
    int getNumLevels() const { return int(levels.size()); }
    // The index is not checked: i must lie between 0 and getNumLevels() - 1.
    const juce::Image& getLevel(int i) const { return levels[size_t(i)]; }
    // The level draw() picks for a target of that many device pixels.
    int chooseLevel(float deviceWidth, float deviceHeight) const;

  private:
    void build(const juce::Image& image, int count);
    std::vector<juce::Image> levels;
};
} // namespace Tarq
