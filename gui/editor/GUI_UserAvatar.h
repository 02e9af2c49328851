#pragma once

#include "net/DownloadManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace Tarq
{
class GUI_AudioProcessorEditor;

// The round user button of the header: the user's picture, a pulse when the editor has something to
// report (1 orange, 2 red), and the user menu.
class GUI_UserAvatar : public juce::Button, private juce::Timer
{
public:
    explicit GUI_UserAvatar(GUI_AudioProcessorEditor& editor);
    ~GUI_UserAvatar() override;

    void setState(int state);
    int getState() const { return state; }
    void setAvatarFolder(const juce::File& folder);
    void reloadImage();

    // The user menu as it would open now.
    juce::PopupMenu buildMenu();
    void createMenu();
    // Asks the account server for the version history and shows it (or why not) when the answer is there.
    void showVersionHistory();
    void showVersionText(const juce::String& markdown);
    // Stands in for the network request (address, POST body, answer); tests set it. The answer is empty when
    // the request failed.
    static inline std::function<void(const juce::String&, const juce::String&, std::function<void(juce::String)>)>
        fetchText;
    static constexpr const char* accountServer = "https://account.tarq.example";
    static constexpr const char* webSite = "www.tarq.example";
    // The ring's alpha in states 1 and 2 after some milliseconds of animation.
    static float pulseAlpha(int state, float elapsedMs);

    void paintButton(juce::Graphics&, bool highlighted, bool down) override;

private:
    void timerCallback() override;

    GUI_AudioProcessorEditor& editor;
    std::unique_ptr<DownloadManager> downloads;
    juce::Image image;
    juce::File avatarFile;
    int state = 0;
    float elapsed = 0.0f;
    double lastTick = 0.0;
};
} // namespace Tarq
