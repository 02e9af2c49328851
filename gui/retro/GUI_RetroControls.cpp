/*
 * Draws the retro panel's buttons, dials, LEDs, meter and list headers. The bitmap controls turn
 * their state (toggle, value, hover, level) into an index into their own picture array and hand
 * that picture to drawImageFitted, which skips an invalid image, so a control can be painted
 * before its pictures are set. The meter owns no pictures: it converts a level into eight LED
 * levels, and the LEDs paint themselves. The headers use no bitmaps and are built from slanted
 * paths 23 pixels high, in colours and a font taken from the look-and-feel.
 */
#include "gui/retro/GUI_RetroControls.h"

#include "foundation/Assets.h"
#include "foundation/platform/ImageDecoder.h"
#include "gui/skin/SkinColourIds.h"
#include "gui/toolkit/lookandfeel/LookAndFeel.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int titleBackgroundId = 0x2000043, titleLabelId = 0x2000044;

juce::Colour colourOf(const juce::Component& c, int id)
{
    // The check comes first because a look-and-feel asked for an id it does not hold asserts in
    // debug builds; grey stands in when neither the component nor its look-and-feel defines it.
    return c.isColourSpecified(id) || c.getLookAndFeel().isColourSpecified(id) ? c.findColour(id, true)
                                                                                 : juce::Colours::grey;
}

juce::Font titleFont(juce::Component& c)
{
    if (auto* lf = dynamic_cast<Tarq::LookAndFeel*>(&c.getLookAndFeel())) return lf->getFont(16);
    return juce::Font(15.0f);
}

// The retro buttons and LEDs take keyboard focus only when the look-and-feel offers it.
void followKeyboardFocusOption(juce::Component& c)
{
    // Under any other look-and-feel the component keeps the focus setting it already has.
    if (auto* lf = dynamic_cast<Tarq::LookAndFeel*>(&c.getLookAndFeel()))
        c.setWantsKeyboardFocus(lf->isKeyboardFocusEnabled());
}

// The title-bar tab with its rounded top right corner; its bottom edge runs back to bottomLeft.
juce::Path roundedTopRightTab(float width, float bottomLeft)
{
    juce::Path p;
    p.startNewSubPath(0, 0);
    p.lineTo(width - 5, 0);
    p.quadraticTo(width, 0, width, 5);
    p.lineTo(width, 23);
    p.lineTo(bottomLeft, 23);
    p.closeSubPath();
    return p;
}

juce::Path slanted(std::initializer_list<juce::Point<float>> points)
{
    juce::Path p;
    bool first = true;
    for (auto pt : points)
    {
        if (first)
            p.startNewSubPath(pt);
        else
            p.lineTo(pt);
        first = false;
    }
    p.closeSubPath();
    return p;
}
} // namespace

juce::Font retroRowFont(juce::Component& c, float height)
{
    if (auto* lf = dynamic_cast<Tarq::LookAndFeel*>(&c.getLookAndFeel())) return lf->getFont(17).withHeight(height);
    return juce::Font(height);
}

void drawImageFitted(juce::Graphics& g, const juce::Image& image, juce::Rectangle<float> area)
{
    if (!image.isValid() || area.isEmpty()) return;
    // The last argument keeps the image's own colours instead of using it as a mask for the brush.
    // The context's current opacity still applies, which the LED uses for its fade and other
    // callers must reset.
    g.drawImage(image, area, juce::RectanglePlacement::centred, false);
}

void splitIntoFrames(juce::Array<juce::Image>& frames, int columns, int rows, const juce::Image& image)
{
    if (columns < 1 || rows < 1 || !image.isValid()) return;
    // Integer division drops leftover pixels: a strip 100 wide in 3 columns gives frames of 33,
    // and the last pixel column is not used.
    const int w = image.getWidth() / columns, h = image.getHeight() / rows;
    if (w < 1 || h < 1) return;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            frames.add(image.getClippedImage({c * w, r * h, w, h}).createCopy());
}

juce::Image adjustBrightnessContrast(const juce::Image& source, float brightness, float contrast)
{
    if (!source.isValid()) return {};
    // convertedToFormat returns the same shared pixels when the image is already ARGB, so without
    // createCopy the caller's picture would be altered too.
    auto image = source.convertedToFormat(juce::Image::ARGB).createCopy();
    // Contrast 50 gives gain 2, -50 gives 0.5 and -100 flattens all to mid grey; the floor of 1
    // avoids dividing by zero at 100. Brightness is added before the gain, so contrast scales it
    // too. With brightness 0 and contrast 50, 100 becomes 73 and 200 reaches 272.5, clamped to
    // 255.
    const float gain = contrast >= 0.0f ? 100.0f / std::max(1.0f, 100.0f - contrast) : (100.0f + contrast) / 100.0f;
    std::array<juce::uint8, 256> table{};
    for (int v = 0; v < 256; ++v)
        table[size_t(v)] = juce::uint8(std::clamp(std::lround((float(v) - 127.5f + brightness * 1.275f) * gain + 127.5f), 0L, 255L));
    const juce::Image::BitmapData pixels(image, juce::Image::BitmapData::readWrite);
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto c = pixels.getPixelColour(x, y);
            pixels.setPixelColour(x, y, juce::Colour(table[c.getRed()], table[c.getGreen()], table[c.getBlue()],
                                                     c.getAlpha()));
        }
    return image;
}

