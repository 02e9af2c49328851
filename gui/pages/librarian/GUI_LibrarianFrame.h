#pragma once

#include "gui/pages/librarian/GUI_Librarian.h"
#include "gui/skin/LayoutSupport.h"

// The "librarian" page: the librarian on the left and the overview of the loaded sound on the right, placed
// from "page_librarian.json".
class GUI_LibrarianFrame : public juce::Component
{
public:
    GUI_LibrarianFrame(const GUI_LibrarianSettings& settings, Tarq::PresetNameCache& names,
                       juce::ActionBroadcaster* editorBroadcaster = nullptr);
    ~GUI_LibrarianFrame() override;

    void refresh(bool rebuildLibrarian);
    // The front panel's 60 Hz tick, with the engine's state mutex held.
    void updateIndicators();

    void paint(juce::Graphics&) override;
    void resized() override;

    GUI_Librarian& getLibrarian() { return librarian; }
    juce::Component& getOverview() { return overview; }

private:
    GUI_Librarian librarian;
    // Stands in the overview's place until the overview panels join the page.
    juce::Component overview;
    Tarq::LayoutSupport layout{*this};
};
