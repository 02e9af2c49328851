#pragma once

#include "gui/toolkit/dialogs/Modal.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <unordered_map>

namespace Tarq
{
// The toolkit's root look-and-feel: embedded typefaces, fonts and corner sizes by role (filled by the
// skin system), default colours, the keyboard-focus option and a cache of blurred shadow masks.
class LookAndFeel : public juce::LookAndFeel_V4, public Modal::LookAndFeelMethods
{
  public:
    struct FontMetrics
    {
        float heightScale = 1.0f, horizontalScale = 1.0f, kerning = 0.0f;
    };

    static constexpr int numFonts = 25;
    static constexpr int numCornerSizes = 13;
    enum CornerRole
    {
        cornerHeaderGroups = 3,
        cornerHeaderGroupButton,
        cornerPage,
        cornerGroup,
        cornerWidget,
        cornerPowerButton,
        cornerFxVis,
        cornerMeters,
        cornerArpNote,
        cornerDialBack
    };
    static const char* const fontRoleNames[numFonts];
    static const char* const cornerRoleNames[numCornerSizes];

    LookAndFeel();
    ~LookAndFeel() override;

    virtual juce::Font createFont(int weight, float height);
    virtual juce::Font getDefaultFont(float height) { return getFont(500, height); }
    virtual juce::Font getFont(int weight, float height) { return createFont(weight, height); }
    virtual bool shouldHideMouseOnDrag(juce::Slider&) { return false; }
    virtual bool isKeyboardFocusEnabled() { return keyboardFocusCallback ? keyboardFocusCallback() : false; }
    virtual void clearShadowCache() { shadowCache.clear(); }

    juce::Font getFont(int index) const;
    void setFont(int index, int weight, float size, float kerning, float hstretch);
    void setFontMetrics(int weight, float heightScale, float horizontalScale, float kerning);
    void addTypeface(int weight, const void* data, size_t size);
    void addDefaultTypefaces();
    juce::Typeface::Ptr getTypefaceForWeight(int weight) const;
    juce::Typeface::Ptr getTypefaceForFont(const juce::Font&) override;

    void drawCachedShadow(juce::Graphics& g, juce::Rectangle<int> area, juce::Point<int> offset, int blurRadius,
                          float cornerSize, juce::Colour colour);
    int getShadowCacheSize() const { return int(shadowCache.size()); }

    // Modal boxes (dialogs) draw through these.
    void drawModalBackground(juce::Graphics&, Modal&, float cornerSize) override;
    void drawModalButton(juce::Graphics&, juce::Button&, bool highlighted, bool down,
                         const juce::String& iconName) override;

