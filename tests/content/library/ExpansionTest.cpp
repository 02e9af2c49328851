/*
 * Exports preset folders to expansion archives, imports archives back, and checks the files, tags
 * and preset references that result, along with the manifest check for sample containers. An
 * import reads info.json for the name and version, picks a free folder name, spreads the entries
 * over the preset, sample and preview folders, and has a rewriter point the presets at the new
 * sample folder. The tests share process-wide state: the library and user folders, the preset name
 * cache and the count of engines. Whatever a test changes there has to be put back for the next
 * one.
 */
#include "content/library/ContentManifest.h"
#include "content/library/ExpansionExport.h"
#include "content/library/ExpansionImporter.h"
#include "content/library/PresetRewriter.h"
#include "content/library/SampleRedirect.h"
#include "content/library/UserTagsFile.h"
#include "foundation/Crc32c.h"
#include "foundation/ZipArchive.h"
#include "tests/content/library/LibraryFixture.h"
#include "tests/support/TestSupport.h"

using namespace Tarq;

namespace
{
// Sorted, so comparisons do not depend on the order in which the entries were written.
std::vector<juce::String> entriesOf(const juce::File& archive)
{
    ZipArchive zip;
    zip.open(archive.getFullPathName(), ZipArchive::read);
    auto names = zip.getEntryNames();
    std::sort(names.begin(), names.end());
    return names;
}

// The result arrives through a callback, so the message loop is pumped until it has run. The
// callback writes to locals of this function, which is why the function waits before it returns. A
// refused import must call back too, or the wait fails.
ImportResult runImport(const juce::File& archive)
{
    ImportResult last;
    bool done = false;
    importExpansion(archive, [](float) {}, [&](const ImportResult& r) { last = r, done = true; });
    EXPECT_TRUE(test::pumpUntil([&] { return done; }));
    return last;
}

// Returns the file so that a call can be passed straight to runImport. The archive is closed
// first, since the import opens the same file again.
juce::File writeArchive(const juce::File& file, const std::vector<std::pair<juce::String, juce::String>>& entries)
{
    ZipArchive zip;
    zip.open(file.getFullPathName(), ZipArchive::writeNew64);
    for (const auto& [name, text] : entries)
        zip.addEntryFromString(name, text, 6);
    zip.close();
    return file;
}
} // namespace

class LibraryExpansions : public test::LibraryFixture
{
protected:
    // The base fixture comes first because it provides the folders the cache is pointed at. User
    // id 77 and the name "Tester" come back in the checksum and author of an exported info.json.
    void SetUp() override
    {
        LibraryFixture::SetUp();
        auto db = PresetNameCache::getInstance();
        db->setPresetsFolder(presets());
        db->loadContentProperties();
        db->setUser(77, false, "Tester");
    }
    // The cache is a singleton that outlives the test, so the user is reset before the base
    // fixture is torn down.
    void TearDown() override
    {
        PresetNameCache::getInstance()->setUser(0, false);
        LibraryFixture::TearDown();
    }
};

