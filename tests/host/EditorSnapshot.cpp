// The editor snapshot test: opens the built VST3 bundle's editor in a window on the virtual display, as a host
// does, shows each of the seven pages by clicking the header's page buttons with the X pointer, writes a PNG of
// the window per page and fails on any unresolved layout or skin reference the plug-in logs, on a page that
// paints as one flat colour, or on a click that does not reach the page.
//
// A page issue extends the table below: it sets `placeholder` to false for its page and adds the checks that
// prove its page is there (pixels of its panels, log lines its page writes). Placeholder pages only get the
// checks every page gets.
#include "EditorSnapshot.h"
#include "XScreen.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_events/native/juce_linux_EventLoopInternal.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <vector>

namespace
{
constexpr int designWidth = 1466;
// The main chain of every library sound, as run_editor_snapshots.sh writes it: one effect of each kind that has
// a panel, tallest panels first so the lower ones still fit under their entries.
const std::vector<const char*> mainChainEffects = {"glitch", "hex eq", "impulse", "vinylizer", "insert1", "otter",
                                                   "particle", "reverb", "eq1", "tg", "vowel filter", "delay",
                                                   "bucket delay", "follower", "ducker", "boost", "filter"};
// The page container's rectangle in the front panel (under the header, over the footer).
const juce::Rectangle<int> pageArea{0, 71, 1466, 833};

struct Failures
{
    int count = 0;
    void add(const juce::String& what)
    {
        ++count;
        std::printf("FAIL: %s\n", what.toRawUTF8());
    }
};

struct PageCheck
{
    juce::String page;                    // the page's name, as the plug-in logs it when it shows the page
    juce::Point<int> button;              // centre of its header button in the front panel's coordinates
    bool placeholder;                     // still the stand-in page of the editor shell
    std::function<void(const juce::Image& window, const juce::StringArray& log, Failures&)> extra;
    // Further views of the page, each a click inside it: a name for its PNG, the point, and the log line that
    // says the view is shown.
    struct View
    {
        juce::String name;
        juce::Point<int> click;
        juce::String logged;
        std::function<void(const juce::Image& window, const juce::StringArray& log, Failures&)> extra = {};
    };
    std::vector<View> views = {};
};

bool isFlat(const juce::Image& image, juce::Rectangle<int> area);

// A rectangle of the retro panel (1693 x 960) in the front panel's coordinates: the panel is scaled to fit
// the page area inset by 7 pixels and centred.
juce::Rectangle<float> retroPanelToFront(juce::Rectangle<float> r)
{
    const auto target = pageArea.reduced(7).toFloat();
    const float s = std::min(target.getWidth() / 1693.0f, target.getHeight() / 960.0f);
    const float x0 = target.getX() + (target.getWidth() - 1693.0f * s) / 2.0f;
    const float y0 = target.getY() + (target.getHeight() - 960.0f * s) / 2.0f;
    return {x0 + r.getX() * s, y0 + r.getY() * s, r.getWidth() * s, r.getHeight() * s};
}

// An arpeggiator target as the page logs it when shown: every value control bound, and its pattern editor (the
// default sound's step pattern) drawn below the toolbar.
void checkArpTarget(const juce::String& target, const juce::Image& window, const juce::StringArray& log, Failures& f)
{
    const auto text = log.joinIntoString("\n");
    const auto line = text.fromFirstOccurrenceOf("arpeggiator target shown: " + target + ", ", false, false)
                          .upToFirstOccurrenceOf("\n", false, false);
    const auto counts = line.fromFirstOccurrenceOf(", ", false, false);
    const int bound = counts.getIntValue();
    const int all = counts.fromFirstOccurrenceOf(" of ", false, false).getIntValue();
    if (line.isEmpty()) f.add("arpeggiator " + target + ": not shown");
    else if (all < 11 || bound != all) f.add("arpeggiator " + target + ": controls not bound to their fields: " + counts);
    else if (!line.startsWith("steps")) f.add("arpeggiator " + target + ": shows " + line.upToFirstOccurrenceOf(",", false, false));
    const float scale = float(window.getWidth()) / float(designWidth);
    // The editor group fills the page under the toolbar: the time bar and the top of the grid.
    const juce::Rectangle<float> timeBar{40, float(pageArea.getY() + 210), 1380, 40};
    const juce::Rectangle<float> grid{40, float(pageArea.getY() + 260), 1380, 300};
    if (isFlat(window, (timeBar * scale).toNearestInt())) f.add("arpeggiator " + target + ": no time bar");
    if (isFlat(window, (grid * scale).toNearestInt())) f.add("arpeggiator " + target + ": no pattern grid");
    // The panels behind the controls (page_arp.json; the target sits at 10, 42 of the page): the toolbar's
    // strip stands out from the inner frame above it, and that frame from the page card at its edge.
    const auto at = [&](int x, int y)
    { return window.getPixelAt(juce::roundToInt(float(x) * scale), juce::roundToInt(float(pageArea.getY() + y) * scale)); };
    if (at(710, 160) == at(710, 143)) f.add("arpeggiator " + target + ": the toolbar's strip is not drawn");
    if (at(710, 143) == at(12, 143)) f.add("arpeggiator " + target + ": the inner frame is not drawn");
}

// The header's page buttons (header.json: navigation group at 880, 10; buttons 44 wide, 3 apart). The
// librarian is visited last: the editor opens on it, so only a click from another page shows it anew.
std::vector<PageCheck> pageChecks()
{
    return {
        {"routing", {1012, 35}, false,
         [](const juce::Image& window, const juce::StringArray& log, Failures& f)
         {
             // The default sound: its oscillator, layer and Main FX tiles in a column at the middle of the
             // matrix, left of the inspector.
             if (!log.joinIntoString("\n").contains("page shown: routing")) f.add("routing: not shown");
             const float scale = float(window.getWidth()) / float(designWidth);
             const auto matrix = (juce::Rectangle<float>(4, 71 + 52, 1000, 700) * scale).toNearestInt();
             const auto inspector = (juce::Rectangle<float>(1012, 71 + 60, 440, 700) * scale).toNearestInt();
             if (isFlat(window, matrix)) f.add("routing: the matrix shows no tiles");
             if (isFlat(window, inspector)) f.add("routing: the inspector is empty");
         }},
        {"modulation", {1106, 35}, false,
         [](const juce::Image& window, const juce::StringArray&, Failures& f)
         {
             // The matrix panel's 24 rows: its rows are drawn over the panel, so the row band is not flat.
             const float scale = float(window.getWidth()) / float(designWidth);
             const juce::Rectangle<int> rows{47, pageArea.getY() + 16 + 50, 700, 24 * 29};
             if (isFlat(window, (rows.toFloat() * scale).toNearestInt())) f.add("modulation: no matrix rows drawn");
         }},
        // The default sound has one layer: the bar holds "Main" and "Layer 1", 200 pixels wide each.
        // Both kinds of target: a layer (its button first) and the preset level with its pattern lock.
        {"arpeggiator", {1153, 35}, false,
         [](const juce::Image& window, const juce::StringArray& log, Failures& f)
         {
             if (!log.joinIntoString("\n").contains("arpeggiator target shown: main"))
                 f.add("arpeggiator: the page did not open on the preset-level target");
             else
                 checkArpTarget("main", window, log, f);
         },
         {{"layer1", {300, 93}, "arpeggiator target shown: layer1",
           [](const juce::Image& window, const juce::StringArray& log, Failures& f)
           { checkArpTarget("layer1", window, log, f); }},
          {"main", {100, 93}, "arpeggiator target shown: main",
           [](const juce::Image& window, const juce::StringArray& log, Failures& f)
           { checkArpTarget("main", window, log, f); }}}},
        {"instance", {1200, 35}, false,
         [](const juce::Image& window, const juce::StringArray&, Failures& f)
         {
             // The instance card (page_instance.json: x 40, y 80, 560 wide) stands out from the page.
             const float scale = float(window.getWidth()) / float(designWidth);
             const auto at = [&](int x, int y)
             { return window.getPixelAt(juce::roundToInt(float(x) * scale), juce::roundToInt(float(pageArea.getY() + y) * scale)); };
             if (at(300, 500) == at(20, 500)) f.add("instance: no instance card");
             if (at(900, 200) == at(640, 200)) f.add("instance: no settings cards");
         }},
        {"layers", {1059, 35}, false,
         [](const juce::Image& window, const juce::StringArray& log, Failures& f)
         {
             if (!log.joinIntoString("\n").contains("oscillator layout: layer_osc_va.json"))
                 f.add("layers: the oscillator panel of the default sound did not lay out as virtual analog");
             // The layer panel's sections found the field of every control they name.
             const auto text = log.joinIntoString("\n");
             const auto bound = text.fromFirstOccurrenceOf("layer panel 1: ", false, false).upToFirstOccurrenceOf("\n", false, false);
             const auto have = bound.upToFirstOccurrenceOf(" of ", false, false).getIntValue();
             const auto all = bound.fromFirstOccurrenceOf(" of ", false, false).getIntValue();
             if (bound.isEmpty() || all < 60 || have != all) f.add("layers: controls not bound to their fields: " + bound);
             // The lower half: the oscillator buttons (page_layers.json: y 559) and the panel below them.
             const float s = float(window.getWidth()) / float(designWidth);
             const auto oscHeader = (juce::Rectangle<float>(13, float(pageArea.getY() + 559), 400, 35) * s).toNearestInt();
             const auto oscPanel = (juce::Rectangle<float>(13, float(pageArea.getY() + 597), 1440, 223) * s).toNearestInt();
             if (isFlat(window, oscHeader)) f.add("layers: no oscillator buttons");
             if (isFlat(window, oscPanel)) f.add("layers: no oscillator panel");
             // The layer panel's control section lies on the frame: a point on its card differs from the
             // frame in the 3-pixel gap beside the section.
             const float scale = float(window.getWidth()) / float(designWidth);
             const auto at = [&](int x, int y)
             { return window.getPixelAt(juce::roundToInt(float(x) * scale), juce::roundToInt(float(pageArea.getY() + y) * scale)); };
             if (at(138, 150) == at(153, 150)) f.add("layers: no control section on the layer frame");
             // The envelope editor, the LFO's wave and the matrix rows draw over their sections.
             const auto flat = [&](int x, int y, int w, int h)
             {
                 const juce::Rectangle<float> area{float(x), float(y), float(w), float(h)};
                 return isFlat(window, (area * scale).toNearestInt());
             };
             if (flat(30, 420, 380, 120)) f.add("layers: no envelope drawn in the modulation-envelope section");
             if (flat(470, 425, 300, 100)) f.add("layers: no wave drawn in the LFO section");
             if (flat(900, 175, 500, 300)) f.add("layers: no rows in the layer matrix");
             // Under the layer matrix, the function matrix of the default sound is collapsed to its title bar.
             if (flat(890, 590, 200, 25)) f.add("layers: no function matrix under the layer matrix");
             // The oscillator's ranges section draws its key range over a keyboard (item at 13, 597; the section
             // at 3, 108 in it; the picture 50 pixels down the section).
             if (flat(30, 757, 480, 24)) f.add("layers: no key-range picture in the ranges section");
         }},
        // The retro front-end fills the page area with its panel scaled to fit, inset by 7 pixels. Its view
        // clicks the retro librarian's folder row of "Leads" (after "[ All ]", the user folder, the history and
        // the "Folders" title), which lists that folder's presets; the main librarian then shows that folder.
        {"retro", {905, 35}, false,
         [](const juce::Image& window, const juce::StringArray& log, Failures& f)
         {
             const auto text = log.joinIntoString("\n");
             const auto bound = text.fromFirstOccurrenceOf("retro panel: ", false, false).upToFirstOccurrenceOf("\n", false, false);
             const auto have = bound.upToFirstOccurrenceOf(" of ", false, false).getIntValue();
             const auto all = bound.fromFirstOccurrenceOf(" of ", false, false).getIntValue();
             if (bound.isEmpty() || all < 35 || have != all) f.add("retro: controls not bound to their fields: " + bound);
             if (!text.contains("retro librarian results: ")) f.add("retro: the librarian listed no results");
             const float scale = float(window.getWidth()) / float(designWidth);
             const auto panel = [&](float x, float y, float w, float h)
             { return (retroPanelToFront({x, y, w, h}) * scale).toNearestInt(); };
             if (isFlat(window, panel(527, 187, 280, 120))) f.add("retro: the librarian's folder list is empty");
             if (isFlat(window, panel(87, 51, 330, 550))) f.add("retro: the filter-modifier section is blank");
             if (isFlat(window, panel(1390, 600, 210, 330))) f.add("retro: the output section is blank");
         },
         {{"retro-librarian", retroPanelToFront({640, 295, 1, 1}).getPosition().roundToInt(),
           "retro librarian results: "}}},
        {"librarian", {965, 35}, false,
         [](const juce::Image& window, const juce::StringArray&, Failures& f)
         {
             // The librarian draws its two separator lines of the page frame at x 325 and 1003.
             const float scale = float(window.getWidth()) / float(designWidth);
             const int y = juce::roundToInt(float(pageArea.getY() + 400) * scale);
             const auto line = window.getPixelAt(juce::roundToInt(325.5f * scale), y);
             const auto beside = window.getPixelAt(juce::roundToInt(330.0f * scale), y);
             if (line == beside) f.add("librarian: no separator line at x 325");
             // The folder grid shows its group headers and folders, the overview its modifiers or layers.
             const auto part = [&](int x, int top, int w, int h)
             { return (juce::Rectangle<int>(x, pageArea.getY() + top, w, h).toFloat() * scale).toNearestInt(); };
             if (isFlat(window, part(10, 60, 300, 200))) f.add("librarian: the folder grid is blank");
             if (isFlat(window, part(1010, 60, 440, 300))) f.add("librarian: the overview is blank");
             // The footer and the keyboard area under the pages are drawn.
             if (isFlat(window, (juce::Rectangle<int>(0, 904, designWidth, 38).toFloat() * scale).toNearestInt()))
                 f.add("footer: paints as one flat colour");
             // The keyboard area shows only while the window has room for it (the stored choice).
             if (float(window.getHeight()) / scale > 1100.0f
                 && isFlat(window, (juce::Rectangle<int>(0, 944, designWidth, 160).toFloat() * scale).toNearestInt()))
                 f.add("keyboard: paints as one flat colour");
         },
         // The overview's small button at its bottom right switches the main effects to their editors.
         {{"librarian-effects", {1455, 891}, "overview main effects: editors"},
          {"librarian-layers", {1124, 90}, "overview tab: layerOverview"}}},
    };
}

// What the plug-in writes to its log files after the given offsets.
struct LogReader
{
    explicit LogReader(juce::File logFolder) : folder(std::move(logFolder)) { takeNew(); }

