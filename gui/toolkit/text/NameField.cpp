#include "gui/toolkit/text/NameField.h"

#include "gui/skin/SkinColourIds.h"
#include "gui/toolkit/lookandfeel/LookAndFeel.h"

namespace Tarq
{
NameField::NameField(const juce::String& name) : TextEditorEx(name)
{
    clearFocusOnlyWhileEditing();
    setFontFollowsHeight(false);
    setIndents(6, 0);
    // The filled box is the field's edge: no outline around it.
    getProperties().set("borderWidth", 0.0);
    cornerSize = 2.5f;
}

void NameField::lookAndFeelChanged()
{
    TextEditorEx::lookAndFeelChanged();
    applyLook();
}

void NameField::parentHierarchyChanged()
{
    TextEditorEx::parentHierarchyChanged();
    applyLook();
}

void NameField::applyLook()
{
    // For the text it holds and the text still to come.
    if (auto* lf = dynamic_cast<LookAndFeel*>(&getLookAndFeel()))
    {
        const auto font = lf->getFont(500, 13.0f);
        setFont(font);
        applyFontToAllText(font);
    }
    // Opaque, as a preset list shows it over its panel, so that it reads as the same box on any background.
    const auto panel = findSkinColour(*this, "containerBG");
    setColour(juce::TextEditor::backgroundColourId,
              panel.overlaidWith(findSkinColour(*this, "containerFG").withMultipliedAlpha(0.5f)));
    // Nor the line a dialog's own fields have under them.
    setColour(juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
}
} // namespace Tarq