// ---- GUI_RetroButton ----

GUI_RetroButton::GUI_RetroButton(int row) : juce::Button({}), imageRow(std::clamp(row, 0, 2))
{
    // The toggle state is what pictureIndex reads to choose between the on and off pictures.
    setClickingTogglesState(true);
}

void GUI_RetroButton::setImages(int row, const std::array<juce::Image, 6>& pictures)
{
    // A row outside 0..2 is ignored. The constructor clamps imageRow to the same range, so
    // paintButton can index without a check.
    if (row >= 0 && row < 3) images[size_t(row)] = pictures;
    repaint();
}

int GUI_RetroButton::pictureIndex(bool highlighted, bool down) const
{
    const bool on = getToggleState();
    // Pressed is tested before hovered because a pressed button is normally hovered as well.
    return down ? (on ? 4 : 1) : highlighted ? (on ? 5 : 2) : (on ? 3 : 0);
}

void GUI_RetroButton::parentHierarchyChanged()
{
    // A component without its own look-and-feel inherits its parent's, so a new parent can change
    // the focus option.
    juce::Button::parentHierarchyChanged();
    followKeyboardFocusOption(*this);
}

void GUI_RetroButton::lookAndFeelChanged()
{
    juce::Button::lookAndFeelChanged();
    followKeyboardFocusOption(*this);
}

void GUI_RetroButton::paintButton(juce::Graphics& g, bool highlighted, bool down)
{
    g.setOpacity(1.0f);
    drawImageFitted(g, images[size_t(imageRow)][size_t(pictureIndex(highlighted, down))], getLocalBounds().toFloat());
}

// ---- GUI_RetroDial ----

GUI_RetroDial::GUI_RetroDial()
{
    background.setVisible(false);
}

void GUI_RetroDial::setFrame(int index, const juce::Image& image)
{
    if (index >= 0 && index < int(frames.size())) frames[size_t(index)] = image;
}

int GUI_RetroDial::frameIndex() const
{
    const double span = getMaximum() - getMinimum();
    // The range maps to frames 0..64, rounded down: on a 0..127 dial, 64 gives 32 and 127 gives
    // 64. An empty range shows frame 0. Clamping before the hover offset of 65 keeps the index
    // within the 130 frames.
    const int frame = span > 0.0 ? int((getValue() - getMinimum()) * 64.0 / span) : 0;
    return std::clamp(frame, 0, 64) + (isMouseOverOrDragging() ? 65 : 0);
}

void GUI_RetroDial::paint(juce::Graphics& g)
{
    drawImageFitted(g, frames[size_t(frameIndex())], getLocalBounds().toFloat());
}

// ---- GUI_RetroScrew ----

GUI_RetroScrew::GUI_RetroScrew(const juce::String& name) : juce::Slider(name)
{
    setSliderStyle(juce::Slider::RotaryVerticalDrag);
    setTextBoxStyle(juce::Slider::NoTextBox, true, 0, 0);
    setRange(0.0, 100.0, 1.0);
}

int GUI_RetroScrew::frameIndex() const
{
    // The range 0..100 set in the constructor maps to 0..64, so 50 shows frame 32, or 97 while
    // hovered.
    return int(getValue() * 0.64) % 65 + (isMouseOverOrDragging() ? 65 : 0);
}

void GUI_RetroScrew::paint(juce::Graphics& g)
{
    drawImageFitted(g, frames[size_t(std::clamp(frameIndex(), 0, 129))], getLocalBounds().toFloat());
}

// ---- GUI_RetroLED ----

GUI_RetroLED::GUI_RetroLED()
{
    setInterceptsMouseClicks(false, false);
}

GUI_RetroLED::GUI_RetroLED(const juce::String& name) : juce::Component(name)
{
    setInterceptsMouseClicks(false, false);
}

void GUI_RetroLED::showLevel(float newLevel)
{
    // A smaller change is not stored either, so slow drift adds up against the last stored level
    // until it is large enough to show. Levels outside 0..1 are accepted; paint limits them.
    if (std::abs(newLevel - level) < 0.001f) return;
    level = newLevel;
    repaint();
}