TEST_F(LibraryExpansions, ExportThenImportInstallsACopyUnderAFreeName)
{
    const auto folder = presets().getChildFile("MyExp");
    // The presets cover the cases of an export: Piano is used twice but must be packed once, Hall
    // is an impulse, "OSC/BASIC_SINE" and "NoSlash" name nothing to pack, and the preset in Sub
    // must stay out of the archive.
    writePreset(folder.getChildFile("BA One.fxp"), "User Samples/Piano", "User Samples/Rooms/Hall");
    writePreset(folder.getChildFile("LD Two.fxp"), "User Samples/Piano");
    writePreset(folder.getChildFile("PD Three.fxp"), "OSC/BASIC_SINE", "NoSlash");
    writePreset(folder.getChildFile("Sub/Nested.fxp"));
    folder.getChildFile("icon.svg").replaceWithText("<svg/>");
    content.getChildFile("User Samples/Piano").createDirectory();
    content.getChildFile("User Samples/Piano/Piano.sample").replaceWithText("sample");
    content.getChildFile("User Samples/Piano/Piano.ovs").replaceWithText("container");
    content.getChildFile("User Samples/Rooms/Hall").createDirectory();
    content.getChildFile("User Samples/Rooms/Hall/Hall.wav").replaceWithText("ir");
    library.getChildFile("NKS/MyExp/.previews").createDirectory();
    library.getChildFile("NKS/MyExp/.previews/LD Two.nksf.ogg").replaceWithText("preview");
    // The second tag belongs to another folder. It must neither be exported nor be lost when the
    // import edits the tag file.
    UserTags::edit([](UserTags::Map& m) { m["MyExp/BA One"] = "900000"; m["Other/Keep"] = "1"; });

    const auto archive = home.getChildFile("MyExp.ovx");
    // The author given here is not the one stored: info.json is expected to carry the current
    // user's name. The returned list names the content packs a recipient needs, and is empty
    // because the samples used are the user's own.
    const auto required = exportExpansion({"MyExp", "A very long author name", "Notes here"}, archive, [](float) {});
    EXPECT_TRUE(required.isEmpty());
    // The leading "User Samples" folder is dropped, so "User Samples/Piano" travels as
    // "Samples/Piano" and the import can put its own folder name in front.
    const std::vector<juce::String> expected{"Presets/BA One.fxp", "Presets/LD Two.fxp", "Presets/PD Three.fxp",
                                             "Previews/LD Two.nksf.ogg", "Samples/Piano/Piano.ovs",
                                             "Samples/Piano/Piano.sample", "Samples/Rooms/Hall/Hall.wav",
                                             "icon.svg", "info.json"};
    EXPECT_EQ(entriesOf(archive), expected);
    {
        ZipArchive zip;
        zip.open(archive.getFullPathName(), ZipArchive::read);
        const auto info = juce::JSON::parse(juce::String::fromUTF8(zip.extractToString("info.json").c_str()));
        EXPECT_EQ(info["expansion"].toString(), "MyExp");
        EXPECT_EQ(info["author"].toString(), "Tester");
        EXPECT_EQ(info["version"].toString(), "5.2.18");
        // The checksum is the user id combined with a fixed mask by exclusive or, so the same mask
        // recovers the id.
        EXPECT_EQ(int(info["checksum"]), 77 ^ ExpansionExport::kChecksumMask);
        ASSERT_EQ(info["tags"].size(), 1);
        EXPECT_EQ(info["tags"][0]["name"].toString(), "MyExp/BA One");
    }

    // The folder exists already: the import goes to the next free name and points the presets there.
    const auto result = runImport(archive);
    ASSERT_TRUE(result.result.wasOk()) << result.result.getErrorMessage();
    EXPECT_EQ(result.expansion, "MyExp(2)");
    EXPECT_EQ(result.notes, "Notes here");
    const auto installed = presets().getChildFile("MyExp(2)");
    // Only the folder part of a reference changes: "User Samples/Piano" becomes "MyExp(2)/Piano".
    // "NoSlash" has no folder part and stays.
    EXPECT_EQ(readNames(installed.getChildFile("BA One.fxp")),
              std::make_pair(juce::String("MyExp(2)/Piano"), juce::String("MyExp(2)/Rooms/Hall")));
    EXPECT_EQ(readNames(installed.getChildFile("PD Three.fxp")).second, "NoSlash");
    EXPECT_EQ(readCollection(installed.getChildFile("LD Two.fxp")), "MyExp(2)");
    EXPECT_TRUE(library.getChildFile("Samples/MyExp(2)/Piano/Piano.ovs").existsAsFile());
    EXPECT_TRUE(library.getChildFile("Samples/MyExp(2)/Rooms/Hall/Hall.wav").existsAsFile());
    EXPECT_TRUE(library.getChildFile("NKS/MyExp(2)/.previews/LD Two.nksf.ogg").existsAsFile());
    EXPECT_TRUE(installed.getChildFile("icon.svg").existsAsFile());
    EXPECT_TRUE(installed.getChildFile("info.json").existsAsFile());
    // The imported tag is filed under the new folder name, while the tag of the original preset
    // keeps its own entry.
    auto tags = UserTags::read(UserTags::file());
    EXPECT_EQ(tags["MyExp(2)/BA One"], "900000");
    EXPECT_EQ(tags["MyExp/BA One"], "900000");
    EXPECT_EQ(tags["Other/Keep"], "1");
    // The original stays as it was.
    EXPECT_EQ(readNames(folder.getChildFile("BA One.fxp")).first, "User Samples/Piano");

    // "MyExp" and "MyExp(2)" are both taken now, so the same archive lands in the next number.
    EXPECT_EQ(runImport(archive).expansion, "MyExp(3)");
}

