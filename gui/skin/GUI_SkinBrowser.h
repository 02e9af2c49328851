#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Tarq
{
// What the skin browser needs of the editor; every call acts on the front-end that is showing.
struct SkinBrowserHost
{
    virtual ~SkinBrowserHost() = default;
    virtual juce::StringArray getSkinNames() = 0;
    virtual juce::String getCurrentSkinName() = 0;
    virtual void loadSkin(const juce::String& name) = 0;
    virtual void writeSkinThumbnail() = 0;
    virtual juce::File getSkinThumbnailFile(const juce::String& name) = 0;
    // The folder that holds this front-end's skins.
    virtual juce::File getSkinFamilyFolder() = 0;
    // The component the browser is placed in (the skin support holding the whole editor).
    virtual juce::Component& getSkinRoot() = 0;
    // Destroys the browser (the host owns it).
    virtual void closeSkinBrowser() = 0;
};

// Modal panel over the lower right of the front-end with one tile per skin, "Default" first. A click or
// the arrow keys load the skin at once; a missing or outdated thumbnail is written after the choice.
class GUI_SkinBrowser : public juce::Component
{
  public:
    class Tile : public juce::Component
    {
      public:
        Tile(GUI_SkinBrowser& browser, const juce::String& skinName);
        ~Tile() override;

        void loadThumbnail();
        void select();
        bool isThumbnailOutdated();
        void refreshThumbnail();
        bool hasImage() const { return image.isValid(); }
        const juce::String& getSkinName() const { return skinName; }

        void mouseDown(const juce::MouseEvent&) override;
        void mouseEnter(const juce::MouseEvent&) override { repaint(); }
        void mouseExit(const juce::MouseEvent&) override { repaint(); }
        void paint(juce::Graphics& g) override;

      private:
        GUI_SkinBrowser& browser;
        juce::String skinName;
        juce::Image image, hoverImage;
    };

    explicit GUI_SkinBrowser(SkinBrowserHost& host);
    ~GUI_SkinBrowser() override;

    void scrollToCurrent();
    int getNumTiles() const { return tiles.size(); }
    Tile* getTile(int index) const { return tiles[index]; }
    juce::Viewport& getViewport() { return viewport; }
    juce::String getTitle() const { return "Skin Browser [ " + juce::String(tiles.size()) + " ]"; }

    void paint(juce::Graphics& g) override;
    void resized() override;
    bool keyPressed(const juce::KeyPress& key) override;
    void inputAttemptWhenModal() override;

    static constexpr int tilesPerRow = 4;
    // Keeps the view position from one browser to the next.
    static inline int lastScrollPosition = -1;

  private:
    int currentIndex() const;

    SkinBrowserHost& host;
    juce::Viewport viewport;
    juce::Component tileContainer;
    juce::ShapeButton closeButton{"close", juce::Colours::white, juce::Colours::white.withAlpha(0.7f),
                                  juce::Colours::white.withAlpha(0.5f)};
    std::function<void()> closeAction;
    juce::OwnedArray<Tile> tiles;
};

// Brightness and contrast in percent (-100 … 100) on every pixel's colour, alpha kept.
void applyBrightnessContrast(juce::Image& image, float brightness, float contrast);
} // namespace Tarq
