/*
 * Loads skins from real files below the content root and checks what reaches the look-and-feel.
 * SkinFiles sets up competing skins with different accent colours, so reading the accent back
 * tells which document was used. The tests then cover precedence, refused names and damaged files,
 * reloading after a change on disk, and the pictures written for thumbnails and screenshots. They
 * share the family folder on disk, which is emptied whenever a fixture is built, so two fixtures
 * must not be alive at once.
 */
#include "GuiTestSupport.h"
#include "SkinTestSupport.h"
#include "foundation/platform/FileSystemWatcher.h"

#include <gtest/gtest.h>

#include <cstdlib>

using SkinTest::errorsDuring;

namespace
{
// The accent is pasted in without escaping, so it must not contain quotes or backslashes.
juce::String skinWithAccent(const char* accent) { return juce::String("{\"colors\": {\"accent\": \"") + accent + "\"}}"; }

// Encodes an 8 by 6 orange picture in memory. The small known size and the fixed PNG header layout
// let the tests below damage chosen bytes.
juce::MemoryBlock pictureBytes(bool jpeg)
{
    juce::Image image(juce::Image::RGB, 8, 6, true);
    image.clear(image.getBounds(), juce::Colours::orange);
    juce::MemoryOutputStream out;
    if (jpeg) juce::JPEGImageFormat().writeImageToStream(image, out);
    else juce::PNGImageFormat().writeImageToStream(image, out);
    return out.getMemoryBlock();
}

void writeZip(const juce::File& file, const std::vector<std::pair<juce::String, juce::MemoryBlock>>& entries)
{
    juce::ZipFile::Builder builder;
    // The builder takes ownership of each stream, and the true makes the stream keep its own copy
    // of the bytes. Level 0 stores the entries uncompressed.
    for (auto& [name, bytes] : entries)
        builder.addEntry(new juce::MemoryInputStream(bytes, true), 0, name, juce::Time::getCurrentTime());
    // A FileOutputStream on an existing file continues at its end, so an old archive has to go
    // first.
    file.deleteFile();
    juce::FileOutputStream out(file);
    // On failure this leaves the helper, not the test that called it.
    ASSERT_TRUE(builder.writeToStream(out, nullptr));
}

juce::MemoryBlock textBytes(const juce::String& text) { return juce::MemoryBlock(text.toRawUTF8(), text.getNumBytesAsUTF8()); }

// The base constructor runs first and empties the family folder, so the files written here are the
// ones the tests start with. Three skins share the name Night: the folder has accent #111111, the
// single file #222222 and the archive #333333.
struct SkinFiles : SkinTest::MainSkin
{
    SkinFiles()
    {
        auto night = familyFolder().getChildFile("Night");
        night.createDirectory();
        night.getChildFile("skin.json").replaceWithText(skinWithAccent("#111111"));
        night.getChildFile("background.png").replaceWithData(pictureBytes(false).getData(), pictureBytes(false).getSize());
        night.getChildFile("overlay.png").replaceWithData(pictureBytes(false).getData(), pictureBytes(false).getSize());
        familyFolder().getChildFile("Night.json").replaceWithText(skinWithAccent("#222222"));
        const auto jpg = pictureBytes(true);
        // The entry is spelled SKIN.json on purpose: loading it shows that names inside an archive
        // are matched without regard to case.
        writeZip(familyFolder().getChildFile("Night.zip"),
                 {{"SKIN.json", textBytes(skinWithAccent("#333333"))}, {"background.jpg", jpg}});
    }
    juce::uint32 accent() { return lfColour("accent").getARGB(); }
};
} // namespace

