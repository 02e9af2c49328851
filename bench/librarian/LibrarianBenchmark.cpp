// How long one filter change of the librarian takes over a library of 10,000 presets: the search text, a
// category, a character tag, the liked filter, a folder and the sort order. Each change runs the librarian's
// own search and fills its result table, as a click does. One line per change:
//   search: 10000 presets, 4321 found, median 3.2 ms, slowest 4.0 ms
// The target is under 50 ms for every change; the exit status is 2 when one is slower.
// Options: --presets N (default 10000), --runs N (changes timed per kind, default 20).
#include "content/library/PresetNameCache.h"
#include "content/library/UserTagsFile.h"
#include "foundation/ProcessValues.h"
#include "gui/pages/librarian/GUI_Librarian.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

using namespace Tarq;

namespace
{
int option(int argc, char** argv, const char* name, int fallback)
{
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], name) == 0) return std::max(1, std::atoi(argv[i + 1]));
    return fallback;
}

struct Timing
{
    double median = 0, slowest = 0;
};

Timing timeRuns(int runs, const std::function<void(int)>& change)
{
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i)
    {
        const auto start = std::chrono::steady_clock::now();
        change(i);
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms.back()};
}
} // namespace

int main(int argc, char** argv)
{
    const int presetCount = option(argc, argv, "--presets", 10000);
    const int runs = option(argc, argv, "--runs", 20);
    juce::ScopedJuceInitialiser_GUI gui;

    const auto scratch = juce::File::createTempFile("librarian-bench");
    const auto content = scratch.getChildFile("content"), library = scratch.getChildFile("library");
    content.createDirectory();
    library.getChildFile("Presets").createDirectory();
    setUserFolder(content);
    setLibraryFolder(library);

    // 40 folders, every category, tags and likes spread over the presets; only the database knows them.
    auto db = std::make_unique<PresetNameCache>();
    db->setPresetsFolder(library.getChildFile("Presets"));
    db->loadUserLists();
    static const char* const codes[] = {"AR", "AT", "BA", "BL", "BR", "CH", "DR", "FX", "GU", "LD", "OR", "PD", "PL", "ST", "SY"};
    static const char* const words[] = {"Warm", "Deep", "Glass", "Soft", "Dark", "Bright", "Wide", "Dirty", "Lush", "Cold"};
    juce::Random random(7);
    UserTags::edit([&](UserTags::Map& tags) {
        for (int i = 0; i < presetCount; ++i)
        {
            const auto folder = "Pack " + juce::String(i % 40);
            const auto name = juce::String(codes[i % 15]) + " " + words[(i / 15) % 10] + " " + words[(i / 150) % 10] + " "
                              + juce::String(i);
            db->addLibraryPreset(folder, name);
            juce::String scores;
            for (int t = 0; t < 6; ++t) scores << (random.nextInt(3) == 0 ? "9" : "0");
            tags[folder + "/" + name] = scores;
            if (i % 7 == 0) db->toggleLike(folder + "/" + name);
        }
    });
    db->loadUserTags();

    GUI_LibrarianSettings settings;
    auto owned = std::make_unique<GUI_Librarian>(settings, *db);
    auto& librarian = *owned;
    librarian.setBounds(0, 0, 994, 833);
    librarian.actionListenerCallback("presetsScanned");
    librarian.build();

    bool tooSlow = false;
    auto report = [&](const char* what, const Timing& t) {
        std::printf("%s: %d presets, %d found, median %.1f ms, slowest %.1f ms\n", what, presetCount,
                    librarian.getResultCount(), t.median, t.slowest);
        tooSlow = tooSlow || t.slowest >= 50.0;
    };

    const char* texts[] = {"warm", "glass deep", "1", "", "soft 2", "zzz"};
    report("search", timeRuns(runs, [&](int i) {
               librarian.setSearchText(texts[i % 6]);
               librarian.applySearch();
           }));
    librarian.setSearchText({});
    librarian.applySearch();
    report("category", timeRuns(runs, [&](int i) { librarian.clickCategory(1 + i % 27); }));
    librarian.resetFilters();
    report("tag", timeRuns(runs, [&](int i) { librarian.setFilter((1u << (i % 6)) | (i % 2 ? 1u << (16 + (i + 3) % 6) : 0u), 0); }));
    report("liked", timeRuns(runs, [&](int i) { librarian.setFilter(i % 2 ? GUI_Librarian::likedOnly : GUI_Librarian::notLiked, 0); }));
    librarian.setFilter(0, 0);
    report("folder", timeRuns(runs, [&](int i) { librarian.setSelectedFolderRows({i % librarian.getFolderRows().size()}); }));
    librarian.setSelectedFolderRows({});
    static const int columns[] = {4, 3, 2, 1, 5};
    report("sort", timeRuns(runs, [&](int i) {
               librarian.getSettings().sortColumnId = columns[i % 5];
               librarian.getSettings().sortForwards = i % 2 == 0;
               librarian.actionListenerCallback("sortOrder_changed");
           }));

    owned.reset();
    db.reset();
    scratch.deleteRecursively();
    return tooSlow ? 2 : 0;
}