    // The framework's own widgets in the toolkit's look.
    void drawToggleButton(juce::Graphics&, juce::ToggleButton&, bool highlighted, bool down) override;
    void drawButtonBackground(juce::Graphics&, juce::Button&, const juce::Colour& background, bool highlighted,
                              bool down) override;
    juce::Font getTextButtonFont(juce::TextButton&, int buttonHeight) override;
    juce::Font getComboBoxFont(juce::ComboBox&) override;
    juce::Font getPopupMenuFont() override { return getFont(500, 14.0f); }
    juce::Font getSliderPopupFont(juce::Slider&) override { return getDefaultFont(12.0f); }
    int getSliderPopupPlacement(juce::Slider&) override { return juce::BubbleComponent::below; }
    int getMenuWindowFlags() override { return 0; }
    bool shouldPopupMenuScaleWithTargetComponent(const juce::PopupMenu::Options&) override { return false; }
    int getPopupMenuBorderSizeWithOptions(const juce::PopupMenu::Options&) override { return 10; }
    int getPopupMenuColumnSeparatorWidthWithOptions(const juce::PopupMenu::Options&) override { return 4; }
    void drawPopupMenuColumnSeparatorWithOptions(juce::Graphics&, const juce::Rectangle<int>&,
                                                 const juce::PopupMenu::Options&) override;
    void drawPopupMenuBackground(juce::Graphics&, int width, int height) override;
    void drawPopupMenuSectionHeader(juce::Graphics&, const juce::Rectangle<int>&, const juce::String&) override;
    void drawResizableFrame(juce::Graphics&, int, int, const juce::BorderSize<int>&) override {}
    void drawComboBox(juce::Graphics&, int width, int height, bool down, int buttonX, int buttonY, int buttonW,
                      int buttonH, juce::ComboBox&) override;
    void positionComboBoxText(juce::ComboBox&, juce::Label&) override;
    void fillTextEditorBackground(juce::Graphics&, int width, int height, juce::TextEditor&) override;
    void drawTextEditorOutline(juce::Graphics&, int width, int height, juce::TextEditor&) override;
    void drawScrollbar(juce::Graphics&, juce::ScrollBar&, int x, int y, int width, int height, bool vertical,
                       int thumbStart, int thumbSize, bool over, bool down) override;
    juce::Label* createSliderTextBox(juce::Slider&) override;
    // A menu that names no parent still draws inside the editor it was opened from.
    juce::Component* getParentComponentForMenuOptions(const juce::PopupMenu::Options&) override;
    // Popup windows get no native shadow but one of ours that follows them.
    void preparePopupMenuWindow(juce::Component& window) override;
    // Labels show their "altText" property in place of their text; a combo box's label takes its colour.
    void drawLabel(juce::Graphics&, juce::Label&) override;
    void drawPopupMenuItem(juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                           bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                           const juce::String& shortcutKeyText, const juce::Drawable* icon,
                           const juce::Colour* textColour) override;
    void drawBubble(juce::Graphics&, juce::BubbleComponent&, const juce::Point<float>& tip,
                    const juce::Rectangle<float>& body) override;
    // Tooltip lines that start with "#" are dimmed; every "#" is dropped.
    virtual juce::TextLayout createTooltipLayout(const juce::String& text);
    juce::Rectangle<int> getTooltipBounds(const juce::String& text, juce::Point<int> screenPosition,
                                          juce::Rectangle<int> parentArea) override;
    void drawTooltip(juce::Graphics&, const juce::String& text, int width, int height) override;

    std::function<bool()> keyboardFocusCallback;
    std::array<float, numCornerSizes> cornerSizes{};
    float disabledAlpha = 0.5f;

  protected:
    std::unordered_map<int, juce::Font> fontsByWeight;
    std::unordered_map<juce::String, juce::Image> shadowCache;
    std::unordered_map<int, FontMetrics> fontMetrics;
    std::unordered_map<int, juce::Typeface::Ptr> typefaces;
    std::array<juce::Font, numFonts> fonts;
};

// Outline of a rectangle whose corners named by the mask (1 top-left, 2 top-right, 4 bottom-right,
// 8 bottom-left) are rounded.
void drawRoundedRectangle(juce::Graphics& g, juce::Colour colour, int cornerMask, juce::Rectangle<float> area,
                          float cornerSize, float thickness);
// Text wrapped at spaces and hyphens into lines of the area's width.
void drawWrappedText(juce::Graphics& g, const juce::String& text, juce::Justification justification,
                     juce::Rectangle<float> area, float lineSpacing);
// The lines drawWrappedText would draw, for the current font and width.
juce::StringArray wrapTextLines(const juce::Font& font, const juce::String& text, float width);
juce::Colour withPerceivedBrightness(juce::Colour colour, float target);
// The grey a disabled widget is drawn in: hue and alpha kept, no saturation, darker.
juce::Colour greyedColour(juce::Colour colour);
// Where the parts of a popup menu item's text between tabs start: each part after the first at the next
// multiple of the tab width (ten spaces) from the left edge, never past the right edge.
juce::Array<float> popupMenuTabStops(const juce::Font& font, const juce::StringArray& parts, float left, float right);
} // namespace Tarq
