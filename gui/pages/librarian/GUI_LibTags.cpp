/*
 * Draws the filter chips above the results and turns them into the librarian's filter mask. A
 * click advances the chip's own state first; then onClick reaches chipClicked, which may clear the
 * other chips and hands the whole set to setFilter. In the other direction the librarian writes
 * its state back through setFilterMask and setHiddenState, which repaint chips without firing
 * onClick, so the two sides do not call each other in a loop.
 */
#include "gui/pages/librarian/GUI_LibTags.h"

#include "gui/pages/librarian/GUI_Librarian.h"

namespace
{
struct Character
{
    const char* word;
    int colourId;
};
// Skin colours "orange", "yellow", "neonYellow", "green", "blue", "purple".
constexpr Character characters[] = {{"dark", 0x2000029},  {"bright", 0x2000028}, {"active", 0x2000027},
                                    {"spiky", 0x2000026}, {"wide", 0x2000025},   {"dirty", 0x2000024}};
// Bits for rounded corners: 1 top left, 2 top right, 4 bottom right, 8 bottom left. 9 rounds the
// left end and 6 the right end, so the six chips read as one bar.
constexpr int cornerMasks[] = {9, 0, 0, 0, 0, 6};
} // namespace

GUI_LibTags::TagChip::TagChip(const juce::String& name, const juce::String& label, int colour, int corners)
    : juce::Button(name), colourId(colour), cornerMask(corners)
{
    setButtonText(label);
}

void GUI_LibTags::TagChip::setTagState(int newState)
{
    if (newState == state)
        return;
    state = newState;
    repaint();
}

// Runs before onClick, so chipClicked already sees the new state. The states go 0, 1, 2, 0; for
// "hidden" they go 0, 1, 0.
void GUI_LibTags::TagChip::clicked()
{
    const int states = getName() == "hidden" ? 2 : 3;
    setTagState((state + 1) % states);
    juce::Button::clicked();
}

void GUI_LibTags::TagChip::paintButton(juce::Graphics& g, bool highlighted, bool)
{
    const auto b = getLocalBounds().toFloat().reduced(0.5f);
    const auto colour = findColour(colourId, true);
    juce::Path shape;
    shape.addRoundedRectangle(b.getX(), b.getY(), b.getWidth(), b.getHeight(), 4.0f, 4.0f, (cornerMask & 1) != 0,
                              (cornerMask & 2) != 0, (cornerMask & 8) != 0, (cornerMask & 4) != 0);
    g.setColour(state == 0 ? colour.withAlpha(highlighted ? 0.25f : 0.12f)
                           : state == 1 ? colour : colour.withMultipliedBrightness(0.4f));
    g.fillPath(shape);
    g.setColour(state == 1 ? juce::Colours::black : colour);
    g.setFont(juce::Font(11.0f));
    const auto shown = getName() == "like" ? juce::String(state == 2 ? "NOT LIKED" : "LIKED")
                      : getName() == "hidden" ? juce::String("HIDDEN")
                                              : getButtonText();
    g.drawText(state == 2 ? "-" + shown : shown, getLocalBounds(), juce::Justification::centred, true);
}

GUI_LibTags::GUI_LibTags(GUI_Librarian& owner)
    : librarian(owner), like("like", "like button", 0x200002A, 15), hidden("hidden", "hidden button", 0x200002C, 15)
{
    setName("tags");
    setTitle("tags");
    setDescription("tags");
    setFocusContainerType(juce::Component::FocusContainerType::focusContainer);
    for (int i = 0; i < 6; ++i)
        tags[size_t(i)] = std::make_unique<TagChip>(juce::String(i), juce::String(characters[i].word).toUpperCase(),
                                                    characters[i].colourId, cornerMasks[i]);
    for (auto* chip : {&like, &hidden})
    {
        addAndMakeVisible(chip);
        chip->onClick = [this, chip] { chipClicked(*chip); };
    }
    for (auto& chip : tags)
    {
        addAndMakeVisible(*chip);
        chip->onClick = [this, c = chip.get()] { chipClicked(*c); };
    }
}

// Include bits are 0 to 5 and exclude bits 16 to 21, in chip order; like uses 15 and 31. With
// "dark" included and "spiky" excluded the mask is 1 | 1 << 19 = 0x80001. The hidden chip is not
// part of it.
std::uint32_t GUI_LibTags::getFilterMask() const
{
    std::uint32_t mask = 0;
    for (int i = 0; i < 6; ++i)
    {
        const int s = tags[size_t(i)]->getTagState();
        mask |= s == 1 ? 1u << i : s == 2 ? 1u << (16 + i) : 0u;
    }
    mask |= like.getTagState() == 1 ? 1u << 15 : like.getTagState() == 2 ? 1u << 31 : 0u;
    return mask;
}

void GUI_LibTags::setFilterMask(std::uint32_t mask)
{
    // If a mask carries both bits of a chip, include wins.
    auto stateOf = [mask](int include, int exclude) {
        return (mask >> include & 1u) != 0 ? 1 : (mask >> exclude & 1u) != 0 ? 2 : 0;
    };
    for (int i = 0; i < 6; ++i)
        tags[size_t(i)]->setTagState(stateOf(i, 16 + i));
    like.setTagState(stateOf(15, 31));
}

void GUI_LibTags::clearOtherTags(const TagChip* keep)
{
    for (auto* chip : {&like, &hidden})
        if (chip != keep)
            chip->setTagState(0);
    for (auto& chip : tags)
        if (chip.get() != keep)
            chip->setTagState(0);
}

// A plain click on a character chip clears the others, like and hidden too; Shift or Ctrl combines
// them. A click on like or hidden clears nothing.
void GUI_LibTags::chipClicked(TagChip& chip)
{
    const bool character = &chip != &like && &chip != &hidden;
    const auto mods = juce::ModifierKeys::getCurrentModifiers();
    if (character && !mods.isShiftDown() && !mods.isCtrlDown())
        clearOtherTags(&chip);
    librarian.setFilter(getFilterMask(), hidden.getTagState());
}

void GUI_LibTags::resized()
{
    auto area = getLocalBounds();
    // A width of 900 gives 100 per chip and a gap of 50 before the six tags.
    const int w = juce::jmax(1, area.getWidth() / 9);
    like.setBounds(area.removeFromLeft(w).reduced(2, 0));
    hidden.setBounds(area.removeFromLeft(w).reduced(2, 0));
    area.removeFromLeft(w / 2);
    for (auto& chip : tags)
        chip->setBounds(area.removeFromLeft(w));
}
