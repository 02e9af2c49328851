#pragma once

#include "foundation/Logging.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace Tarq
{
// The process log in a window of its own, with "Clear" and "Save to Desktop".
class LoggingWindow : public juce::DocumentWindow, private Logging::Listener, private juce::ListBoxModel
{
  public:
    struct Options
    {
        float desktopScale = 1.0f;
        int rowHeight = 22;
        juce::Font font;
        std::function<juce::LookAndFeel*()> lookAndFeelFactory;
    };

    explicit LoggingWindow(const Options& options);
    ~LoggingWindow() override;

    void closeButtonPressed() override { setVisible(false); }
    // The requester's scale when the window was made; later zoom changes don't reach it.
    float getDesktopScaleFactor() const override
    {
        return options.desktopScale > 0.0f ? options.desktopScale : juce::DocumentWindow::getDesktopScaleFactor();
    }
    int getNumRows() override { return rows.size(); }
    const juce::StringArray& getRows() const { return rows; }
    void paintListBoxItem(int row, juce::Graphics&, int width, int height, bool selected) override;
    // Writes the shown entries to a new text file in the desktop folder; returns it (or no file on failure).
    juce::File saveToDesktop() const;
    void clearEntries();

  private:
    void logEntryAdded(const Logging::Entry& entry) override;
    static juce::String format(const Logging::Entry& entry);

    Options options;
    std::unique_ptr<juce::LookAndFeel> ownLookAndFeel;
    juce::StringArray rows;
    juce::Component content;
    juce::ListBox list{"log", this};
    juce::TextButton clearButton{"Clear"}, saveButton{"Save to Desktop"};
};

// The process-wide logging window, made on the first request in the requester's style.
LoggingWindow* getLogWindow(juce::Component& requester);
} // namespace Tarq
