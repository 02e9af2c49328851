/*
 * Builds the page from a librarian and an overview pane, and passes refreshes and indicator ticks
 * on to the pane. A null editor puts a bare component in the pane and leaves overviewPanel null,
 * so both forwarding methods test that pointer before use. Becoming visible triggers a refresh
 * that leaves the librarian's lists as they are.
 */
#include "gui/pages/librarian/GUI_LibrarianFrame.h"

GUI_LibrarianFrame::GUI_LibrarianFrame(const GUI_LibrarianSettings& settings, Tarq::PresetNameCache& names,
                                       juce::ActionBroadcaster* editorBroadcaster, OrvelEditor* editor)
    : librarian(settings, names, editorBroadcaster)
{
    setName("frame");
    if (editor != nullptr)
    {
        auto panel = std::make_unique<GUI_Overview>(*editor);
        // The raw pointer is taken before the move hands ownership to overview; it stays valid as
        // long as overview holds the panel.
        overviewPanel = panel.get();
        overview = std::move(panel);
    }
    else
        overview = std::make_unique<juce::Component>();
    overview->setName("overview");
    librarian.setPlacedByLayout(true);
    addAndMakeVisible(librarian);
    addAndMakeVisible(*overview);
}

GUI_LibrarianFrame::~GUI_LibrarianFrame() = default;

void GUI_LibrarianFrame::refresh(bool rebuildLibrarian)
{
    if (rebuildLibrarian)
        librarian.build();
    if (overviewPanel != nullptr)
        overviewPanel->refresh();
    overview->repaint();
}

void GUI_LibrarianFrame::updateIndicators()
{
    if (overviewPanel != nullptr)
        overviewPanel->updateIndicators();
}

void GUI_LibrarianFrame::visibilityChanged()
{
    if (isVisible())
        refresh(false);
}

void GUI_LibrarianFrame::paint(juce::Graphics& g)
{
    g.fillAll(findColour(0x200000D, true));
    g.setColour(findColour(0x2000016, true));
    g.fillRect(325, 0, 1, getHeight());
    g.fillRect(1003, 0, 1, getHeight());
}

void GUI_LibrarianFrame::resized()
{
    layout.setLayout({"constants.json", "page_librarian.json"});
}
