/*
 * Fills an instance record with its start values in two layers. The fixed layer clears the whole
 * record, writes its start values and leaves the controller table and the import record to their
 * own routines. The preference layer runs the fixed one first and then overwrites selected fields,
 * so using it on a live record discards the state held there.
 */
#include "state/records/InstanceDefaults.h"

#include "foundation/Preferences.h"
#include "foundation/Settings.h"
#include "foundation/TextUtilities.h"
#include "foundation/ValueTexts.h"

#include <algorithm>

using namespace Tarq;

void setMidiLearnDefaults(MIDILEARN_PRESET& record) noexcept
{
    // The position selects the function: kNextPreset (2) gets controller 97 and kModWheel (42)
    // gets 1.
    static constexpr u8 kDefaults[44] = {95,  96, 97, 98, 99, 0,   0,  0,  130, 74, 71, 94,  130, 25,  130,
                                         26,  91, 130, 27, 130, 130, 9, 44, 45, 46, 28, 29, 30,  31,  10,
                                         130, 8,  73, 75, 24, 72, 12,  13, 14, 15, 130, 130, 1,  0};
    std::memcpy(record.controllers, kDefaults, sizeof kDefaults);
}

void setInstanceDefaults(INSTANCE_PRESET& instance) noexcept
{
    // Fields not assigned below rely on this clear; the microtuning name, for example, stays
    // empty, which means no microtuning.
    zeroRecord(instance);

    auto& ui = instance.ui;
    setText(ui.mainSkin, "---");
    setText(ui.retroSkin, "---");
    ui.value128 = -1.0f;
    ui.startPage = 0;
    ui.setting145 = 1;
    ui.keyboardExpanded = 0;
    ui.retroContrast = 80;

    auto& arpSeq = instance.arpSeqUi;
    arpSeq.settings[1] = 1;
    arpSeq.settings[2] = 1;
    for (auto& v : arpSeq.arpValues)
        v = 87.875f;
    for (auto& v : arpSeq.seqValues)
        v = 83.0f;

    auto& routing = instance.routingUi;
    routing.settings[0] = 1;
    routing.settings[1] = 1;
    routing.zoom = 1.0f;

    instance.librarian.textSize = 28;
    instance.librarian.groupsExpanded = 255;
    instance.librarian.groupIcons = 0;
    instance.retroLibrarian.textSize = 28;

    auto& sound = instance.sound;
    sound.tuning = 440;
    sound.value2 = 32;
    sound.octave = 0;
    sound.fineTune = 0;
    sound.setting6 = 1;
    sound.tempoMode = 1;
    sound.previewVolume = 64;
    sound.previewOn = 1;
    sound.arpMode = 1;
    sound.latencyMode = 1;

    const u8 overview[6] = {1, 1, 16, 1, 0, 0};
    std::memcpy(instance.overview.settings, overview, sizeof overview);

    setMidiLearnDefaults(instance.midiLearn);

    auto& scale = instance.scale;
    scale.param2 = 1;
    // These are the major scale's semitones, with each gap filled by the degree below: index 6
    // holds 5 and index 10 holds 9. The scale's enable byte stays 0.
    const u8 noteMap[12] = {0, 0, 2, 2, 4, 5, 5, 7, 7, 9, 9, 11};
    std::memcpy(scale.noteMap, noteMap, sizeof noteMap);

    UserSampleRecords::setDefaults(instance.import);
}

void setInstanceDefaultsFromPreferences(INSTANCE_PRESET& instance, const Preferences& preferences,
                                        const Tarq::Settings& settings) noexcept
{
    // Must precede the assignments below, or the fixed values would replace the user's choices.
    setInstanceDefaults(instance);
    Tarq::copyStringZeroed(instance.ui.mainSkin, preferences.defaultSkin, sizeof(instance.ui.mainSkin));
    Tarq::copyStringZeroed(instance.ui.retroSkin, preferences.defaultRetroSkin, sizeof(instance.ui.retroSkin));
    instance.sound.arpMode = preferences.arpMode;
    instance.sound.latencyMode = preferences.pdcMode;
    instance.librarian.textSize = settings.defaultFontSize;
    instance.retroLibrarian.textSize = settings.defaultFontSize;
    instance.librarian.groupsExpanded = preferences.defaultGroupExpanded;
    instance.librarian.groupIcons = preferences.defaultGroupIcons;
    instance.sound.previewOn = preferences.defaultPreview ? 1 : 0;
    instance.sound.previewVolume = preferences.defaultPreviewVolume;
    instance.ui.keyboardExpanded = preferences.keyboardExpanded ? 1 : 0;
    // Clamping before the narrowing cast prevents wraparound: 300 becomes 255 instead of 44.
    instance.ui.retroContrast = u8(std::clamp(preferences.retroContrast, 0, 255));
    // Otherwise startPage keeps the 0 that selects the default page.
    if (preferences.startRetro)
        instance.ui.startPage = Tarq::getStringHash("retro");
}
