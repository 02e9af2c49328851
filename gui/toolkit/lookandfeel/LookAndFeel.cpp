/*
 * Draws the toolkit's stock widgets with JUCE calls: toggles, buttons, combo boxes, text editors,
 * scroll bars, popup menus, tooltips, bubbles and modal dialogs. The constructor registers the
 * typefaces and their metrics, fills the font slots and then the colour table; after that the
 * drawing methods look up colours at paint time, from the widget or from this object. Several
 * methods work in pairs that must agree on the same numbers: one measures or positions (combo
 * text, tooltip bounds) and its partner paints. Layouts adjust single widgets through component
 * properties such as "radius" or "checkSize". Free functions wrap text, outline rectangles and
 * grey out colours.
 */
#include "gui/toolkit/lookandfeel/LookAndFeel.h"

#include "foundation/Assets.h"

#include "gui/skin/PopupPlacement.h"
#include "gui/toolkit/controls/IOSToggle.h"
#include "gui/toolkit/drawing/DesktopDropshadow.h"
#include "gui/toolkit/drawing/DrawingHelpers.h"
#include "gui/toolkit/drawing/StackBlur.h"
#include "gui/toolkit/text/TextEditorEx.h"

#include <BinaryData.h>

namespace Tarq
{
// The position of a name is the slot number used with fonts, getFont(int) and setFont, so
// reordering this list silently gives the roles other fonts.
const char* const LookAndFeel::fontRoleNames[numFonts] = {
    "normal",          "footer",         "headerCategorySelector", "headerPresetName", "categoryCloud",
    "mainNav",         "tags",           "modifierTimeline",       "popupMenu",        "fxTypeDropDown",
    "fxDropDown",      "fxText",         "folders",                "layerNumbers",     "sliderText",
    "card",            "retroHeader",    "retroBrowser",           "retroPresetName",  "retroInfoLarge",
    "retroInfoSmall",  "retroInfoFat",   "instanceHeader1",        "instanceHeader2",  "instanceLabels"};

// Indexed like cornerSizes. The first three entries have no name; slots 1 and 2 are given their
// values in the constructor, while named slots start at 0, which means square corners.
const char* const LookAndFeel::cornerRoleNames[numCornerSizes] = {
    "", "", "", "headerGroups", "headerGroupButton", "page", "group", "widget", "powerButton", "fxVis", "meters",
    "arpNote", "dialBack"};

// Order matters here: typefaces and metrics are registered before the font slots are filled,
// because the slots hold finished Font values. Registering another typeface later does not change
// a slot until setFont writes it again.
LookAndFeel::LookAndFeel()
{
    cornerSizes.fill(0.0f);
    cornerSizes[1] = 5.0f;
    cornerSizes[2] = 100.0f;
    // Fitted text is cut or wrapped, never squeezed sideways.
    juce::Font::setDefaultMinimumHorizontalScaleFactor(1.0f);
    addDefaultTypefaces();
    for (auto& f : fonts)
        f = getFont(500, 12.0f);

    const juce::Colour dark(0xff212a30), whitesmoke(0xfff5f5f5), cornflower(0xff6495ed), alice(0xfff0f8ff);
    const juce::Colour editorText(0xff94aac2), editorBack(0xff29333f);
    // Defaults by colour id. They are set on the look-and-feel, so a colour set on a component
    // itself still wins in findColour. The entries 0x2000300 to 0x2000302 are read by
    // drawToggleButton; the last two start transparent, so a switch has no ring around its knob
    // until a skin sets one.
    const std::pair<int, juce::Colour> defaults[] = {
        {0x1005700, dark},
        {0x1000b00, dark},
        {0x1000d00, dark},
        {0x1000c00, juce::Colours::black},
        {0x1000a00, whitesmoke},
        {0x1000e00, whitesmoke},
        {0x1000100, whitesmoke.withAlpha(0.5f)},
        {0x1000101, whitesmoke.withAlpha(0.75f)},
        {0x1000102, dark},
        {0x1000103, dark},
        {0x1000201, editorText},
        {0x1000200, editorBack},
        {0x1000202, editorText},
        {0x1000203, editorBack},
        {0x1000205, editorText.withMultipliedAlpha(0.1f)},
        {0x1000206, editorText.withMultipliedAlpha(0.5f)},
        {0x2130000, cornflower},
        {0x2130001, juce::Colours::transparentBlack},
        {0x2130002, juce::Colours::transparentBlack},
        {0x1000281, whitesmoke},
        {0x1000300, juce::Colours::black},
        {0x1000400, juce::Colours::white.interpolatedWith(juce::Colours::black, 0.8f)},
        {0x1000401, juce::Colours::white.interpolatedWith(juce::Colours::black, 0.5f)},
        {0x1000af0, dark},
        {0x1000af1, juce::Colours::black},
        {0x1001b00, dark},
        {0x1001c00, whitesmoke},
        {0x1001c10, juce::Colours::black.withAlpha(0.1f)},
        {0x1000700, dark},
        {0x1000600, alice},
        {0x1000900, dark.interpolatedWith(alice, 0.2f)},
        {0x1000800, alice},
        {0x3000300, whitesmoke.withAlpha(0.5f)},
        {0x3000301, whitesmoke},
        {0x3000302, juce::Colours::transparentBlack},
        {0x3000303, juce::Colours::transparentBlack},
        {0x3000304, whitesmoke.withAlpha(0.5f)},
        {0x3000305, whitesmoke},
        {0x3000306, juce::Colours::transparentBlack},
        {0x3000307, juce::Colours::transparentBlack},
        {0x2000300, juce::Colours::black.withAlpha(0.8f)},
        {0x2000301, juce::Colours::transparentBlack},
        {0x2000302, juce::Colours::transparentBlack},
        {0x1004500, dark},
        {0x1004502, cornflower},
        {0x1004503, juce::Colours::white},
        {0x1004504, dark},
        {0x1004505, cornflower},
    };
    for (auto& [id, colour] : defaults)
        setColour(id, colour);
}

LookAndFeel::~LookAndFeel() = default;

// Turns a nominal height into a JUCE height through the metrics of the weight. With the default
// scale of 1.20315, a request for 12 gives a font of height 14.44. A weight without a typeface
// falls back to JUCE's default font but still gets the scaling and kerning.
juce::Font LookAndFeel::createFont(int weight, float height)
{
    const auto& m = fontMetrics[weight];
    auto it = fontsByWeight.find(weight);
    juce::Font f = it != fontsByWeight.end() ? it->second : juce::Font();
    // An unregistered weight has plain metrics; keep the height usable either way.
    const float h = juce::jmax(0.0f, height * (m.heightScale > 0.0f ? m.heightScale : 1.0f));
    return f.withHeight(h).withHorizontalScale(m.horizontalScale > 0.0f ? m.horizontalScale : 1.0f)
        .withExtraKerningFactor(m.kerning);
}

// The index is clamped rather than rejected: -1 returns slot 0 and a number past the end returns
// the last slot, so a wrong role shows up as a wrong font and not as a failure.
juce::Font LookAndFeel::getFont(int index) const
{
    return fonts[size_t(juce::jlimit(0, numFonts - 1, index))];
}

void LookAndFeel::setFont(int index, int weight, float size, float kerning, float hstretch)
{
    if (index < 0 || index >= numFonts) return;
    auto f = getFont(weight, size);
    fonts[size_t(index)] =
        f.withHorizontalScale(f.getHorizontalScale() * hstretch).withExtraKerningFactor(f.getExtraKerningFactor() + kerning);
}

// Takes effect for fonts created from now on; fonts already stored in slots keep their old shape.
// A scale of 0 or less is read as 1 by createFont.
void LookAndFeel::setFontMetrics(int weight, float heightScale, float horizontalScale, float kerning)
{
    fontMetrics[weight] = {heightScale, horizontalScale, kerning};
}

// Null, empty or unreadable font data leaves an earlier registration of the weight in place. Both
// maps are written together so that createFont and getTypefaceForWeight give the same face for a
// weight.
void LookAndFeel::addTypeface(int weight, const void* data, size_t size)
{
    if (data == nullptr || size == 0) return;
    auto tf = juce::Typeface::createSystemTypefaceFor(data, size);
    if (tf == nullptr) return;
    typefaces[weight] = tf;
    fontsByWeight[weight] = juce::Font(tf);
}

// Tries the resource embedded in the binary first and the asset file second. If neither exists,
// the weight has metrics but no typeface, and the lookups use their fallbacks.
void LookAndFeel::addDefaultTypefaces()
{
    const std::pair<int, const char*> files[] = {{300, "fonts/Inter-Light.ttf"},
                                                 {400, "fonts/Inter-Regular.ttf"},
                                                 {500, "fonts/Inter-Medium.ttf"},
                                                 {600, "fonts/Inter-SemiBold.ttf"},
                                                 {700, "fonts/Inter-Bold.ttf"}};
    for (auto& [weight, path] : files)
    {
        // Resource names drop the folder, "-" and turn "." into "_".
        auto resource = juce::String(path).fromLastOccurrenceOf("/", false, false).removeCharacters("-").replace(".", "_");
        // "fonts/Inter-SemiBold.ttf" is looked up as "InterSemiBold_ttf". The size stays 0 when
        // nothing is found, which the test below relies on.
        int size = 0;
        if (const char* data = BinaryData::getNamedResource(resource.toRawUTF8(), size); data != nullptr && size > 0)
            addTypeface(weight, data, size_t(size));
        else if (const auto block = loadAssetFile(path); block.getSize() > 0)
            addTypeface(weight, block.getData(), block.getSize());
        // Set whether or not a font was loaded, so that text in a fallback face is scaled by the
        // same factors.
        setFontMetrics(weight, 1.20315f, 1.0f, -0.02f);
    }
}

// There is no search for the nearest weight: a missing 700 gives 400, not 600. The result is null
// if 400 is missing too, and callers have to test for it.
juce::Typeface::Ptr LookAndFeel::getTypefaceForWeight(int weight) const
{
    if (auto it = typefaces.find(weight); it != typefaces.end()) return it->second;
    if (auto it = typefaces.find(400); it != typefaces.end()) return it->second;
    return nullptr;
}

// Catches fonts that were made without naming a face, which JUCE marks with these placeholder
// names, and gives them the registered regular or bold face. Fonts with a real name, or a lookup
// that finds nothing, go on to the base class.
juce::Typeface::Ptr LookAndFeel::getTypefaceForFont(const juce::Font& font)
{
    const auto& name = font.getTypefaceName();
    if (name == "<Regular>" || name == "<Sans-Serif>")
        if (auto tf = getTypefaceForWeight(font.getTypefaceStyle().contains("Bold") ? 700 : 400)) return tf;
    return juce::LookAndFeel_V4::getTypefaceForFont(font);
}

// Draws a blurred rounded rectangle from a cached mask. The key holds size, blur, corner and
// colour but neither position nor offset, so a component that moves reuses its mask while one that
// is resized gets a new one. The graphics context is left with the shadow's colour set.
void LookAndFeel::drawCachedShadow(juce::Graphics& g, juce::Rectangle<int> area, juce::Point<int> offset, int b,
                                   float cornerSize, juce::Colour colour)
{
    // The mask is larger than the area by the blur radius on each side, to leave room for the soft
    // edge: an area of 100 x 40 with b = 8 needs a mask of 116 x 56.
    b = juce::jlimit(0, 254, b);
    const int W = juce::jmax(0, area.getWidth() + 2 * b), H = juce::jmax(0, area.getHeight() + 2 * b);
    if (W <= 2 && H <= 2) return;
    const auto key = juce::String(area.getWidth()) + "x" + juce::String(area.getHeight()) + "b" + juce::String(b) +
                     "r" + juce::String(cornerSize) + "c" + colour.toString();
    auto it = shadowCache.find(key);
    if (it == shadowCache.end())
    {
        juce::Image mask(juce::Image::SingleChannel, juce::jmax(1, W), juce::jmax(1, H), true);
        {
            // The inner block ends the Graphics object before the blur, so that its drawing is
            // finished when the pixels are processed.
            juce::Graphics mg(mask);
            mg.setColour(juce::Colours::white);
            mg.fillRoundedRectangle(juce::Rectangle<float>(float(b), float(b), float(area.getWidth()),
                                                           float(area.getHeight())),
                                    cornerSize);
        }
        // A radius of 0 or 1 is left as a hard-edged shape.
        if (b >= 2) applyStackBlur(mask, b);
        it = shadowCache.emplace(key, mask).first;
    }
    g.setColour(colour);
    // The last argument makes JUCE use the single-channel mask as opacity for the current colour.
    // Subtracting b puts the unblurred shape back exactly over the area before the offset is
    // added.
    g.drawImageAt(it->second, area.getX() - b + offset.x, area.getY() - b + offset.y, true);
}

// Paints from back to front: body, header band, mark and title, then the outline last so that the
// header does not cover it. The band is at most 100 high and rounds just its two top corners, as
// its lower edge meets the body.
void LookAndFeel::drawModalBackground(juce::Graphics& g, Modal& modal, float corner)
{
    auto b = modal.getLocalBounds().toFloat();
    g.setColour(modal.backgroundColour);
    g.fillRoundedRectangle(b, corner);
    juce::Path header;
    header.addRoundedRectangle(0.0f, 0.0f, b.getWidth(), juce::jmin(100.0f, b.getHeight()), corner, corner, true,
                               true, false, false);
    g.setColour(modal.headerColour);
    g.fillPath(header);
    const auto titleColour = modal.headerColour.contrasting(0.66f);
    const auto font = getPopupMenuFont().withHeight(35.0f);
    const auto title = modal.getName();
    juce::GlyphArrangement ga;
    ga.addLineOfText(font, title, 0.0f, 0.0f);
    const float tw = ga.getBoundingBox(0, -1, true).getWidth();
    // The mark is 26 wide and followed by a gap of 10, so the title is moved left by half of 36 to
    // centre the pair. For a width of 400 and a title of 120, the mark starts at 122 and the title
    // runs from 158 to 278, leaving 122 on both sides.
    const float x0 = b.getX() - 18.0f + (b.getWidth() - tw) / 2.0f;
    g.setColour(titleColour);
    // A top of 37 and a height of 26 centre the mark at 50, the middle of a full 100-high header,
    // which is also where the title is centred.
    g.fillEllipse(x0, 37.0f, 26.0f, 26.0f); // the maker's mark
    g.setFont(font);
    g.drawText(title, juce::Rectangle<float>(x0 + 36.0f, b.getY(), b.getWidth(), 100.0f),
               juce::Justification::centredLeft, false);
    g.setColour(modal.outlineColour);
    g.drawRoundedRectangle(b, corner, 1.0f);
}

// Takes radius and base colour from the enclosing Modal, or fixed values when the button sits
// outside one. The icon name matters here just for being empty or not: it decides whether room is
// kept beside the caption.
void LookAndFeel::drawModalButton(juce::Graphics& g, juce::Button& button, bool highlighted, bool,
                                  const juce::String& iconName)
{
    auto* modal = button.findParentComponentOfClass<Modal>();
    const bool isDefault = button.getProperties().getWithDefault("defaultButton", false);
    const bool enabled = button.isEnabled();
    const float corner = modal != nullptr ? modal->wrapper.cornerSize : 6.0f;
    const auto back = modal != nullptr ? modal->backgroundColour : juce::Colour(0xff202730);
    // The accent colour needs both the "defaultButton" property and an enabled button; a disabled
    // default button looks like any other disabled one.
    auto fill = enabled && isDefault ? juce::Colour(0xfffc8152) : back.brighter(enabled ? 0.2f : 0.1f);
    if (enabled && highlighted) fill = fill.contrasting(0.1f);
    const auto bounds = button.getLocalBounds().toFloat();
    g.setColour(fill);
    g.fillRoundedRectangle(bounds, corner);
    if (button.hasKeyboardFocus(false))
    {
        g.setColour(fill.contrasting(0.5f));
        // Moving the line in by 1 keeps the whole 2-wide focus ring inside the button, where it is
        // not clipped.
        g.drawRoundedRectangle(bounds.reduced(1.0f), corner, 2.0f);
    }
    const auto font = getFont(500, 12.0f);
    g.setFont(font);
    const float h = bounds.getHeight();
    const float iw = iconName.isNotEmpty() ? h / 2.0f : 0.0f;
    const float tw = float(font.getStringWidth(button.getButtonText()));
    g.setColour(juce::Colour(0xff121214).withMultipliedAlpha(enabled ? 1.0f : 0.5f));
    // Icon space and caption are centred as one block and the text is aligned to its right end, so
    // the space falls on the left. With a width of 100, a height of 30 and a caption of 60, the
    // icon space is 12.5 to 27.5 and the caption 27.5 to 87.5.
    const float x0 = (bounds.getWidth() - (tw + iw)) / 2.0f;
    g.drawText(button.getButtonText(), juce::Rectangle<float>(x0, 0.0f, juce::jmax(0.0f, tw + iw), h),
               juce::Justification::centredRight, false);
}

// Draws a sliding switch with an optional caption. An IOSToggle supplies a knob position between 0
// and 1, which allows for in-between states; other toggle buttons jump between the two ends.
void LookAndFeel::drawToggleButton(juce::Graphics& g, juce::ToggleButton& button, bool, bool)
{
    const bool enabled = button.isEnabled();
    auto grey = [&](juce::Colour c) { return enabled ? c : greyedColour(c); };
    auto* sw = dynamic_cast<IOSToggle*>(&button);
    const float p = juce::jlimit(0.0f, 1.0f, sw != nullptr ? sw->knobPosition : (button.getToggleState() ? 1.0f : 0.0f));
    // A layout may give the switch a size of its own ("checkSize") and the caption a font ("size", "weight"),
    // as it does for section headers; the switch is centred on the button's height.
    const auto& props = button.getProperties();
    const float W = float(button.getWidth()), full = float(button.getHeight());
    const float H = props.contains("checkSize") ? juce::jmin(full, float(props["checkSize"])) : full;
    const float top = (full - H) / 2.0f;
    // The track is 1.66 times as long as it is high, and the knob travels the difference. At a
    // height of 20 the track is 33.2 long and the travel is 13.2, so p = 0.5 puts the knob at 6.6.
    const float T = juce::jmax(0.0f, 1.66f * H);
    const auto on = grey(button.findColour(juce::ToggleButton::tickColourId)), off = grey(button.findColour(0x2000300));
    // Squaring p lets the colour lag behind the knob: halfway along, just a quarter of the "on"
    // colour is mixed in. Both ends are unchanged.
    g.setColour(off.interpolatedWith(on, p * p));
    g.fillRoundedRectangle(0.0f, top, T, H, H / 2.0f);
    const float kx = (T - H) * p;
    const float inset = H >= 16.0f ? 3.0f : 2.0f;
    g.setColour(grey(juce::Colour(0xffd3d3d3).interpolatedWith(juce::Colours::white, p)));
    g.fillEllipse(kx + inset, top + inset, juce::jmax(0.0f, H - 2 * inset), juce::jmax(0.0f, H - 2 * inset));
    // Blends from 0x2000302 in the off state to 0x2000301 in the on state. The ring is skipped
    // when the blend is fully transparent.
    const auto ring = grey(grey(button.findColour(0x2000302)).interpolatedWith(grey(button.findColour(0x2000301)), p * p));
    if (!ring.isTransparent())
    {
        g.setColour(ring);
        g.drawEllipse(kx + inset - 1, top + inset - 1, juce::jmax(0.0f, H - 2 * inset + 2),
                      juce::jmax(0.0f, H - 2 * inset + 2), 2.0f);
    }
    if (button.getButtonText().isEmpty()) return;
    g.setColour(grey(button.findColour(juce::ToggleButton::textColourId)));
    // The "size" property switches to an explicit font, with weight 500 unless "weight" says
    // otherwise. Without it the caption follows the switch: 0.8 of its height, but not below 13.
    if (props.contains("size"))
        g.setFont(getFont(int(props.getWithDefault("weight", 500)), float(props["size"])));
    else
        g.setFont(getDefaultFont(juce::jmax(13.0f, H * 0.8f)));
    const int tx = juce::roundToInt(T) + (props.contains("checkSize") ? 6 : 10);
    // The caption gets what is left beside the track, less 2 at the right edge. Under 3 pixels,
    // negative values included, the width becomes 0.
    const int tw = int(W) - tx - 2;
    g.drawFittedText(button.getButtonText(), tx, 0, tw < 3 ? 0 : tw, int(full), juce::Justification::centredLeft, 10);
}

// Keyboard focus is shown by stronger saturation rather than by an outline, and focus on a child
// counts too. When a button is both hovered and pressed, the pressed contrast of 0.2 is used.
void LookAndFeel::drawButtonBackground(juce::Graphics& g, juce::Button& button, const juce::Colour& background,
                                       bool highlighted, bool down)
{
    const float corner = float(button.getProperties().getWithDefault("radius", 2.0));
    auto c = background.withMultipliedSaturation(button.hasKeyboardFocus(true) ? 1.3f : 0.9f)
                 .withMultipliedAlpha(button.isEnabled() ? 1.0f : 0.5f);
    if (highlighted || down) c = c.contrasting(down ? 0.2f : 0.05f);
    g.setColour(c);
    g.fillRoundedRectangle(button.getLocalBounds().toFloat(), corner);
}

// The cap of 16 applies from a button height of about 27; a height of 20 gives 12.
juce::Font LookAndFeel::getTextButtonFont(juce::TextButton&, int buttonHeight)
{
    return getDefaultFont(juce::jmin(float(buttonHeight) * 0.6f, 16.0f));
}

// drawComboBox and positionComboBoxText both derive the arrow's space from this font's ascent, so
// an override changes text and arrow together.
juce::Font LookAndFeel::getComboBoxFont(juce::ComboBox& box)
{
    return getDefaultFont(juce::jmin(float(box.getHeight()) * 0.85f, 12.5f));
}

void LookAndFeel::drawPopupMenuColumnSeparatorWithOptions(juce::Graphics& g, const juce::Rectangle<int>& b,
                                                          const juce::PopupMenu::Options&)
{
    g.setColour(findColour(juce::PopupMenu::backgroundColourId).interpolatedWith(findColour(juce::PopupMenu::highlightedTextColourId), 0.1f));
    g.fillRect(float(b.getX()) + float(b.getWidth()) / 2 - 0.75f, float(b.getY()), 1.5f, float(b.getHeight()));
}

void LookAndFeel::drawPopupMenuBackground(juce::Graphics& g, int width, int height)
{
    const auto back = findColour(juce::PopupMenu::backgroundColourId);
    g.setColour(back);
    g.fillRoundedRectangle(0.0f, 0.0f, float(width), float(height), 5.0f);
    g.setColour(back.interpolatedWith(findColour(juce::PopupMenu::textColourId), 0.1f));
    // The half-pixel inset puts the 1-wide line on whole pixels, which keeps it sharp and inside
    // the menu.
    g.drawRoundedRectangle(0.5f, 0.5f, juce::jmax(0.0f, float(width) - 1), juce::jmax(0.0f, float(height) - 1), 5.0f, 1.0f);
}

// The bold font is 0.6 of the row's height, so 12 in a row of 20. The text keeps 5 free on both
// sides and is cut with an ellipsis if it is too long.
void LookAndFeel::drawPopupMenuSectionHeader(juce::Graphics& g, const juce::Rectangle<int>& area, const juce::String& name)
{
    const float h = float(juce::jmax(0, area.getHeight()));
    g.setColour(findColour(juce::PopupMenu::highlightedTextColourId));
    g.setFont(getFont(700, h * 0.6f));
    g.drawText(name, juce::Rectangle<float>(float(area.getX()) + 5, float(area.getY()), float(juce::jmax(0, area.getWidth() - 10)), h),
               juce::Justification::centredLeft, true);
}

namespace
{
// The tick in its own large units, about 457 wide. The caller scales it by ascent / 640, which
// makes it about 0.7 of the ascent wide.
juce::Path tickPath()
{
    juce::Path p;
    p.startNewSubPath(435.848f, 83.466f);
    p.lineTo(172.804f, 346.51f);
    p.lineTo(76.152f, 249.858f);
    p.cubicTo(71.466f, 245.172f, 63.868f, 245.172f, 59.181f, 249.858f);
    p.lineTo(30.897f, 278.142f);
    p.cubicTo(26.211f, 282.828f, 26.211f, 290.426f, 30.897f, 295.113f);
    p.lineTo(164.318f, 428.534f);
    p.cubicTo(169.004f, 433.22f, 176.602f, 433.22f, 181.289f, 428.534f);
    p.lineTo(481.102f, 128.721f);
    p.cubicTo(485.788f, 124.035f, 485.788f, 116.437f, 481.102f, 111.75f);
    p.lineTo(452.818f, 83.466f);
    p.cubicTo(448.132f, 78.78f, 440.534f, 78.78f, 435.848f, 83.466f);
    p.closeSubPath();
    return p;
}

// A chevron pointing right, symmetrical about y = 256. The caller's scale and vertical placement
// assume a box 512 high, so new points have to stay in that range.
juce::Path subMenuArrowPath()
{
    juce::Path p;
    p.startNewSubPath(24.707f, 38.101f);
    p.lineTo(4.908f, 57.899f);
    p.cubicTo(0.222f, 62.585f, 0.222f, 70.183f, 4.908f, 74.87f);
    p.lineTo(185.607f, 256.0f);
    p.lineTo(4.908f, 437.13f);
    p.cubicTo(0.222f, 441.816f, 0.222f, 449.414f, 4.908f, 454.101f);
    p.lineTo(24.707f, 473.9f);
    p.cubicTo(29.393f, 478.586f, 36.991f, 478.586f, 41.678f, 473.9f);
    p.lineTo(251.092f, 264.486f);
    p.cubicTo(255.778f, 259.8f, 255.778f, 252.202f, 251.092f, 247.515f);
    p.lineTo(41.678f, 38.101f);
    p.cubicTo(36.991f, 33.414f, 29.393f, 33.414f, 24.707f, 38.101f);
    p.closeSubPath();
    return p;
}

// A chevron pointing down, built on the first call and shared by later ones. It is centred
// vertically at about 270 in a box of 512, which drawComboBox scales to the font's ascent.
const juce::Path& comboArrow()
{
    static const juce::Path arrow = []
    {
        juce::Path p;
        p.startNewSubPath(441.9f, 167.3f);
        p.lineTo(422.1f, 147.5f);
        p.cubicTo(417.4f, 142.8f, 409.8f, 142.8f, 405.1f, 147.5f);
        p.lineTo(224.0f, 328.2f);
        p.lineTo(42.9f, 147.5f);
        p.cubicTo(38.2f, 142.8f, 30.6f, 142.8f, 25.9f, 147.5f);
        p.lineTo(6.1f, 167.3f);
        p.cubicTo(1.4f, 172.0f, 1.4f, 179.6f, 6.1f, 184.3f);
        p.lineTo(215.5f, 393.7f);
        p.cubicTo(220.2f, 398.4f, 227.8f, 398.4f, 232.5f, 393.7f);
        p.lineTo(441.9f, 184.3f);
        p.cubicTo(446.6f, 179.6f, 446.6f, 172.0f, 441.9f, 167.3f);
        p.closeSubPath();
        return p;
    }();
    return arrow;
}
} // namespace

void LookAndFeel::drawComboBox(juce::Graphics& g, int width, int height, bool, int, int, int, int, juce::ComboBox& box)
{
    const bool enabled = box.isEnabled();
    // The two changes exclude each other: a disabled box is greyed and does not react to the
    // mouse, while an enabled one darkens under it.
    auto tone = [&](int id)
    {
        auto c = box.findColour(id, true);
        if (!enabled) c = greyedColour(c);
        if (enabled && box.isMouseOver(true)) c = c.darker(0.2f);
        return c;
    };
    const float corner = float(box.getProperties().getWithDefault("radius", 3.0));
    // The mask 15 sets all four corner bits, so the whole box is rounded.
    fillRoundedRectangle(g, tone(juce::ComboBox::backgroundColourId), 15, tone(juce::ComboBox::outlineColourId),
                         juce::Rectangle<float>(0, 0, float(width), float(height)), corner, 1.0f);
    if (!bool(box.getProperties().getWithDefault("drawArrow", true))) return;
    const float a = getComboBoxFont(box).getAscent();
    g.setColour(tone(juce::ComboBox::arrowColourId));
    // The arrow starts 1.66 ascents from the right edge. With an ascent of 10 it is about 9 wide
    // in a strip of 16.6, which leaves about 8 free on its right.
    g.fillPath(comboArrow(), juce::AffineTransform::scale(a / 512.0f).translated(float(width) - 1.66f * a, (float(height) - a) / 2));
}

void LookAndFeel::positionComboBoxText(juce::ComboBox& box, juce::Label& label)
{
    const auto font = getComboBoxFont(box);
    auto b = box.getLocalBounds();
    // Cuts the same 1.66 ascents that drawComboBox uses for the arrow, so the text ends before it.
    // Without the arrow the label takes the full width. Change both places together.
    if (bool(box.getProperties().getWithDefault("drawArrow", true)))
        b.setWidth(juce::jmax(0, b.getWidth() - juce::roundToInt(1.66f * font.getAscent())));
    label.setBounds(b);
    label.setFont(font);
}

// A TextEditorEx with noOutline gets no background either, so whatever lies behind it shows
// through. Inside an alert window the editor is marked by a single line along its bottom edge, and
// drawTextEditorOutline then leaves the frame out.
void LookAndFeel::fillTextEditorBackground(juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    auto* ex = dynamic_cast<TextEditorEx*>(&editor);
    if (ex != nullptr && ex->noOutline) return;
    const auto area = juce::Rectangle<float>(0, 0, float(width), float(height));
    const auto back = editor.findColour(juce::TextEditor::backgroundColourId);
    if (ex != nullptr) fillRoundedRectangle(g, back, ex->roundedCorners, juce::Colours::transparentBlack, area, ex->cornerSize, 1.0f);
    else
    {
        g.setColour(back);
        g.fillRoundedRectangle(area, 5.0f);
    }
    if (dynamic_cast<juce::AlertWindow*>(editor.getParentComponent()) != nullptr)
    {
        g.setColour(editor.findColour(juce::TextEditor::outlineColourId));
        g.fillRect(0, height - 1, width, 1);
    }
}

void LookAndFeel::drawTextEditorOutline(juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    auto* ex = dynamic_cast<TextEditorEx*>(&editor);
    if ((ex != nullptr && ex->noOutline) || dynamic_cast<juce::AlertWindow*>(editor.getParentComponent()) != nullptr ||
        !editor.isEnabled())
        return;
    const float bw = float(editor.getProperties().getWithDefault("borderWidth", 1.0));
    if (bw <= 0.0f) return;
    // A read-only editor can hold the focus for selecting text, but it keeps the ordinary outline
    // colour.
    const bool focused = editor.hasKeyboardFocus(true) && !editor.isReadOnly();
    g.setColour(editor.findColour(focused ? juce::TextEditor::focusedOutlineColourId : juce::TextEditor::outlineColourId, false));
    // A line is drawn centred on its path, so the path moves in by half the line width: a border
    // of 2 on a width of 100 runs from 1 to 99 and stays within the editor.
    g.drawRoundedRectangle(bw / 2, bw / 2, juce::jmax(0.0f, float(width) - bw), juce::jmax(0.0f, float(height) - bw), 5.0f, bw);
}

void LookAndFeel::drawScrollbar(juce::Graphics& g, juce::ScrollBar& bar, int x, int y, int width, int height,
                                bool vertical, int thumbStart, int thumbSize, bool over, bool down)
{
    // The smaller inset makes the thumb grow under the mouse: in a bar 12 wide it goes from 4 to
    // 8. An "inset" property fixes one value for both states.
    const float inset = float(bar.getProperties().getWithDefault("inset", over || down ? 2.0 : 4.0));
    const auto track = bar.findColour(juce::ScrollBar::backgroundColourId, true);
    if (!track.isTransparent() && (over || down))
    {
        g.setColour(track);
        g.fillRoundedRectangle(float(x), float(y), float(width), float(height), float(vertical ? width : height) / 2);
    }
    const auto r = vertical ? juce::Rectangle<int>(x, thumbStart, width, thumbSize) : juce::Rectangle<int>(thumbStart, y, thumbSize, height);
    // A thumb that fills the whole bar means there is nothing to scroll, so no thumb is drawn.
    if (r == bar.getLocalBounds()) return;
    const auto trackColour = bar.findColour(juce::ScrollBar::trackColourId, true);
    // Hovering moves the thumb halfway towards the track colour, and dragging uses that colour in
    // full.
    g.setColour(down ? trackColour : bar.findColour(juce::ScrollBar::thumbColourId, true).interpolatedWith(trackColour, over ? 0.5f : 0.0f));
    const float w = juce::jmax(0.0f, float(r.getWidth()) - 2 * inset), h = juce::jmax(0.0f, float(r.getHeight()) - 2 * inset);
    g.fillRoundedRectangle(float(r.getX()) + inset, float(r.getY()) + inset, w, h, (vertical ? w : h) / 2);
}

// Outlines a rectangle with the line kept inside the area. The mask picks the rounded corners
// clockwise from the top left: 1 top left, 2 top right, 4 bottom right, 8 bottom left. A mask of 3
// therefore rounds just the top.
void drawRoundedRectangle(juce::Graphics& g, juce::Colour colour, int mask, juce::Rectangle<float> area,
                          float corner, float t)
{
    if (t < 0.01f || colour.isTransparent()) return;
    g.setColour(colour);
    if (corner < 0.1f || mask == 0)
    {
        g.drawRect(area, t);
        return;
    }
    const float w = area.getWidth(), h = area.getHeight();
    // When the radius is half of both sides, as with 40 x 40 and a corner of 20, the shape is a
    // circle and is drawn as one.
    if (mask == 15 && juce::approximatelyEqual(corner, w / 2.0f) && juce::approximatelyEqual(corner, h / 2.0f))
    {
        g.drawEllipse(area.reduced(t / 2.0f), t);
        return;
    }
    juce::Path p;
    // JUCE expects bottom left before bottom right, which is why bit 8 is tested before bit 4.
    p.addRoundedRectangle(area.getX() + t / 2.0f, area.getY() + t / 2.0f, juce::jmax(0.0f, w - t),
                          juce::jmax(0.0f, h - t), corner, corner, (mask & 1) != 0, (mask & 2) != 0, (mask & 8) != 0,
                          (mask & 4) != 0);
    g.strokePath(p, juce::PathStrokeType(t));
}

// Measures the glyphs as they would be laid out, with spaces included, so a trailing space counts
// towards the width when lines are broken.
static float lineWidth(const juce::Font& font, const juce::String& text)
{
    juce::GlyphArrangement ga;
    ga.addLineOfText(font, text, 0.0f, 0.0f);
    return ga.getBoundingBox(0, -1, true).getWidth();
}

// Fills a line character by character and, once the next one would reach the width, breaks after
// the last space or hyphen. If "low-pass fil" is full, the line becomes "low-pass" and "fil"
// starts the next one. Empty text gives one empty line.
juce::StringArray wrapTextLines(const juce::Font& font, const juce::String& text, float width)
{
    juce::StringArray lines;
    juce::String current;
    for (auto it = text.getCharPointer(); !it.isEmpty();)
    {
        const auto c = it.getAndAdvance();
        // A line takes its first character without a width test. This guarantees progress even at
        // a width of 0, where each character gets a line of its own.
        if (current.isNotEmpty() && lineWidth(font, current + juce::String::charToString(c)) >= width)
        {
            const int cut = juce::jmax(current.lastIndexOfChar(' '), current.lastIndexOfChar('-'));
            // With no space or hyphen to break at, the word itself is split here.
            if (cut < 0)
            {
                lines.add(current.trim());
                current.clear();
            }
            else
            {
                lines.add(current.substring(0, cut + 1).trim());
                current = current.substring(cut + 1);
            }
        }
        current += juce::String::charToString(c);
    }
    lines.add(current);
    return lines;
}

// Uses the font currently set on g for measuring and drawing, so the caller must set it first.
// Text that fits on one line keeps the full justification; otherwise the block of lines is placed
// first and then drawn row by row.
void drawWrappedText(juce::Graphics& g, const juce::String& text, juce::Justification j, juce::Rectangle<float> area,
                     float lineSpacing)
{
    const auto font = g.getCurrentFont();
    if (lineWidth(font, text) < area.getWidth())
    {
        g.drawText(text, area, j, false);
        return;
    }
    const auto lines = wrapTextLines(font, text, area.getWidth());
    // Rows are spaced by the ascent, not by the full font height: an ascent of 12 with a spacing
    // of 1.5 gives 18 per line, and 54 for three lines.
    const float L = font.getAscent() * lineSpacing;
    const float total = float(lines.size()) * L;
    if (j.testFlags(juce::Justification::top)) area.setHeight(juce::jmin(area.getHeight(), total));
    else if (j.testFlags(juce::Justification::bottom))
    {
        const float hh = juce::jmin(area.getHeight(), total);
        area = area.withTop(area.getBottom() - hh);
    }
    else if (j.testFlags(juce::Justification::verticallyCentred))
        area = area.withSizeKeepingCentre(area.getWidth(), total);
    float top = area.getY(), remaining = area.getHeight();
    // The vertical flag has already been used to place the block. Keeping it would shift the text
    // within each row.
    const auto lineJust = juce::Justification(j.getOnlyHorizontalFlags() | juce::Justification::verticallyCentred);
    for (auto& line : lines)
    {
        // The last row may be cut to the space that is left, and rows beyond it get height 0
        // instead of a negative one.
        const float lh = juce::jmax(0.0f, juce::jmin(L, remaining));
        g.drawText(line, juce::Rectangle<float>(area.getX(), top, area.getWidth(), lh), lineJust, false);
        top += L;
        remaining -= L;
    }
}

// Adds a third of the gap between HSB brightness and perceived brightness to the target, which
// lifts colours that look darker than their number. Grey has no gap and gets the target itself;
// pure blue, perceived at about 0.26, gets about 0.74 for a target of 0.5.
juce::Colour withPerceivedBrightness(juce::Colour c, float target)
{
    return c.withBrightness((c.getBrightness() - c.getPerceivedBrightness()) * 0.33f + target);
}

// Removes the saturation and keeps 0.375 of the brightness, so white becomes a dark grey. The
// alpha is kept, so transparent colours stay transparent.
juce::Colour greyedColour(juce::Colour c)
{
    return juce::Colour::fromHSV(c.getHue(), 0.0f, c.getBrightness() * 0.375f, c.getFloatAlpha());
}
// Keeps the height the base class chose and replaces just the face, so the box's layout still
// fits.
juce::Label* LookAndFeel::createSliderTextBox(juce::Slider& slider)
{
    auto* box = juce::LookAndFeel_V4::createSliderTextBox(slider);
    box->setFont(getDefaultFont(box->getFont().getHeight()));
    return box;
}

// Looks for an anchor in the order of explicit parent, target component, component under the
// mouse. With none of them the result is null, and JUCE opens the menu as a desktop window.
juce::Component* LookAndFeel::getParentComponentForMenuOptions(const juce::PopupMenu::Options& options)
{
    if (auto* parent = options.getParentComponent()) return parent;
    // The framework's own menus (a combo box's, a text field's) name no parent: inside an editor they draw in it
    // too, as a window of their own lies where the window manager puts it and, not opaque, may show black.
    auto* from = options.getTargetComponent();
    if (from == nullptr) from = juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse();
    return from != nullptr ? PopupPlacement::menuParentFor(*from) : nullptr;
}

// The menu background has rounded corners that leave some pixels unpainted, so the window must not
// claim to be opaque. The shadow object is attached to the window and its pointer is not kept
// here.
void LookAndFeel::preparePopupMenuWindow(juce::Component& window)
{
    window.setOpaque(false);
    new DesktopDropshadow(window);
}

void LookAndFeel::drawLabel(juce::Graphics& g, juce::Label& label)
{
    // The label inside a combo box follows the box's text colour and enabled state, refreshed at
    // each paint. JUCE reports a colour change just when the value differs, so this does not keep
    // causing repaints.
    if (auto* box = dynamic_cast<juce::ComboBox*>(label.getParentComponent()))
    {
        const auto text = box->findColour(juce::ComboBox::textColourId);
        label.setColour(juce::Label::textColourId, box->isEnabled() ? text : greyedColour(text));
    }
    const float alpha = label.isEnabled() ? 1.0f : 0.5f;
    // While the label is being edited, its text editor shows the text. Drawing it here as well
    // would show it twice.
    if (!label.isBeingEdited())
    {
        const auto font = getLabelFont(label);
        g.setColour(label.findColour(juce::Label::textColourId, false).withMultipliedAlpha(alpha));
        g.setFont(font);
        const auto area = getLabelBorderSize(label).subtractedFrom(label.getLocalBounds());
        // "altText" replaces what is shown, while getText still returns the label's real text.
        const auto alt = label.getProperties()["altText"].toString();
        g.drawFittedText(alt.isNotEmpty() ? alt : label.getText(), area, label.getJustificationType(),
                         juce::jmax(1, int(float(area.getHeight()) / font.getHeight())), label.getMinimumHorizontalScale());
        g.setColour(label.findColour(juce::Label::outlineColourId, false).withMultipliedAlpha(alpha));
    }
    else if (label.isEnabled())
        g.setColour(label.findColour(juce::Label::outlineColourId, false));
    g.drawRect(label.getLocalBounds());
}

// Gives each tab-separated part a start position, using the width of a run of spaces as the tab
// size. With a tab of 40, left = 10 and parts 55 and 30 wide, the first starts at 10 and ends at
// 65, so the second starts at 90. No start lies beyond right, provided left does not.
juce::Array<float> popupMenuTabStops(const juce::Font& font, const juce::StringArray& parts, float left, float right)
{
    const float tab = std::ceil(font.getStringWidthFloat("          "));
    juce::Array<float> starts;
    float x = left;
    for (const auto& part : parts)
    {
        starts.add(x);
        x += std::ceil(font.getStringWidthFloat(part));
        // Rounds the distance from the left edge, not x itself, up to a whole number of tabs, so
        // rows with the same left edge share columns. The test avoids dividing by 0 for a font
        // without width.
        if (tab > 0.0f) x = left + std::ceil((x - left) / tab) * tab;
        x = juce::jmin(x, right);
    }
    return starts;
}

// Works from left to right: a margin, a column for icon or tick, then the text, with shortcut and
// submenu arrow at the right end. A separator takes none of these and returns early.
void LookAndFeel::drawPopupMenuItem(juce::Graphics& g, const juce::Rectangle<int>& area, bool separator, bool active,
                                    bool highlighted, bool ticked, bool hasSubMenu, const juce::String& text,
                                    const juce::String& shortcut, const juce::Drawable* icon, const juce::Colour*)
{
    const auto bg = findColour(juce::PopupMenu::backgroundColourId), fg = findColour(juce::PopupMenu::textColourId);
    const auto hiBg = findColour(juce::PopupMenu::highlightedBackgroundColourId),
               hiFg = findColour(juce::PopupMenu::highlightedTextColourId);
    const float X = float(area.getX()), Y = float(area.getY()), W = float(area.getWidth());
    const float H = float(juce::jmax(0, area.getHeight()));
    if (separator)
    {
        g.setColour(bg.interpolatedWith(hiFg, 0.1f));
        // The line stops two row heights short of each side: in a row 200 wide and 10 high it runs
        // from 20 to 180.
        g.fillRect(X + 2 * H, Y + H / 2 - 0.75f, juce::jmax(0.0f, W - 4 * H), 1.5f);
        return;
    }
    const float maxFontHeight = H / 1.3f;
    auto font = getPopupMenuFont();
    if (font.getHeight() > maxFontHeight) font.setHeight(maxFontHeight);
    float x = X + 2.5f, w = juce::jmax(0.0f, W - 5);
    auto colour = ticked ? hiFg : fg;
    if (active && highlighted)
    {
        g.setColour(hiBg);
        // The highlight is inset by 0.1923 of the row height on each side, and 0.3846 is twice
        // that. A row 26 high gives 5 per side.
        g.fillRoundedRectangle(x + 0.1923f * H, Y + 0.5f, juce::jmax(0.0f, w - 0.3846f * H), juce::jmax(0.0f, H - 1), 2.5f);
        colour = hiFg;
    }
    // Comes last so that it overrides the ticked and highlighted colours: an inactive item looks
    // the same in those states.
    if (!active) colour = bg.interpolatedWith(hiFg, 0.3f);
    g.setColour(colour);
    g.setFont(font);
    const float pad = juce::jmin(W * 0.05f, 5.0f);
    x += pad;
    w = juce::jmax(0.0f, w - 2 * pad);
    // This column is set aside even when there is neither icon nor tick, so that the texts of such
    // items line up.
    const float iw = juce::jmin(w, maxFontHeight);
    float tx = x + iw, tw = w - iw;
    const float ascent = getPopupMenuFont().getAscent();
    // An icon takes the place of the tick, so a ticked item with an icon shows its state by the
    // text colour alone. The extra gap keeps the icon off the text.
    if (icon != nullptr)
    {
        icon->drawWithin(g, {x, Y, iw, H}, juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize,
                         1.0f);
        const float gap = juce::jmin(tw, 0.3846f * H);
        tx += gap;
        tw -= gap;
    }
    else if (ticked)
    {
        if (!hasSubMenu)
            g.fillPath(tickPath(), juce::AffineTransform::scale(ascent / 640.0f)
                                       .translated(H - 0.9f * ascent, (H - ascent) * 2 / 3)
                                       .translated(0.0f, Y));
        else
        {
            // A ticked item that opens a submenu gets a dot instead of a tick. The dot takes 0.45
            // of the column with 0.275 on either side, which centres it.
            const float d = 0.45f * iw;
            g.fillEllipse(x + 0.275f * iw, Y + (H - d) / 2, d, d);
        }
    }
    if (hasSubMenu)
        g.fillPath(subMenuArrowPath(), juce::AffineTransform::scale(0.9f * ascent / 512.0f)
                                           .translated(tx + tw - ascent / 1.3f, Y + (H - ascent) * 5 / 9));
    tw -= juce::jmin(tw, 3.0f);
    const int left = juce::roundToInt(tx), top = juce::roundToInt(Y);
    // Rounds both edges and takes the difference instead of rounding the width. From 20.4 with a
    // width of 50.3 the box runs from 20 to 71; a rounded width would end it at 70.
    juce::Rectangle<int> box(left, top, juce::roundToInt(tx + tw) - left, juce::roundToInt(Y + H) - top);
    if (text.containsChar('\t'))
    {
        const auto parts = juce::StringArray::fromTokens(text, "\t", "");
        const auto starts = popupMenuTabStops(font, parts, float(box.getX()), float(box.getRight()));
        for (int i = 0; i < parts.size(); ++i)
        {
            const int start = int(starts[i]);
            // Each part may run on to the right edge of the row. The limit keeps a start at or
            // past that edge from moving it.
            g.drawFittedText(parts[i], box.withLeft(juce::jmin(start, box.getRight())), juce::Justification::centredLeft, 1);
        }
    }
    else
        g.drawFittedText(text, box, juce::Justification::centredLeft, 1);
    if (shortcut.isNotEmpty())
    {
        g.setFont(font.withHeight(font.getHeight() * 0.75f).withHorizontalScale(0.95f));
        g.drawText(shortcut, juce::Rectangle<float>(tx, Y, tw, H), juce::Justification::centredRight, true);
    }
}

// Draws a body with an arrow at the middle of its top or bottom edge. When the tip is neither
// above nor below the body, the base class draws the bubble instead.
void LookAndFeel::drawBubble(juce::Graphics& g, juce::BubbleComponent& bubble, const juce::Point<float>& tip,
                             const juce::Rectangle<float>& body)
{
    const float W = juce::jmax(0.0f, body.getWidth() - 1), H = juce::jmax(0.0f, body.getHeight() - 1), c = W / 2;
    // The arrow covers two thirds of the distance to the tip: with the body's top at 50 and the
    // tip at 35 it is 10 high and 20 wide at its base. At most one of the two values can be
    // positive.
    const float up = (body.getY() - tip.y) * 2 / 3, down = (tip.y - body.getBottom()) * 2 / 3;
    if (up <= 0.1f && down <= 0.1f)
    {
        juce::LookAndFeel_V4::drawBubble(g, bubble, tip, body);
        return;
    }
    juce::Path p;
    p.startNewSubPath(3, 0);
    if (up > 0.1f)
    {
        p.lineTo(c - up, 0);
        p.lineTo(c, -up);
        p.lineTo(c + up, 0);
    }
    p.lineTo(W - 3, 0);
    p.quadraticTo(W, 0, W, 3);
    p.lineTo(W, H - 3);
    p.quadraticTo(W, H, W - 3, H);
    // The early return above ensures that down is greater than 0.1 here. The points go from right
    // to left because the outline runs clockwise.
    if (up <= 0.1f)
    {
        p.lineTo(c + down, H);
        p.lineTo(c, H + down);
        p.lineTo(c - down, H);
    }
    p.lineTo(3, H);
    p.quadraticTo(0, H, 0, H - 3);
    p.lineTo(0, 3);
    p.quadraticTo(0, 0, 3, 0);
    p.closeSubPath();
    // The path is built from a corner at 0, 0 and moved at the end. The half pixel, with the 1
    // taken off width and height, keeps the outline sharp and the body within its rectangle.
    p.applyTransform(juce::AffineTransform::translation(body.getX() + 0.5f, body.getY() + 0.5f));
    g.setColour(bubble.findColour(juce::BubbleComponent::backgroundColourId, false));
    g.fillPath(p);
    g.setColour(bubble.findColour(juce::BubbleComponent::outlineColourId, false));
    g.strokePath(p, juce::PathStrokeType(1.0f));
}

// Shared by getTooltipBounds and drawTooltip, so the measured size matches what is painted. A line
// starting with "#" is drawn halfway towards the background colour, and the "#" characters are
// removed from the shown text. Lines wrap at a width of 600.
juce::TextLayout LookAndFeel::createTooltipLayout(const juce::String& text)
{
    const auto ink = findColour(juce::TooltipWindow::textColourId),
               back = findColour(juce::TooltipWindow::backgroundColourId);
    juce::AttributedString s;
    s.setJustification(juce::Justification::centredLeft);
    const auto font = getDefaultFont(12.0f);
    for (const auto& line : juce::StringArray::fromLines(text))
        s.append(line.removeCharacters("#") + "\n", font, line.startsWith("#") ? ink.interpolatedWith(back, 0.5f) : ink);
    juce::TextLayout layout;
    layout.createLayout(s, 600.0f);
    return layout;
}

juce::Rectangle<int> LookAndFeel::getTooltipBounds(const juce::String& text, juce::Point<int> pos,
                                                   juce::Rectangle<int> parent)
{
    const auto layout = createTooltipLayout(text);
    // The extra 42 and 30 cover the shadow margin and the padding. A text of 100 x 15 gives a
    // window of 142 x 45, in which drawTooltip paints a panel of 128 x 31.
    const int w = int(layout.getWidth()) + 42, h = int(layout.getHeight()) + 30;
    // Opens towards the larger side: left of the pointer in the right half of the parent,
    // otherwise 12 to its right. The vertical choice works the same way, and the result is finally
    // moved inside the parent.
    const int x = pos.x > parent.getX() + parent.getWidth() / 2 ? pos.x - w : pos.x + 12;
    const int y = pos.y > parent.getY() + parent.getHeight() / 2 ? pos.y - (h + 4) : pos.y + 4;
    return juce::Rectangle<int>(x, y, w, h).constrainedWithin(parent);
}

void LookAndFeel::drawTooltip(juce::Graphics& g, const juce::String& text, int width, int height)
{
    const float W = float(width), H = float(height);
    // An image needs a positive size, so an empty tooltip window gets no shadow.
    if (width > 0 && height > 0)
    {
        juce::Image shadow(juce::Image::ARGB, width, height, true);
        {
            juce::Graphics sg(shadow);
            sg.setColour(juce::Colours::black.withAlpha(0.5f));
            // The margin of 6 equals the blur radius, so the softened edge has room to fade out
            // within the window.
            sg.fillRoundedRectangle(6.0f, 6.0f, juce::jmax(0.0f, W - 12), juce::jmax(0.0f, H - 12), 5.0f);
        }
        applyStackBlur(shadow, 6);
        g.drawImageAt(shadow, 0, 0);
    }
    g.setColour(findColour(juce::TooltipWindow::backgroundColourId));
    // The panel ends 8.5 above the window's bottom and the unblurred shadow 6 above it, so more of
    // the shadow shows below the panel than above.
    g.fillRoundedRectangle(7.0f, 5.5f, juce::jmax(0.0f, W - 14), juce::jmax(0.0f, H - 14), 5.0f);
    const auto outline = findColour(juce::TooltipWindow::outlineColourId);
    if (!outline.isTransparent())
    {
        g.setColour(outline);
        g.drawRoundedRectangle(6.6f, 5.1f, juce::jmax(0.0f, W - 13.2f), juce::jmax(0.0f, H - 13.2f), 5.0f, 1.2f);
    }
    const auto layout = createTooltipLayout(text);
    const float lw = layout.getWidth(), lh = layout.getHeight();
    // The panel's centre lies 1.5 above the window's, as it runs from 5.5 to H - 8.5; the text
    // moves up by the same amount to sit in its middle.
    layout.draw(g, {(W - lw) / 2, (H - lh) / 2 - 1.5f, lw, lh});
}
} // namespace Tarq