TEST_F(LibraryExpansions, ContentPackSamplesAreRequiredNotCopied)
{
    auto db = PresetNameCache::getInstance();
    const auto properties = db->getContentPropertiesFile();
    properties.getParentDirectory().createDirectory();
    properties.replaceWithText(R"([{"id": 9, "name": "Deep Pack", "sample_folder": "DeepS", "preset_folders": "EX Deep"}])");
    // Reads the properties file just written, so that samples under "DeepS" are known to belong to
    // "Deep Pack".
    db->parseContentProperties();
    const auto folder = presets().getChildFile("Mix");
    // A uses the pack for its sample and its impulse, B a folder that no pack claims. The
    // different spelling in C adds no second entry to the required list.
    writePreset(folder.getChildFile("A.fxp"), "DeepS/Bass", "DeepS/Room");
    writePreset(folder.getChildFile("B.fxp"), "Stray/Thing");
    writePreset(folder.getChildFile("C.fxp"), "deeps/Other");
    library.getChildFile("Samples/Stray/Thing").createDirectory();
    library.getChildFile("Samples/Stray/Thing/t.ovs").replaceWithText("t");
    library.getChildFile("Samples/DeepS/Room").createDirectory();
    library.getChildFile("Samples/DeepS/Room/r.wav").replaceWithText("r");

    const auto archive = home.getChildFile("Mix.ovx");
    EXPECT_EQ(exportExpansion({"Mix", "Me", ""}, archive, [](float) {}), juce::StringArray{"Deep Pack"});
    const auto entries = entriesOf(archive);
    // The first folder, "Stray", is dropped on export just as "User Samples" is.
    EXPECT_NE(std::find(entries.begin(), entries.end(), "Samples/Thing/t.ovs"), entries.end())
        << "a sample of no known pack travels with the expansion";
    EXPECT_EQ(std::find(entries.begin(), entries.end(), "Samples/Room/r.wav"), entries.end())
        << "an impulse of a pack is neither copied nor required";

    // Installed as "User Samples": presets among the user presets, samples among the user samples.
    const auto userArchive = writeArchive(home.getChildFile("user.ovx"),
                                          {{"info.json", R"({"expansion": "User Samples"})"}, {"Samples/Kit/k.ovs", "k"}});
    // This name maps to the user's own folders instead of a new expansion folder, so no number is
    // added to it.
    const auto result = runImport(userArchive);
    EXPECT_TRUE(result.result.wasOk());
    EXPECT_TRUE(content.getChildFile("User Samples/Kit/k.ovs").existsAsFile());
    EXPECT_TRUE(userPresets().getChildFile("info.json").existsAsFile());
    // The cache keeps what it parsed last, so the file is deleted and parsed again; otherwise the
    // pack would still be known to later tests.
    properties.deleteFile();
    db->parseContentProperties();
}