void GUI_RetroLED::parentHierarchyChanged()
{
    juce::Component::parentHierarchyChanged();
    followKeyboardFocusOption(*this);
}

void GUI_RetroLED::lookAndFeelChanged()
{
    juce::Component::lookAndFeelChanged();
    followKeyboardFocusOption(*this);
}

void GUI_RetroLED::paint(juce::Graphics& g)
{
    // Limiting the style to 5 keeps 2 * s + 1 at 11 or below, the last picture.
    const auto s = size_t(std::min<juce::uint32>(style, 5));
    const auto& off = images[2 * s];
    const auto& on = images[2 * s + 1];
    const auto area = getLocalBounds().toFloat();
    // The off picture stays at full strength beneath the on picture, so level 0.25 lays the on
    // picture over it at a quarter opacity. From level 1 up it is skipped.
    if (off.isValid() && level < 1.0f) drawImageFitted(g, off, area);
    if (on.isValid() && level > 0.0f)
    {
        g.setOpacity(std::min(level, 1.0f));
        drawImageFitted(g, on, area);
    }
}

// ---- GUI_RetroMeter ----

GUI_RetroMeter::GUI_RetroMeter(const juce::String& name) : juce::Component(name)
{
    setInterceptsMouseClicks(false, false);
    for (int i = 0; i < 8; ++i)
    {
        auto& led = segments[size_t(i)];
        led = std::make_unique<GUI_RetroLED>(juce::String(i + 1));
        led->style = i < 5 ? GUI_RetroLED::vuNormal : i < 7 ? GUI_RetroLED::vuWarning : GUI_RetroLED::vuClip;
        addAndMakeVisible(*led);
    }
}

GUI_RetroMeter::~GUI_RetroMeter()
{
    for (auto it = segments.rbegin(); it != segments.rend(); ++it)
        it->reset();
}

void GUI_RetroMeter::setLevel(float linear)
{
    setLevelAt(linear, juce::Time::getMillisecondCounterHiRes() * 0.001);
}

void GUI_RetroMeter::setLevelAt(float x, double now)
{
    // Zero and negative input skip the logarithm and count as -100 dB.
    const float dB = x > 0.0f ? std::max(-100.0f, 20.0f * std::log10(x)) : -100.0f;
    // Maps -60..0 dB to 0..1, and the next line bends the curve to lower the middle. An input of
    // 0.1 is -20 dB, giving 0.667 and then 0.556.
    float v = dB > 0.0f ? 1.0f : dB < -60.0f ? 0.0f : dB / 60.0f + 1.0f;
    v = 0.5f * v + 0.5f * v * v;
    // A higher value shows at once; otherwise the shown value drops by the seconds since the last
    // call, 0.8 becoming 0.7 after 0.1 s, and stops at 0. Successive calls must therefore use the
    // same clock.
    if (v <= shown) v = std::max(shown + float(lastTime - now), 0.0f);
    shown = v;
    lastTime = now;
    const float w = 8.0f * v;
    // Each LED covers one eighth: for 0.556, w is 4.44, so the first four are full, the fifth is
    // at 0.44 and the rest get negative levels and stay dark.
    for (int i = 0; i < 8; ++i)
        segments[size_t(i)]->showLevel(w - float(i));
}

// ---- GUI_RetroReverbNames ----

GUI_RetroReverbNames::GUI_RetroReverbNames() : juce::Component("reverbNames")
{
    setInterceptsMouseClicks(false, false);
}

void GUI_RetroReverbNames::setIndex(int newIndex)
{
    // Any non-zero index selects the second picture, which keeps the array access in paint within
    // bounds.
    newIndex = newIndex != 0 ? 1 : 0;
    if (newIndex == index) return;
    index = newIndex;
    repaint();
}

void GUI_RetroReverbNames::paint(juce::Graphics& g)
{
    drawImageFitted(g, images[size_t(index)], getLocalBounds().toFloat());
}

// ---- GUI_RetroHDDIcon ----

GUI_RetroHDDIcon::GUI_RetroHDDIcon(const juce::String& assetPath)
    : juce::Component(assetPath.fromLastOccurrenceOf("/", false, false).upToLastOccurrenceOf(".", false, false))
{
    setWantsKeyboardFocus(false);
    setAccessible(false);
    setInterceptsMouseClicks(false, false);
    const auto [data, size] = Tarq::getAssetData(assetPath);
    // A missing asset leaves the image invalid, and paint then shows only the dark plate.
    if (data != nullptr && size > 0) image = Tarq::ImageDecoder::decode(data, size_t(size), assetPath);
}

void GUI_RetroHDDIcon::paint(juce::Graphics& g)
{
    g.setColour(juce::Colours::black.withAlpha(0.15f));
    g.fillRoundedRectangle(1.0f, 1.0f, float(std::max(0, getWidth() - 2)), float(std::max(0, getHeight() - 2)), 10.0f);
    // Without this reset the icon would be drawn at the plate's 15 percent opacity.
    g.setOpacity(1.0f);
    drawImageFitted(g, image, getLocalBounds().toFloat());
}