    juce::StringArray takeNew()
    {
        juce::StringArray lines;
        for (const auto& file : folder.findChildFiles(juce::File::findFiles, false, "*.txt"))
        {
            auto& offset = offsets[file.getFullPathName()];
            juce::FileInputStream in(file);
            if (!in.openedOk() || in.getTotalLength() <= offset) continue;
            in.setPosition(offset);
            const auto text = in.readString();
            offset = in.getTotalLength();
            lines.addLines(text);
        }
        lines.removeEmptyStrings();
        return lines;
    }

    juce::File folder;
    std::map<juce::String, juce::int64> offsets;
};

juce::StringArray unresolvedReferences(const juce::StringArray& lines)
{
    juce::StringArray found;
    for (const auto& line : lines)
        if (line.contains("not found") || line.contains("Can't find") || line.contains("can't parse")
            || line.contains("Failed to parse equation") || line.contains("json error"))
            found.add(line);
    return found;
}

// Adds what the plug-in logged since the last call to the lines kept, and says whether they hold the text.
bool logHolds(LogReader& log, juce::StringArray& lines, const juce::String& text)
{
    lines.addArray(log.takeNew());
    return lines.joinIntoString("\n").contains(text);
}

// The editor's painting reads its X connection while it waits for its own drawing to complete, which moves any
// pointer event that came meanwhile into the connection's queue: the socket is then empty and the loop, which
// wakes only on a readable descriptor, leaves the click unread until some later event. Under load that is often
// longer than a step waits. So between short dispatch slices each registered descriptor's callback gets a turn,
// as a host whose run loop polls on a timer gives it; the callbacks read only what is there.
void pump(int ms)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + ms;
    for (;;)
    {
        const auto left = end - juce::Time::getMillisecondCounterHiRes();
        if (left <= 0) break;
        juce::MessageManager::getInstance()->runDispatchLoopUntil(std::min(10, std::max(1, int(left))));
        for (const int fd : juce::LinuxEventLoopInternal::getRegisteredFds())
            juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd(fd);
    }
}