TEST_F(LibraryExpansions, RefusesArchivesAndEntriesThatDoNotFit)
{
    struct Case
    {
        const char* version;
        bool accepted;
    };
    // An empty version asks for nothing. 5.2.18, the version that an export writes, is the highest
    // accepted one; a higher number in the third, second or first place is refused.
    const Case versions[] = {{"", true}, {"5.2", true}, {"5.2.18", true}, {"5.2.19", false}, {"5.3", false}, {"6", false}};
    for (const auto& c : versions)
    {
        // notes.txt is there because an archive holding info.json alone is refused as unopenable,
        // which would hide the outcome of the version check.
        const auto archive = writeArchive(home.getNonexistentChildFile("v", ".ovx"),
                                          {{"info.json", "{\"expansion\": \"V\", \"version\": \"" + juce::String(c.version) + "\"}"},
                                           {"notes.txt", "x"}});
        const auto result = runImport(archive);
        EXPECT_EQ(result.result.wasOk(), c.accepted) << c.version;
        if (!c.accepted)
        {
            EXPECT_EQ(result.result.getErrorMessage(), "This expansion requires Orvel " + juce::String(c.version) + " or later.");
        }
    }

    EXPECT_EQ(runImport(writeArchive(home.getChildFile("one.ovx"), {{"info.json", "{\"expansion\": \"X\"}"}}))
                  .result.getErrorMessage(),
              "Unable to open archive.");
    EXPECT_EQ(runImport(home.getChildFile("missing.ovx")).result.getErrorMessage(), "Unable to open archive.");
    // The name becomes a folder name, so it must not be empty, hold a separator or lead to a
    // parent folder. The second entry again keeps the archive from being refused for its size.
    for (const char* name : {"", "../Escape", "a/b", ".."})
        EXPECT_EQ(runImport(writeArchive(home.getNonexistentChildFile("n", ".ovx"),
                                         {{"info.json", "{\"expansion\": \"" + juce::String(name) + "\"}"}, {"x", "y"}}))
                      .result.getErrorMessage(),
                  "Unrecognized expansion format.")
            << name;

    UserTags::edit([](UserTags::Map& m) { m["Pads/Warm"] = "1"; });
    // Mixes good and bad entries, as a bad one must be skipped without failing the import. The bad
    // paths climb out of their target folders with "..". The third tag value holds a line break
    // and quotes, which would add a line for "Pads/Other" to the tag file if it were written
    // unchanged.
    const auto evil = writeArchive(
        home.getChildFile("evil.ovx"),
        {{"info.json", R"({"expansion": "Evil", "tags": [{"name": "Evil/Good", "value": "900000"},
                          {"name": "Pads/Warm", "value": "999999"},
                          {"name": "Evil/Bad", "value": "1\n\"Pads/Other\",999999"}]})"},
         {"Presets/../../escaped.fxp", "x"},
         {"Samples/../../../escaped.wav", "x"},
         {"Previews/..", "x"},
         {"Presets/Sub/Fine.fxp", "not a preset"}});
    const auto result = runImport(evil);
    EXPECT_TRUE(result.result.wasOk());
    EXPECT_FALSE(library.getChildFile("escaped.fxp").exists());
    EXPECT_FALSE(presets().getChildFile("escaped.fxp").exists());
    EXPECT_FALSE(home.getChildFile("escaped.wav").exists());
    EXPECT_FALSE(library.getChildFile("escaped.wav").exists());
    // The content is no valid preset, yet the file is still installed, in its subfolder.
    EXPECT_TRUE(presets().getChildFile("Evil/Sub/Fine.fxp").existsAsFile()) << "subfolders are kept";
    const auto tags = UserTags::read(UserTags::file());
    EXPECT_EQ(tags.at("Evil/Good"), "900000");
    EXPECT_EQ(tags.at("Pads/Warm"), "1") << "an archive does not tag other presets";
    EXPECT_EQ(tags.count("Evil/Bad"), 0u);
    EXPECT_EQ(tags.count("Pads/Other"), 0u);
    // The two tags are "Evil/Good" from the archive and "Pads/Warm" from before, so nothing else
    // came in under another name.
    EXPECT_EQ(tags.size(), 2u);
}

// On a fresh installation there is no library folder: the import would build its paths from the root.
TEST_F(LibraryExpansions, ImportsRefuseWithoutALibraryFolderAndReportFailedWrites)
{
    const auto archive = writeArchive(home.getChildFile("nolib.ovx"),
                                      {{"info.json", "{\"expansion\": \"NoLibraryHere\"}"},
                                       {"Presets/One.fxp", "x"},
                                       {"Samples/One.wav", "x"}});
    setLibraryFolder(juce::File());
    const auto refused = runImport(archive);
    // Restored before the checks, because the folder is process-wide and the rest of the test
    // needs it.
    setLibraryFolder(library);
    EXPECT_EQ(refused.result.getErrorMessage(),
              "No library folder is set. Choose one in the settings, then import the expansion again.");
    for (const char* path : {"/Presets/NoLibraryHere", "/Samples/NoLibraryHere", "/NKS/NoLibraryHere"})
        EXPECT_FALSE(juce::File(path).exists()) << path;
    EXPECT_FALSE(presets().getChildFile("NoLibraryHere").exists());

    // A file where the expansion's folder must go: nothing can be written, and the import says so.
    presets().getChildFile("Blocked").replaceWithText("in the way");
    // The two files are Presets/One.fxp and info.json, since both belong in the expansion's preset
    // folder.
    const auto blocked = runImport(writeArchive(home.getChildFile("blocked.ovx"),
                                                {{"info.json", "{\"expansion\": \"Blocked\"}"},
                                                 {"Presets/One.fxp", "x"}}));
    EXPECT_TRUE(blocked.result.failed());
    EXPECT_TRUE(blocked.result.getErrorMessage().startsWith("2 files of the expansion could not be written: "))
        << blocked.result.getErrorMessage();
}

