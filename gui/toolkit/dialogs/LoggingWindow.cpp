#include "gui/toolkit/dialogs/LoggingWindow.h"

#include "foundation/Paths.h"
#include "gui/toolkit/lookandfeel/LookAndFeel.h"

namespace Tarq
{
LoggingWindow::LoggingWindow(const Options& o)
    : juce::DocumentWindow("Log", juce::Colours::black, juce::DocumentWindow::closeButton), options(o)
{
    if (options.lookAndFeelFactory)
    {
        ownLookAndFeel.reset(options.lookAndFeelFactory());
        setLookAndFeel(ownLookAndFeel.get());
    }
    for (const auto& e : Logging::getInstance()->getEntries())
        rows.add(format(e));
    list.setRowHeight(juce::jmax(1, options.rowHeight));
    list.updateContent();
    clearButton.onClick = [this] { clearEntries(); };
    saveButton.onClick = [this] { saveToDesktop(); };
    content.addAndMakeVisible(list);
    content.addAndMakeVisible(clearButton);
    content.addAndMakeVisible(saveButton);
    content.setSize(700, 400);
    list.setBounds(0, 0, 700, 366);
    clearButton.setBounds(4, 370, 100, 26);
    saveButton.setBounds(110, 370, 140, 26);
    setContentNonOwned(&content, true);
    setResizable(true, false);
    Logging::getInstance()->addListener(this);
}

LoggingWindow::~LoggingWindow()
{
    if (auto* log = Logging::getInstance()) log->removeListener(this);
    clearContentComponent();
    setLookAndFeel(nullptr);
}

juce::String LoggingWindow::format(const Logging::Entry& e)
{
    static const char* const tags[] = {"DLOG", "LOG ", "INFO", "WARN", "ERR "};
    const int level = int(e.level);
    const juce::String tag = level >= 0 && level < 5 ? tags[level] : "   ";
    return juce::Time(e.time * 1000).formatted("%H:%M:%S") + " " + tag + " " + e.message;
}

void LoggingWindow::logEntryAdded(const Logging::Entry& entry)
{
    rows.add(format(entry));
    list.updateContent();
    list.scrollToEnsureRowIsOnscreen(rows.size() - 1);
}

void LoggingWindow::clearEntries()
{
    rows.clear();
    list.updateContent();
    list.repaint();
}

juce::File LoggingWindow::saveToDesktop() const
{
    const auto folder = Paths::desktopFolder();
    if (!folder.createDirectory()) return {};
    const auto file = folder.getNonexistentChildFile("Orvel log " + juce::Time::getCurrentTime().formatted("%Y-%m-%d %H-%M-%S"), ".txt");
    if (!file.replaceWithText(rows.joinIntoString("\n") + "\n"))
    {
        Logging::logMessage("Could not save the log to " + file.getFullPathName(), LogLevel::error);
        return {};
    }
    return file;
}

void LoggingWindow::paintListBoxItem(int row, juce::Graphics& g, int width, int height, bool selected)
{
    if (!juce::isPositiveAndBelow(row, rows.size())) return;
    if (selected) g.fillAll(juce::Colours::white.withAlpha(0.1f));
    g.setColour(juce::Colours::white);
    g.setFont(options.font);
    g.drawText(rows[row], 4, 0, width - 8, height, juce::Justification::centredLeft, true);
}

namespace
{
struct WindowHolder : juce::DeletedAtShutdown
{
    std::unique_ptr<LoggingWindow> window;
    ~WindowHolder() override { clearSingletonInstance(); }
    JUCE_DECLARE_SINGLETON(WindowHolder, true)
};
JUCE_IMPLEMENT_SINGLETON(WindowHolder)
} // namespace

LoggingWindow* getLogWindow(juce::Component& requester)
{
    // Shutdown deletes in reverse order of creation: the logger and the framework's timer thread must exist
    // before the window's holder, so that the window (whose peer stops a timer) goes first.
    Logging::getInstance();
    struct Kick : juce::Timer
    {
        void timerCallback() override {}
    } kick;
    kick.startTimer(1000);
    kick.stopTimer();
    auto* holder = WindowHolder::getInstance();
    if (holder->window == nullptr)
    {
        LoggingWindow::Options options;
        options.desktopScale = juce::Component::getApproximateScaleFactorForComponent(&requester);
        options.rowHeight = 22;
        if (auto* lf = dynamic_cast<LookAndFeel*>(&requester.getLookAndFeel())) options.font = lf->getDefaultFont(22 * 0.8f);
        else options.font = juce::Font(22 * 0.8f);
        options.lookAndFeelFactory = [] { return new LookAndFeel(); };
        holder->window = std::make_unique<LoggingWindow>(options);
    }
    holder->window->setName("Tarq Orvel logging window");
    return holder->window.get();
}
} // namespace Tarq
