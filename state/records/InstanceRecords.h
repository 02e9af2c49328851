#pragma once

#include "state/records/UserSampleRecords.h"
#include "state/records/RecordTypes.h"

#include <cstddef>

// Editor view state of one instance.
struct INSTANCE_UI_PRESET
{
    char mainSkin[64];
    char retroSkin[64];
    Tarq::f32 value128;
    Tarq::u8 unused132[4];
    Tarq::u64 startPage; // string hash of the start page, 0 for the default
    Tarq::u8 setting144;
    Tarq::u8 setting145;
    Tarq::u8 keyboardExpanded;
    Tarq::u8 retroContrast;
    Tarq::u8 unused148[4];
};

struct INSTANCE_UI_ARP_SEQ_PRESET
{
    Tarq::u8 settings[4];
    Tarq::u32 currentLayer; // the editor's layer: 0 = Main, 1..16 = layers 0..15
    Tarq::f32 arpValues[17];
    Tarq::u8 unused76[68];
    Tarq::i32 arpScrollX[17]; // pixels, per target as arpValues
    Tarq::u8 unused212[68];
    Tarq::f32 seqValues[17];
    Tarq::f32 seqRowHeights[17]; // 0: fit the sequencer's rows at the first layout
    Tarq::i32 seqScrollX[17], seqScrollY[17];
};

struct INSTANCE_UI_ROUTING_PRESET
{
    Tarq::u8 settings[4];
    Tarq::u8 view4[8];
    Tarq::f32 zoom;
    Tarq::u8 view16[196];
};

struct INSTANCE_LIBRARIAN_PRESET
{
    Tarq::u8 textSize;
    char text1[64];
    Tarq::u8 unused65[3];
    Tarq::u8 value68[4];
    Tarq::u64 folderKey; // selected "dir/" key hash
    Tarq::u8 state80[8184];
    Tarq::u8 state8264[256];
    Tarq::u64 subFolderKey;
    Tarq::i32 folderSelection;
    Tarq::u8 unused8532[4];
    Tarq::i32 subFolderSelection;
    Tarq::u8 groupsExpanded;
    Tarq::u8 groupIcons;
    Tarq::u8 unused8542[2];
};

// The retro front-end keeps a librarian state of the same layout.
using INSTANCE_RETRO_LIBRARIAN_PRESET = INSTANCE_LIBRARIAN_PRESET;

struct INSTANCE_SOUND_PRESET
{
    Tarq::u16 tuning; // A4 in Hz
    Tarq::u16 value2;
    Tarq::i8 octave;
    Tarq::i8 fineTune; // tenths
    Tarq::u8 setting6;
    Tarq::u8 settings7[7];
    Tarq::u8 ampModFlags; // bit 0 lock, bit 1 modifier off
    Tarq::u8 settings15[4];
    Tarq::u8 filterModFlags; // bit 0 lock, bit 1 modifier off
    Tarq::u8 tempoMode;      // 0-3
    Tarq::u8 previewVolume;
    Tarq::u8 previewOn;
    Tarq::u8 settings23[5];
    Tarq::u8 arpMode;
    Tarq::u8 setting29;
    Tarq::u8 keyboardHold; // the on-screen keyboard's Hold switch
    Tarq::u8 latencyMode;
};

constexpr int kNumTempoModes = 4;

struct INSTANCE_OVERVIEW_PRESET
{
    Tarq::u8 settings[6];
};

struct MICROTUNING_PRESET
{
    char name[128];      // the scale's name; an empty name means no microtuning (then not stored)
    Tarq::u8 source;     // 0 a built-in scale, 1 a scale file
    Tarq::u8 reserved[3];
    Tarq::f32 notes[128]; // pitch of each key as a fractional note number
};

// Controller numbers per learnable function (130 = none); byte i is function i.
struct MIDILEARN_PRESET
{
    static constexpr int kRandomPreset = 0, kPreviousPreset = 1, kNextPreset = 2, kPreviousFolder = 3,
                         kNextFolder = 4, kFirstParameter = 8, kLastParameter = 41, kModWheel = 42;
    Tarq::u8 controllers[44];
};

struct SCALE_PRESET
{
    Tarq::u8 enable;
    Tarq::u8 param1;
    Tarq::u8 param2;
    Tarq::u8 unused3;
    Tarq::u8 noteMap[12];
};

// The remembered options of the last confirmed import: the user-sample model's import record.
using IMPORT_PRESET = Tarq::IMPORT_PRESET;

// Instance records: stored only with the instance state, never with a sound.
struct INSTANCE_PRESET
{
    INSTANCE_UI_PRESET ui;
    INSTANCE_UI_ARP_SEQ_PRESET arpSeqUi;
    INSTANCE_UI_ROUTING_PRESET routingUi;
    Tarq::u8 unused916[4];
    INSTANCE_LIBRARIAN_PRESET librarian;
    INSTANCE_RETRO_LIBRARIAN_PRESET retroLibrarian;
    INSTANCE_SOUND_PRESET sound;
    INSTANCE_OVERVIEW_PRESET overview;
    Tarq::u8 unused18046[2];
    MICROTUNING_PRESET microtuning;
    MIDILEARN_PRESET midiLearn;
    SCALE_PRESET scale;
    IMPORT_PRESET import;
};