// The first engine of a process sets the library folder from the settings and the last one clears it: when the
// preset rewriter's engine is the only one, the folders change under the import. It writes where it looked at its
// start, never under the folder the settings name or the file-system root.
TEST_F(LibraryExpansions, AnImportWritesOnlyUnderTheFoldersCheckedAtItsStart)
{
    // The name is random because the test looks for folders of this name at the file-system root
    // and deletes them; a fixed name could meet one that is already there.
    const juce::String name = "Moved" + juce::String(juce::Random::getSystemRandom().nextInt(1 << 30));
    const auto preset = writePreset(home.getChildFile("Pad.fxp"), name + "/Pad");
    ZipArchive zip;
    const auto archive = home.getChildFile("moved.ovx");
    zip.open(archive.getFullPathName(), ZipArchive::writeNew64);
    zip.addEntryFromString("info.json", "{\"expansion\": \"" + name + "\", \"tags\": [{\"name\": \"" + name +
                                            "/Pad\", \"value\": \"5\"}]}", 6);
    zip.addFile("Presets/Pad.fxp", preset, 6);
    zip.addEntryFromString("Samples/Pad/Pad.sample", "sample", 6);
    zip.addEntryFromString("Previews/Pad.nksf.ogg", "preview", 6);
    zip.close();
    // Installed under a free name, so the rewriter's engine rewrites the preset's sample names.
    presets().getChildFile(name).createDirectory();

    const auto settings = Paths::contentRootFolder().getChildFile("settings.json");
    const auto elsewhere = home.getChildFile("elsewhere");
    // The order matters. The settings must name the other folder before an engine starts and reads
    // them. Dropping the fixture's engine leaves none alive, so the one made for rewriting becomes
    // the first of the process. The folders are set after that, because the end of the last engine
    // clears the library folder.
    settings.replaceWithText("{\"library_folder\": \"" + elsewhere.getFullPathName() + "\"}");
    keeper.reset();
    ASSERT_EQ(engineInstanceCount, 0);
    setUserFolder(content);
    setLibraryFolder(library);
    const auto result = runImport(archive);
    // Deleted before the first ASSERT that follows, which would leave the test early and let later
    // engines read these settings.
    settings.deleteFile();
    ASSERT_TRUE(result.result.wasOk()) << result.result.getErrorMessage();
    const auto installed = name + "(2)";
    EXPECT_EQ(result.expansion, installed);
    EXPECT_EQ(readNames(presets().getChildFile(installed + "/Pad.fxp")).first, installed + "/Pad");
    EXPECT_TRUE(library.getChildFile("Samples/" + installed + "/Pad/Pad.sample").existsAsFile());
    EXPECT_TRUE(library.getChildFile("NKS/" + installed + "/.previews/Pad.nksf.ogg").existsAsFile());
    // The tag file is looked up under `content` explicitly, so the check does not depend on the
    // user folder in force once the import's engine has gone.
    EXPECT_EQ(UserTags::read(UserTags::file(content))[installed + "/Pad"], "5");
    // (The engine that the settings pointed there makes its empty preset folders there.)
    for (const auto& file : elsewhere.findChildFiles(juce::File::findFiles, true))
        ADD_FAILURE() << file.getFullPathName().toStdString();
    for (const char* part : {"Presets", "Samples", "NKS"})
    {
        const auto atRoot = juce::File("/").getChildFile(part).getChildFile(installed);
        EXPECT_FALSE(atRoot.exists()) << part;
        atRoot.deleteRecursively(); // the name is this test's own
    }
}

