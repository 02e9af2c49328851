/*
 * Keeps the user's choices as plain fields and converts them to and from a JSON document. A read
 * fills the fields, records them as the base for later comparison and publishes a snapshot for
 * other threads. A save composes the fields again, merges them with what the file holds now,
 * writes the result, and then renews the base and the snapshot. Other threads reach the choices
 * through the snapshot, whose pointer is guarded by a lock.
 */
#include "foundation/Preferences.h"
#include "foundation/SharedValues.h"
#include "foundation/TextUtilities.h"

#include <cstring>

namespace
{
// Longer stored names are cut at a character boundary: nothing goes past the 64-byte field.
void copySkinName(char* field, const std::string& text)
{
    const auto utf8 = juce::String::fromUTF8(text.c_str());
    std::memset(field, 0, Preferences::kSkinNameSize);
    // The size passed includes the terminating zero, so at most 63 bytes of text are stored.
    utf8.copyToUTF8(field, Preferences::kSkinNameSize);
}

juce::String skinName(const char* field)
{
    return Tarq::textFromField(field, Preferences::kSkinNameSize);
}
} // namespace

void Preferences::load(const juce::File& folder)
{
    // Before the read, so that the copy it publishes counts as loaded too.
    loaded = true;
    JsonFile::load(folder == juce::File() ? juce::File() : folder.getChildFile("preferences.json"));
}

void Preferences::loadOnce(const juce::File& folder)
{
    const auto wanted = folder == juce::File() ? juce::File() : folder.getChildFile("preferences.json");
    // Both conditions matter: a first call must read even if the paths agree, and a different
    // folder must replace the copy in memory.
    if (loaded && getFile() == wanted) return;
    load(folder);
}

void Preferences::read()
{
    JsonFile::read();
    readFields();
    // Composed from the fields rather than taken from the file's document, so keys the file lacks
    // are present with their defaults and an untouched field compares equal at the next save.
    synced = composeFields();
    publish();
}

void Preferences::publish()
{
    // Copying the fields happens before the lock is taken, so a reader waits only for the pointer
    // to be replaced. The copied object still shares this one's slot; left that way, the slot
    // would hold an object that owns the slot, and neither would be freed.
    auto copy = std::make_shared<Preferences>(*this);
    // The copy hands out nothing of its own.
    copy->published = std::make_shared<Published>();
    const std::lock_guard guard(published->lock);
    published->copy = std::move(copy);
}

std::shared_ptr<Preferences> Preferences::copyForOtherThread() const
{
    std::shared_ptr<const Preferences> last;
    {
        const std::lock_guard guard(published->lock);
        // Only the pointer is taken under the lock. It keeps the snapshot alive while it is copied
        // below, even if publish replaces it meanwhile.
        last = published->copy;
    }
    // Before the first read or save there is no snapshot, and the caller gets the default field
    // values.
    auto own = last != nullptr ? std::make_shared<Preferences>(*last) : std::make_shared<Preferences>();
    // A slot of its own, so that a read or save on this copy does not replace what the shared copy
    // hands out.
    own->published = std::make_shared<Published>();
    return own;
}

void Preferences::readFields()
{
    // The audio thread reads these three, and sample loads the middle C, while a save takes over another
    // instance's choices.
    Tarq::storeShared(midiPresetSelect, getBool("/midi/preset-select", true));
    Tarq::storeShared(midiVolumeExpression, getBool("/midi/volume-expression", true));
    Tarq::storeShared(midiCC, getBool("/midi/cc", true));
    Tarq::storeShared(midiMiddleC, getInt("/midi/middleC", 2));
    midiMap = getJson("/midi/map", nullptr);
    const bool overwriteWarnings = getBool("/files/overwrite-warnings", true);
    const bool deleteWarnings = getBool("/files/delete-warnings", true);
    // The two separate warning settings only supply the default when the combined key is absent:
    // false and true give true, and only two false values give false. composeFields writes just
    // the combined key.
    confirmFileOps = getBool("/files/confirm-file-ops", overwriteWarnings || deleteWarnings);
    splitMetaData = getBool("/files/split-meta-data", true);
    defaultPreview = getBool("/files/default-preview", true);
    defaultPreviewVolume = std::uint8_t(getByte("/files/default-preview-volume", 64));
    defaultGroupExpanded = std::uint8_t(getByte("/ui/defaultGroupExpanded", char(255)));
    defaultGroupIcons = std::uint8_t(getByte("/ui/defaultGroupIcons", 0));
    sortByName = getBool("/files/sort-by-name", true);
    retroContrast = getInt("/ui/retroContrast", 80);
    copySkinName(defaultSkin, getString("/ui/default-skin", "---"));
    copySkinName(defaultRetroSkin, getString("/ui/default-retro-skin", "retro-white"));
    singleClickPresetLoad = getBool("/ui/singleClickPresetLoad", false);
    startRetro = getBool("/ui/startRetro", false);
    showFXOverview = getBool("/ui/showFXOverview", false);
    keyboardExpanded = getBool("/ui/keyboardExpanded", false);
    keyHookMode = std::uint8_t(getByteEnum("/ui/key-hook-mode", 1));
    unboundedMouse = getBool("/ui/unbounded-mouse", true);
    accessibleKeyboard = getBool("/ui/accessibleKeyboard", false);
    colourSelectorParam = std::uint8_t(getInt("/ui/colourSelectorParam", 0));
    librarianHeaderOrder = getText("/ui/librarian-header-order", {});
    const auto favourites = getText("/ui/favoriteEditorExpansions", {});
    // addTokens appends, so without this the list would double when a save reads the fields again.
    favoriteEditorExpansions.clear();
    if (favourites.isNotEmpty())
        favoriteEditorExpansions.addTokens(favourites, "|", "");
    defaultPreset = getText("/ui/defaultPreset", {});
    overlayAlpha = getFloat("/ui/overlayAlpha", 0.5f);
    author = getText("/user/author", {});
    arpMode = std::uint8_t(getByte("/arp/mode", 0));
    // Mode 2 is folded into 1, and the next save writes 1.
    if (arpMode == 2)
        arpMode = 1;
    pdcMode = std::uint8_t(getByte("/pdc/mode", 1));
}

