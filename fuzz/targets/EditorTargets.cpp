// What the editor reads from outside: skin documents and archives, layout files, pattern MIDI files and
// pictures.
#include "fuzz/FuzzTarget.h"

#include "foundation/platform/ImageDecoder.h"
#include "gui/pages/arp/PatternMidi.h"
#include "gui/skin/LayoutSupport.h"
#include "tests/gui/SkinTestSupport.h"

#include <memory>

namespace
{
// The main editor's skin support over its own look-and-feel, made once. A whole load first rebuilds the
// built-in colours, which reads nothing from outside and takes most of the time: the fuzz runs read the
// skin's files as a load does after that.
struct SkinParts
{
    SkinTest::NoHost fuzzHost;
    GUI_OrvelLookAndFeel fuzzLookAndFeel;
};

// The parts come first, so they exist when the skin support is made with them.
struct Skin : SkinParts, OrvelSkinSupport
{
    Skin() : OrvelSkinSupport(fuzzHost, fuzzLookAndFeel)
    {
        setLookAndFeel(&fuzzLookAndFeel);
        getFamilyFolder().createDirectory();
        loadSkin(builtInSkinName);
    }
    ~Skin() override { setLookAndFeel(nullptr); }

    // Writes the bytes as the skin file ("Fuzz.json" or "Fuzz.zip") and reads it, pictures included.
    void read(const char* extension, const std::uint8_t* data, std::size_t size)
    {
        skinName = juce::String("Fuzz") + extension;
        skinFolder = getFamilyFolder().getChildFile("Fuzz");
        skinFolder.withFileExtension(extension).replaceWithData(data, size);
        skinArchive.reset();
        background = {};
        overlay = {};
        readSkinFiles(fuzzLookAndFeel);
        background.getImage();
        overlay.getImage();
    }
};

Skin& skin()
{
    static auto* s = new Skin();
    return *s;
}
} // namespace

ORVEL_FUZZ_TARGET(skin)
{
    skin().read(".json", data, size);
}

ORVEL_FUZZ_TARGET(skinzip)
{
    skin().read(".zip", data, size);
}

ORVEL_FUZZ_TARGET(layout)
{
    juce::Component root;
    juce::OwnedArray<juce::Component> children;
    for (const char* name : {"header", "footer", "panel", "knob", "label"})
    {
        auto* c = children.add(new juce::Component(name));
        c->setComponentID(name);
        root.addChildComponent(c);
    }
    root.setSize(1466, 1112);
    Tarq::LayoutSupport layout(root, [](const juce::String&) { return std::pair<juce::Component*, bool>(new juce::Component(), false); });
    layout.setLayoutInternal({{"fuzz.json", juce::String::createStringFromData(data, int(size))}});
}

ORVEL_FUZZ_TARGET(patternmidi)
{
    // Through a file, as the arpeggiator page imports a dropped one.
    const auto file = Tarq::Fuzz::scratchFile("fuzz.mid");
    file.replaceWithData(data, size);
    if (const auto midi = Tarq::PatternMidi::readMidiFile(file))
        for (int speed : {0, 2, 20})
            Tarq::PatternMidi::toNotes(*midi, speed);
}

ORVEL_FUZZ_TARGET(picture)
{
    const auto image = Tarq::ImageDecoder::decode(data, size, "fuzz");
    if (image.isValid()) static_cast<void>(image.getPixelAt(image.getWidth() - 1, image.getHeight() - 1));
}