TEST(SkinSupport, FolderSingleFileAndArchiveSkinsLoadWithTheirPrecedence)
{
    SkinFiles s;
    s.skin->loadSkin("Night");
    EXPECT_EQ(s.accent(), 0xff111111u);
    EXPECT_TRUE(s.skin->getBackground().isAvailable());
    EXPECT_TRUE(s.skin->getOverlay().getImage().isValid());
    // The document sets the accent alone, and scopeLine takes its colour from it.
    EXPECT_EQ(s.lfColour("scopeLine").getARGB(), 0xff111111u);

    // The archive's name finds the single-file skin first.
    s.skin->loadSkin("Night.zip");
    EXPECT_EQ(s.accent(), 0xff222222u);
    EXPECT_FALSE(s.skin->getBackground().isAvailable());

    // With the single file gone, the same name now reaches the archive.
    s.familyFolder().getChildFile("Night.json").deleteFile();
    s.skin->loadSkin("Night.zip");
    EXPECT_EQ(s.accent(), 0xff333333u);
    EXPECT_TRUE(s.skin->getBackground().getImage().isValid());
    EXPECT_FALSE(s.skin->getOverlay().isAvailable());
    EXPECT_TRUE(s.skin->skinFileExists("BACKGROUND.JPG"));

    // The built-in skin reads nothing and lets go of the archive.
    s.skin->loadSkin("---");
    EXPECT_EQ(s.accent(), 0xfffc8152u);
    EXPECT_FALSE(s.skin->getBackground().isAvailable());
    EXPECT_FALSE(s.skin->skinFileExists("background.jpg"));

    // With both pictures the JPEG is used; a folder without "skin.json" keeps the definitions' colours.
    auto both = s.familyFolder().getChildFile("Both");
    both.createDirectory();
    both.getChildFile("background.jpg").replaceWithData(pictureBytes(true).getData(), pictureBytes(true).getSize());
    both.getChildFile("background.png").replaceWithData(pictureBytes(false).getData(), pictureBytes(false).getSize());
    s.skin->loadSkin("Both");
    // std::get throws unless the source holds a plain file, so this also checks that the picture
    // comes from the folder and not from an archive.
    EXPECT_EQ(std::get<juce::File>(s.skin->getBackground().source).getFileName(), "background.jpg");
    EXPECT_EQ(s.accent(), 0xfffc8152u);
    for (auto [w, factor] : {std::pair{300, 1.0f}, {400, 1.0f}, {700, 1.0f}})
        EXPECT_FLOAT_EQ(s.lf.getFont(w, 10.0f).getHeight(), 10.0f * factor) << w;
    // Among the widths tried here, 500 is the one that is scaled: 10 becomes 12.0315, a factor of
    // 1.20315.
    EXPECT_NEAR(s.lf.getFont(500, 10.0f).getHeight(), 12.0315f, 1e-3);
}