ORVEL_RECORD_SIZE(INSTANCE_UI_PRESET, 152);
ORVEL_FIELD_AT(INSTANCE_UI_PRESET, value128, 128);
ORVEL_FIELD_AT(INSTANCE_UI_PRESET, startPage, 136);
ORVEL_FIELD_AT(INSTANCE_UI_PRESET, retroContrast, 147);
ORVEL_RECORD_SIZE(INSTANCE_UI_ARP_SEQ_PRESET, 552);
ORVEL_FIELD_AT(INSTANCE_UI_ARP_SEQ_PRESET, currentLayer, 4);
ORVEL_FIELD_AT(INSTANCE_UI_ARP_SEQ_PRESET, arpValues, 8);
ORVEL_FIELD_AT(INSTANCE_UI_ARP_SEQ_PRESET, arpScrollX, 144);
ORVEL_FIELD_AT(INSTANCE_UI_ARP_SEQ_PRESET, seqValues, 280);
ORVEL_FIELD_AT(INSTANCE_UI_ARP_SEQ_PRESET, seqRowHeights, 348);
ORVEL_FIELD_AT(INSTANCE_UI_ARP_SEQ_PRESET, seqScrollX, 416);
ORVEL_FIELD_AT(INSTANCE_UI_ARP_SEQ_PRESET, seqScrollY, 484);
ORVEL_RECORD_SIZE(INSTANCE_UI_ROUTING_PRESET, 212);
ORVEL_FIELD_AT(INSTANCE_UI_ROUTING_PRESET, zoom, 12);
ORVEL_RECORD_SIZE(INSTANCE_LIBRARIAN_PRESET, 8544);
ORVEL_FIELD_AT(INSTANCE_LIBRARIAN_PRESET, folderKey, 72);
ORVEL_FIELD_AT(INSTANCE_LIBRARIAN_PRESET, state8264, 8264);
ORVEL_FIELD_AT(INSTANCE_LIBRARIAN_PRESET, subFolderKey, 8520);
ORVEL_FIELD_AT(INSTANCE_LIBRARIAN_PRESET, groupsExpanded, 8540);
ORVEL_RECORD_SIZE(INSTANCE_SOUND_PRESET, 32);
ORVEL_FIELD_AT(INSTANCE_SOUND_PRESET, ampModFlags, 14);
ORVEL_FIELD_AT(INSTANCE_SOUND_PRESET, filterModFlags, 19);
ORVEL_FIELD_AT(INSTANCE_SOUND_PRESET, tempoMode, 20);
ORVEL_FIELD_AT(INSTANCE_SOUND_PRESET, arpMode, 28);
ORVEL_FIELD_AT(INSTANCE_SOUND_PRESET, keyboardHold, 30);
ORVEL_FIELD_AT(INSTANCE_SOUND_PRESET, latencyMode, 31);
ORVEL_RECORD_SIZE(INSTANCE_OVERVIEW_PRESET, 6);
ORVEL_RECORD_SIZE(MICROTUNING_PRESET, 644);
ORVEL_FIELD_AT(MICROTUNING_PRESET, source, 128);
ORVEL_FIELD_AT(MICROTUNING_PRESET, notes, 132);
ORVEL_RECORD_SIZE(MIDILEARN_PRESET, 44);
ORVEL_RECORD_SIZE(SCALE_PRESET, 16);
ORVEL_RECORD_SIZE(IMPORT_PRESET, 96);
ORVEL_FIELD_AT(IMPORT_PRESET, loopAttack, 12);
ORVEL_FIELD_AT(IMPORT_PRESET, destination, 24);
ORVEL_FIELD_AT(IMPORT_PRESET, beatSensitivity, 88);

ORVEL_RECORD_SIZE(INSTANCE_PRESET, 18848);
ORVEL_FIELD_AT(INSTANCE_PRESET, arpSeqUi, 152);
ORVEL_FIELD_AT(INSTANCE_PRESET, routingUi, 704);
ORVEL_FIELD_AT(INSTANCE_PRESET, librarian, 920);
ORVEL_FIELD_AT(INSTANCE_PRESET, retroLibrarian, 9464);
ORVEL_FIELD_AT(INSTANCE_PRESET, sound, 18008);
ORVEL_FIELD_AT(INSTANCE_PRESET, overview, 18040);
ORVEL_FIELD_AT(INSTANCE_PRESET, microtuning, 18048);
ORVEL_FIELD_AT(INSTANCE_PRESET, midiLearn, 18692);
ORVEL_FIELD_AT(INSTANCE_PRESET, scale, 18736);
ORVEL_FIELD_AT(INSTANCE_PRESET, import, 18752);
