#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>

class GUI_Librarian;

// The filter chips above the results: like, hidden and the six character tags. A chip cycles off, include,
// exclude (hidden: off, on); the chips together make the librarian's filter mask.
class GUI_LibTags : public juce::Component
{
public:
    class TagChip : public juce::Button
    {
    public:
        TagChip(const juce::String& name, const juce::String& text, int colourId, int cornerMask);
        int getTagState() const { return state; }
        void setTagState(int newState);
        using juce::Button::clicked;
        void clicked() override;
        void paintButton(juce::Graphics&, bool highlighted, bool down) override;

    private:
        int state = 0, colourId, cornerMask;
    };

    explicit GUI_LibTags(GUI_Librarian& owner);

    std::uint32_t getFilterMask() const;
    void setFilterMask(std::uint32_t mask);
    int getHiddenState() const { return hidden.getTagState(); }
    void setHiddenState(int s) { hidden.setTagState(s); }
    void clearOtherTags(const TagChip* keep);
    void resized() override;

    TagChip& getLike() { return like; }
    TagChip& getHidden() { return hidden; }
    TagChip& getTag(int i) { return *tags[size_t(i)]; }

private:
    void chipClicked(TagChip& chip);

    GUI_Librarian& librarian;
    TagChip like, hidden;
    std::array<std::unique_ptr<TagChip>, 6> tags;
};
