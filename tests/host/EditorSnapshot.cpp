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

#include <cstdio>
#include <functional>
#include <map>

namespace
{
constexpr int designWidth = 1466;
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
};

bool isFlat(const juce::Image& image, juce::Rectangle<int> area);

// The header's page buttons (header.json: navigation group at 880, 10; buttons 44 wide, 3 apart). The
// librarian is visited last: the editor opens on it, so only a click from another page shows it anew.
std::vector<PageCheck> pageChecks()
{
    return {
        {"routing", {1012, 35}, true, {}},
        {"modulation", {1106, 35}, true, {}},
        {"arpeggiator", {1153, 35}, true, {}},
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
        {"layers", {1059, 35}, true, {}},
        {"retro", {905, 35}, true, {}},
        {"librarian", {965, 35}, false,
         [](const juce::Image& window, const juce::StringArray&, Failures& f)
         {
             // The librarian draws its two separator lines of the page frame at x 325 and 1003.
             const float scale = float(window.getWidth()) / float(designWidth);
             const int y = juce::roundToInt(float(pageArea.getY() + 400) * scale);
             const auto line = window.getPixelAt(juce::roundToInt(325.5f * scale), y);
             const auto beside = window.getPixelAt(juce::roundToInt(330.0f * scale), y);
             if (line == beside) f.add("librarian: no separator line at x 325");
             // The footer and the keyboard area under the pages are drawn.
             if (isFlat(window, (juce::Rectangle<int>(0, 904, designWidth, 38).toFloat() * scale).toNearestInt()))
                 f.add("footer: paints as one flat colour");
             // The keyboard area shows only while the window has room for it (the stored choice).
             if (float(window.getHeight()) / scale > 1100.0f
                 && isFlat(window, (juce::Rectangle<int>(0, 944, designWidth, 160).toFloat() * scale).toNearestInt()))
                 f.add("keyboard: paints as one flat colour");
         }},
    };
}

// What the plug-in writes to its log files after the given offsets.
struct LogReader
{
    explicit LogReader(juce::File folder) : folder(std::move(folder)) { takeNew(); }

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

void pump(int ms)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil(ms);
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
            // As a hand does: onto the button first, then press and release.
            XScreen::moveTo(at.x, at.y);
            pump(150);
            XScreen::click(at.x, at.y);
            pump(100);
            // The pointer leaves the window, so no hover or tooltip is in the picture.
            XScreen::moveTo(editor->getWidth() + 40, editor->getHeight() + 40);
            // A loaded machine may take a while to show the page; the log says when it has.
            for (int i = 0; i < 40 && !logHolds(log, pending, "page shown: " + check.page); ++i)
                pump(50);
            pump(300);
            logHolds(log, pending, {});
            const auto lines = pending;
            pending.clear();
            if (!lines.joinIntoString("\n").contains("page shown: " + check.page))
                f.add(check.page + ": the click on its page button did not show it");
            for (const auto& line : unresolvedReferences(lines))
                f.add(check.page + ": " + line);

            XScreen::Grab grab;
            if (!XScreen::grab(origin.x, origin.y, editor->getWidth(), editor->getHeight(), grab))
            {
                f.add(check.page + ": the window could not be read");
                continue;
            }
            const auto image = toImage(grab);
            const auto file = folder.getChildFile(check.page + ".png");
            if (!writePng(image, file)) f.add(check.page + ": " + file.getFullPathName() + " not written");
            if (isFlat(image, scaledPage)) f.add(check.page + ": the page paints as one flat colour");
            if (check.extra) check.extra(image, lines, f);
            std::printf("  %-12s %s%s\n", check.page.toRawUTF8(), file.getFullPathName().toRawUTF8(),
                        check.placeholder ? " (placeholder)" : "");
        }
        window.removeChildComponent(editor.get());
        instance->editorBeingDeleted(editor.get());
    }
    pump(100);
    instance->releaseResources();
    std::printf("%d failed\n", f.count);
    return f.count == 0 ? 0 : 1;
}
