#pragma once

#include "foundation/platform/FileSystemWatcher.h"
#include "gui/skin/ComponentMap.h"
#include "gui/skin/SkinColourIds.h"
#include "gui/skin/SkinImage.h"
#include "gui/toolkit/lookandfeel/ColourText.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <nlohmann/json.hpp>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Tarq
{
class GUI_LookAndFeel;
struct DialStyle;

// Top component of a skinned front-end. Owns everything a skin load touches: the built-in definitions,
// the skin in force (a folder, a ".json" file or a ".zip" archive of the family folder, or "---"),
// palette, gradients, pictures, the colour-id table and the background-panel registry.
class SkinSupport : public juce::Component, public FileSystemWatcher::Listener
{
  public:
    struct TypefaceRecord
    {
        juce::String fileName;
        float heightFactor = 1.0f, horizontalScale = 1.0f, extraKerning = 0.0f;
    };

    struct BackgroundPanel
    {
        juce::Component* component = nullptr;
        juce::Rectangle<int> area;
        int colourId = 0, secondColourId = -1, cornerIndex = 0, thirdColourId = -1;
        float factor = 0.0f;
        int cornerMask = 15;
    };

    SkinSupport(const juce::String& family, int defaultWidth, int defaultHeight);
    ~SkinSupport() override;

    // Definitions and skins.
    void loadDefinitions(const juce::String& resourceName);
    void setDefinitions(const juce::String& name, const juce::String& text);
    void applyDefaults(GUI_LookAndFeel& lf);
    void loadSkin(const juce::String& name);
    juce::String getSkinName() const { return skinName; }
    juce::String getFamily() const { return family; }
    juce::File getFamilyFolder() const;
    // A name that stays inside the family folder: no separators, no "." or "..", no control characters.
    static bool isSafeSkinName(const juce::String& name);

    // Colours.
    std::optional<juce::Colour> resolveColour(juce::LookAndFeel& lf, const juce::String& reference);
    juce::Colour applyCommands(juce::LookAndFeel& lf, juce::Colour colour, const juce::String& chain);
    void applyColourList(juce::LookAndFeel& lf, const nlohmann::json& list);
    void applyBaseColours(juce::LookAndFeel& lf);
    void applyDerivedColours(juce::LookAndFeel& lf);
    void applyCopyColours(juce::LookAndFeel& lf);
    void applySkinColour(int colourId, const std::string& key, const std::string& componentId);
    void applyDialColours(const std::string& componentId, const std::string& suffix);
    void loadGradientList(const nlohmann::json& document, const std::string& pointer, int list);

    // Pictures of the skin in force.
    SkinImage loadSkinImage(const juce::String& fileName);
    bool skinFileExists(const juce::String& fileName);
    juce::Image loadImageFromSkin(const juce::String& fileName);
    SkinImage& getBackground() { return background; }
    SkinImage& getOverlay() { return overlay; }

    void setScale(float newScale);
    float getScale() const { return scale; }
    // The design size the front-end is laid out at.
    int getBaseWidth() const { return defaultWidth; }
    int getBaseHeight() const { return defaultHeight; }

    void clearBackgroundPanels() { backgroundPanels.clear(); }
    void addBackgroundPanel(int key, juce::Component* component, juce::Rectangle<int> area, int colourId,
                            int secondColourId, int cornerIndex, int thirdColourId, int cornerMask, float factor);
    const std::map<int, std::vector<BackgroundPanel>>& getBackgroundPanels() const { return backgroundPanels; }

    // Screenshots and thumbnails.
    void takeScreenshot();
    juce::String getScreenshotFileName();
    void writeThumbnail();
    juce::File getThumbnailFile(const juce::String& name);

    const ColourIdMap& getColourIds() const { return colourIds; }
    const ColourPalette& getPalette() const { return palette; }
    const std::vector<juce::ColourGradient>& getGradients(int list) const { return gradients[size_t(list & 3)]; }
    const nlohmann::json& getSkinDocument() const { return skinDocument; }
    const nlohmann::json& getDefinitions() const { return definitions; }
    const std::array<TypefaceRecord, 3>& getTypefaceRecords() const { return typefaceRecords; }
    ComponentMap& getComponentMap() { return componentMap; }

    void paint(juce::Graphics& g) override;

    // Listens to the watcher (null leaves it); the destructor leaves it too, so no call reaches a dead skin.
    void setWatcher(FileSystemWatcher* newWatcher);

    // Watcher callback: a change to a file of the skin in force reloads it and refreshes its thumbnail.
    void fileChanged(const juce::File& file, FileSystemWatcher::FileSystemEvent event) override;
    virtual void showActivity(int value) = 0;
    virtual juce::File getContentFolder() = 0;
    virtual int getMaxSkinNameLength() = 0;
    virtual juce::String getScreenshotName() = 0;
    virtual void parsePalette(const std::string& text);

    std::function<void()> onSkinLoaded;

    // Skin documents above this are refused; the log line says so.
    static constexpr size_t kMaxSkinDocumentSize = 4u << 20;
    static constexpr const char* builtInSkinName = "---";

  protected:
    // Set while the definitions are applied before the front-end's components exist: colour entries for
    // components are skipped without a word, since the editor applies the lists again once they are there.
    bool componentsPending = false;

    GUI_LookAndFeel* getSkinLookAndFeel();
    void readSkinFiles(GUI_LookAndFeel& lf);
    void readTypefaces(GUI_LookAndFeel& lf);
    bool readSkinDocumentFromArchive(std::string& text);

    juce::String family;
    int pageOffsetX = -1, pageOffsetY = -1;
    juce::String skinName;
    juce::File skinFolder;
    std::unique_ptr<juce::ZipFile> skinArchive;
    nlohmann::json skinDocument = nlohmann::json::object();
    nlohmann::json definitions = nlohmann::json::object();
    SkinImage background, overlay;
    int defaultWidth, defaultHeight;
    float backgroundOpacity = 1.0f, overlayOpacity = 1.0f;
    float scale = 1.0f;
    int frameStyle = 1;
    float shadowRadius = 2.0f, shadowAlpha = 0.5f;
    bool drawBackground = true, drawOverlay = true, drawShadows = true;
    std::array<TypefaceRecord, 3> typefaceRecords; // weights 400, 700, 300
    std::array<std::vector<juce::ColourGradient>, 4> gradients;
    std::map<int, std::vector<BackgroundPanel>> backgroundPanels;
    ColourPalette palette;
    ComponentMap componentMap{this};
    ColourIdMap colourIds;

  private:
    FileSystemWatcher* watcher = nullptr;
    void applyColourListSkipping(juce::LookAndFeel& lf, const nlohmann::json& list);
    // Colours the skin document set itself (component or null for the look-and-feel, colour id); the
    // re-run of "derived" after a skin leaves these alone, so the skin's own values survive.
    std::set<std::pair<juce::Component*, int>> skinOverrides;
    bool skippingOverrides = false;
};
} // namespace Tarq
