// Writes the seed corpus of every fuzz target with the program's own writers: orvel_fuzz_corpus FOLDER.
#include "content/samples/ImpulseFile.h"
#include "content/samples/OvsContainerWriter.h"
#include "content/samples/UserSampleFile.h"
#include "state/StateBlob.h"
#include "state/StateHeaders.h"
#include "dsp/effects/FXId.h"
#include "engine/OS.h"
#include "engine/OrvelAudioProcessor.h"
#include "state/presets/ArpPresets.h"
#include "state/presets/EffectPresets.h"
#include "state/presets/MidiMaps.h"
#include "state/presets/OscillatorPresets.h"
#include "state/presets/TranceGatePresets.h"
#include "foundation/Logging.h"
#include "gui/pages/arp/PatternMidi.h"
#include "tests/content/AudioFileTestSupport.h"
#include "tests/support/Sf2Writer.h"
#include "fuzz/Utf8Text.h"
#include "state/records/PresetDefaults.h"

#include <BinaryData.h>
#include <juce_events/juce_events.h>
#include <juce_graphics/juce_graphics.h>

#include <cmath>
#include <memory>
#include <tuple>
#include <iostream>
#include <vector>

using namespace Tarq;

namespace
{
// Set once in main before the first seed, and also read from later, where one corpus file serves
// as the source of another.
juce::File root;

// Each target gets its own folder under root. A repeated name replaces the earlier file, so names
// must differ within a target. A failed write is only reported: the run goes on and main still
// returns 0.
void seed(const char* target, const juce::String& name, const void* data, size_t size)
{
    const auto folder = root.getChildFile(target);
    folder.createDirectory();
    if (!folder.getChildFile(name).replaceWithData(data, size))
        std::cerr << "can't write " << folder.getChildFile(name).getFullPathName() << "\n";
}
void seed(const char* target, const juce::String& name, const juce::MemoryBlock& block)
{
    seed(target, name, block.getData(), block.getSize());
}
void seed(const char* target, const juce::String& name, const std::vector<u8>& bytes)
{
    seed(target, name, bytes.data(), bytes.size());
}
void seed(const char* target, const juce::String& name, const juce::String& text)
{
    // The byte count leaves out the terminating zero, so the file holds the text alone.
    seed(target, name, text.toRawUTF8(), text.getNumBytesAsUTF8());
}

// Embedded resources whose names end with the extension, at most count of them.
void seedResources(const char* target, const char* extension, int count)
{
    for (int i = 0; i < BinaryData::namedResourceListSize && count > 0; ++i)
    {
        const juce::String file(BinaryData::originalFilenames[i]);
        // The skin definitions are skipped because main seeds them for the skin target under a
        // name of their own.
        if (!file.endsWith(extension) || file == "skin-definitions.json") continue;
        int size = 0;
        if (const char* data = BinaryData::getNamedResource(BinaryData::namedResourceList[i], size))
        {
            seed(target, file, data, size_t(size));
            // Counts down only for files found and handed on, so skipped names don't use up the
            // limit.
            --count;
        }
    }
}

// A sine with step in radians per frame. The peak of 12000 stays well inside the 16-bit range of
// 32767, so the cast can't overflow.
std::vector<i16> tone(int frames, double step)
{
    auto out = std::vector<i16>(size_t(frames));
    for (int i = 0; i < frames; ++i) out[size_t(i)] = i16(std::lround(12000.0 * std::sin(step * i)));
    return out;
}

juce::MemoryBlock picture(bool jpeg, bool alpha)
{
    juce::Image image(alpha ? juce::Image::ARGB : juce::Image::RGB, 24, 16, true);
    juce::Graphics g(image);
    // The gradient ends in a transparent colour, so the ARGB picture has varying alpha values
    // instead of a constant one.
    g.setGradientFill(juce::ColourGradient(juce::Colours::orange, 0, 0, juce::Colours::transparentBlack, 24, 16, false));
    g.fillAll();
    juce::MemoryOutputStream out;
    if (jpeg) juce::JPEGImageFormat().writeImageToStream(image, out);
    else juce::PNGImageFormat().writeImageToStream(image, out);
    return out.getMemoryBlock();
}

juce::MemoryBlock file(const juce::File& f)
{
    // A file that can't be read leaves the block empty, and the caller gets no other sign of it.
    juce::MemoryBlock block;
    f.loadFileAsData(block);
    return block;
}

juce::MemoryBlock toBlock(const std::vector<u8>& bytes)
{
    return juce::MemoryBlock(bytes.data(), bytes.size());
}

juce::MemoryBlock zipOf(const std::vector<std::pair<const char*, juce::MemoryBlock>>& entries)
{
    juce::ZipFile::Builder builder;
    // Each stream keeps its own copy of the data and belongs to the builder, which reads it only
    // in writeToStream. The fixed default time keeps the date of the run out of the archive.
    for (const auto& [name, data] : entries)
        builder.addEntry(new juce::MemoryInputStream(data, true), 9, name, juce::Time());
    juce::MemoryOutputStream out;
    builder.writeToStream(out, nullptr);
    return out.getMemoryBlock();
}
} // namespace

