/*
 * Loads the skin in force, serves pictures and typefaces from it, and saves images of the result.
 * loadSkin is the centre: it resets colours from the definitions, reads the skin over them from a
 * folder, a lone document or an archive, then applies the copy list and announces the change.
 * skinFolder and skinArchive are shared state that the picture and typeface lookups read, so they
 * must be set before those run. Definitions have to be in place before loadSkin, or its colour
 * lists are empty. A watcher event for the current skin runs loadSkin again.
 */
#include "gui/skin/SkinSupport.h"

#include "foundation/EmbeddedResources.h"
#include "foundation/Logging.h"
#include "foundation/Paths.h"
#include "foundation/ZipArchive.h"
#include "gui/skin/SkinDefaults.h"
#include "gui/toolkit/lookandfeel/GUI_LookAndFeel.h"


namespace Tarq
{
using json = nlohmann::json;

namespace
{
void logError(const juce::String& text) { Logging::logMessage(text, LogLevel::error); }

// Entry i belongs to typefaceRecords[i], so the two orders must change together.
constexpr int typefaceWeights[3] = {400, 700, 300};

juce::String readText(const juce::File& file)
{
    // The size is checked before loading, so an oversized document never reaches memory. The
    // caller gets an empty text, just as for a file that can't be read.
    if (file.getSize() > juce::int64(SkinSupport::kMaxSkinDocumentSize))
    {
        logError("skin document too large: " + file.getFullPathName());
        return {};
    }
    return file.loadFileAsString();
}
} // namespace

// The colour-id table is built here because the colour lists look their names up in it and skip a
// name without a row.
SkinSupport::SkinSupport(const juce::String& familyName, int width, int height)
    : family(familyName), defaultWidth(width), defaultHeight(height), colourIds(createColourIdTable())
{
    getProperties().set("sliderPopupParent", true);
    setOpaque(true);
    setSize(defaultWidth, defaultHeight);
}

// Calls removeListener on the watcher, so that must still be alive here; if it dies earlier,
// setWatcher(nullptr) has to come first.
SkinSupport::~SkinSupport() { setWatcher(nullptr); }

void SkinSupport::setWatcher(FileSystemWatcher* newWatcher)
{
    // Leaving the old watcher before joining the new one keeps us registered with one at most,
    // even when the same watcher is passed twice.
    if (watcher != nullptr) watcher->removeListener(this);
    watcher = newWatcher;
    if (watcher != nullptr) watcher->addListener(this);
}

// Null when the look-and-feel in effect is of another type; loadSkin then returns before it
// changes anything, skinName included.
GUI_LookAndFeel* SkinSupport::getSkinLookAndFeel() { return dynamic_cast<GUI_LookAndFeel*>(&getLookAndFeel()); }

void SkinSupport::loadDefinitions(const juce::String& resourceName)
{
    setDefinitions(resourceName, getEmbeddedText(resourceName));
}

void SkinSupport::setDefinitions(const juce::String& name, const juce::String& text)
{
    if (text.isEmpty()) return;
    try
    {
        // The last argument lets the definitions contain comments. A parse error throws before the
        // assignment, so malformed text leaves the earlier definitions in force.
        definitions = json::parse(text.toStdString(), nullptr, true, true);
    }
    catch (const json::exception& e)
    {
        logError("json error: " + name + " " + juce::String(jsonErrorText(e)));
    }
}

juce::File SkinSupport::getFamilyFolder() const
{
    // getContentFolder is a non-const virtual, hence the cast in this const method.
    auto* self = const_cast<SkinSupport*>(this);
    return self->getContentFolder().getChildFile("Skins").getChildFile(family);
}

bool SkinSupport::isSafeSkinName(const juce::String& name)
{
    // Separators of both platforms are refused everywhere: "Dark (Wide)" passes, "../Dark" fails
    // on its slash, "C:x" on its colon.
    if (name.isEmpty() || name == "." || name == ".." || name.containsAnyOf("/\\:")) return false;
    for (auto c : name)
        if (c < 0x20 || c == 0x7f) return false;
    return true;
}

// Calls the pure virtual getContentFolder, so it can't run from this class's constructor. The
// layers go on in order: defaults, base and derived colours, the skin's own values, then copies.
void SkinSupport::loadSkin(const juce::String& name)
{
    auto* lf = getSkinLookAndFeel();
    if (lf == nullptr) return;
    skinName = name;
    applyDefaults(*lf);
    applyBaseColours(*lf);
    applyDerivedColours(*lf);

    // Only an archive skin keeps an archive open, so no later picture comes from an earlier skin.
    skinArchive.reset();
    const auto root = getContentFolder();
    if (root.isDirectory())
    {
        const auto familyFolder = getFamilyFolder();
        if (!isSafeSkinName(name) || !familyFolder.getChildFile(name).isAChildOf(familyFolder))
        {
            // A name must not make us read files elsewhere; the built-in skin applies.
            logError("skin name refused: " + name);
            skinFolder = juce::File();
        }
        else
        {
            skinFolder = familyFolder.getChildFile(name);
            if (name != builtInSkinName) readSkinFiles(*lf);
        }
    }

    // Copy entries come after the skin's files so that they pick up the colours the skin has set.
    applyCopyColours(*lf);
    for (size_t i = 0; i < 3; ++i)
    {
        // Set only now, because readTypefaces resets the record of a typeface it couldn't load,
        // and the metrics must match what is really used.
        const auto& r = typefaceRecords[i];
        lf->setFontMetrics(typefaceWeights[i], r.heightFactor, r.horizontalScale, r.extraKerning);
    }
    if (overlay.isAvailable()) overlay.opacity = overlayOpacity;
    if (onSkinLoaded) onSkinLoaded();
    sendLookAndFeelChange();
}

void SkinSupport::readSkinFiles(GUI_LookAndFeel& lf)
{
    const auto asJson = skinFolder.withFileExtension(".json");
    const auto asZip = skinFolder.withFileExtension(".zip");
    // When several forms share a name, the folder wins over the ".json" file, and that over the
    // ".zip" archive.
    if (skinFolder.isDirectory())
    {
        if (auto doc = skinFolder.getChildFile("skin.json"); doc.existsAsFile()) parsePalette(readText(doc).toStdString());
    }
    else if (asJson.existsAsFile())
    {
        parsePalette(readText(asJson).toStdString());
        // A lone document has no files beside it, so there are no typefaces to load and the
        // metrics go back to neutral.
        typefaceRecords = {};
        return;
    }
    else if (asZip.existsAsFile())
    {
        skinArchive = openZipFile(asZip);
        // A null archive needs no early return: the document, picture and typeface lookups each
        // check for it and find nothing.
        if (skinArchive == nullptr) logError("skin archive can't be read: " + asZip.getFullPathName());
        std::string text;
        if (readSkinDocumentFromArchive(text)) parsePalette(text);
    }
    else
    {
        return;
    }
    background = loadSkinImage("background.jpg");
    // The JPEG wins when both exist. Nothing is decoded yet, so isAvailable decides whether to try
    // the PNG.
    if (!background.image.isValid() && !background.isAvailable()) background = loadSkinImage("background.png");
    overlay = loadSkinImage("overlay.png");
    readTypefaces(lf);
}

bool SkinSupport::readSkinDocumentFromArchive(std::string& text)
{
    if (skinArchive == nullptr) return false;
    const int index = skinArchive->getIndexOfFileName("skin.json", true);
    if (index < 0) return false;
    // The declared size is compared before anything is unpacked.
    if (skinArchive->getEntry(index)->uncompressedSize > juce::int64(kMaxSkinDocumentSize))
    {
        logError("skin document too large: " + skinName);
        return false;
    }
    juce::MemoryBlock block(256);
    if (readFileFromZip(*skinArchive, "skin.json", block).failed()) return false;
    // The length is passed because the unpacked bytes have no terminating zero.
    text.assign(static_cast<const char*>(block.getData()), block.getSize());
    return true;
}

void SkinSupport::readTypefaces(GUI_LookAndFeel& lf)
{
    for (size_t i = 0; i < 3; ++i)
    {
        auto& record = typefaceRecords[i];
        // A record without a file name is left alone, so its metrics still reach loadSkin.
        if (record.fileName.isEmpty()) continue;
        juce::MemoryBlock bytes;
        bool found = false;
        if (ZipArchive::isSafeEntryName(record.fileName))
        {
            if (skinFolder.isDirectory()) found = skinFolder.getChildFile(record.fileName).loadFileAsData(bytes);
            else if (skinArchive != nullptr) found = readFileFromZip(*skinArchive, record.fileName, bytes).wasOk();
        }
        // Clearing the record on failure also drops its metrics: factors tuned for a missing
        // typeface would distort the one used instead.
        if (found && bytes.getSize() > 0) lf.addTypeface(typefaceWeights[i], bytes.getData(), bytes.getSize());
        else record = {};
    }
}

SkinImage SkinSupport::loadSkinImage(const juce::String& fileName)
{
    // Names come from our own code and the retro pictures; none may leave the skin.
    if (!ZipArchive::isSafeEntryName(fileName)) return {};
    // Wraps the path without looking whether the file exists; isAvailable is there for that.
    if (skinFolder.isDirectory()) return SkinImage(SkinImage::Source(skinFolder.getChildFile(fileName)));
    if (skinArchive != nullptr)
    {
        const int index = skinArchive->getIndexOfFileName(fileName, true);
        if (index >= 0 && skinArchive->getEntry(index)->uncompressedSize <= SkinImage::kMaxFileSize)
        {
            juce::MemoryBlock bytes;
            if (readFileFromZip(*skinArchive, fileName, bytes).wasOk())
                return SkinImage(SkinImage::Source(std::move(bytes)));
        }
    }
    return {};
}

bool SkinSupport::skinFileExists(const juce::String& fileName)
{
    if (!ZipArchive::isSafeEntryName(fileName)) return false;
    if (skinFolder.isDirectory()) return skinFolder.getChildFile(fileName).existsAsFile();
    if (skinArchive != nullptr) return skinArchive->getIndexOfFileName(fileName, true) >= 0;
    return false;
}

juce::Image SkinSupport::loadImageFromSkin(const juce::String& fileName)
{
    auto image = loadSkinImage(fileName);
    // juce::Image is reference counted, so the returned copy outlives the local SkinImage. Nothing
    // is cached, and each call loads the picture again.
    return image.getImage();
}

void SkinSupport::setScale(float newScale)
{
    // Only the transform changes; the layout stays at design size. At 1.5, a design of 1000 by 600
    // shows as 1500 by 900.
    scale = newScale;
    setTransform(juce::AffineTransform::scale(newScale));
}

void SkinSupport::addBackgroundPanel(int key, juce::Component* component, juce::Rectangle<int> area, int colourId,
                                     int secondColourId, int cornerIndex, int thirdColourId, int cornerMask, float factor)
{
    // Area and factor are stored doubled, so a panel at 10, 20 sized 100 by 50 is kept as 20, 40,
    // 200, 100. The struct has factor before cornerMask, the reverse of the parameters.
    backgroundPanels[key].push_back({component, area * 2, colourId, secondColourId, cornerIndex, thirdColourId,
                                     factor * 2.0f, cornerMask});
}

void SkinSupport::paint(juce::Graphics& g)
{
    g.setColour(juce::Colours::black);
    // Each band is 4 wide and straddles the edge, so clipping leaves 2 visible: at width 1000 it
    // starts at 998.
    g.fillRect(getWidth() - 2, -2, 4, getHeight() + 4);
    g.fillRect(-2, getHeight() - 2, getWidth() + 4, 4);
}

void SkinSupport::fileChanged(const juce::File& file, FileSystemWatcher::FileSystemEvent)
{
    const auto rel = file.getRelativePathFrom(getContentFolder()).replaceCharacter('\\', '/');
    const auto prefix = "Skins/" + family + "/";
    if (!rel.startsWith(prefix)) return;
    // For "Skins/" + family + "/Neon/art/knob.png" the rest is "Neon/art/knob.png" and the skin is
    // "Neon". Our own thumbnails lie under ".thumbnails", which doesn't match the skin, so writing
    // one starts no new reload.
    const auto rest = rel.substring(rel.indexOfIgnoreCase(prefix) + prefix.length());
    const auto changed = rest.containsChar('/') ? rest.upToFirstOccurrenceOf("/", false, false) : file.getFileName();
    if (!changed.equalsIgnoreCase(skinName)) return;
    loadSkin(skinName);
    writeThumbnail();
}

juce::String SkinSupport::getScreenshotFileName()
{
    // "Dark (Wide)" becomes "Dark-Wide", and the built-in name becomes "default".
    auto part = skinName.replace(builtInSkinName, "default").replace(" ", "-").removeCharacters("()");
    return "Orvel-" + part + "-" + getScreenshotName() + ".png";
}

void SkinSupport::takeScreenshot()
{
    juce::String folder = juce::SystemStats::getEnvironmentVariable("TARQ_SCREENSHOT_FOLDER", {});
    if (folder.isNotEmpty()) folder << "/Orvel";
    else folder = Paths::desktopFolder().getFullPathName();
    if (folder.isEmpty()) return;
    Logging::logMessage("takeScreenshot to " + folder, LogLevel::info);
    // Taken at twice the design size, whatever setScale has set.
    const auto image = createComponentSnapshot({0, 0, defaultWidth, defaultHeight}, true, 2.0f);
    const auto file = juce::File(folder).getChildFile(getScreenshotFileName());
    file.getParentDirectory().createDirectory();
    // FileOutputStream appends to an existing file, so the old picture has to go first.
    file.deleteFile();
    juce::FileOutputStream out(file, 16384);
    if (out.openedOk()) juce::PNGImageFormat().writeImageToStream(image, out);
}

void SkinSupport::writeThumbnail()
{
    // A fifth of the design size: 1000 by 600 gives 200 by 120.
    const auto image = createComponentSnapshot({0, 0, defaultWidth, defaultHeight}, true, 0.2f);
    if (!image.isValid()) return;
    const auto file = getThumbnailFile(skinName);
    // An empty File means there is no place for a thumbnail, so nothing is deleted or written.
    if (file == juce::File()) return;
    file.deleteFile();
    juce::FileOutputStream out(file, 16384);
    if (!out.openedOk()) return;
    juce::JPEGImageFormat jpeg;
    jpeg.setQuality(0.3f);
    jpeg.writeImageToStream(image, out);
}

juce::File SkinSupport::getThumbnailFile(const juce::String& name)
{
    if (!getContentFolder().isDirectory()) return {};
    const auto folder = getFamilyFolder().getChildFile(".thumbnails");
    if (folder.isDirectory())
    {
        if (name != builtInSkinName && !isSafeSkinName(name)) return {};
        return folder.getChildFile(name).withFileExtension(".jpg");
    }
    folder.createDirectory();
    return {};
}
} // namespace Tarq
