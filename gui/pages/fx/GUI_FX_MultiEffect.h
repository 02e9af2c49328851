#pragma once

#include "gui/pages/fx/GUI_FX_Base.h"
#include "gui/pages/fx/GUI_FX_Visualisation.h"

#include <array>
#include <bitset>
#include <memory>
#include <vector>

struct INSERT_FX_SLOT;
struct FX_CHAIN_FX_PROP;
namespace Tarq
{
class GUI_DropdownMenu;
class GUI_Spectrogram;
class GUI_Spectrum;
class GUI_TriggeredScope;
class GUI_VectorScope;
class InsertFx;
struct StereoPeak;
class VisualizerFifo;
} // namespace Tarq
class GUI_FXHeader_ToggleButton;
class GUI_Label;

// The panel of one insert slot: the controls of all 31 insert types are built once, each type in a container
// of its own, and only the container of the selected type shows; switching the type only changes which one.
class GUI_FX_MultiEffect : public GUI_FX_Base
{
  public:
    static constexpr int kNumTypes = 31;
    static constexpr int kDestinationBase = 82575;
    static constexpr int kDestinationsPerInsert = 158;

    GUI_FX_MultiEffect(OrvelEditor& editor, int page, int fxId, int group, int chainPosition);
    ~GUI_FX_MultiEffect() override;

    void skinChanged() override;
    juce::String getSubtitle() override;
    void updateAnalysisFeed() override;
    void updateContent() override;
    void refresh() override;
    void resizeToContent() override;
    bool hasPresets() override;
    void applyLayout() override;
    void componentVisibilityChanged() override { updateAnalysisFeed(); }

    int getSelectedType() const;
    int getInsertIndex() const { return insertIndex; }
    juce::Component* getContainer(int type) const { return type >= 0 && type < containers.size() ? containers[type] : nullptr; }
    // The control of a type by its name, null when the type has none of that name.
    juce::Component* findControl(int type, const juce::String& name) const;
    juce::Component* getPicture(int type) const;
    GUI_Histogram* getHistogram(int type, int which) const;
    const std::vector<std::pair<const char*, int>>& getTypeNames() const { return typeNames; }
    INSERT_FX_SLOT& getRecord() const { return record; }

    // The texts of a dial that pans: "C" at 0, a sign before the amount otherwise.
    static juce::String panningText(double value);
    // The tool's gain label for a stored byte.
    static juce::String toolGainText(int storedByte);

  protected:
    juce::StringArray getLayoutFiles() override;

  private:
    struct TypeWidgets
    {
        std::vector<std::unique_ptr<juce::Component>> controls;
        std::unique_ptr<GUI_FX_Visualisation> picture;
        std::unique_ptr<GUI_Histogram> histograms[2];
        std::unique_ptr<Tarq::GUI_DropdownMenu> menu;
        std::unique_ptr<GUI_Bandsplitter> splitter;
        std::unique_ptr<GUI_FXHeader_ToggleButton> splitToggle;
        std::vector<std::unique_ptr<GUI_Label>> labels;
        std::vector<void*> callbackFields;
    };

    void addContainer(const juce::String& name);
    void buildType(int type);
    void buildAnalyzer();
    std::unique_ptr<GUI_FX_Visualisation> makePicture(int type);
    void addHistograms(int type);
    void reapplyInserts();
    // The analysis feeds of the shown type on, all others off (-1: all off).
    void switchFeeds(int shownType);
    void applyWahWahMode();
    void updateToolGainLabel();
    void* fieldAddress(int type, int field) const;
    Tarq::IEffect* effectOfType(int type) const;
    const Tarq::StereoPeak* levelPair() const;
    Tarq::VisualizerFifo* feedOf(int type, int which) const;

    int insertIndex;
    INSERT_FX_SLOT& record;
    FX_CHAIN_FX_PROP& splitRecord;
    Tarq::InsertFx& insert;
    int modulationBase;
    int chainPosition;
    int rememberedType = -1;
    std::vector<std::pair<const char*, int>> typeNames;
    std::array<TypeWidgets, kNumTypes> sets;
    std::unique_ptr<Tarq::GUI_TriggeredScope> scope;
    std::unique_ptr<Tarq::GUI_Spectrum> spectrum;
    std::unique_ptr<Tarq::GUI_Spectrogram> spectrogram;
    std::unique_ptr<Tarq::GUI_VectorScope> vectorScope;
    std::vector<float> spectrumFrame;
    juce::OwnedArray<juce::Component> containers;
    std::bitset<kNumTypes> laidOut;
};