// Waits up to `ms` for the text in the log while the pointer rests at `pointer`. A click or wheel step can sit
// unread in the editor's queue until the next X event comes; a pixel's move and back every two seconds brings it
// in without pressing or stepping again.
bool waitWithPointerAt(LogReader& log, juce::StringArray& lines, const juce::String& text, int ms, juce::Point<int> pointer)
{
    for (int waited = 0; waited < ms; waited += 50)
    {
        if (logHolds(log, lines, text)) return true;
        pump(50);
        if (waited % 2000 == 1950)
        {
            XScreen::moveTo(pointer.x + 1, pointer.y);
            pump(50);
            XScreen::moveTo(pointer.x, pointer.y);
        }
    }
    return logHolds(log, lines, text);
}

juce::Image toImage(const XScreen::Grab& grab)
{
    juce::Image image(juce::Image::RGB, grab.width, grab.height, false);
    for (int y = 0; y < grab.height; ++y)
        for (int x = 0; x < grab.width; ++x)
            image.setPixelAt(x, y, juce::Colour(grab.argb[size_t(y) * size_t(grab.width) + size_t(x)]));
    return image;
}

bool isFlat(const juce::Image& image, juce::Rectangle<int> area)
{
    area = area.getIntersection(image.getBounds());
    if (area.isEmpty()) return true;
    const auto first = image.getPixelAt(area.getX(), area.getY());
    for (int y = area.getY(); y < area.getBottom(); y += 2)
        for (int x = area.getX(); x < area.getRight(); x += 2)
            if (image.getPixelAt(x, y) != first) return false;
    return true;
}

