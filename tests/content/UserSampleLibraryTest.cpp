/*
 * Exercises the file side of user samples: deriving a name from the imported files, mapping
 * library names to paths, creating and moving samples, expanding dropped folders, and turning an
 * image into a wavetable WAV that is then imported. Tests that create or look up samples first set
 * up a UserSampleHome, and an engine from makeEngine receives the new sample. Calls that may have
 * to pick another name take a juce::String by reference and write the final name back, so the
 * checks read that variable afterwards.
 */
#include "UserSampleTestSupport.h"
#include "foundation/TextUtilities.h"

#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>

using namespace Tarq;
using namespace Tarq::test;
namespace Samples = Tarq::OSHelpers::Samples;

TEST(UserSampleLibrary, SampleNamesFromFiles)
{
    const auto root = scratchFolder("names");
    const auto file = [&](const char* path) { return root.getChildFile(path); };
    // The shared prefix of the two names is "Pad " and the trailing space is dropped. When the
    // files share nothing, as a and b below, the name of their folder is used; files directly
    // under the root have no such folder name and fall back to "Sample". A single file keeps its
    // whole name, digits included.
    EXPECT_EQ("Pad", Samples::makeSampleName({file("x/Pad C3.wav"), file("x/Pad E3.wav")}));
    EXPECT_EQ("Strings", Samples::makeSampleName({file("Strings/a.wav"), file("Strings/b.wav")}));
    EXPECT_EQ("Kick 01", Samples::makeSampleName({file("Kick 01.wav")}));
    EXPECT_EQ("Sample", Samples::makeSampleName({juce::File("/x.wav"), juce::File("/y.wav")}));
    EXPECT_EQ("ab", Samples::getCommonPrefix({"abc", "abd", "ab"}));
    EXPECT_EQ("", Samples::getCommonPrefix({}));
}

TEST(UserSampleLibrary, NamesMapToFilesAndNeverLeaveTheLibraries)
{
    UserSampleHome home("library-map");
    const auto user = Samples::getContentRoot().getChildFile("User Samples");
    EXPECT_EQ(user.getChildFile("Kick/Kick.sample"), Samples::getUserSampleFile("User Samples/Kick"));
    // The library name matches without regard to case, yet the returned path has the folder's own
    // spelling.
    EXPECT_EQ(user, Samples::getSampleFolder("user samples"));
    EXPECT_FALSE(Samples::userSampleExists("/Kick"));
    for (const char* bad : {"../../etc/Kick", "User Samples/..", "User Samples/../../x", ".."})
    {
        EXPECT_FALSE(Samples::userSampleExists(bad)) << bad;
        const auto f = Samples::getUserSampleFile(bad);
        // Either answer is acceptable: an empty File, or a path strictly below the user folder.
        // The user folder itself would fail, since isAChildOf does not count a folder as its own
        // child.
        EXPECT_TRUE(f == juce::File() || f.isAChildOf(user)) << bad;
    }
    EXPECT_EQ(juce::File(), Samples::getSampleFolder("../Escape"));

    auto engine = makeEngine();
    juce::String name = "../Escape";
    EXPECT_TRUE(Samples::createUserSample(*engine, name).failed());
    juce::String moved = "../../Elsewhere/x";
    EXPECT_FALSE(Samples::moveUserSample("User Samples/Kick", moved));
}

// A sample made for a library's folder on an installation with no library folder set is refused with the reason,
// and nothing is written where the library's path would have started (the file-system root); the user's own
// folder still takes one.
TEST(UserSampleLibrary, ALibraryDestinationWithoutALibraryFolderIsRefused)
{
    UserSampleHome home("library-unset");
    // The library folder is set through a free function and outlasts this test, so it is put back
    // on the last line. The checks in between are EXPECTs, which do not return early and skip that
    // step.
    const auto previous = getLibraryFolder();
    setLibraryFolder(juce::File());
    auto engine = makeEngine();
    copyStringZeroed(engine->getImport().destination, "Factory Pads", int(sizeof(engine->getImport().destination)));
    juce::String name = "Pad";
    const auto refused = Samples::createUserSample(*engine, name);
    EXPECT_EQ(refused.getErrorMessage(),
              "No library folder is set. Choose one in the settings, then import into \"Factory Pads\" again.");
    EXPECT_FALSE(juce::File("/Samples/Factory Pads").exists());
    EXPECT_FALSE(juce::File("/Pad").exists());

    copyStringZeroed(engine->getImport().destination, "User Samples", int(sizeof(engine->getImport().destination)));
    EXPECT_TRUE(Samples::createUserSample(*engine, name).wasOk());
    setLibraryFolder(previous);
}

