/*
 * Shows the process log in two ways: a window over the logger's whole history and a small list
 * that gathers entries as they arrive. In the window, a new entry only queues an asynchronous
 * update; refresh then rebuilds the visible rows on the message thread from the logger's entries,
 * filtered by level and by the last clear. Both lists share one row text and one row painter. A
 * shutdown-deleted holder owns the single window, and the logger reaches it through hooks that
 * look the holder up on each call.
 */
#include "gui/toolkit/dialogs/LoggingWindow.h"

#include "foundation/JsonFile.h"
#include "foundation/Paths.h"
#include "gui/toolkit/lookandfeel/LookAndFeel.h"

namespace Tarq
{
namespace
{
constexpr juce::uint32 listBackground = 0xFF13161B, buttonText = 0xFFACBDD5;

// Copies the displays into plain numbers for the support report. It takes totalArea, which
// includes the space under taskbars and menu bars, where restoreBounds uses userArea, which does
// not.
juce::Array<Logging::DisplayArea> currentDisplays()
{
    juce::Array<Logging::DisplayArea> out;
    for (const auto& d : juce::Desktop::getInstance().getDisplays().displays)
        out.add({double(d.totalArea.getX()), double(d.totalArea.getY()), double(d.totalArea.getWidth()),
                 double(d.totalArea.getHeight()), d.scale});
    return out;
}

// Rectangle::contains leaves out the right and bottom edges, but a window flush with them is still
// fully on screen. On a display spanning 0 to 1920, a window at x 1320 and 600 wide ends at 1920
// and is accepted here.
bool containsWithEdges(juce::Rectangle<float> r, juce::Point<float> p)
{
    return p.x >= r.getX() && p.x <= r.getRight() && p.y >= r.getY() && p.y <= r.getBottom();
}

// An opaque list must cover all its pixels, which the fully opaque background colour does. The
// transparent outline, 4 thick, serves as a margin around the rows.
void styleList(juce::ListBox& list, int rowHeight)
{
    list.setOpaque(true);
    list.setColour(juce::ListBox::backgroundColourId, juce::Colour(listBackground));
    list.setColour(juce::ListBox::outlineColourId, juce::Colours::transparentBlack);
    list.setOutlineThickness(4);
    list.setRowHeight(juce::jmax(1, rowHeight));
}
} // namespace

// List model and layout of the window. It keeps no rows of its own but reads window.visibleEntries
// directly, so each change to that array must be followed by updateContent, as refresh does.
class LoggingWindow::Content : public juce::Component, public juce::ListBoxModel
{
  public:
    explicit Content(LoggingWindow& w) : window(w)
    {
        styleList(list, window.options.rowHeight);
        for (auto* b : {&clearButton, &saveButton})
        {
            b->setColour(juce::TextButton::textColourOffId, juce::Colour(buttonText));
            b->setColour(juce::TextButton::textColourOnId, juce::Colour(buttonText));
            addAndMakeVisible(b);
        }
        clearButton.onClick = [this] { window.clear(); };
        saveButton.onClick = [this] { window.saveToDesktop(); };
        addAndMakeVisible(list);
    }

    // The thin white layer makes the button strip slightly lighter than the list, which paints
    // over the rest with the plain background colour.
    void paint(juce::Graphics& g) override
    {
        g.fillAll(juce::Colour(listBackground));
        g.fillAll(juce::Colours::white.withAlpha(0.05f));
    }

    // At a width of 600 the strip is 590 by 30 at (5, 5); Clear gets 56 by 26 at its left end,
    // Save 116 by 26 at its right, and the list everything from y 40 down.
    void resized() override
    {
        auto area = getLocalBounds();
        auto strip = area.removeFromTop(40).reduced(5);
        clearButton.setBounds(strip.removeFromLeft(60).reduced(2));
        saveButton.setBounds(strip.removeFromRight(120).reduced(2));
        list.setBounds(area);
    }

    int getNumRows() override { return window.visibleEntries.size(); }
    // A ListBox may ask for rows past the end to fill its empty space, hence the range check.
    void paintListBoxItem(int row, juce::Graphics& g, int width, int height, bool) override
    {
        if (juce::isPositiveAndBelow(row, window.visibleEntries.size()))
            paintEntry(g, window.visibleEntries.getReference(row), window.options.font, width, height);
    }
    juce::String getNameForRow(int row) override
    {
        return juce::isPositiveAndBelow(row, window.visibleEntries.size()) ? rowText(window.visibleEntries[row]) : juce::String();
    }

