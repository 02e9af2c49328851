/*
 * Turns pack artwork into 258-pixel pictures, each in a normal and a highlighted version over a
 * soft shadow, and draws the right one for a folder name. The constructor indexes the cached SVG
 * files, renders the default icon and installs the pack lookup. drawIcon asks findPack first, then
 * looks for the folder's own artwork in the library, and at last fills a plain folder outline.
 * Both render functions end in finish, and renderedFor keeps their results in one map for the life
 * of the object.
 */
#include "gui/toolkit/drawing/ExpansionIcons.h"

#include "foundation/Paths.h"
#include "foundation/ProcessValues.h"
#include "foundation/SharedInstance.h"
#include "foundation/platform/ImageDecoder.h"
#include "gui/toolkit/drawing/Icons.h"
#include "gui/toolkit/drawing/StackBlur.h"
#include "tables/SharedTables.h"

#include <cmath>

namespace Tarq
{
namespace
{
// The artwork box is 216 wide and starts at 21, so 21 + 216 + 21 = 258. The margin gives the
// blurred shadow room to spread before the picture's edge.
constexpr int kSize = 258;

// Per pixel on straight (not premultiplied) colours.
template <typename Fn> void forEachPixel(juce::Image& image, Fn&& fn)
{
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x) image.setPixelAt(x, y, fn(image.getPixelAt(x, y)));
}

void multiply(juce::Image& image, juce::Colour tint)
{
    // The alpha is kept, so the shape stays as it was and the tint's own alpha plays no part.
    // White artwork takes the tint exactly, black stays black.
    forEachPixel(image, [tint](juce::Colour c) {
        return juce::Colour::fromFloatRGBA(c.getFloatRed() * tint.getFloatRed(), c.getFloatGreen() * tint.getFloatGreen(),
                                           c.getFloatBlue() * tint.getFloatBlue(), c.getFloatAlpha());
    });
}

// Spreads the channels away from mid grey; amount -100 .. 100.
void raiseContrast(juce::Image& image, float amount)
{
    // An amount of 20 gives 1.2 squared, 1.44; 0 gives 1 and changes nothing; -100 gives 0 and
    // turns every channel mid grey.
    const float f = std::pow((100.0f + amount) / 100.0f, 2.0f);
    // With f at 1.44, 0.75 becomes 0.86, while 0.9 would reach 1.076 and is held at 1.
    const auto spread = [f](float v) { return juce::jlimit(0.0f, 1.0f, (v - 0.5f) * f + 0.5f); };
    forEachPixel(image, [&](juce::Colour c) {
        return juce::Colour::fromFloatRGBA(spread(c.getFloatRed()), spread(c.getFloatGreen()), spread(c.getFloatBlue()),
                                           c.getFloatAlpha());
    });
}

juce::Image overShadow(const juce::Image& shadow, const juce::Image& image)
{
    // juce::Image shares its pixels between copies, and finish draws two pictures over the same
    // shadow, so the drawing needs pixels of its own.
    auto out = shadow.createCopy();
    juce::Graphics g(out);
    // The picture shrinks to 247.2, which leaves 5.4 at each side. Centred it would also start 5.4
    // from the top; starting at -1.6 lifts it by 7, so the shadow shows below it. The strip cut
    // off at the top lies in the artwork's empty margin.
    g.drawImage(image, {5.4f, -1.6f, kSize - 10.8f, kSize - 10.8f}, juce::RectanglePlacement::stretchToFit);
    return out;
}
} // namespace

juce::Colour ExpansionIcons::defaultTint()
{
    // A light blue-grey from the editor's text colour: same hue and saturation, raised brightness.
    const juce::Colour base(0xFFACBDD5);
    // getBrightness is the largest channel, here 213 / 255 or about 0.84, while the perceived
    // value weighs the channels by how bright they look, about 0.73. The new brightness comes to
    // about 0.70.
    const float b = base.getBrightness(), p = base.getPerceivedBrightness();
    return juce::Colour(base.getHue(), base.getSaturation(), (b - p) * 0.33f + 0.667f, base.getFloatAlpha());
}

ExpansionIcons::ExpansionIcons()
{
    const auto images = Paths::applicationDataFolder().getChildFile("Tarq/cloud/cache/images");
    // The folder is read once, without its subfolders, so a logo that arrives later is not found
    // by this object. Keys are lower-case file names with their extension, to match the
    // lower-cased logo in drawIcon.
    for (const auto& f : images.findChildFiles(juce::File::findFiles, false, "*.svg", juce::File::FollowSymlinks::no))
        imageIndex[f.getFileName().toLowerCase()] = f;
    // drawIcon dereferences this without a test. That holds because finish returns an object even
    // when the SVG could not be parsed.
    defaultIcon = renderSvgIcon(sharedTables().defaultExpansionIconSvg, defaultTint());
    findPack = [](const juce::String& folder) -> std::optional<ContentProperties> {
        auto database = SharedInstance<PresetNameCache>::get();
        if (auto pack = database->getContentPresetFolders(folder)) return pack;
        return database->getContentName(folder);
    };
}