Preferences::Json Preferences::composeFields()
{
    // The setters write into the member document, so it is set aside and put back at the end;
    // callers see it unchanged. Starting from an empty one is what keeps unknown keys out of the
    // result.
    auto kept = std::move(document);
    reset();
    setBool("/midi/preset-select", midiPresetSelect);
    setBool("/midi/volume-expression", midiVolumeExpression);
    setBool("/midi/cc", midiCC);
    setInt("/midi/middleC", midiMiddleC);
    setJson("/midi/map", midiMap);
    setBool("/files/confirm-file-ops", confirmFileOps);
    setBool("/files/split-meta-data", splitMetaData);
    setBool("/files/default-preview", defaultPreview);
    setByte("/files/default-preview-volume", char(defaultPreviewVolume));
    setByte("/ui/defaultGroupExpanded", char(defaultGroupExpanded));
    setByte("/ui/defaultGroupIcons", char(defaultGroupIcons));
    setBool("/files/sort-by-name", sortByName);
    setInt("/ui/retroContrast", retroContrast);
    setText("/ui/default-skin", skinName(defaultSkin));
    setText("/ui/default-retro-skin", skinName(defaultRetroSkin));
    setBool("/ui/singleClickPresetLoad", singleClickPresetLoad);
    setBool("/ui/startRetro", startRetro);
    setBool("/ui/showFXOverview", showFXOverview);
    setBool("/ui/keyboardExpanded", keyboardExpanded);
    setByte("/ui/key-hook-mode", char(keyHookMode));
    setBool("/ui/unbounded-mouse", unboundedMouse);
    setBool("/ui/accessibleKeyboard", accessibleKeyboard);
    setByte("/ui/colourSelectorParam", char(colourSelectorParam));
    setText("/ui/librarian-header-order", librarianHeaderOrder);
    // The separator must match the one readFields splits at; an entry containing "|" would come
    // back as two.
    setText("/ui/favoriteEditorExpansions", favoriteEditorExpansions.joinIntoString("|"));
    setText("/ui/defaultPreset", defaultPreset);
    setFloat("/ui/overlayAlpha", overlayAlpha);
    setText("/user/author", author);
    setByte("/arp/mode", char(arpMode));
    setByte("/pdc/mode", char(pdcMode));
    auto composed = std::move(document);
    document = std::move(kept);
    return composed;
}

bool Preferences::save()
{
    const auto mine = composeFields();
    auto merged = mine;
    // The file as it is now, read as this version reads it; a missing or malformed file has nothing to keep.
    Preferences onDisk;
    onDisk.file = file;
    // The base class read is called by name, because Preferences::read would also compose and
    // publish for this temporary object.
    onDisk.JsonFile::read();
    if (!onDisk.getDocument().empty())
    {
        onDisk.readFields();
        // Passing the file through the same fields gives both sides the same keys and normal
        // forms: a stored arp mode 2 compares as 1.
        auto theirs = onDisk.composeFields();
        // A key the file lacks (an older version wrote it) keeps this instance's value.
        for (auto& [group, members] : theirs.items())
            for (auto& [key, value] : members.items())
                if (childOf(childOf(&onDisk.getDocument(), group), key) == nullptr)
                    if (const auto* own = childOf(childOf(&mine, group), key)) value = *own;
        // With a contrast of 80 at the last sync, 90 here and 70 in the file, 90 wins; if it is
        // still 80 here, the file's 70 is taken.
        merged = mergeChanges(mine, synced, theirs);
    }
    document = std::move(merged);
    // On failure the base stays as it was, so the next attempt still recognises the changes made
    // here.
    if (!JsonFile::save()) return false;
    // Fields are written only when the file brought something: the audio thread reads some of them.
    if (document != mine) readFields();
    // The merged values become the new base; otherwise choices taken over from the file would look
    // like changes made here.
    synced = document;
    publish();
    return true;
}
