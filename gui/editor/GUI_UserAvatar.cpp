/*
 * Draws a round button with a state ring and a picture, and opens the user menu when clicked. A
 * nonzero state runs a timer that adds up elapsed time, from which painting derives the ring's
 * alpha. The menu is built anew for each opening out of the editor's present state. The version
 * history goes from a background request through one callback to showVersionText(), where an empty
 * text means failure. Menu and request both finish later, so callbacks that may outlive their
 * component hold a SafePointer and check it.
 */
#include "gui/editor/GUI_UserAvatar.h"

#include "foundation/platform/ImageDecoder.h"

#include "gui/editor/GUI_AudioProcessorEditor.h"
#include "gui/skin/PopupPlacement.h"
#include "gui/skin/SkinSupport.h"
#include "gui/toolkit/dialogs/LoggingWindow.h"
#include "gui/toolkit/dialogs/ModalDialog.h"
#include "gui/toolkit/text/MarkdownViewerComponent.h"

namespace Tarq
{
GUI_UserAvatar::GUI_UserAvatar(GUI_AudioProcessorEditor& e) : juce::Button("user menu"), editor(e)
{
    setTitle("user menu");
    onClick = [this] { createMenu(); };
}

GUI_UserAvatar::~GUI_UserAvatar()
{
    stopTimer();
}

// The clock is read again on each start, so time spent in state 0 does not count as animation. The
// elapsed sum itself is kept, and the pulse goes on from where it stopped.
void GUI_UserAvatar::setState(int s)
{
    state = s;
    if (state != 0)
    {
        lastTick = juce::Time::getMillisecondCounterHiRes();
        startTimer(60);
    }
    else
    {
        stopTimer();
    }
    repaint();
}

// An empty folder gives an empty file, which reloadImage() treats like a missing picture: the
// image is cleared and the drawn figure appears.
void GUI_UserAvatar::setAvatarFolder(const juce::File& folder)
{
    avatarFile = folder == juce::File() ? juce::File() : folder.getChildFile("avatar.png");
    reloadImage();
}

void GUI_UserAvatar::reloadImage()
{
    image = avatarFile.existsAsFile() ? ImageDecoder::decodeFile(avatarFile) : juce::Image();
    repaint();
}

// The absolute sine makes one pulse last pi / rate: about 3142 ms in state 1 and 628 ms in state
// 2. State 1 starts at 0 and is fully opaque near 1571 ms.
float GUI_UserAvatar::pulseAlpha(int s, float ms)
{
    const float rate = s == 2 ? 0.005f : 0.001f;
    return std::abs(std::sin(rate * ms));
}

void GUI_UserAvatar::timerCallback()
{
    const auto now = juce::Time::getMillisecondCounterHiRes();
    // Adding measured time rather than a fixed 60 ms keeps the pulse's speed when timer ticks come
    // late.
    elapsed += float(now - lastTick);
    lastTick = now;
    repaint();
}

void GUI_UserAvatar::paintButton(juce::Graphics& g, bool highlighted, bool)
{
    auto ring = findColour(0x2000076, true);
    if (state == 1) ring = juce::Colour(0xFFFFA500).withAlpha(pulseAlpha(1, elapsed));
    if (state == 2) ring = juce::Colour(0xFFFF0000).withAlpha(pulseAlpha(2, elapsed));
    const auto bounds = getLocalBounds().toFloat();
    g.setColour(ring);
    // The ring is drawn before the clip below, which would cut it away. Both insets are capped at
    // half the width: a button 6 wide is reduced by 3, not 5.
    g.drawEllipse(bounds.reduced(juce::jmin(1.0f, bounds.getWidth() / 2)), 2.0f);
    const auto inner = bounds.reduced(juce::jmin(5.0f, bounds.getWidth() / 2));
    juce::Path clip;
    clip.addEllipse(inner);
    g.reduceClipRegion(clip);
    if (image.isValid())
    {
        g.setImageResamplingQuality(juce::Graphics::highResamplingQuality);
        g.drawImage(image, inner, juce::RectanglePlacement::centred);
        // The clip region still applies, so the highlight fills just the inner circle.
        if (highlighted) g.fillAll(juce::Colours::white.withAlpha(0.1f));
        return;
    }
    const float alpha = highlighted ? 0.5f : 0.33f;
    g.fillAll(juce::Colours::black.withAlpha(alpha));
    g.setColour(juce::Colours::white.withAlpha(alpha));
    // The head spans about 0.18 to 0.58 of the inner height. The shoulders below span 0.62 to
    // 1.22, and the clip cuts their lower part off to the circle.
    g.fillEllipse(inner.withSizeKeepingCentre(inner.getWidth() * 0.4f, inner.getHeight() * 0.4f).translated(0, -inner.getHeight() * 0.12f));
    g.fillEllipse(inner.withSizeKeepingCentre(inner.getWidth() * 0.8f, inner.getHeight() * 0.6f).translated(0, inner.getHeight() * 0.42f));
}

juce::PopupMenu GUI_UserAvatar::buildMenu()
{
    juce::PopupMenu menu;
    menu.addSectionHeader("Interface");
    juce::PopupMenu sizes;
    const std::pair<const char*, float> steps[] = {
        {"Small (50%)", 0.5f}, {"Medium (75%)", 0.75f}, {"Large (100%)", 1.0f}, {"Extra Large (150%)", 1.5f}, {"Double (200%)", 2.0f}};
    // The menu is shown asynchronously, and the editor may be gone by the time an item is chosen.
    juce::Component::SafePointer<GUI_AudioProcessorEditor> safe(&editor);
    for (const auto& [stepText, scale] : steps)
        sizes.addItem(stepText, [safe, s = scale] {
            if (safe != nullptr) safe->setUserScale(s);
        });
    menu.addSubMenu("Set size", sizes);
    // Greyed out when there are no skins, and ticked while the browser is open.
    menu.addItem("Skin browser...", !editor.getSkinNames().isEmpty(), editor.isSkinBrowserOpen(), [safe] {
        if (safe != nullptr) safe->toggleSkinBrowser();
    });
    menu.addItem("Save screenshot to desktop", [safe] {
        if (safe != nullptr)
            if (auto* skin = safe->getSkinSupport()) skin->takeScreenshot();
    });
    menu.addItem("", false, false, nullptr);
    // The editor's hook, if set, adds its items between the two sections every time the menu is
    // built.
    if (editor.fillEngineMenuItems) editor.fillEngineMenuItems(menu);
    menu.addItem("", false, false, nullptr);
    menu.addSectionHeader("Info");
    menu.addItem("Show user manual", [] {
        juce::URL("https://www.tarq.example/orvel/manual/5").launchInDefaultBrowser();
    });
    menu.addItem("Show version history", [this] { showVersionHistory(); });
    juce::Component::SafePointer<juce::Component> self(this);
    // The tick shows the visibility when the menu was built; the action asks the window again, so
    // it toggles what is true at the click.
    menu.addItem("Show log window", true, Logging::getInstance()->isWindowVisible(), [self] {
        if (self == nullptr) return;
        auto* window = getLogWindow(*self);
        window->setVisible(!window->isVisible());
    });
    menu.addItem("Show last error", state != 0, false, [safe] {
        if (safe != nullptr) safe->showLastError();
    });
    return menu;
}

void GUI_UserAvatar::showVersionHistory()
{
    const auto address = juce::String(accountServer) + "/version/";
    const juce::String post = "family=orvel&version=5.2.18";
    // The request runs in the background: the host's window must not freeze while a server is slow or away.
    juce::Component::SafePointer<GUI_UserAvatar> safe(this);
    // Both the replacement request and the real download answer through this one function, so they
    // share the check that the button still exists.
    auto shown = [safe](const juce::String& shownText)
    {
        if (safe != nullptr) safe->showVersionText(shownText);
    };
    if (fetchText)
    {
        fetchText(address, post, shown);
        return;
    }
    // Created on the first request and kept as a member, so later requests reuse it.
    if (downloads == nullptr) downloads = std::make_unique<DownloadManager>(10000, 2000);
    downloads->startAsyncDownload(address, post, [shown](DownloadManager::DownloadResult r)
                                  { shown(r.ok ? r.data.toString() : juce::String()); });
}

void GUI_UserAvatar::showVersionText(const juce::String& versionText)
{
    auto* host = editor.getSkinSupport();
    if (host == nullptr) return;
    std::shared_ptr<ModalDialog> dialog;
    // A successful but empty answer also takes the error branch, as the two cannot be told apart
    // here.
    if (versionText.isNotEmpty())
    {
        dialog = std::make_shared<ModalDialog>("Version History", "", juce::StringArray{"OK"});
        auto* viewer = new MarkdownViewerComponent({});
        MarkdownStyle style;
        style.textColours = {juce::Colours::white, juce::Colour(0xFF57C6F6), juce::Colours::white.withAlpha(0.7f),
                             juce::Colours::white.withAlpha(0.5f)};
        style.font = getLookAndFeel().getPopupMenuFont().withHeight(16.0f);
        style.fontHeights[0] = 18.0f;
        style.fontHeights[2] = 16.0f;
        style.spaceAbove = {0, 0, 5};
        style.spaceBelow = {0, 10, 5};
        viewer->setStyle(style);
        // The height leaves 500 of the host free but never drops below 100: a host 900 high gives
        // 400, one 550 high gives 100 rather than 50.
        viewer->setSize(host->getWidth() / 2, juce::jmax(100, host->getHeight() - 500));
        viewer->setText(versionText);
        dialog->setBorder(30, 30);
        // Removes what the constructor put in, so the viewer and the spacer are the content.
        dialog->clearItems();
        dialog->addItem(viewer, false);
        dialog->addSpacer(5);
    }
    else
    {
        dialog = std::make_shared<ModalDialog>("Error", "Can not connect to *" + juce::String(webSite) + "*.",
                                               juce::StringArray{"OK"});
    }
    // The result callback keeps the dialog alive until it is closed.
    dialog->show(*host, [dialog](int) {});
}

// Rebuilding on each click keeps ticks and enabled items current.
void GUI_UserAvatar::createMenu()
{
    buildMenu().showMenuAsync(PopupPlacement::menuOptions(*this));
}
} // namespace Tarq