TEST(UserSampleLibrary, NewSamplesAreNumberedAndDroppedFoldersExpand)
{
    UserSampleHome home("library-create");
    auto engine = makeEngine();
    for (const char* expected : {"Bass", "Bass 1", "Bass 2"})
    {
        // Set again on each pass because the call overwrites it with the numbered name; otherwise
        // the second pass would ask for the previous result instead of "Bass".
        juce::String name = "Bass";
        ASSERT_TRUE(Samples::createUserSample(*engine, name).wasOk());
        EXPECT_EQ(expected, name);
        EXPECT_EQ("User Samples/" + juce::String(expected), engine->getSampleName());
        EXPECT_TRUE(engine->getFile().existsAsFile());
    }

    const auto drop = scratchFolder("drop");
    drop.getChildFile("a.wav").replaceWithText("x");
    drop.getChildFile("b.txt").replaceWithText("x");
    drop.getChildFile("sub").createDirectory();
    drop.getChildFile("sub/c.aif").replaceWithText("x");
    const auto files = Samples::expandDroppedFiles(engine->getFormatManager(),
                                                   {drop.getFullPathName(), drop.getChildFile("b.txt").getFullPathName()});
    // b.txt can be reached twice, through the folder and by itself, but is listed once, and ahead
    // of sub/c.aif. The files hold only the text "x", so expansion does not depend on their
    // contents decoding.
    ASSERT_EQ(3, files.size());
    EXPECT_EQ(drop.getChildFile("a.wav"), files[0]);
    EXPECT_EQ(drop.getChildFile("b.txt"), files[1]);
    EXPECT_EQ(drop.getChildFile("sub/c.aif"), files[2]);

    juce::String target = "User Samples/Bass";
    ASSERT_TRUE(Samples::moveUserSample("User Samples/Bass 2", target));
    // "Bass" and "Bass 1" are taken, and "Bass 2" still exists as the source while the target is
    // chosen, so the first free number is 3.
    EXPECT_EQ("User Samples/Bass 3", target);
    EXPECT_TRUE(Samples::userSampleExists("User Samples/Bass 3"));
    EXPECT_FALSE(Samples::userSampleExists("User Samples/Bass 2"));
}

TEST(UserSampleLibrary, ImagesBecomeWavetableSamples)
{
    UserSampleHome home("library-image");
    const auto folder = scratchFolder("image");
    juce::Image image(juce::Image::RGB, 256, 64, true);
    image.setPixelAt(0, 63, juce::Colours::white); // bottom row comes first
    image.setPixelAt(1, 63, juce::Colour(128, 128, 128));
    const auto png = folder.getChildFile("Saw.png");
    {
        // The inner scope closes the stream, so the PNG is completely written before it is
        // converted.
        juce::FileOutputStream out(png);
        juce::PNGImageFormat format;
        ASSERT_TRUE(format.writeImageToStream(image, out));
    }
    const auto wav = folder.getChildFile("Saw.wav");
    ASSERT_TRUE(Samples::convertImageToWav(png, wav));
    juce::WavAudioFormat format;
    std::unique_ptr<juce::AudioFormatReader> reader(format.createReaderFor(new juce::FileInputStream(wav), true));
    ASSERT_NE(nullptr, reader);
    EXPECT_EQ(16384, reader->lengthInSamples);
    // Each row is one cycle of 256 samples, giving 256 * 64 = 16384 in all. The loop covers the
    // last cycle: it starts at 16384 - 256 = 16128, and its end, 16383, is inclusive.
    EXPECT_EQ("16128", reader->metadataValues["Loop0Start"]);
    EXPECT_EQ("16383", reader->metadataValues["Loop0End"]);
    juce::AudioBuffer<float> samples(1, 3);
    reader->read(&samples, 0, 3, 0, true, false);
    EXPECT_NEAR(1.0f, samples.getSample(0, 0), 1e-3f);
    // Brightness 0 to 255 maps linearly to -1 to 1, so 128 lands just above zero, at about 0.004.
    // The untouched third pixel is black and reads -1.
    EXPECT_NEAR(2.0f * 128 / 255 - 1, samples.getSample(0, 1), 1e-3f);
    EXPECT_NEAR(-1.0f, samples.getSample(0, 2), 1e-3f);
    // The failed conversion names the existing WAV as its target and must leave it intact, because
    // the imports below read it.
    EXPECT_FALSE(Samples::convertImageToWav(folder.getChildFile("none.png"), wav));

    for (const char* expected : {"User Samples/&Saw", "User Samples/&Saw 1"})
    {
        auto engine = makeEngine();
        juce::String got;
        // The callback has to run before importWavetable returns, as the name it stores is checked
        // straight after the call.
        Samples::importWavetable(*engine, nullptr, wav, [&](bool ok, const juce::String& name) {
            EXPECT_TRUE(ok);
            got = name;
        });
        EXPECT_EQ(expected, got);
        EXPECT_EQ(16128, engine->getZone(0, 0).loopStart);
    }

    // A file no reader decodes is refused and leaves no sample behind.
    const auto text = folder.getChildFile("Notes.wav");
    ASSERT_TRUE(text.replaceWithText("not audio"));
    auto engine = makeEngine();
    // Starts as true so that the test also fails if the callback is never called.
    bool reported = true;
    Samples::importWavetable(*engine, nullptr, text, [&](bool ok, const juce::String&) { reported = ok; });
    EXPECT_FALSE(reported);
    EXPECT_FALSE(Samples::getSampleFolder("User Samples").getChildFile("&Notes").exists());
}
