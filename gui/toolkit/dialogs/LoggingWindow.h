#pragma once

#include "foundation/Logging.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace Tarq
{
// The process log in a window of its own: one coloured row per entry, "Clear" (hides what was logged so far)
// and "Save to Desktop" (the support report). It remembers its place in a small JSON file, which may also
// hold the lowest level to show ("/log_level").
class LoggingWindow : public juce::DocumentWindow, private Logging::Listener, private juce::AsyncUpdater
{
  public:
    struct Options
    {
        float scale = 1.0f;
        int rowHeight = 22;
        juce::Font font;
        std::function<std::unique_ptr<juce::LookAndFeel>()> createLookAndFeel;
    };

    explicit LoggingWindow(const Options& options);
    ~LoggingWindow() override;

    void visibilityChanged() override;
    float getDesktopScaleFactor() const override;
    void closeButtonPressed() override { setVisible(false); }

    void refresh();
    void clear();
    // Writes the support report to the desktop, named after the window; returns the file.
    juce::File saveToDesktop() const;
    const juce::Array<Logging::Entry>& getVisibleEntries() const { return visibleEntries; }
    juce::File getStateFile() const { return stateFile; }
    juce::ListBox& getList();
    juce::Button& getClearButton();
    juce::Button& getSaveButton();

    // The row colours of a level: background behind the text (transparent for none) and text.
    static std::pair<juce::Colour, juce::Colour> levelColours(LogLevel level);
    // Paints one log row: the highlight behind the text, then the text.
    static void paintEntry(juce::Graphics&, const Logging::Entry&, const juce::Font&, int width, int height);
    static juce::String rowText(const Logging::Entry&);
    static juce::Rectangle<int> restoreBounds(const juce::String& windowState, float scale);

  private:
    class Content;
    void logEntryAdded(const Logging::Entry&) override { triggerAsyncUpdate(); }
    void handleAsyncUpdate() override { refresh(); }

    std::unique_ptr<juce::LookAndFeel> lookAndFeel;
    juce::File stateFile;
    juce::Array<Logging::Entry> visibleEntries;
    std::int64_t clearedSince = 0;
    bool stateChanged = false;
    Options options;
    std::unique_ptr<Content> content;
};

// New entries of level 2 and above in a list, for progress dialogs; it starts empty.
class LoggingComponent : public juce::Component, private juce::ListBoxModel, private Logging::Listener
{
  public:
    LoggingComponent();
    ~LoggingComponent() override;
    void resized() override { list.setBounds(getLocalBounds()); }
    int getNumRows() override { return entries.size(); }
    void paintListBoxItem(int row, juce::Graphics&, int width, int height, bool selected) override;
    juce::String getNameForRow(int row) override;
    const juce::Array<Logging::Entry>& getEntries() const { return entries; }

  private:
    void logEntryAdded(const Logging::Entry&) override;

    juce::Array<Logging::Entry> entries;
    juce::ListBox list{{}, this};
};

// The process-wide logging window, made on the first request in the requester's style; showing and hiding
// are the caller's business.
LoggingWindow* getLogWindow(juce::Component& requester);
} // namespace Tarq