    LoggingWindow& window;
    juce::ListBox list{{}, this};
    juce::TextButton clearButton{"Clear"}, saveButton{"Save to Desktop"};
};

// A transparent background means no highlight, which paintEntry tests for. Values outside the
// enumeration are drawn like plain log entries.
std::pair<juce::Colour, juce::Colour> LoggingWindow::levelColours(LogLevel level)
{
    switch (level)
    {
    case LogLevel::debug: return {juce::Colour(0xFFEBFD5A), juce::Colours::black};
    case LogLevel::info: return {juce::Colour(0xFF43A047), juce::Colours::white};
    case LogLevel::warn: return {juce::Colour(0xFFECBF54), juce::Colours::black};
    case LogLevel::error: return {juce::Colour(0xFFFC5454), juce::Colours::black};
    case LogLevel::log:
    default: return {juce::Colours::transparentBlack, juce::Colours::white};
    }
}

// Entry times are in seconds while juce::Time counts milliseconds. An entry logged at 14:05:09
// local time reads "14:05:09 - " and its message.
juce::String LoggingWindow::rowText(const Logging::Entry& e)
{
    return juce::Time(e.time * 1000).formatted("%H:%M:%S") + " - " + e.message;
}

void LoggingWindow::paintEntry(juce::Graphics& g, const Logging::Entry& e, const juce::Font& font, int width, int height)
{
    const auto [back, ink] = levelColours(e.level);
    const auto text = rowText(e);
    if (!back.isTransparent())
    {
        g.setColour(back);
        // The text starts at x 4, so its width plus 8 leaves 4 pixels on either side. In a row 22
        // high the highlight runs from 1.5 to 20.5, which keeps neighbouring rows apart.
        g.fillRoundedRectangle(0.0f, 1.5f, font.getStringWidthFloat(text) + 8, juce::jmax(0.0f, float(height) - 3), 3.0f);
    }
    g.setColour(ink);
    g.setFont(font);
    g.drawText(text, 4, 0, juce::jmax(0, width - 8), juce::jmax(0, height), juce::Justification::centredLeft, true);
}

// Turns a saved state such as "fs 40 60 700 500" into (40, 60, 700, 500); the full-screen mark is
// dropped, not restored. Missing tokens read as 0, so an empty state falls under the 200 minimum
// and takes the default box.
juce::Rectangle<int> LoggingWindow::restoreBounds(const juce::String& windowState, float scale)
{
    auto tokens = juce::StringArray::fromTokens(windowState, true);
    tokens.trim();
    tokens.removeEmptyStrings();
    if (tokens[0] == "fs") tokens.remove(0);
    juce::Rectangle<int> r(tokens[0].getIntValue(), tokens[1].getIntValue(), tokens[2].getIntValue(), tokens[3].getIntValue());
    if (r.getWidth() < 200 || r.getHeight() < 200) r = {100, 100, 600, 800};
    const float s = scale > 0.0f ? scale : 1.0f;
    const auto& displays = juce::Desktop::getInstance().getDisplays();
    for (const auto& d : displays.displays)
    {
        // The window's coordinates are multiplied by the scale on their way to the desktop, so the
        // display is divided by it. At scale 2 a user area of 1920 by 1080 becomes 960 by 540.
        // Both corners must lie on the same display, so a window straddling two is moved.
        const auto area = d.userArea.toFloat() / s;
        if (containsWithEdges(area, r.getTopLeft().toFloat()) && containsWithEdges(area, r.getBottomRight().toFloat())) return r;
    }
    // Off-screen bounds move to 100 inside the primary display's corner: with a user area starting
    // at (0, 50) and scale 2, that is (100, 125).
    if (const auto* primary = displays.getPrimaryDisplay())
        return {int(float(primary->userArea.getX()) / s) + 100, int(float(primary->userArea.getY()) / s) + 100, 600, 800};
    return r;
}

// options is set in the initialiser list because Content reads the row height from it. The
// listener is added only once content exists, and the closing refresh brings in entries logged
// before the window was made.
LoggingWindow::LoggingWindow(const Options& o)
    : juce::DocumentWindow("Tarq logging window", juce::Colours::coral, juce::DocumentWindow::closeButton, true), options(o)
{
    content = std::make_unique<Content>(*this);
    if (options.createLookAndFeel) lookAndFeel = options.createLookAndFeel();
    setUsingNativeTitleBar(true);
    setLookAndFeel(lookAndFeel.get());
    setContentNonOwned(content.get(), false);
    setResizable(true, true);

    // Each executable has its own state file: "My Tool.exe" gives "logging_window_My_Tool.json".
    const auto executable = juce::File::getSpecialLocation(juce::File::currentExecutableFile);
    stateFile = Paths::applicationDataFolder().getChildFile("Tarq").getChildFile(
        "logging_window_" + executable.getFileNameWithoutExtension().replaceCharacter(' ', '_') + ".json");
    // The property names begin with a slash: "~1" in a pointer.
    JsonFile state;
    state.load(stateFile);
    setBounds(restoreBounds(state.getText("/~1window_pos", {}), options.scale));
    // The level lives in the shared logger, and refresh reads it from there, so it has to be set
    // before the first refresh.
    Logging::getInstance()->minimumLevel = state.getInt("/~1log_level", 0);
    Logging::getInstance()->addListener(this);
    refresh();
}

LoggingWindow::~LoggingWindow()
{
    // Drops a refresh still queued by logEntryAdded, which would otherwise run on a destroyed
    // window.
    cancelPendingUpdate();
    if (auto* log = Logging::getInstance()) log->removeListener(this);
    // The components must let go of the look and feel before the member that owns it is destroyed.
    setLookAndFeel(nullptr);
    if (stateChanged)
    {
        // Other properties of the file ("/log_level") stay as they are; a file that does not read is kept aside
        // rather than written over.
        JsonFile stored;
        stored.load(stateFile);
        auto state = juce::JSON::parse(juce::String::fromUTF8(stored.getDocument().dump().c_str()));
        // An array, a bare value or unparsable text cannot hold properties, so a fresh object
        // takes its place.
        if (!state.isObject()) state = juce::var(new juce::DynamicObject());
        state.getDynamicObject()->setProperty("/window_pos", getWindowStateAsString());
        stateFile.getParentDirectory().createDirectory();
        stateFile.replaceWithText(juce::JSON::toString(state, false, 15), false, false, "\r\n");
    }
    // The window only borrows its content, so it is detached before the unique_ptr frees it.
    clearContentComponent();
    content.reset();
}

void LoggingWindow::visibilityChanged()
{
    juce::DocumentWindow::visibilityChanged();
    // Only showing or hiding marks the state as worth saving; a window that was made but never
    // shown leaves its file untouched.
    stateChanged = true;
}

float LoggingWindow::getDesktopScaleFactor() const
{
    return options.scale * juce::Desktop::getInstance().getGlobalScaleFactor();
}

juce::ListBox& LoggingWindow::getList() { return content->list; }
juce::Button& LoggingWindow::getClearButton() { return content->clearButton; }
juce::Button& LoggingWindow::getSaveButton() { return content->saveButton; }

// Rebuilds the rows from scratch, so a changed level or clear time also applies to old entries.
// updateContent has to come before the scroll, because the list must know the new row count to
// reach the last row.
void LoggingWindow::refresh()
{
    visibleEntries.clearQuick();
    auto* log = Logging::getInstance();
    const int lowest = log->minimumLevel.load();
    for (const auto& e : log->getEntries())
        if (e.time >= clearedSince && int(e.level) >= lowest) visibleEntries.add(e);
    content->list.updateContent();
    content->list.scrollToEnsureRowIsOnscreen(visibleEntries.size() - 1);
}

void LoggingWindow::clear()
{
    // Nothing is removed from the logger; refresh merely skips entries older than this.
    // Milliseconds are cut to seconds to match the entry times.
    clearedSince = juce::Time::currentTimeMillis() / 1000;
    refresh();
}

// The window's name decides the file: "Tarq Orvel logging window" becomes "Tarq Orvel Support
// Info.txt", replacing an earlier report. The text comes from the logger rather than from
// visibleEntries, so Clear does not shorten it.
juce::File LoggingWindow::saveToDesktop() const
{
    const auto file = Paths::desktopFolder().getChildFile(getName().replace("logging window", "Support Info") + ".txt");
    file.getParentDirectory().createDirectory();
    file.replaceWithText(Logging::getInstance()->getSupportText(currentDisplays()), false, false, "\r\n");
    return file;
}

LoggingComponent::LoggingComponent()
{
    styleList(list, 22);
    addAndMakeVisible(list);
    Logging::getInstance()->addListener(this);
}

LoggingComponent::~LoggingComponent()
{
    if (auto* log = Logging::getInstance()) log->removeListener(this);
}

// The threshold is fixed and ignores the logger's minimumLevel, so the level chosen for the window
// does not affect this list.
void LoggingComponent::logEntryAdded(const Logging::Entry& entry)
{
    if (int(entry.level) < int(LogLevel::info)) return;
    entries.add(entry);
    list.updateContent();
    list.scrollToEnsureRowIsOnscreen(entries.size() - 1);
}

void LoggingComponent::paintListBoxItem(int row, juce::Graphics& g, int width, int height, bool)
{
    if (juce::isPositiveAndBelow(row, entries.size()))
        LoggingWindow::paintEntry(g, entries.getReference(row), juce::Font(14.0f), width, height);
}

juce::String LoggingComponent::getNameForRow(int row)
{
    return juce::isPositiveAndBelow(row, entries.size()) ? LoggingWindow::rowText(entries[row]) : juce::String();
}

namespace
{
// Holds the window on the editor side; the logger reaches it through its hooks.
struct WindowHolder : juce::DeletedAtShutdown
{
    std::unique_ptr<LoggingWindow> window;
    // The hooks go first so that the logger cannot call into a holder being destroyed. The window
    // follows while the singleton still stands, and clearing the instance comes last.
    ~WindowHolder() override
    {
        if (auto* log = Logging::getInstance()) log->setWindowHooks({});
        window.reset();
        clearSingletonInstance();
    }
    JUCE_DECLARE_SINGLETON(WindowHolder, true)
};
JUCE_IMPLEMENT_SINGLETON(WindowHolder)

void closeHeldWindow()
{
    // Windows go on the message thread only.
    if (!juce::MessageManager::getInstance()->isThisTheMessageThread())
    {
        juce::MessageManager::callAsync(closeHeldWindow);
        return;
    }
    // Looks the holder up without creating it, so closing never builds one. Destroying the window
    // also saves its position.
    if (auto* holder = WindowHolder::getInstanceWithoutCreating()) holder->window.reset();
}
} // namespace

LoggingWindow* getLogWindow(juce::Component& requester)
{
    // Shutdown deletes in reverse order of creation: the logger and the framework's timer thread must exist
    // before the window's holder, so that the window (whose peer stops a timer) goes first.
    auto* log = Logging::getInstance();
    struct Kick : juce::Timer
    {
        void timerCallback() override {}
    } kick;
    // Starting a timer brings the framework's timer thread into being; it is stopped long before
    // the 1000 ms run out.
    kick.startTimer(1000);
    kick.stopTimer();
    auto* holder = WindowHolder::getInstance();
    if (holder->window == nullptr)
    {
        // Scale, font and look come from the first requester only; later ones get the same window
        // until it is closed. The font is 22 * 0.8 = 17.6 high, to fit the 22 high rows.
        LoggingWindow::Options options;
        options.scale = juce::Component::getApproximateScaleFactorForComponent(&requester);
        options.rowHeight = 22;
        if (auto* lf = dynamic_cast<LookAndFeel*>(&requester.getLookAndFeel())) options.font = lf->getDefaultFont(22 * 0.8f);
        else options.font = juce::Font(22 * 0.8f);
        options.createLookAndFeel = [] { return std::make_unique<LookAndFeel>(); };
        holder->window = std::make_unique<LoggingWindow>(options);
        log->setWindowHooks({closeHeldWindow, [] {
                                 auto* h = WindowHolder::getInstanceWithoutCreating();
                                 return h != nullptr && h->window != nullptr && h->window->isVisible();
                             }});
    }
    holder->window->setName("Tarq Orvel logging window");
    // The holder keeps ownership: the pointer dies when the logger's close hook runs or at
    // shutdown, so callers should ask again rather than store it.
    return holder->window.get();
}
} // namespace Tarq