// The pixels of the image passed in are changed, since a juce::Image copy shares them; both
// callers hand over a picture they have just made.
std::unique_ptr<ExpansionIcons::IconImages> ExpansionIcons::finish(juce::Image image, juce::Colour tint)
{
    if (!tint.isTransparent())
    {
        multiply(image, tint);
        raiseContrast(image, 20.0f);
    }
    auto highlighted = image.createCopy();
    // A tinted icon gets the contrast step twice in its highlighted version, so its channels
    // spread by 1.44 × 1.44, about 2.07. None of these steps touches the alpha, which is why one
    // shadow fits both versions.
    raiseContrast(highlighted, 20.0f);
    // The shadow: the highlighted image's shape in black at half alpha, blurred.
    auto shadow = highlighted.createCopy();
    forEachPixel(shadow, [](juce::Colour c) { return juce::Colours::black.withAlpha(c.getFloatAlpha() * 0.5f); });
    applyStackBlur(shadow, 21);
    return std::make_unique<IconImages>(
        IconImages{ImageMipmaps(overShadow(shadow, image), 5), ImageMipmaps(overShadow(shadow, highlighted), 5)});
}

std::unique_ptr<ExpansionIcons::IconImages> ExpansionIcons::renderSvgIcon(const juce::String& svg, juce::Colour tint)
{
    juce::Image image(juce::Image::ARGB, kSize, kSize, true);
    if (auto xml = juce::parseXML(svg))
        if (auto drawable = juce::Drawable::createFromSVG(*xml))
        {
            juce::Graphics g(image);
            // Centred placement keeps the proportions: artwork of 512 by 256 is drawn 216 by 108
            // in the middle of the box.
            drawable->drawWithin(g, {21.0f, 21.0f, 216.0f, 216.0f}, juce::RectanglePlacement::centred, 1.0f);
        }
    return finish(image, tint);
}

std::unique_ptr<ExpansionIcons::IconImages> ExpansionIcons::renderImageIcon(const juce::File& file, juce::Colour tint)
{
    juce::Image image(juce::Image::ARGB, kSize, kSize, true);
    // The icon comes with an installed archive: decoded by our own layer, never by the framework's loaders.
    const auto picture = ImageDecoder::decodeFile(file);
    if (picture.isValid())
    {
        juce::Graphics g(image);
        // Unlike SVG artwork, a picture that is not square is stretched to fill the square box.
        g.drawImage(picture, {21.0f, 21.0f, 216.0f, 216.0f}, juce::RectanglePlacement::stretchToFit);
    }
    return finish(image, tint);
}

void ExpansionIcons::draw(juce::Graphics& g, const IconImages& icon, juce::Rectangle<float> area, bool highlighted)
{
    (highlighted ? icon.highlighted : icon.normal).draw(g, area);
}

const ExpansionIcons::IconImages* ExpansionIcons::renderedFor(const juce::String& key,
                                                              const std::function<std::unique_ptr<IconImages>()>& make)
{
    auto it = rendered.find(key);
    if (it != rendered.end()) return it->second.get();
    auto made = make();
    // A failure is not stored, so the next draw tries again. Pointers handed out stay valid,
    // because the icons live on the heap and no entry is removed.
    if (made == nullptr) return nullptr;
    return (rendered[key] = std::move(made)).get();
}

void ExpansionIcons::drawIcon(juce::Graphics& g, const juce::String& folder, juce::Rectangle<float> area, bool highlighted,
                              juce::Colour fallback)
{
    // Once a pack is known the search ends in this branch: a missing, empty or unindexed logo
    // gives the default icon, not the folder's own artwork.
    if (const auto pack = findPack ? findPack(folder) : std::nullopt)
    {
        const auto key = pack->logo.toLowerCase();
        const auto* icon = renderedFor(key, [&]() -> std::unique_ptr<IconImages> {
            const auto it = imageIndex.find(key);
            if (it == imageIndex.end()) return nullptr;
            const auto text = it->second.loadFileAsString();
            return text.isNotEmpty() ? renderSvgIcon(text, juce::Colours::transparentBlack) : nullptr;
        });
        draw(g, icon != nullptr ? *icon : *defaultIcon, area, highlighted);
        return;
    }
    // A folder name that climbs out of the presets folder has no icon of its own.
    const bool safe = folder.isNotEmpty() && !folder.contains("..") && !folder.containsAnyOf("/\\");
    const auto presets = getLibraryFolder().getChildFile("Presets").getChildFile(folder);
    if (safe && getLibraryFolder() != juce::File() && presets.getChildFile("icon.svg").existsAsFile())
    {
        // The SVG and PNG branches share the folder's key, so whichever was rendered first stays,
        // and a later change to the file does not show.
        const auto* icon = renderedFor(folder.toLowerCase(), [&]() -> std::unique_ptr<IconImages> {
            const auto text = presets.getChildFile("icon.svg").loadFileAsString();
            return text.isNotEmpty() ? renderSvgIcon(text, juce::Colours::transparentBlack) : nullptr;
        });
        draw(g, icon != nullptr ? *icon : *defaultIcon, area, highlighted);
        return;
    }
    if (safe && getLibraryFolder() != juce::File() && presets.getChildFile("icon.png").existsAsFile())
    {
        const auto* icon = renderedFor(folder.toLowerCase(), [&] {
            return renderImageIcon(presets.getChildFile("icon.png"), juce::Colours::transparentBlack);
        });
        // No test for null is needed here: renderImageIcon returns an object even for a picture
        // that cannot be decoded, which then draws as blank.
        draw(g, *icon, area, highlighted);
        return;
    }
    // The insets follow the height, so the outline starts the same distance in on wide and narrow
    // rows. In an area 100 by 20 it gets a box of 91 by 11, set in by 4.5.
    const float x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    g.setColour(fallback);
    g.fillPath(getSvgIconPath("folder", 0, {x + 0.225f * h, y + 0.225f * h, juce::jmax(0.0f, w - 0.45f * h), juce::jmax(0.0f, 0.55f * h)},
                              0.0f));
}
} // namespace Tarq