// Pixels of the area within a small distance of the colour: a drawing in a colour of its own shows.
int countPixelsNear(const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
{
    area = area.getIntersection(image.getBounds());
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto p = image.getPixelAt(x, y);
            if (std::abs(p.getRed() - colour.getRed()) + std::abs(p.getGreen() - colour.getGreen())
                    + std::abs(p.getBlue() - colour.getBlue()) < 40)
                ++count;
        }
    return count;
}

bool writePng(const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream out(file);
    return out.openedOk() && juce::PNGImageFormat().writeImageToStream(image, out);
}
} // namespace

int runEditorSnapshots(const juce::File& bundle, const juce::File& folder, const juce::File& logFolder)
{
    Failures f;
    if (!XScreen::available())
    {
        std::printf("FAIL: no X display with the test extension (run under xvfb-run)\n");
        return 1;
    }
    folder.createDirectory();
    LogReader log(logFolder);

    juce::AudioPluginFormatManager formats;
    formats.addFormat(new juce::VST3PluginFormat());
    juce::OwnedArray<juce::PluginDescription> types;
    formats.getFormat(0)->findAllTypesForFile(types, bundle.getFullPathName());
    if (types.size() != 1)
    {
        std::printf("FAIL: %d plug-in classes in %s\n", types.size(), bundle.getFullPathName().toRawUTF8());
        return 1;
    }
    juce::String error;
    auto instance = formats.createPluginInstance(*types[0], 48000.0, 512, error);
    if (instance == nullptr)
    {
        std::printf("FAIL: instance not created: %s\n", error.toRawUTF8());
        return 1;
    }
    instance->enableAllBuses();
    instance->prepareToPlay(48000.0, 512);

    {
        std::unique_ptr<juce::AudioProcessorEditor> editor(instance->createEditorIfNeeded());
        if (editor == nullptr)
        {
            std::printf("FAIL: no editor\n");
            return 1;
        }
        // The host's window: the editor at the top left of the screen, as a host's plug-in window shows it.
        juce::Component window;
        window.setOpaque(true);
        window.addAndMakeVisible(*editor);
        window.setBounds(0, 0, editor->getWidth(), editor->getHeight());
        window.addToDesktop(0);
        window.setVisible(true);
        window.toFront(true);
        // The editor fits itself to the screen once it is shown; the window follows its size.
        for (int i = 0; i < 40; ++i)
        {
            pump(50);
            window.setSize(editor->getWidth(), editor->getHeight());
        }
        pump(500);

        const auto opened = log.takeNew();
        for (const auto& line : unresolvedReferences(opened))
            f.add("opening the editor logged: " + line);

        const float scale = float(editor->getWidth()) / float(designWidth);
        const auto origin = editor->getScreenPosition();
        const auto scaledPage = (pageArea.toFloat() * scale).toNearestInt();
        std::printf("editor %d x %d at scale %.2f\n", editor->getWidth(), editor->getHeight(), double(scale));

        juce::StringArray pending;
        for (const auto& check : pageChecks())
        {
            const auto at = origin + (check.button.toFloat() * scale).roundToInt();
            // A loaded machine may take a while to show the page (the log says when it has), and a click that
            // landed before the header was ready is given again, as a hand would.
            for (int attempt = 0; attempt < 3 && !pending.joinIntoString("\n").contains("page shown: " + check.page);
                 ++attempt)
            {
                // As a hand does: onto the button first, then press and release.
                XScreen::moveTo(at.x, at.y);
                pump(150);
                XScreen::click(at.x, at.y);
                pump(100);
                // The pointer leaves the window, so no hover or tooltip is in the picture.
                XScreen::moveTo(editor->getWidth() + 40, editor->getHeight() + 40);
                for (int i = 0; i < 200 && !logHolds(log, pending, "page shown: " + check.page); ++i)
                    pump(50);
            }
            pump(300);
            logHolds(log, pending, {});
            const auto lines = pending;
            pending.clear();
            if (!lines.joinIntoString("\n").contains("page shown: " + check.page))
                f.add(check.page + ": the click on its page button did not show it");
            for (const auto& line : unresolvedReferences(lines))
                f.add(check.page + ": " + line);

            const auto snapshot = [&](const juce::String& name, const juce::StringArray& logged)
            {
                XScreen::Grab grab;
                if (!XScreen::grab(origin.x, origin.y, editor->getWidth(), editor->getHeight(), grab))
                {
                    f.add(name + ": the window could not be read");
                    return juce::Image();
                }
                const auto image = toImage(grab);
                const auto file = folder.getChildFile(name + ".png");
                if (!writePng(image, file)) f.add(name + ": " + file.getFullPathName() + " not written");
                if (isFlat(image, scaledPage)) f.add(name + ": the page paints as one flat colour");
                for (const auto& line : unresolvedReferences(logged))
                    f.add(name + ": " + line);
                return image;
            };
            const auto image = snapshot(check.page, {});
            if (image.isNull()) continue;
            const auto file = folder.getChildFile(check.page + ".png");
            if (check.extra) check.extra(image, lines, f);
            std::printf("  %-12s %s%s\n", check.page.toRawUTF8(), file.getFullPathName().toRawUTF8(),
                        check.placeholder ? " (placeholder)" : "");
            for (const auto& view : check.views)
            {
                const auto point = origin + (view.click.toFloat() * scale).roundToInt();
                juce::StringArray viewLines;
                // A loaded machine can still be laying the page out when the first click lands; a hand would
                // click again, and so does this, up to three times.
                for (int attempt = 0; attempt < 3 && !viewLines.joinIntoString("\n").contains(view.logged); ++attempt)
                {
                    XScreen::moveTo(point.x, point.y);
                    pump(150);
                    XScreen::click(point.x, point.y);
                    XScreen::moveTo(editor->getWidth() + 40, editor->getHeight() + 40);
                    for (int i = 0; i < 200 && !logHolds(log, viewLines, view.logged); ++i)
                        pump(50);
                }
                pump(300);
                logHolds(log, viewLines, {});
                if (!viewLines.joinIntoString("\n").contains(view.logged))
                    f.add(check.page + "-" + view.name + ": the click did not show it");
                const auto viewImage = snapshot(check.page + "-" + view.name, viewLines);
                if (view.extra && !viewImage.isNull()) view.extra(viewImage, viewLines, f);
                std::printf("  %-12s %s\n", (check.page + "-" + view.name).toRawUTF8(),
                            folder.getChildFile(check.page + "-" + view.name + ".png").getFullPathName().toRawUTF8());
            }
        }

        // A sound with three FX groups: the next-preset arrow loads one of the library's (all have three), then the
        // routing page shows its groups.
        {
            const float zoom = float(editor->getWidth()) / float(designWidth);
            for (const auto at : {juce::Point<float>(674, 35), juce::Point<float>(1012, 35)})
            {
                const auto p = origin + (at * zoom).roundToInt();
                XScreen::moveTo(p.x, p.y);
                pump(150);
                XScreen::click(p.x, p.y);
                for (int i = 0; i < 200 && !logHolds(log, pending, "routing: 3 FX groups"); ++i)
                    pump(50);
            }
            XScreen::moveTo(editor->getWidth() + 40, editor->getHeight() + 40);
            pump(500);
            logHolds(log, pending, {});
            if (!pending.joinIntoString("\n").contains("routing: 3 FX groups"))
                f.add("routing: the three-group preset did not show three FX groups");
            for (const auto& line : unresolvedReferences(pending))
                f.add("routing (three groups): " + line);
            XScreen::Grab grab;
            if (XScreen::grab(origin.x, origin.y, editor->getWidth(), editor->getHeight(), grab))
            {
                const auto file = folder.getChildFile("routing-fxgroups.png");
                if (!writePng(toImage(grab), file)) f.add("routing: " + file.getFullPathName() + " not written");
                std::printf("  %-12s %s\n", "routing", file.getFullPathName().toRawUTF8());
            }
            else
                f.add("routing (three groups): the window could not be read");

            // The inspected chain's LFOs and their matrix open from the "mod" button of the inspector's header
            // and close again for the pictures below. page_routing.json's frame is 444 wide at 1012, 61 of the
            // page; its header strip (5 in, 38 high) holds from the right, 8 in: the presets and lock buttons,
            // 20 each, then "mod", 40 wide (the Main FX, inspected here, has a lock).
            const auto expand = origin + (juce::Point<float>(1012.0f + 444.0f - 5.0f - 8.0f - 20.0f - 20.0f - 20.0f,
                                                             float(pageArea.getY() + 61 + 5 + 19)) * zoom).roundToInt();
            const auto waves = (juce::Rectangle<float>(1021, float(pageArea.getY() + 61 + 5 + 38 + 4), 420, 52) * zoom)
                                   .toNearestInt();
            juce::Image closedImage;
            if (XScreen::Grab closed; XScreen::grab(origin.x, origin.y, editor->getWidth(), editor->getHeight(), closed))
                closedImage = toImage(closed);
            for (const bool open : {true, false})
            {
                const juce::String logged = open ? "inspector modulation: open" : "inspector modulation: closed";
                juce::StringArray lines;
                XScreen::moveTo(expand.x, expand.y);
                pump(150);
                XScreen::click(expand.x, expand.y);
                XScreen::moveTo(editor->getWidth() + 40, editor->getHeight() + 40);
                for (int i = 0; i < 200 && !logHolds(log, lines, logged); ++i)
                    pump(50);
                pump(300);
                if (!lines.joinIntoString("\n").contains(logged))
                    f.add(juce::String("routing: the \"mod\" click did not ") + (open ? "open" : "close") + " the LFOs");
                if (!open) break;
                XScreen::Grab lfos;
                if (!XScreen::grab(origin.x, origin.y, editor->getWidth(), editor->getHeight(), lfos))
                {
                    f.add("routing (group LFOs): the window could not be read");
                    continue;
                }
                const auto image = toImage(lfos);
                const auto file = folder.getChildFile("routing-lfos.png");
                if (!writePng(image, file)) f.add("routing: " + file.getFullPathName() + " not written");
                // The LFO panel takes the place of the top of the effect list: the area changes, and is not flat.
                if (isFlat(image, waves)) f.add("routing: the group's LFO waves are not drawn");
                if (!closedImage.isNull())
                {
                    int changed = 0;
                    const auto inside = waves.getIntersection(image.getBounds()).getIntersection(closedImage.getBounds());
                    for (int y = inside.getY(); y < inside.getBottom(); ++y)
                        for (int x = inside.getX(); x < inside.getRight(); ++x)
                            changed += image.getPixelAt(x, y) != closedImage.getPixelAt(x, y) ? 1 : 0;
                    if (changed * 10 < inside.getWidth() * inside.getHeight())
                        f.add("routing: the LFO panel did not open below the inspector's header");
                }
                std::printf("  %-12s %s\n", "routing", file.getFullPathName().toRawUTF8());
            }
        }

        // The library sounds carry one effect of each kind in their main chain, which the inspector lists (entries
        // 32 px apart from y 181, design coordinates). A click on an entry's header strip opens its panel below it,
        // a second click closes it again; each open panel is pictured.
        {
            for (int k = 0; k < int(mainChainEffects.size()); ++k)
            {
                const juce::String name = mainChainEffects[size_t(k)];
                const auto at = origin + (juce::Point<float>(1170.0f, 196.0f + 32.0f * float(k)) * scale).roundToInt();
                XScreen::moveTo(at.x, at.y);
                pump(150);
                XScreen::click(at.x, at.y);
                juce::StringArray lines;
                // A loaded machine may take seconds to build a panel: the step waits for it, not for a time. The
                // pointer stays on the entry meanwhile, so a click left unread is brought in by its small moves.
                waitWithPointerAt(log, lines, "effect panel: " + name, 15000, at);
                XScreen::moveTo(editor->getWidth() + 40, editor->getHeight() + 40);
                pump(300);
                logHolds(log, lines, {});
                if (!lines.joinIntoString("\n").contains("effect panel: " + name))
                    f.add("effect panel " + name + ": the click on its entry did not open it");
                for (const auto& line : unresolvedReferences(lines))
                    f.add("effect panel " + name + ": " + line);
                const auto file = "panel-" + name.replaceCharacter(' ', '-');
                XScreen::Grab grab;
                if (XScreen::grab(origin.x, origin.y, editor->getWidth(), editor->getHeight(), grab))
                {
                    const auto image = toImage(grab);
                    const auto panelArea = (juce::Rectangle<float>(1016, 181 + 32.0f * float(k) + 31, 430, 120) * scale)
                                               .toNearestInt()
                                               .getIntersection(image.getBounds());
                    if (isFlat(image, panelArea)) f.add("effect panel " + name + ": nothing shows below its entry");
                    if (!writePng(image, folder.getChildFile(file + ".png")))
                        f.add("effect panel " + name + ": the picture was not written");
                    std::printf("  %-12s %s\n", file.toRawUTF8(), folder.getChildFile(file + ".png").getFullPathName().toRawUTF8());
                }
                else
                    f.add("effect panel " + name + ": the window could not be read");
                XScreen::moveTo(at.x, at.y);
                pump(100);
                XScreen::click(at.x, at.y);
                // The next entry sits where this one's header ends only once its panel has gone. A panel that
                // stays open is closed by the next entry's opening anyway, so only the wait is bounded here.
                waitWithPointerAt(log, lines, "effect panel closed: " + name, 10000, at);
                XScreen::moveTo(editor->getWidth() + 40, editor->getHeight() + 40);
                pump(100);
            }
        }

        // The same sound on the modulation page: its first eight matrix rows are filled (run_editor_snapshots.sh),
        // so each of them draws its source, depth and destination where the empty rows below draw "---".
        {
            const auto at = origin + (juce::Point<float>(1106, 35) * scale).roundToInt();
            XScreen::moveTo(at.x, at.y);
            pump(150);
            XScreen::click(at.x, at.y);
            XScreen::moveTo(editor->getWidth() + 40, editor->getHeight() + 40);
            for (int i = 0; i < 200 && !logHolds(log, pending, "page shown: modulation"); ++i)
                pump(50);
            pump(300);
            logHolds(log, pending, {});
            if (!pending.joinIntoString("\n").contains("page shown: modulation"))
                f.add("modulation (filled matrix): the click on its page button did not show it");
            for (const auto& line : unresolvedReferences(pending))
                f.add("modulation (filled matrix): " + line);
            pending.clear();
            XScreen::Grab grab;
            if (XScreen::grab(origin.x, origin.y, editor->getWidth(), editor->getHeight(), grab))
            {
                const auto image = toImage(grab);
                const auto file = folder.getChildFile("modulation-matrix.png");
                if (!writePng(image, file)) f.add("modulation: " + file.getFullPathName() + " not written");
                // page_modulation.json: the matrix at x 735, y 64 of the page; rows from y 50, 29 apart.
                const auto row = [&](int i)
                {
                    return (juce::Rectangle<float>(735 + 23, float(pageArea.getY() + 64 + 50 + 29 * i), 690, 24) * scale)
                        .toNearestInt();
                };
                const auto empty = image.getClippedImage(row(23));
                for (int i = 0; i < 8; ++i)
                {
                    const auto filled = image.getClippedImage(row(i));
                    bool same = filled.getWidth() == empty.getWidth() && filled.getHeight() == empty.getHeight();
                    for (int y = 0; same && y < filled.getHeight(); ++y)
                        for (int x = 0; same && x < filled.getWidth(); ++x)
                            same = filled.getPixelAt(x, y) == empty.getPixelAt(x, y);
                    if (same) f.add("modulation: matrix row " + juce::String(i + 1) + " draws as an empty row");
                }
                // Inside a row: the switch (24) and a gap of 4 before the wrapper, then the source (140), the
                // curve box (24) after 4, the bipolar switch (24) and the depth number (40) after 3 each; the
                // grip lies right of the destination box.
                const auto part = [&](int i, float x, float w)
                {
                    const auto r = row(i);
                    return juce::Rectangle<int>(r.getX() + juce::roundToInt(x * scale), r.getY(),
                                                juce::roundToInt(w * scale), r.getHeight());
                };
                const auto differs = [&](juce::Rectangle<int> a, juce::Rectangle<int> b)
                {
                    const auto x = image.getClippedImage(a), y = image.getClippedImage(b);
                    for (int yy = 0; yy < std::min(x.getHeight(), y.getHeight()); ++yy)
                        for (int xx = 0; xx < std::min(x.getWidth(), y.getWidth()); ++xx)
                            if (x.getPixelAt(xx, yy) != y.getPixelAt(xx, yy)) return true;
                    return false;
                };
                for (int i = 0; i < 8; ++i)
                    if (!differs(part(i, 226, 40), part(23, 226, 40)))
                        f.add("modulation: matrix row " + juce::String(i + 1) + " shows no depth number");
                if (isFlat(image, part(0, 176, 16))) f.add("modulation: the curve box draws no curve");
                if (isFlat(image, part(23, 656, 30))) f.add("modulation: the matrix rows draw no grip");
                const auto header = (juce::Rectangle<float>(3, float(pageArea.getY() + 3), 200, 45) * scale).toNearestInt();
                if (isFlat(image, header)) f.add("modulation: the layer row shows no layer button");
                std::printf("  %-12s %s\n", "modulation", file.getFullPathName().toRawUTF8());
            }
            else
                f.add("modulation (filled matrix): the window could not be read");
        }

        // The oscillator item in every generator kind. The library sounds' first oscillator plays a user sample
        // (run_editor_snapshots.sh), so the page opens it in the sample kind; from there the wheel over the kind
        // menu steps through the others in the menu's order and back, each step through the slot management's
        // own type change.
        const auto layers = origin + (juce::Point<float>(1059.0f, 35.0f) * scale).roundToInt();
        XScreen::click(layers.x, layers.y);
        for (int i = 0; i < 200 && !logHolds(log, pending, "page shown: layers"); ++i)
            pump(50);
        const bool opensOnSample = waitWithPointerAt(log, pending, "oscillator layout: layer_osc_sample.json", 5000, layers);
        pump(300);
        logHolds(log, pending, {});
        const auto layerPageLog = pending;
        pending.clear();
        // Kind menu of the main section: the oscillator frame at (13, 597) of the layer page, the main section at
        // (3, 3) of the item, the menu 8 in and 4 down, 126 by 22.
        const auto menu = origin + (juce::Point<float>(13.0f + 3.0f + 71.0f, float(pageArea.getY()) + 597.0f + 3.0f + 15.0f) * scale).roundToInt();
        // The sample editor of the oscillator: the library sounds name a user sample there (run_editor_snapshots.sh),
        // which the sample kind plays. Its "Sample Editor" button sits at the bottom right of the sample display
        // (layer_osc_sample.json: the display at 529, 3 of the item, 537 by 217; the button at 447, 188, 85 by 25).
        const auto snapshotSampleEditor = [&]
        {
            pending.clear();
            const auto button = origin + (juce::Point<float>(13.0f + 529.0f + 489.5f, float(pageArea.getY()) + 597.0f + 3.0f + 200.5f) * scale).roundToInt();
            XScreen::moveTo(button.x, button.y);
            pump(100);
            XScreen::click(button.x, button.y);
            const bool shown = waitWithPointerAt(log, pending, "sample editor opened: User Samples/", 15000, button);
            pump(500);
            logHolds(log, pending, {});
            if (!shown) f.add("usersamples: the \"Sample Editor\" button did not open the sample editor on a user sample");
            for (const auto& line : unresolvedReferences(pending))
                f.add("usersamples: " + line);
            XScreen::Grab grab;
            if (XScreen::grab(origin.x, origin.y, editor->getWidth(), editor->getHeight(), grab))
            {
                const auto image = toImage(grab);
                const auto png = folder.getChildFile("usersamples.png");
                if (!writePng(image, png)) f.add("usersamples: " + png.getFullPathName() + " not written");
                const auto area = [&](int x, int y, int w, int h)
                { return (juce::Rectangle<int>(x, pageArea.getY() + y, w, h).toFloat() * scale).toNearestInt(); };
                // page_usersamples.json: the tree on the left, the waveform from y 165 to 87 above the bottom,
                // the keyboard 61 high 13 above it.
                if (isFlat(image, area(16, 12, 228, pageArea.getHeight() - 28))) f.add("usersamples: the tree paints as one flat colour");
                if (isFlat(image, area(256, 170, pageArea.getWidth() - 272, pageArea.getHeight() - 87 - 170)))
                    f.add("usersamples: the waveform display paints as one flat colour");
                if (isFlat(image, area(256, pageArea.getHeight() - 74, pageArea.getWidth() - 269, 61)))
                    f.add("usersamples: the keyboard paints as one flat colour");
                // The zone's "S" and "E" handles along the waveform's bottom edge, in the zone's colour over the
                // waveform's background. The waveform lies in the display below its 20-row zone bars, above the
                // overview strip (a sixth of the display, at most 40, and 4 rows of gap), left of the close-ups
                // (a fifth of the width, at most 160).
                const int displayW = pageArea.getWidth() - 16 - 256, displayH = pageArea.getHeight() - 87 - 165;
                const int waveW = displayW - std::min(160, displayW / 5);
                const int waveH = displayH - 20 - std::min(40, displayH / 6) - 4;
                const auto handleColour = juce::Colour(0xff15191f).overlaidWith(juce::Colour(0xff93efa4).withAlpha(0.3f));
                if (countPixelsNear(image, area(256, 165 + 20 + waveH - 16, waveW, 16), handleColour) < int(150.0f * scale * scale))
                    f.add("usersamples: the zone's start and end handles are not drawn");
                std::printf("  %-12s %s\n", "usersamples", png.getFullPathName().toRawUTF8());
            }
            else
                f.add("usersamples: the window could not be read");
            // "Close" (page_usersamples.json: 80 by 26, 16 from the right, 12 down) goes back to the layer page.
            const auto close = origin + (juce::Point<float>(float(pageArea.getWidth()) - 56.0f, float(pageArea.getY()) + 25.0f) * scale).roundToInt();
            XScreen::moveTo(close.x, close.y);
            pump(100);
            XScreen::click(close.x, close.y);
            const bool closed = waitWithPointerAt(log, pending, "sample editor closed", 15000, close);
            if (!closed) f.add("usersamples: \"Close\" did not close the sample editor");
            // The wheel steps below need the layer page back: they wait for the sample editor to close, not for a time.
            // Closing writes the sample; the folder watcher then reloads it into the slot (after its own delay,
            // seconds on a loaded machine). A wheel step that meets that reload can be lost, so the steps wait for
            // it; a watcher that saw no change lets them go after a while.
            for (int i = 0; i < 200 && !logHolds(log, pending, "Sample changed on disk: User Samples/"); ++i)
                pump(50);
            // A loaded machine takes a while to lay the layer page out again before the next wheel step.
            pump(1500);
            XScreen::moveTo(menu.x, menu.y);
            pump(200);
            pending.clear();
        };
        // The item as it is laid out for one kind: what it logged meanwhile, then its picture.
        const auto snapshotKind = [&](const juce::String& kind, const char* file, bool shown)
        {
            const auto name = "oscillator-" + kind;
            if (!shown) f.add(name + ": the kind menu did not lay the item out with " + file);
            // The sample row's import button comes with the first sample kind and goes with FM.
            const auto importLine = pending.joinIntoString("\n");
            if (kind == "sample" && !importLine.contains("oscillator import button: shown"))
                f.add(name + ": the sample row shows no import button");
            if (kind == "fm" && !importLine.contains("oscillator import button: hidden"))
                f.add(name + ": the import button stays on an FM slot");
            for (const auto& line : unresolvedReferences(pending))
                f.add(name + ": " + line);
            pending.clear();
            XScreen::Grab grab;
            if (!XScreen::grab(origin.x, origin.y, editor->getWidth(), editor->getHeight(), grab))
            {
                f.add(name + ": the window could not be read");
                return;
            }
            const auto image = toImage(grab);
            const auto png = folder.getChildFile(name + ".png");
            if (!writePng(image, png)) f.add(name + ": " + png.getFullPathName() + " not written");
            if (isFlat(image, scaledPage)) f.add(name + ": the page paints as one flat colour");
            // The lower half's own drawings: the FM operator's waveform view paints its lime curve.
            const auto lowerHalf = (juce::Rectangle<float>(13, float(pageArea.getY() + 597), 1440, 223) * scale).toNearestInt();
            if (kind == "fm" && countPixelsNear(image, lowerHalf, juce::Colour(0xff32cd32)) < 40)
                f.add(name + ": the operator's waveform view draws no curve");
            // A sample's waveform is drawn in lime.
            if (kind == "sample" && countPixelsNear(image, lowerHalf, juce::Colour(0xff32cd32)) < 40)
                f.add(name + ": the viewer draws no waveform");
            // The viewer renders the virtual-analog shape with its own generator.
            if (kind == "va" && countPixelsNear(image, lowerHalf, juce::Colour(0xff32cd32)) < 40)
                f.add(name + ": the viewer draws no virtual-analog shape");
            std::printf("  %-12s %s\n", name.toRawUTF8(), png.getFullPathName().toRawUTF8());
        };
        pending = layerPageLog;
        snapshotKind("sample", "layer_osc_sample.json", opensOnSample);
        snapshotSampleEditor();
        const std::pair<const char*, const char*> kinds[] = {
            {"timestretch", "layer_osc_sample_elastique.json"}, {"wavetable", "layer_osc_wavetable.json"},
            {"retro", "layer_osc_retro.json"}, {"grain", "layer_osc_grain.json"}, {"cloud", "layer_osc_cloud.json"},
            {"fm", "layer_osc_fm.json"}, {"va", "layer_osc_va.json"}};
        for (const auto& [kind, file] : kinds)
        {
            XScreen::scroll(menu.x, menu.y, true);
            const bool shown = waitWithPointerAt(log, pending, juce::String("oscillator layout: ") + file, 15000, menu);
            pump(300);
            logHolds(log, pending, {});
            snapshotKind(kind, file, shown);
        }
        XScreen::moveTo(editor->getWidth() + 40, editor->getHeight() + 40);

        // Sixteen layers, added with the layer bar's add button as a user adds them. The add button sits 3 pixels
        // after the last layer button (page_layers.json: bar at 3, 3, 45 high; buttons up to 200 wide, 3 apart,
        // sharing the bar's width but the add button's 48 pixels once seven no longer fit). The sound of the moment
        // has a few layers already: a click where the add button would sit with fewer lands on a layer button,
        // which only selects that layer.
        {
            // A loaded machine may miss a click while the page lays out; a second round catches up.
            bool sixteen = false;
            for (int round = 0; round < 3 && !sixteen; ++round)
                for (int n = 1; n < 16 && !sixteen; ++n)
                {
                    const float x = std::min(3.0f + 203.0f * float(n) + 22.5f, 1437.5f);
                    const auto p = origin + (juce::Point<float>(x, float(pageArea.getY()) + 25.5f) * scale).roundToInt();
                    XScreen::moveTo(p.x, p.y);
                    pump(100);
                    XScreen::click(p.x, p.y);
                    const auto logged = "layer added: " + juce::String(n + 1) + " layers";
                    for (int i = 0; i < 200 && !logHolds(log, pending, logged); ++i)
                        pump(50);
                    sixteen = pending.joinIntoString("\n").contains("layer added: 16 layers");
                }
            if (!sixteen) f.add("layers: the add button did not make sixteen layers");
            XScreen::moveTo(editor->getWidth() + 40, editor->getHeight() + 40);
            pump(500);
            logHolds(log, pending, {});
            for (const auto& line : unresolvedReferences(pending))
                f.add("layers (sixteen): " + line);
            pending.clear();
            XScreen::Grab grab;
            if (XScreen::grab(origin.x, origin.y, editor->getWidth(), editor->getHeight(), grab))
            {
                const auto image = toImage(grab);
                const auto file = folder.getChildFile("layers-16.png");
                if (!writePng(image, file)) f.add("layers: " + file.getFullPathName() + " not written");
                if (isFlat(image, scaledPage)) f.add("layers-16: the page paints as one flat colour");
                // The last layer's panel: its control section and its layer matrix rows.
                const auto area = [&](float x, float y, float w, float h)
                { return (juce::Rectangle<float>(x, y, w, h) * scale).toNearestInt(); };
                if (isFlat(image, area(20, 160, 120, 150))) f.add("layers-16: no control section");
                if (isFlat(image, area(900, 175, 500, 300))) f.add("layers-16: no rows in the layer matrix");
                std::printf("  %-12s %s\n", "layers-16", file.getFullPathName().toRawUTF8());
            }
            else
                f.add("layers (sixteen): the window could not be read");
        }

        window.removeChildComponent(editor.get());
        instance->editorBeingDeleted(editor.get());
    }
    pump(100);
    instance->releaseResources();
    std::printf("%d failed\n", f.count);
    return f.count == 0 ? 0 : 1;
}
