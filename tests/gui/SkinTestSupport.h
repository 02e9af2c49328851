/*
 * Gives the skin tests a log collector and a ready-made skin support with a stub host. Building a
 * MainSkin deletes the family folder below the content root, so that root must be one the tests
 * may wipe.
 */
#pragma once

#include "foundation/Logging.h"
#include "foundation/Paths.h"
#include "gui/skin/GUI_OrvelLookAndFeel.h"
#include "gui/skin/OrvelSkinSupport.h"

#include <functional>
#include <memory>

namespace SkinTest
{
// Error lines logged while f runs.
inline juce::StringArray errorsDuring(const std::function<void()>& f)
{
    auto* log = Tarq::Logging::getInstance();
    // Remembers the log's length, so that entries from earlier tests are left out.
    const int before = log->getEntries().size();
    f();
    juce::StringArray out;
    const auto entries = log->getEntries();
    for (int i = before; i < entries.size(); ++i)
        if (entries[i].level == Tarq::LogLevel::error) out.add(entries[i].message);
    return out;
}

struct NoHost : OrvelSkinSupport::Host
{
    void showActivity(int) override {}
    juce::String getScreenshotName() override { return "front"; }
};

// The main editor's skin support over its own look-and-feel, with an empty skins folder.
struct MainSkin
{
    MainSkin()
    {
        familyFolder().deleteRecursively();
        familyFolder().createDirectory();
        skin = std::make_unique<OrvelSkinSupport>(host, lf);
        skin->setLookAndFeel(&lf);
    }
    ~MainSkin()
    {
        // The skin has to drop its pointer to lf before either of them is destroyed.
        skin->setLookAndFeel(nullptr);
        skin.reset();
    }
    static juce::File familyFolder()
    {
        return Tarq::Paths::contentRootFolder().getChildFile("Skins").getChildFile(OrvelSkinSupport::familyName);
    }
    juce::Colour lfColour(const char* name) { return lf.findColour(skin->getColourIds().at(name)); }

    // The skin is built on host and lf, so both are declared before it and outlive it.
    NoHost host;
    GUI_OrvelLookAndFeel lf;
    std::unique_ptr<OrvelSkinSupport> skin;
};
} // namespace SkinTest