TEST(SkinSupport, HostileNamesAndFilesAreRefused)
{
    SkinFiles s;
    // This folder lies next to the family folder and holds a loadable skin. If "../Evil" were
    // followed, the accent would turn to #666666 instead of staying at the built-in colour.
    auto outside = s.familyFolder().getParentDirectory().getChildFile("Evil");
    outside.createDirectory();
    outside.getChildFile("skin.json").replaceWithText(skinWithAccent("#666666"));
    for (const char* name : {"../Evil", "/tmp", "Night/..", "..", "a\\b"})
    {
        const auto errors = errorsDuring([&] { s.skin->loadSkin(name); });
        EXPECT_EQ(s.accent(), 0xfffc8152u) << name;
        EXPECT_TRUE(errors.contains(juce::String("skin name refused: ") + name)) << name;
    }

    // Archive entries are read only under the fixed names; paths that climb out are not looked at.
    writeZip(s.familyFolder().getChildFile("Climb.zip"),
             {{"../skin.json", textBytes(skinWithAccent("#777777"))}, {"background.png", pictureBytes(false)}});
    s.skin->loadSkin("Climb.zip");
    EXPECT_EQ(s.accent(), 0xfffc8152u);
    EXPECT_FALSE(s.skin->skinFileExists("../skin.json"));
    EXPECT_FALSE(s.skin->loadSkinImage("../skin.json").isAvailable());
    // The background loads, which proves that the archive was opened and that the accent is
    // missing because of the entry's path alone.
    EXPECT_TRUE(s.skin->getBackground().isAvailable());

    // A damaged archive and an oversized document are refused, and the load goes on.
    s.familyFolder().getChildFile("Broken.zip").replaceWithText("PK not really");
    s.skin->loadSkin("Broken.zip");
    EXPECT_EQ(s.accent(), 0xfffc8152u);
    // The document is valid JSON and would set #888888 if it were parsed. The padding alone is as
    // long as the limit, so the braces and keys around it push the total over.
    std::string huge = "{\"colors\": {\"accent\": \"#888888\"}, \"pad\": \"";
    huge.append(Tarq::SkinSupport::kMaxSkinDocumentSize, 'x');
    huge += "\"}";
    s.familyFolder().getChildFile("Huge.json").replaceWithData(huge.data(), huge.size());
    const auto errors = errorsDuring([&] { s.skin->loadSkin("Huge.json"); });
    EXPECT_EQ(s.accent(), 0xfffc8152u);
    EXPECT_TRUE(errors.joinIntoString("|").contains("skin document too large"));

    // Pictures whose headers declare a huge size are not decoded; real ones are.
    auto png = pictureBytes(false);
    // In a PNG the width takes bytes 16 to 19, high byte first, after the signature, the chunk
    // length and the chunk name. Setting byte 17 turns a width of 8 into 0x7f0008, which is
    // 8323080.
    static_cast<juce::uint8*>(png.getData())[17] = 0x7f; // width far above any screen
    auto bad = s.familyFolder().getChildFile("Wide");
    bad.createDirectory();
    bad.getChildFile("background.png").replaceWithData(png.getData(), png.getSize());
    s.skin->loadSkin("Wide");
    EXPECT_FALSE(s.skin->getBackground().getImage().isValid());
    // Twenty bytes end right after the width, so the height cannot be read and the answer has to
    // be no.
    EXPECT_FALSE(Tarq::SkinImage::hasAcceptableDimensions(png.getData(), 20));

    // Damaged pictures (cut short, a flipped check sum) log a line and draw nothing.
    const auto good = pictureBytes(false), photo = pictureBytes(true);
    auto flipped = good;
    // The header chunk's data ends at byte 28 and its check sum fills bytes 29 to 32, so this
    // flips one bit of the sum and leaves size and pixels as they were.
    static_cast<juce::uint8*>(flipped.getData())[30] ^= 1;
    using Damage = std::tuple<const char*, const juce::MemoryBlock*, size_t>;
    for (const auto& [name, bytes, size] : {Damage{"background.png", &good, good.getSize() / 2},
                                            Damage{"background.png", &flipped, flipped.getSize()},
                                            Damage{"background.jpg", &photo, photo.getSize() / 3}})
    {
        auto damaged = s.familyFolder().getChildFile("Damaged");
        // Starts from an empty folder, so that a picture from the previous round cannot be found
        // instead.
        damaged.deleteRecursively();
        damaged.createDirectory();
        damaged.getChildFile(name).replaceWithData(bytes->getData(), size);
        auto* log = Tarq::Logging::getInstance();
        // The log outlives the single test, so lines are counted from this index on.
        const int before = log->getEntries().size();
        s.skin->loadSkin("Damaged");
        EXPECT_FALSE(s.skin->getBackground().getImage().isValid()) << name;
        const auto entries = log->getEntries();
        int refused = 0;
        for (int i = before; i < entries.size(); ++i)
            refused += entries[i].message.startsWith("picture refused: ") ? 1 : 0;
        // Exactly one line is expected, although both loadSkin and getImage may touch the picture.
        EXPECT_EQ(refused, 1) << name;
    }
    const auto jpg = pictureBytes(true);
    EXPECT_TRUE(Tarq::SkinImage::hasAcceptableDimensions(jpg.getData(), jpg.getSize()));

    // Deep nesting and a long comment in a skin file are no danger.
    std::string deep = "{\"colors\": {\"accent\": \"#aaaaaa\"}, \"x\": " + std::string(200000, '[') + std::string(200000, ']') + "}";
    // The arrays are nested 200000 deep, yet the accent next to them must still be read.
    s.familyFolder().getChildFile("Deep.json").replaceWithData(deep.data(), deep.size());
    s.skin->loadSkin("Deep.json");
    EXPECT_EQ(s.accent(), 0xffaaaaaau);

    // Three times 2^20 asterisks sit inside one comment ahead of the document. The comment has to
    // be skipped and the object behind it parsed.
    std::string commented = "/*" + std::string(3u << 20, '*') + "*/{\"colors\": {\"accent\": \"#999999\"}}";
    s.familyFolder().getChildFile("Long.json").replaceWithData(commented.data(), commented.size());
    s.skin->loadSkin("Long.json");
    EXPECT_EQ(s.accent(), 0xff999999u);
}

