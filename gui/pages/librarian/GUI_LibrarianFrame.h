#pragma once

#include "gui/pages/librarian/GUI_Librarian.h"
#include "gui/pages/librarian/GUI_Overview.h"
#include "gui/skin/LayoutSupport.h"

// The "librarian" page: the librarian on the left and the overview of the loaded sound on the right, placed
// from "page_librarian.json".
class GUI_LibrarianFrame : public juce::Component
{
public:
    // Without an editor the overview stays an empty panel (a librarian alone, as the tests build it).
    GUI_LibrarianFrame(const GUI_LibrarianSettings& settings, Tarq::PresetNameCache& names,
                       juce::ActionBroadcaster* editorBroadcaster = nullptr, OrvelEditor* editor = nullptr);
    ~GUI_LibrarianFrame() override;

    void refresh(bool rebuildLibrarian);
    // The front panel's 60 Hz tick, with the engine's state mutex held.
    void updateIndicators();

    void paint(juce::Graphics&) override;
    void resized() override;
    // Coming back to the page shows what changed meanwhile.
    void visibilityChanged() override;

    GUI_Librarian& getLibrarian() { return librarian; }
    juce::Component& getOverview() { return *overview; }
    GUI_Overview* getOverviewPanel() { return overviewPanel; }

private:
    GUI_Librarian librarian;
    std::unique_ptr<juce::Component> overview;
    GUI_Overview* overviewPanel = nullptr;
    Tarq::LayoutSupport layout{*this};
};