// Works through the targets one after another, mostly from the state of a single live processor.
// The order matters in places: sfztext and expansion read back files seeded earlier, and the
// changes made to the engine's preset on the way show in the seeds that follow.
int main(int argc, char* argv[])
{
    if (argc != 2)
    {
        std::cerr << "usage: orvel_fuzz_corpus FOLDER\n";
        return 2;
    }
    // Declared before the processor so that JUCE is still up while the processor is being
    // destroyed.
    juce::ScopedJuceInitialiser_GUI juceInit;
    Logging::setMuted(true);
    // A relative argument is resolved against the working directory; an absolute path is taken as
    // it is.
    root = juce::File::getCurrentWorkingDirectory().getChildFile(argv[1]);
    root.createDirectory();

    auto processor = std::make_unique<OrvelAudioProcessor>();
    auto& engine = processor->getEngine();
    {
        juce::MemoryBlock bank, program;
        // Two forms of state are taken, the whole bank and the current program alone; both are
        // used again below for the cipher seeds.
        processor->getStateInformation(bank);
        processor->getCurrentProgramStateInformation(program);
        seed("state", "bank", bank);
        seed("state", "program", program);
        // The plain chunk streams behind the cipher.
        for (const auto& [name, blob, preset] :
             {std::tuple{"bank", &bank, false}, std::tuple{"program", &program, true}})
        {
            const auto* bytes = static_cast<const u8*>(blob->getData());
            // Decoding works on a copy, with stream receiving the decoded body.
            std::vector<u8> copy(bytes, bytes + blob->getSize()), stream;
            const auto version = StateHeaders::matchBlobMagic(copy.data(), copy.size(), preset);
            // A seed is written only if the header was matched to a version that has a key and the
            // body decoded fully; otherwise the blob is passed over without a message. The names
            // come out as bank-1 and program-0.
            if (const auto* key = StateBlob::nameBlockKey(version);
                key != nullptr && StateBlob::decodeBody(copy, key, 64u << 20, stream) == StateBlob::BodyResult::ok)
                seed("cipher", juce::String(name) + (preset ? "-0" : "-1"), stream);
        }
        // The save functions write to disk, so their output goes through one file that is read
        // back and reused. It lies in root itself, outside the target folders, and is deleted
        // afterwards, so it never becomes part of a corpus.
        const auto scratch = root.getChildFile("scratch.fxp");
        engine.saveFXP(scratch);
        seed("fxp", "program.fxp", file(scratch));
        engine.saveFXPBank(scratch);
        seed("fxp", "bank.fxb", file(scratch));
        scratch.deleteFile();
    }

    // The two steps differ, so the left and right channels hold different data.
    auto left = tone(300, 0.02), right = tone(300, 0.03);
    OvsZoneRecord record;
    record.sampleRate = 44100;
    record.length = u32(left.size());
    record.loopStart = 100;
    // The loop runs from frame 100 to the end of the 300 frames, so it stays within the sample
    // data.
    record.loopEnd = record.length;
    record.rootKey = 60;
    record.highKey = 127;
    record.highVelocity = 127;
    record.flags = OvsZoneRecord::kLoop | OvsZoneRecord::kStereo;
    record.setName("zone");
    // The same content is written in three container versions, named by the number in hex without
    // leading zeros, as in v20300.ovs. The two zones sit in two separate lists here, and the
    // second has no right channel.
    for (const u32 version : {0x020300u, 0x040505u, 0x050300u})
        seed("ovs", "v" + juce::String::toHexString(int(version)) + ".ovs",
             OvsContainerWriter::writeContainer(version, "Pack/Fuzz",
                                                {{{record, left.data(), right.data()}}, {{record, left.data(), nullptr}}}));
    OvsZoneRecord table = record;
    // Assigning the flags anew drops the loop and stereo flags copied from record. The 256 frames
    // are the first part of the 300 in left.
    table.flags = OvsZoneRecord::kWavetable;
    table.length = 256;
    seed("ovs", "wavetable.ovs", OvsContainerWriter::writeWavetable(0x050300u, "Pack/Fuzz", {table, left.data(), nullptr}));

    seed("sample", "default.sample", UserSampleFile::encode(UserSampleRecords{}, "Fuzz"));
    {
        auto records = std::make_unique<UserSampleRecords>();
        TolvenChunkList chunks;
        records->registerChunks(chunks);
        // The stream is given its full size, chunks plus header, before write fills it.
        std::vector<u8> stream(chunks.getSize() + TolvenChunkList::kHeaderSize, 0);
        chunks.write(stream);
        stream.push_back(2); // the last byte picks the ".sample" wrapping
        seed("cipher", "sample", stream);
    }
    // Unlike the ovs seeds, both zones go into one list here, and the oldest of the three versions
    // is left out.
    for (const u32 version : {0x040505u, 0x050300u})
        seed("zone", "v" + juce::String::toHexString(int(version)) + ".ovs",
             OvsContainerWriter::writeContainer(
                 version, "Pack/Fuzz", {{{record, left.data(), right.data()}, {record, left.data(), nullptr}}}));
    {
        // One file of each format the import reads, the last byte picking its extension.
        const auto scratch = root.getChildFile("scratch.audio");
        juce::AudioBuffer<float> audio(2, 600);
        for (int i = 0; i < 600; ++i)
            audio.setSample(i % 2, i, float(std::sin(0.05 * i)) * 0.5f);
        // The loop from 100 to 500 lies inside the 600 frames, and the two cue points mark the
        // same offsets. All four writers get the same set of values.
        juce::StringPairArray loop;
        loop.set("MidiUnityNote", "64");
        loop.set("NumSampleLoops", "1");
        loop.set("Loop0Start", "100");
        loop.set("Loop0End", "500");
        loop.set("NumCuePoints", "2");
        loop.set("Cue0Identifier", "1");
        loop.set("Cue0Offset", "100");
        loop.set("Cue1Identifier", "2");
        loop.set("Cue1Offset", "500");
        juce::WavAudioFormat wav;
        juce::AiffAudioFormat aiff;
        juce::FlacAudioFormat flac;
        juce::OggVorbisAudioFormat ogg;
        // The number beside each format is the byte appended to its file, and the list of hostile
        // files below has to use the same numbering.
        const std::pair<juce::AudioFormat*, u8> formats[] = {{&wav, 0}, {&aiff, 1}, {&flac, 2}, {&ogg, 3}};
        for (const auto& [format, pick] : formats)
        {
            // A JUCE file stream appends to an existing file, so without this the previous
            // format's bytes would stay in front.
            scratch.deleteFile();
            {
                // The writer owns the stream and completes the file when it is destroyed. The
                // inner block ends its life before the file is read back. Ogg is asked for with 0
                // bits per sample, the others with 16.
                std::unique_ptr<juce::AudioFormatWriter> writer(format->createWriterFor(
                    scratch.createOutputStream().release(), 44100, 2, format == &ogg ? 0 : 16, loop, 0));
                // A format that gives no writer is left out, and the rest still get their seeds.
                if (writer == nullptr) continue;
                writer->writeFromAudioSampleBuffer(audio, 0, audio.getNumSamples());
            }
            auto bytes = file(scratch);
            // The pick byte is read by the target only: formats stop at their stated sizes before it.
            bytes.append(&pick, 1);
            // One set of bytes serves both targets, with the spaces of the format name turned into
            // hyphens for the file name.
            seed("audio", format->getFormatName().replaceCharacter(' ', '-'), bytes);
            seed("audioinfo", format->getFormatName().replaceCharacter(' ', '-'), bytes);
        }
        scratch.deleteFile();
        // And each kind of file whose header claims what the readers cannot honour.
        for (const auto& hostile : test::audioTheReadersCannotTakeAtItsWord())
        {
            auto bytes = hostile.bytes;
            const juce::String extension(hostile.extension);
            // An AIFF-C file is read alike under ".aif".
            const bool readAsAiff = extension == ".aif" || extension == ".aifc";
            // Gives the same numbers as the table of formats above: 0 for WAV, 1 for both AIFF
            // extensions, 2 for FLAC, and 3 for whatever is left.
            bytes.push_back(u8(extension == ".wav" ? 0 : readAsAiff ? 1 : extension == ".flac" ? 2 : 3));
            // Spaces, commas and carets in the description become underscores to make a plain file
            // name.
            const auto name = juce::String(hostile.name).replaceCharacters(" ,^", "___");
            seed("audio", name, bytes);
            seed("audioinfo", name, bytes);
        }
    }

    seed("imp", "stereo.imp", ImpulseFile::write("Fuzz", 44100, left.data(), right.data(), 300));
    // Without a right channel the impulse is mono; 200 of the 300 frames are used, with a
    // different rate from the stereo one.
    seed("imp", "mono.imp", ImpulseFile::write("Fuzz", 48000, left.data(), nullptr, 200));

    // Keys appear both as a note name and as numbers, and the group sets values that apply to both
    // regions.
    seed("sfz", "group.sfz", juce::String("// seed\n<control> default_path=Samples/\n<group> lovel=10 hivel=90 ampeg_release=1.5\n"
                                          "<region> sample=a.wav key=c4 <region> sample=b.wav lokey=61 hikey=70 "
                                          "pitch_keycenter=65 trigger=release seq_position=3 loop_mode=loop_continuous "
                                          "loop_start=10 loop_end=900 tune=-12 pan=30\n"));
    seed("sfz", "global.sfz", juce::String("<global> ampeg_attack=0.01 <master> volume=-3 <region> sample=c.wav lokey=a0 hikey=c8\n"));
    // The same texts, and names beyond ASCII, in the form the text target turns into UTF-8.
    for (const auto& name : {"group.sfz", "global.sfz"})
    {
        juce::MemoryBlock text;
        // Reads back what was just seeded for the sfz target, so those two seeds have to come
        // first; an unreadable file would give an empty text.
        root.getChildFile("sfz").getChildFile(name).loadFileAsData(text);
        seed("sfztext", name, Fuzz::utf8Bytes(text.toString()));
    }
    // The escapes form UTF-8 sequences of two, three and four bytes. They pass through
    // CharPointer_UTF8 because a juce::String made from a plain char pointer expects ASCII.
    seed("sfztext", "names.sfz",
         Fuzz::utf8Bytes(juce::String(juce::CharPointer_UTF8(
             "<control> default_path=Kl\xc3\xa4nge/\n<region> sample=Fl\xc3\xb6te_\xe2\x99\xaf.wav key=c4 "
             "<region> sample=\xe6\x97\xa5\xe6\x9c\xac/\xf0\x9f\x8e\xb9.wav lokey=61 hikey=70\n"))));
    {
        // Two looped and unlooped zones over one sample each.
        using Tarq::test::Sf2Writer;
        Sf2Writer font;
        for (const auto& data : {tone(400, 0.05), tone(300, 0.1)})
        {
            Sf2Writer::Sample s;
            s.frames = u32(data.size());
            // Captures data by value, as the loop's own vectors are gone by the time toMemory asks
            // for the frames.
            s.frame = [data](u32 i) { return data[i]; };
            s.loopStart = 10;
            // Ten frames are kept free at either end: the loops run from 10 to 390 and from 10 to
            // 290.
            s.loopEnd = s.frames - 10;
            font.samples.push_back(s);
        }
        Sf2Writer::Instrument instrument;
        // The two zones split the keyboard at 60 without a gap or an overlap. Only the first sets
        // a sample mode, so only it loops. SoundFont wants the key range first in a zone and the
        // sample id last, which is the order used here.
        instrument.zones.push_back({{Sf2Writer::kKeyRange, Sf2Writer::range(0, 59)},
                                    {Sf2Writer::kOverridingRootKey, 48},
                                    {Sf2Writer::kSampleModes, 1},
                                    {Sf2Writer::kSampleId, 0}});
        instrument.zones.push_back({{Sf2Writer::kKeyRange, Sf2Writer::range(60, 127)},
                                    {Sf2Writer::kOverridingRootKey, 60},
                                    {Sf2Writer::kSampleId, 1}});
        // The instrument is copied into the font, so its zones have to be complete by this point.
        font.instruments.push_back(instrument);
        // An expression modulator on the first zone, so the modulator lists are read too.
        font.instrumentModulators = {{{{0x058B, Sf2Writer::kAttenuation, 480, 0, 0}}}};
        Sf2Writer::Preset preset;
        preset.name = "Tone";
        preset.zones.push_back({{Sf2Writer::kInstrument, 0}});
        font.presets.push_back(preset);
        seed("sf2", "tone.sf2", font.toMemory());
    }

    // The comment and the trailing comma aren't strict JSON, so this text also takes a parser
    // through its handling of them.
    seed("skin", "accent.json", juce::String("{\"colors\": {\"accent\": \"#777777\", \"--panel\": \"#202020\"}, "
                                             "\"gradients\": [], /* comment */ \"dials\": {},}"));
    {
        int size = 0;
        if (const char* data = BinaryData::getNamedResource("skindefinitions_json", size))
            seed("skin", "definitions.json", data, size_t(size));
    }
    // The number after each JSON text is its length without the terminating zero, 33 here, and has
    // to change along with the text.
    seed("skinzip", "skin.zip",
         zipOf({{"skin.json", juce::MemoryBlock("{\"colors\": {\"accent\": \"#888888\"}}", 33)},
                {"background.png", picture(false, false)},
                {"overlay.png", picture(false, true)}}));
    seed("skinzip", "jpeg.zip", zipOf({{"skin.json", juce::MemoryBlock("{}", 2)}, {"background.jpg", picture(true, false)}}));
    seedResources("layout", ".json", 12);

    // A reference to the engine's own preset, not a copy: what is set through it below stays set
    // for every later seed.
    auto& preset = engine.preset;
    // Each effect is encoded from the last group's settings, and its id goes into the file name to
    // keep the six apart.
    for (const int fxId : {FXId::kInsert1, FXId::kTranceGate, FXId::kEq1, FXId::kDelay, FXId::kReverb, FXId::kHexEq})
        seed("ovf", "fx" + juce::String(fxId) + ".ovf",
             EffectPresets::encodeEffectPreset(preset.fxGroup(kNumFxGroups - 1), fxId, "Fuzz"));
    seed("ovp", "main.ovp", EffectPresets::encodeRackPreset(preset.fxGroup(kNumFxGroups - 1)));
    seed("ovp", "group.ovp", EffectPresets::encodeRackPreset(preset.fxGroup(0)));
    // The group index is passed beside the chain it belongs to, so the two have to be changed
    // together.
    seed("ovt", "main.ovt", TranceGatePresets::encode(preset.fxGroup(kNumFxGroups - 1).chain.tranceGate, kNumFxGroups - 1));
    seed("ovt", "group.ovt", TranceGatePresets::encode(preset.fxGroup(3).chain.tranceGate, 3));
    seed("ova", "preset.ova", ArpPresets::encode(preset, -1));
    seed("ova", "layer.ova", ArpPresets::encode(preset, 0));
    // An FM slot: only its FM settings are written to and read from the file.
    preset.osc[0].type = kOscFM;
    // The defaults go in first, so that the few values set after them stand out in the file.
    setFMPresetDefaults(preset.fm[0]);
    preset.fm[0].Algorithm = 3;
    preset.fm[0].op[1].Enabled = 1;
    preset.fm[0].op[1].Freqratio = 350;
    seed("fm", "slot.fm", OscillatorPresets::encode(preset, 0));
    seed("midimap", "default.midimap", MidiMaps::toText(engine.instance.midiLearn));
    // The render target takes the kind from the last byte: the component presets above, each marked.
    const auto renderSeed = [](const juce::String& name, juce::MemoryBlock block, u8 kind)
    {
        // The block came in by value, so the kind byte ends up on this copy and not on the
        // caller's data.
        block.append(&kind, 1);
        seed("render", name, block);
    };
    // The kinds run from 0 to 5: effect, rack, trance gate, arpeggio, FM slot and MIDI map.
    renderSeed("fx.ovf", EffectPresets::encodeEffectPreset(preset.fxGroup(kNumFxGroups - 1), FXId::kDelay, "Fuzz"), 0);
    renderSeed("main.ovp", EffectPresets::encodeRackPreset(preset.fxGroup(kNumFxGroups - 1)), 1);
    renderSeed("main.ovt",
               TranceGatePresets::encode(preset.fxGroup(kNumFxGroups - 1).chain.tranceGate, kNumFxGroups - 1), 2);
    renderSeed("preset.ova", ArpPresets::encode(preset, -1), 3);
    renderSeed("slot.fm", OscillatorPresets::encode(preset, 0), 4);
    // Changed only after slot.fm was encoded, so the two FM seeds differ: the second adds an
    // operator with feedback and another oversampling setting. Both carry kind 4.
    preset.fm[0].op[2].Enabled = 1;
    preset.fm[0].op[2].Feedback = 90;
    preset.fm[0].Oversampling = 1;
    renderSeed("feedback.fm", OscillatorPresets::encode(preset, 0), 4);
    {
        // Kept in a variable because toRawUTF8 points into the string, which has to live until the
        // block has copied its bytes.
        const auto text = MidiMaps::toText(engine.instance.midiLearn);
        renderSeed("default.midimap", juce::MemoryBlock(text.toRawUTF8(), text.getNumBytesAsUTF8()), 5);
    }
    // The preset inside comes from the fxp folder written at the start; if that file were missing,
    // its entry would be empty.
    seed("expansion", "small.ovx",
         zipOf({{"info.json", juce::MemoryBlock("{\"expansion\": \"Fuzz\", \"version\": \"1.0\", \"tags\": {}}", 51)},
                {"Presets/Pad.fxp", file(root.getChildFile("fxp/program.fxp"))},
                {"Samples/Fuzz/Fuzz.ovs", toBlock(OvsContainerWriter::writeContainer(
                                              0x050300u, "Fuzz/Fuzz", {{{record, left.data(), nullptr}}}))}}));

    for (const bool sequence : {false, true})
    {
        // A copy, so the length of 16 reaches both MIDI files without changing the preset itself.
        ARP_PRESET settings = preset.arp;
        settings.length = 16;
        juce::MemoryOutputStream out;
        const auto midi = sequence ? PatternMidi::buildSequenceMidiFile(settings, preset.sequence, "Fuzz")
                                   : PatternMidi::buildArpMidiFile(settings, preset.arpPattern, "Fuzz");
        // The 1 selects the standard MIDI file type with several tracks in parallel.
        midi.writeTo(out, 1);
        seed("patternmidi", sequence ? "sequence.mid" : "arp.mid", out.getMemoryBlock());
    }
    seedResources("scl", ".scl", 6);
    seed("picture", "rgb.png", picture(false, false));
    seed("picture", "argb.png", picture(false, true));
    seed("picture", "photo.jpg", picture(true, false));

    // Ends the processor while JUCE is still initialised. The references engine and preset are
    // dead from here on, so any new seed that uses them belongs above.
    processor.reset();
    std::cout << "seed corpora in " << root.getFullPathName() << "\n";
    return 0;
}
