/*
 * Shows a modal grid of skin tiles and loads the skin that is chosen by mouse or arrow key. The
 * constructor builds the tiles, sizes the panel inside the host's root and enters the modal state;
 * the host does the loading, names the current skin and writes thumbnails. After a choice, a tile
 * whose picture is missing or older than its skin asks for a new one a moment later. Closing goes
 * through the message queue, and the scroll position is handed to the next browser through a
 * static member.
 */
#include "gui/skin/GUI_SkinBrowser.h"

#include "gui/skin/PanelFrame.h"
#include "gui/skin/SkinImage.h"
#include "gui/toolkit/drawing/StackBlur.h"
#include "gui/toolkit/lookandfeel/LookAndFeel.h"

namespace Tarq
{
namespace
{
constexpr int textColourId = 0x2000004,
              buttonsCategorySelectedId = 0x2000014, browserSelectedId = 0x2000010, containerFGId = 0x200000e;

juce::Time latestModification(const juce::File& folder)
{
    // Starts at the epoch, so a folder without files counts as older than its thumbnail. Files at
    // any depth count, the times of the folders do not.
    juce::Time latest;
    for (const auto& entry : juce::RangedDirectoryIterator(folder, true, "*", juce::File::findFiles))
        latest = juce::jmax(latest, entry.getModificationTime());
    return latest;
}
} // namespace

void applyBrightnessContrast(juce::Image& image, float brightness, float contrast)
{
    if (!image.isValid()) return;
    const float b = brightness / 100.0f;
    // At a contrast of 1 the divisor below would be 0, hence the limit of 0.99. A contrast of 30
    // gives the factor 1.3 / 0.7, about 1.86.
    const float c = juce::jlimit(-0.99f, 0.99f, contrast / 100.0f);
    const float factor = (1.0f + c) / (1.0f - c);
    juce::Image::BitmapData data(image, juce::Image::BitmapData::readWrite);
    auto adjust = [&](juce::uint8 v)
    {
        // Brightness shifts first, then contrast stretches around the middle. At 30 and 30, the
        // value 0 becomes (0.3 - 0.5) * 1.86 + 0.5 = 0.13, or 33, and 51 ends near 128.
        const float x = (float(v) / 255.0f + b - 0.5f) * factor + 0.5f;
        return juce::uint8(juce::jlimit(0, 255, juce::roundToInt(x * 255.0f)));
    };
    for (int y = 0; y < data.height; ++y)
        for (int x = 0; x < data.width; ++x)
        {
            const auto p = data.getPixelColour(x, y);
            const float a = p.getFloatAlpha();
            if (a <= 0.0f) continue;
            data.setPixelColour(x, y, juce::Colour(adjust(p.getRed()), adjust(p.getGreen()), adjust(p.getBlue()), a));
        }
}

GUI_SkinBrowser::Tile::Tile(GUI_SkinBrowser& b, const juce::String& name) : browser(b), skinName(name)
{
    setRepaintsOnMouseActivity(true);
    loadThumbnail();
}

GUI_SkinBrowser::Tile::~Tile() = default;

// Returns early when the file is missing or holds no valid picture, and leaves the images as they
// were.
void GUI_SkinBrowser::Tile::loadThumbnail()
{
    const auto file = browser.host.getSkinThumbnailFile(skinName);
    if (!file.existsAsFile()) return;
    SkinImage thumbnail{SkinImage::Source(file)};
    const auto picture = thumbnail.getImage();
    if (!picture.isValid()) return;
    // Ten pixels on each side leave room for the blur, whose radius is 10, to fade out.
    juce::Image canvas(juce::Image::ARGB, picture.getWidth() + 20, picture.getHeight() + 20, true);
    {
        juce::Graphics g(canvas);
        g.setColour(juce::Colours::black);
        // This rectangle has the size and place of the picture drawn later, so its blurred edge
        // remains as a shadow.
        g.fillRoundedRectangle(10.0f, 10.0f, float(canvas.getWidth() - 20), float(canvas.getHeight() - 20), 8.0f);
    }
    applyStackBlur(canvas, 10);
    {
        juce::Graphics g(canvas);
        g.setOpacity(1.0f);
        g.drawImageAt(picture, 10, 10);
    }
    image = canvas;
    // Assigning a juce::Image shares its pixels; without a real copy the brightening below would
    // change the normal image too.
    hoverImage = canvas.createCopy();
    applyBrightnessContrast(hoverImage, 30.0f, 30.0f);
}

void GUI_SkinBrowser::Tile::select()
{
    browser.host.loadSkin(skinName);
    if (!isThumbnailOutdated()) return;
    // The browser can be closed during the delay, which deletes the tile, so the callback checks a
    // safe pointer.
    juce::Component::SafePointer<Tile> self(this);
    juce::Timer::callAfterDelay(50, [self]
                                {
                                    if (self != nullptr) self->refreshThumbnail();
                                });
}

// Compares file times. A missing thumbnail counts as outdated, but without a family folder there
// is nothing to compare and an existing one is kept.
bool GUI_SkinBrowser::Tile::isThumbnailOutdated()
{
    const auto thumbnail = browser.host.getSkinThumbnailFile(skinName);
    if (!thumbnail.existsAsFile()) return true;
    const auto family = browser.host.getSkinFamilyFolder();
    if (!family.isDirectory()) return false;
    // The skin lies in its family folder, next to the other skins of the front-end.
    const auto dir = family.getChildFile(skinName);
    // The first form found decides: folder, then .json, then .zip. If none exists the time stays
    // at the epoch and the thumbnail counts as current.
    juce::Time skinTime;
    if (dir.isDirectory()) skinTime = latestModification(dir);
    else if (dir.withFileExtension(".json").existsAsFile()) skinTime = dir.withFileExtension(".json").getLastModificationTime();
    else if (dir.withFileExtension(".zip").existsAsFile()) skinTime = dir.withFileExtension(".zip").getLastModificationTime();
    return skinTime > thumbnail.getLastModificationTime();
}

void GUI_SkinBrowser::Tile::refreshThumbnail()
{
    // Another skin may have been chosen during the delay; its picture would then be stored for the
    // wrong tile.
    if (skinName != browser.host.getCurrentSkinName()) return;
    // The browser lies over the front-end, so it is made transparent while the host writes the
    // picture.
    browser.setAlpha(0.0f);
    browser.host.writeSkinThumbnail();
    loadThumbnail();
    repaint();
    browser.setAlpha(1.0f);
}

void GUI_SkinBrowser::Tile::mouseDown(const juce::MouseEvent&) { select(); }

void GUI_SkinBrowser::Tile::paint(juce::Graphics& g)
{
    const bool current = skinName == browser.host.getCurrentSkinName();
    const bool hover = isMouseOver();
    const auto nameColour = getLookAndFeel().findColour(juce::PopupMenu::backgroundColourId).interpolatedWith(juce::Colours::white, 0.8f);
    const auto b = getLocalBounds().toFloat();
    // The current skin's colour takes precedence over the hover colour.
    if (current || hover)
        fillRoundedRectangle(g, browser.findColour(current ? buttonsCategorySelectedId : browserSelectedId), 15,
                             browser.findColour(textColourId).withMultipliedAlpha(0.1f), b, 7.0f, 1.0f);
    if (image.isValid())
    {
        // The 30 pixels taken from the height leave the strip at the bottom where the name is
        // drawn.
        const juce::Rectangle<float> area(5.0f, 5.0f, juce::jmax(0.0f, b.getWidth() - 10.0f), juce::jmax(0.0f, b.getHeight() - 30.0f));
        g.setColour(browser.findColour(containerFGId));
        g.fillRoundedRectangle(area, 4.0f);
        g.setOpacity(1.0f);
        g.drawImage(hover ? hoverImage : image, area);
    }
    auto* lf = dynamic_cast<LookAndFeel*>(&getLookAndFeel());
    g.setFont(lf != nullptr ? lf->getDefaultFont(14.0f) : juce::Font(14.0f));
    g.setColour(nameColour);
    g.drawText(skinName == "---" ? juce::String("Default") : skinName,
               juce::Rectangle<float>(4.0f, b.getHeight() - 26.0f, juce::jmax(0.0f, b.getWidth() - 8.0f), 22.0f),
               juce::Justification::centred, true);
}

GUI_SkinBrowser::GUI_SkinBrowser(SkinBrowserHost& h) : juce::Component("skinBrowser"), host(h)
{
    setTitle("skin browser");
    setDescription("skin browser");
    setFocusContainerType(FocusContainerType::focusContainer);
    setWantsKeyboardFocus(true);
    getProperties().set("enableFocusHighlighter", false);

    juce::Path cross;
    cross.addLineSegment({0.0f, 0.0f, 1.0f, 1.0f}, 0.15f);
    cross.addLineSegment({1.0f, 0.0f, 0.0f, 1.0f}, 0.15f);
    closeButton.setShape(cross, false, true, false);
    closeButton.setTitle("close");
    // Closing destroys the browser, so it runs after the click or mouse event has returned.
    closeAction = [this]
    {
        // Several close requests can be queued before the first one runs; the later ones then find
        // a null pointer.
        juce::Component::SafePointer<GUI_SkinBrowser> self(this);
        juce::MessageManager::callAsync([self]
                                        {
                                            if (self != nullptr) self->host.closeSkinBrowser();
                                        });
    };
    closeButton.onClick = [this] { closeAction(); };
    addAndMakeVisible(closeButton);

    addAndMakeVisible(viewport);
    // False keeps the viewport from deleting the container, which is a member of this class.
    viewport.setViewedComponent(&tileContainer, false);

    auto names = host.getSkinNames();
    // This entry stands for the default skin; paint shows it as "Default".
    names.insert(0, "---");
    for (const auto& name : names)
        tileContainer.addAndMakeVisible(tiles.add(new Tile(*this, name)));

    auto& root = host.getSkinRoot();
    // Setting the size runs resized, which lays out the tiles, so they have to exist by now. A
    // root of 1200 x 800 gives a panel of 620 x 620 at (580, 180).
    setSize(root.getWidth() / 2 + 20, root.getHeight() / 4 * 3 + 20);
    setTopLeftPosition(root.getWidth() - getWidth(), root.getHeight() - getHeight());
    setVisible(true);
    root.addChildComponent(this);
    enterModalState(true, nullptr, false);
    toFront(true);
    grabKeyboardFocus();

    // The static starts at -1, so the first browser scrolls to the current skin and later ones
    // resume where the last one stood.
    if (lastScrollPosition >= 0) viewport.setViewPosition(viewport.getViewPositionX(), lastScrollPosition);
    else scrollToCurrent();
}

GUI_SkinBrowser::~GUI_SkinBrowser()
{
    // Read before the container is detached, while the viewport still has a position.
    lastScrollPosition = viewport.getViewPositionY();
    if (isCurrentlyModal(false)) exitModalState(0);
    tiles.clear();
    viewport.setViewedComponent(nullptr, false);
}

// Falls back to 0, the default tile, when no tile carries the current name.
int GUI_SkinBrowser::currentIndex() const
{
    const auto current = host.getCurrentSkinName();
    for (int i = 0; i < tiles.size(); ++i)
        if (tiles[i]->getSkinName() == current) return i;
    return 0;
}

void GUI_SkinBrowser::scrollToCurrent()
{
    auto* tile = tiles[currentIndex()];
    if (tile == nullptr) return;
    const auto visible = viewport.getViewArea();
    // Scrolls by the least amount: a tile above the view goes to the top edge, one below it to the
    // bottom edge, and a visible one does not move the view.
    if (tile->getY() < visible.getY()) viewport.setViewPosition(visible.getX(), tile->getY());
    else if (tile->getBottom() > visible.getBottom())
        viewport.setViewPosition(visible.getX(), tile->getBottom() - visible.getHeight());
}

void GUI_SkinBrowser::resized()
{
    const int w = getWidth(), h = getHeight();
    const int inner = juce::jmax(h - 56, 0);
    const int t = juce::jmin(inner, 22);
    viewport.setBounds(28, 28 + t, juce::jmax(w - 56, 0), inner - t);
    const int usable = juce::jmax(0, viewport.getWidth() - viewport.getScrollBarThickness() - 16);
    // Tiles keep the proportions of the root plus 20 for the name. With 540 usable and a root of
    // 1200 x 800, tw is 135 and th is 90 + 20 = 110.
    const int tw = usable / tilesPerRow;
    auto& root = host.getSkinRoot();
    const int th = int(float(tw) * float(root.getHeight()) / float(juce::jmax(1, root.getWidth()))) + 20;
    for (int i = 0; i < tiles.size(); ++i)
        tiles[i]->setBounds((i % tilesPerRow) * tw + 8, (i / tilesPerRow) * th + 8, tw, th);
    // The 0.25 is one over tilesPerRow and has to change with it. Five tiles give ceil(1.25) = 2
    // rows; the 16 covers the margin of 8 on both sides.
    tileContainer.setSize(usable / tilesPerRow * tilesPerRow + 16,
                          int(float(th) * std::ceil(float(tiles.size()) * 0.25f)) + 16);
    closeButton.setBounds(w - 40, 24, 16, 16);
}

void GUI_SkinBrowser::paint(juce::Graphics& g)
{
    drawPopupPanel(*this, g, getTitle(), 7.0f);
}

bool GUI_SkinBrowser::keyPressed(const juce::KeyPress& key)
{
    if (!isEnabled() || tiles.isEmpty()) return false;
    const int i = currentIndex(), last = tiles.size() - 1;
    int next;
    if (key == juce::KeyPress::leftKey) next = juce::jmax(i, 1) - 1;
    else if (key == juce::KeyPress::rightKey) next = juce::jmin(i + 1, last);
    else if (key == juce::KeyPress::upKey) next = juce::jmax(i, tilesPerRow) - tilesPerRow;
    else if (key == juce::KeyPress::downKey) next = juce::jmin(i + tilesPerRow, last);
    else return juce::Component::keyPressed(key);
    tiles[next]->select();
    // Asks the host again for the current skin, so it has to come after select.
    scrollToCurrent();
    return true;
}

// A click outside the modal panel closes it.
void GUI_SkinBrowser::inputAttemptWhenModal() { closeAction(); }
} // namespace Tarq
