/*
 * Asks for an author and notes before an export and hands them over through options. The first
 * layout fills the author field from the preferences, and pressing Export copies both fields into
 * options and stores the author for the next time. The preferences may be null, in which case
 * nothing is remembered.
 */
#include "gui/editor/GUI_ExpansionExportDialog.h"

#include "foundation/Preferences.h"
#include "gui/skin/SkinColourIds.h"
#include "gui/toolkit/lookandfeel/LookAndFeel.h"

GUI_ExpansionExportDialog::GUI_ExpansionExportDialog(const Tarq::ExpansionExportOpts& o,
                                                     std::shared_ptr<Preferences> prefs)
    : Tarq::ModalDialog("Expansion Options", {}, {"Cancel", "Export"}), options(o), preferences(std::move(prefs))
{
    author.setMultiLine(false);
    author.setInputRestrictions(maxAuthorLength);
    notes.setMultiLine(true, true);
    notes.setReturnKeyStartsNewLine(true);
    notes.setJustification(juce::Justification::topLeft);
    for (auto* field : {&author, &notes})
    {
        field->clearStandardMouseUp();
        field->setFontFollowsHeight(false);
    }
}

GUI_ExpansionExportDialog::~GUI_ExpansionExportDialog()
{
    removeChildComponent(&author);
    removeChildComponent(&notes);
}

void GUI_ExpansionExportDialog::layout()
{
    Tarq::ModalDialog::layout();
    auto* lf = dynamic_cast<Tarq::LookAndFeel*>(&getLookAndFeel());
    const auto font = lf != nullptr ? lf->getFont(500, 12.0f) : juce::Font(12.0f);
    const auto hint = Tarq::findSkinColour(*this, "modal", juce::Colours::grey);
    for (auto [field, placeholder] : {std::pair{&author, "Author"}, std::pair{&notes, "Notes"}})
    {
        addAndMakeVisible(*field);
        // setFont governs text inserted from now on; applyFontToAllText also changes what is
        // already typed when the layout runs again.
        field->setFont(font);
        field->applyFontToAllText(font);
        field->setTextToShowWhenEmpty(placeholder, hint.withMultipliedAlpha(0.5f));
    }
    // The remembered author is placed whole, even when it is longer than typing allows; once, so that a new
    // layout (the editor resized) keeps what was typed.
    if (!authorFilled && preferences != nullptr && preferences->author.isNotEmpty())
        author.setText(preferences->author, false);
    // Set even when there was no name to fill in, so a later layout never overwrites the field.
    authorFilled = true;
    setSize(700, 540);
}

void GUI_ExpansionExportDialog::resized()
{
    Tarq::ModalDialog::resized();
    auto area = getLocalBounds();
    area.removeFromTop(border.getTop());
    area.removeFromLeft(border.getLeft());
    area.removeFromBottom(border.getBottom());
    area.removeFromRight(border.getRight());
    // With 500 pixels left inside the border, 55 stay free at the bottom, 35 go to the author and
    // 10 to the gap, leaving 400 for the notes. In a smaller area the steps shrink, down to zero
    // height.
    area.removeFromBottom(juce::jmin(55, area.getHeight()));
    author.setBounds(area.removeFromTop(juce::jmin(35, area.getHeight())));
    area.removeFromTop(juce::jmin(10, area.getHeight()));
    notes.setBounds(area);
    for (auto* field : {&author, &notes})
        field->setIndents(6, 4);
}

void GUI_ExpansionExportDialog::buttonClicked(int index)
{
    // Index 0 is Cancel and leaves options and preferences as they were. On Export, an author left
    // blank is saved as blank.
    if (index != 1) return;
    if (preferences != nullptr)
    {
        preferences->author = author.getText();
        preferences->save();
    }
    options.author = author.getText();
    options.notes = notes.getText();
}