// ---- BlankButton ----

BlankButton::BlankButton() : juce::Button({})
{
    setAccessible(false);
    setClickingTogglesState(true);
    setWantsKeyboardFocus(false);
}

// ---- headers ----

namespace retro
{
GUI_RetroHeader::GUI_RetroHeader(const juce::String& caption) : juce::Button("header"), title(caption)
{
    setSize(0, 28);
}

void GUI_RetroHeader::paintButton(juce::Graphics& g, bool, bool)
{
    const auto font = titleFont(*this);
    const float t = float(font.getStringWidthFloat(title));
    const float W = float(getWidth());
    const auto background = colourOf(*this, titleBackgroundId);
    const struct
    {
        float x0, alpha;
    } stripes[] = {{57.0f, 0.6f}, {67.5f, 0.42f}, {78.0f, 0.24f}};
    for (const auto& s : stripes)
    {
        g.setColour(background.withMultipliedAlpha(s.alpha));
        // Stripes are 6 wide and 10.5 apart, leaving gaps of 4.5, the same as between the tab's
        // slanted edge at t + 52.5 and the first stripe. All lean 15 pixels over the height, so
        // changing one offset means changing the others.
        const float x = t + s.x0;
        g.fillPath(slanted({{x, 0}, {x + 6, 0}, {x - 9, 23}, {x - 15, 23}}));
    }
    juce::Path tab;
    tab.startNewSubPath(0, 5);
    tab.quadraticTo(0, 0, 5, 0);
    tab.lineTo(t + 52.5f, 0);
    tab.lineTo(t + 37.5f, 23);
    tab.lineTo(0, 23);
    tab.closeSubPath();
    // A thin line continues the tab's top edge beneath the stripes and ends 6 pixels before the
    // right border.
    tab.addRectangle(t + 36.5f, 0.0f, W - t - 42.5f, 1.5f);
    g.setColour(background);
    g.fillPath(tab);
    g.setColour(colourOf(*this, titleLabelId));
    g.setFont(font);
    g.drawText(title, juce::Rectangle<float>(15.0f, 0.0f, std::max(W - 15.0f, 0.0f), 22.0f),
               juce::Justification::centredLeft, false);
}

GUI_RetroHeaderButton_catAbc::GUI_RetroHeaderButton_catAbc()
{
    setName("headerCatAbc");
}

void GUI_RetroHeaderButton_catAbc::paintButton(juce::Graphics& g, bool, bool)
{
    const float W = float(getWidth());
    g.setColour(colourOf(*this, titleBackgroundId));
    // The 15 pixel slant at the left matches the lean of the header's stripes.
    g.fillPath(roundedTopRightTab(W, 15.0f));
    g.setColour(colourOf(*this, titleLabelId));
    g.setFont(titleFont(*this));
    g.drawText(getToggleState() ? "abc" : "cat", juce::Rectangle<float>(15.0f, 0.0f, std::max(W - 15.0f, 0.0f), 22.0f),
               juce::Justification::centred, false);
}

GUI_RetroHeaderButton_prev::GUI_RetroHeaderButton_prev() : juce::Button("presetPrevious") {}

void GUI_RetroHeaderButton_prev::paintButton(juce::Graphics& g, bool, bool)
{
    const float W = float(getWidth());
    g.setColour(colourOf(*this, titleBackgroundId));
    g.fillPath(slanted({{0, 0}, {W, 0}, {W, 23}, {15, 23}}));
    // Centres the 15 wide arrow on the bottom edge, which runs from 15 to W: at W = 60 it spans 30
    // to 45.
    const float x0 = W > 15.0f ? W / 2.0f : 7.5f;
    g.setColour(colourOf(*this, titleLabelId));
    g.fillPath(slanted({{x0, 11.5f}, {x0 + 15, 4}, {x0 + 15, 19}}));
}

GUI_RetroHeaderButton_next::GUI_RetroHeaderButton_next() : juce::Button("presetNext") {}

void GUI_RetroHeaderButton_next::paintButton(juce::Graphics& g, bool, bool)
{
    const float W = float(getWidth());
    g.setColour(colourOf(*this, titleBackgroundId));
    g.fillPath(roundedTopRightTab(W, 0.0f));
    // The left edge is straight here, so the arrow is centred on the full width: at W = 60 it
    // spans 22.5 to 37.5.
    const float x0 = W / 2.0f - 7.5f;
    g.setColour(colourOf(*this, titleLabelId));
    g.fillPath(slanted({{x0, 4}, {x0 + 15, 11.5f}, {x0, 19}}));
}
} // namespace retro
