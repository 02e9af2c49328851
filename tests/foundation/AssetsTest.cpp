/*
 * Checks how an asset name becomes a file or a block of bytes: a file in the assets folder wins,
 * and for most loaders a copy embedded in the program is the fallback. getAssetData keeps its
 * first answer for the life of the process, whereas the block, image and file loaders look again
 * on each call. The tests write real files into the assets folder and read the log to tell a
 * refusal from a failed search. As that cache is shared by the tests, a name given to getAssetData
 * in one of them keeps its answer in the next.
 */
#include "foundation/Assets.h"

#include "foundation/Paths.h"
#include "tests/content/LogCapture.h"

#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>

using namespace Tarq;

TEST(Assets, MissingAssetsAreLoggedOnceAndEmbeddedCopiesStandIn)
{
    // A random name, since getAssetData stores even an empty answer and a fixed name could already
    // have one.
    const auto missing = "svg/no-such-icon-" + juce::String(juce::Random::getSystemRandom().nextInt()) + ".svg";
    {
        test::LogCapture log;
        EXPECT_FALSE(getAssetFile(missing).existsAsFile());
        getAssetFile(missing);
        EXPECT_EQ(log.count("Resource not found: " + missing), 2) << "once per call";
    }
    {
        test::LogCapture log;
        EXPECT_EQ(getAssetData(missing).second, 0);
        EXPECT_EQ(getAssetData(missing).second, 0);
        EXPECT_EQ(log.count("Resource not found: " + missing), 1) << "stored empty, not looked for again";
        // Comes after the count, so whatever this call logs does not disturb it.
        EXPECT_TRUE(loadAssetBlock(missing).isEmpty());
    }
    // The header's icons come with the program.
    test::LogCapture quiet;
    const auto [data, size] = getAssetData("svg/main-menu/librarian.svg");
    ASSERT_GT(size, 0);
    EXPECT_TRUE(juce::String::fromUTF8(static_cast<const char*>(data), size).startsWith("<svg"));
    EXPECT_EQ(getAssetLocation("svg/undo.svg"),
              Paths::machineDataFolder().getChildFile("Tarq/orvel/Assets/svg/undo.svg"));
    EXPECT_EQ(quiet.count("Resource not found"), 0);
}

TEST(Assets, NamesThatLeaveTheAssetsFolderAreRefused)
{
    // Resolves to a file one level above the assets folder. It really exists, so the empty answers
    // below come from the refusal and not from a failed search.
    const auto secret = getAssetLocation("x").getParentDirectory().getParentDirectory().getChildFile("secret.svg");
    ASSERT_TRUE(secret.getParentDirectory().createDirectory());
    ASSERT_TRUE(secret.replaceWithText("<svg/>"));
    test::LogCapture log;
    for (const char* name : {"../secret.svg", "svg/../../secret.svg", "/etc/hostname"})
    {
        EXPECT_EQ(getAssetData(name).second, 0) << name;
        EXPECT_TRUE(loadAssetBlock(name).isEmpty()) << name;
    }
    // Three names through two loaders: a refusal is logged on each call.
    EXPECT_EQ(log.count("Refused asset name"), 6);
}

TEST(Assets, AFileInTheAssetsFolderComesBeforeTheEmbeddedCopy)
{
    const auto file = getAssetLocation("svg/redo.svg");
    ASSERT_TRUE(file.getParentDirectory().createDirectory());
    ASSERT_TRUE(file.replaceWithText("<svg/>"));
    EXPECT_EQ(loadAssetBlock("svg/redo.svg").toString(), "<svg/>") << "read afresh";
    // The first request for this name fills the cache while the 6-byte file is there. Asked for
    // earlier in the process, the embedded copy would have been stored instead and this would
    // fail.
    EXPECT_EQ(getAssetData("svg/redo.svg").second, 6);
    file.deleteFile();
    EXPECT_EQ(getAssetData("svg/redo.svg").second, 6) << "cached until shutdown";
    // The block loader has no cache, so with the file deleted it already returns the embedded
    // icon, which is longer than the 6 bytes.
    EXPECT_GT(loadAssetBlock("svg/redo.svg").getSize(), 6u);
}

TEST(Assets, PicturesAreDecodedFromTheFileElseTheEmbeddedCopyAndNeverCached)
{
    const auto file = getAssetLocation("images/test-picture.png");
    ASSERT_TRUE(file.getParentDirectory().createDirectory());
    // Unequal sides, so that a swapped width and height would show in the bounds.
    juce::Image picture(juce::Image::ARGB, 7, 5, true);
    picture.setPixelAt(3, 2, juce::Colours::red);
    {
        // JUCE opens an existing file for appending, so a file left by an earlier run is rewound
        // and cut first. The scope closes the stream before the picture is loaded.
        juce::FileOutputStream out(file);
        out.setPosition(0);
        out.truncate();
        ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(picture, out));
    }
    auto loaded = loadAssetImage("images/test-picture.png");
    ASSERT_TRUE(loaded.isValid());
    EXPECT_EQ(loaded.getBounds(), picture.getBounds());
    EXPECT_EQ(loaded.getPixelAt(3, 2), juce::Colours::red);

    // Read afresh: a changed file gives the new picture.
    ASSERT_TRUE(file.replaceWithText("not a picture"));
    // An invalid image shows two things: bytes that do not decode are no error, and the picture
    // loaded before was not kept.
    EXPECT_FALSE(loadAssetImage("images/test-picture.png").isValid());
    file.deleteFile();
    {
        test::LogCapture log;
        EXPECT_FALSE(loadAssetImage("images/test-picture.png").isValid());
        EXPECT_EQ(log.count("Resource not found"), 0) << "a missing picture is not logged";
    }
    EXPECT_TRUE(loadAssetImage("retro/logos.png").isValid()) << "the embedded copy stands in";
}

TEST(Assets, AssetFilesComeOnlyFromTheAssetsFolder)
{
    const auto file = getAssetLocation("fonts/Test-Regular.ttf");
    ASSERT_TRUE(file.getParentDirectory().createDirectory());
    ASSERT_TRUE(file.replaceWithText("font bytes"));
    EXPECT_EQ(loadAssetFile("fonts/Test-Regular.ttf").toString(), "font bytes");
    file.deleteFile();
    test::LogCapture log;
    EXPECT_TRUE(loadAssetFile("fonts/Test-Regular.ttf").isEmpty());
    // Counted before the embedded icon is asked for, and by the full name, so only the deleted
    // font is meant.
    EXPECT_EQ(log.count("Resource not found: fonts/Test-Regular.ttf"), 1);
    // An embedded copy does not stand in.
    EXPECT_TRUE(loadAssetFile("svg/main-menu/librarian.svg").isEmpty());
    EXPECT_TRUE(loadAssetFile("../secret.svg").isEmpty());
    EXPECT_EQ(log.count("Refused asset name"), 1);
}