TEST_F(LibraryExpansions, RedirectionRewritesOnlyTheOldFolderCaseSensitively)
{
    // Needs the fixture's engine to be alive, as an engine installs the factory behind make().
    const auto rewriter = PresetRewriter::make();
    ASSERT_NE(rewriter, nullptr) << "the engine installs the rewriter";
    struct Case
    {
        const char* sample;
        const char* impulse;
        const char* sampleAfter;
        const char* impulseAfter;
    };
    // The third row keeps both names: "old" differs in case and "Old" has no slash after it. The
    // last row shows that each "Old/" in a path is replaced, not just the leading one:
    // "Old/Sub/Old/x" becomes "New/Sub/New/x".
    const Case cases[] = {
        {"Old/Piano", "Old/Hall", "New/Piano", "New/Hall"},
        {"Other/Piano", "NoSlash", "Other/Piano", "NoSlash"},
        {"old/Piano", "Old", "old/Piano", "Old"},
        {"Old/Sub/Old/x", "Old/Old/y", "New/Sub/New/x", "New/New/y"},
    };
    for (const auto& c : cases)
    {
        const auto file = writePreset(presets().getChildFile("Old/Case.fxp"), c.sample, c.impulse);
        redirectPresetSamples(*rewriter, file, "Old", "New");
        EXPECT_EQ(readNames(file), std::make_pair(juce::String(c.sampleAfter), juce::String(c.impulseAfter))) << c.sample;
        // The collection changes even in the rows where no sample name does.
        EXPECT_EQ(readCollection(file), "New");
    }
    const auto broken = presets().getChildFile("Old/Broken.fxp");
    broken.replaceWithText("not a preset");
    // A file that cannot be read as a preset must be left byte for byte as it was, not emptied or
    // replaced.
    redirectPresetSamples(*rewriter, broken, "Old", "New");
    EXPECT_EQ(broken.loadFileAsString(), "not a preset");
}

// A fixture of its own, so the manifest tests run without the user and cache setup of
// LibraryExpansions.
class LibraryManifest : public test::LibraryFixture
{
};

TEST_F(LibraryManifest, ContainersAreCheckedAgainstTheirManifestEntry)
{
    juce::MemoryBlock bytes("container bytes", 15);
    // The checksum covers the 15 bytes of content and is taken before the zero byte is added. The
    // manifest check gets the block as a loader would hold it, 16 bytes long, and must leave the
    // last one out: an entry of SIZE 15 passes.
    const auto crc = crc32c(bytes.getData(), 15);
    bytes.append("\0", 1);
    const auto file = ContentManifest::manifestFile(12);
    file.getParentDirectory().createDirectory();
    // The first line is a comment, which plain JSON does not allow, so the reader has to get past
    // it before it parses.
    file.replaceWithText("// installer\n{\"files\": [{\"NAME\": \"$orvel$/Samples/A/x.ovs\", \"SIZE\": 15, \"CRC32C\": "
                         + juce::String(crc) + "}, {\"NAME\": \"$orvel$/Samples/A/big.ovs\", \"SIZE\": 16, \"CRC32C\": 1}]}");
    ContentManifest manifest;
    EXPECT_TRUE(manifest.check(12, "$orvel$/Samples/A/x.ovs", bytes));
    EXPECT_FALSE(manifest.check(12, "$orvel$/Samples/A/big.ovs", bytes)) << "one byte too large";
    EXPECT_TRUE(manifest.check(12, "$orvel$/Samples/a/x.ovs", bytes)) << "no entry for another spelling";
    juce::MemoryBlock damaged(bytes);
    // Flips one bit and keeps the size, so that only the checksum can tell the difference.
    static_cast<char*>(damaged.getData())[3] ^= 1;
    EXPECT_FALSE(manifest.check(12, "$orvel$/Samples/A/x.ovs", damaged));
    EXPECT_TRUE(manifest.check(ContentManifest::kNoProduct, "$orvel$/Samples/A/x.ovs", damaged))
        << "no product, no manifest";
    EXPECT_TRUE(manifest.check(13, "$orvel$/Samples/A/x.ovs", damaged)) << "no manifest file";

    // A manifest that does not parse checks nothing, and is read again for the product's next file.
    EXPECT_FALSE(manifest.check(12, "$orvel$/Samples/A/x.ovs", damaged));
    const auto broken = ContentManifest::manifestFile(14);
    broken.replaceWithText("{\"files\": [");
    EXPECT_TRUE(manifest.check(14, "$orvel$/Samples/A/x.ovs", damaged)) << "product 12's entries do not stand in";
    // The same manifest object must now see the repaired file. SIZE 1 does not match the 15 bytes,
    // so a refusal proves that the failed parse was not remembered.
    broken.replaceWithText("{\"files\": [{\"NAME\": \"$orvel$/Samples/A/x.ovs\", \"SIZE\": 1, \"CRC32C\": 0}]}");
    EXPECT_FALSE(manifest.check(14, "$orvel$/Samples/A/x.ovs", damaged));
    broken.deleteFile();
    file.deleteFile();
}