TEST(SkinSupport, ChangedFilesOfTheSkinInForceReloadIt)
{
    SkinFiles s;
    s.skin->loadSkin("Night");
    auto doc = s.familyFolder().getChildFile("Night").getChildFile("skin.json");
    const auto root = Tarq::Paths::contentRootFolder();
    struct Case
    {
        juce::File file;
        bool reloads;
    };
    // Other skins, other families and thumbnails leave the skin alone. A picture in the loaded
    // skin's folder counts as much as its document, and "night" matches "Night" because case is
    // ignored.
    const Case cases[] = {
        {s.familyFolder().getChildFile("Both/skin.json"), false},
        {root.getChildFile("Skins/O5 Retro/Night/skin.json"), false},
        {root.getChildFile("Skins/o5 main/Night/skin.json"), false},
        {s.familyFolder().getChildFile(".thumbnails/Night.jpg"), false},
        {s.familyFolder().getChildFile("night/overlay.png"), true},
        {doc, true},
    };
    // Each round writes a new accent before reporting a change, so a reload shows up as a
    // different colour. The order matters: the second round writes #111111, which is the accent
    // already loaded, so a reloading case in that place would look unchanged.
    juce::uint32 next = 0xff101010;
    for (const auto& c : cases)
    {
        doc.replaceWithText(skinWithAccent(juce::String::formatted("#%06x", int(next & 0xffffff)).toRawUTF8()));
        const auto before = s.accent();
        s.skin->fileChanged(c.file, Tarq::FileSystemWatcher::fileUpdated);
        EXPECT_EQ(s.accent() != before, c.reloads) << c.file.getFullPathName();
        next += 0x010101;
    }

    // Through the engine's watcher: saving the skin document reloads the skin.
    Tarq::FileSystemWatcher watcher;
    watcher.addFolder(root);
    s.skin->setWatcher(&watcher);
    GuiTest::pump(50);
    doc.replaceWithText(skinWithAccent("#abcdef"));
    // The change arrives while events are being handled, hence the wait. EXPECT rather than ASSERT
    // lets the test go on to detach the watcher.
    EXPECT_TRUE(GuiTest::runUntil([&] { return s.accent() == 0xffabcdefu; }));
    // The watcher is declared after s and is destroyed before it, so the skin must let go of it
    // here.
    s.skin->setWatcher(nullptr);
}

TEST(SkinSupport, ThumbnailsAndScreenshots)
{
    SkinFiles s;
    s.skin->loadSkin("Night.json");
    const auto thumbs = s.familyFolder().getChildFile(".thumbnails");
    thumbs.deleteRecursively();
    s.skin->writeThumbnail(); // the first request makes the folder only
    EXPECT_TRUE(thumbs.isDirectory());
    EXPECT_FALSE(thumbs.getChildFile("Night.jpg").exists());
    s.skin->writeThumbnail();
    const auto thumb = thumbs.getChildFile("Night.jpg");
    ASSERT_TRUE(thumb.existsAsFile());
    const auto image = juce::ImageFileFormat::loadFrom(thumb);
    EXPECT_EQ(image.getWidth(), 293);
    // The thumbnail is named after the skin without its extension, so Night.json and Night.zip
    // share one. A name that climbs out of the folder gives an empty File.
    EXPECT_EQ(s.skin->getThumbnailFile("Night.zip"), thumb);
    EXPECT_EQ(s.skin->getThumbnailFile("../x"), juce::File());

    const auto shots = Tarq::Paths::contentRootFolder().getChildFile("shots");
    shots.deleteRecursively();
    ::setenv("TARQ_SCREENSHOT_FOLDER", shots.getFullPathName().toRawUTF8(), 1);
    s.skin->loadSkin("---");
    s.skin->takeScreenshot();
    ::unsetenv("TARQ_SCREENSHOT_FOLDER");
    // The name joins the family, the skin and the host's getScreenshotName(), which is "front"
    // here. The built-in skin "---" is written as "default".
    const auto shot = shots.getChildFile("Orvel").getChildFile("Orvel-default-front.png");
    ASSERT_TRUE(shot.existsAsFile());
    EXPECT_EQ(juce::ImageFileFormat::loadFrom(shot).getWidth(), 2932);

    auto dark = s.familyFolder().getChildFile("Dark (Blue).json");
    dark.replaceWithText("{}");
    s.skin->loadSkin("Dark (Blue).json");
    // The space and brackets in "Dark (Blue).json" shrink to one hyphen, while the extension
    // stays.
    EXPECT_EQ(s.skin->getScreenshotFileName(), "Orvel-Dark-Blue.json-front.png");

    s.skin->setScale(0.75f);
    EXPECT_EQ(s.skin->getBounds().getWidth(), 1466);
    // The component keeps its own width of 1466 and is scaled in its parent: 1466 × 0.75 is
    // 1099.5, rounded to 1100. The screenshot above is twice that own width, 2932, and the
    // thumbnail a fifth of it, 293.
    EXPECT_EQ(s.skin->getBoundsInParent().getWidth(), 1100);
}
