#pragma once

#include "foundation/JsonFile.h"

#include <cstdint>
#include <memory>
#include <mutex>

// The user's choices shared by every instance: "preferences.json" in the user folder.
class Preferences : public Tarq::JsonFile
{
public:
    void load(const juce::File& folder) override;
    // Reads the folder's file only the first time it is asked for: every instance shares the one copy in
    // memory, so a later instance must not throw away choices another made but has not saved yet.
    void loadOnce(const juce::File& folder);
    void read() override;
    // Another instance or program may have written the file since it was read here: what changed here since
    // then goes over the file's values, the other keys keep what the file holds now. Written aside and renamed
    // over the old file. The fields then hold the merged values.
    bool save() override;
    // For an engine that works on another thread (the content tools, previews): a copy of its own of the choices
    // as this copy last read or saved them. The message thread changes the fields of the shared copy, its MIDI map
    // and strings included, while such an engine reads: it never reads those.
    std::shared_ptr<Preferences> copyForOtherThread() const;

    static constexpr int kSkinNameSize = 64;

    bool midiPresetSelect = true;
    bool midiVolumeExpression = true;
    bool midiCC = true;
    std::int32_t midiMiddleC = 2;
    bool confirmFileOps = true;
    bool splitMetaData = true;
    bool defaultPreview = true;
    std::uint8_t defaultPreviewVolume = 64;
    std::uint8_t defaultGroupExpanded = 255;
    std::uint8_t defaultGroupIcons = 0;
    bool sortByName = true;
    std::int32_t retroContrast = 80;
    char defaultSkin[kSkinNameSize] = "---";
    char defaultRetroSkin[kSkinNameSize] = "---";
    std::uint8_t keyHookMode = 1;
    bool unboundedMouse = true;
    bool accessibleKeyboard = false;
    std::uint8_t arpMode = 0;
    std::uint8_t pdcMode = 1;
    std::uint8_t colourSelectorParam = 0;
    bool singleClickPresetLoad = false;
    bool startRetro = false;
    bool showFXOverview = false;
    bool keyboardExpanded = false;
    juce::String author;
    juce::String defaultPreset;
    juce::String librarianHeaderOrder;
    juce::StringArray favoriteEditorExpansions;
    Json midiMap;
    float overlayAlpha = 0.0f;

private:
    // Taken by the thread that changes the fields, once a read or save has made them whole.
    void publish();
    void readFields();
    // The fields as the document save writes: only the keys this version knows.
    Json composeFields();

    bool loaded = false;
    // composeFields() as of the last read or save: a field that differs from it was changed here.
    Json synced;
    // What copyForOtherThread hands out, replaced as a whole; the copies it makes start with none.
    struct Published
    {
        std::mutex lock;
        std::shared_ptr<const Preferences> copy;
    };
    std::shared_ptr<Published> published = std::make_shared<Published>();
};
