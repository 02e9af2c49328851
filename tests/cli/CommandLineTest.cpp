// The orvel binary as a user runs it: exit status, standard output and standard error, and what it writes.
#include "content/samples/SampleEditorEngine.h"
#include "content/samples/UserSampleNames.h"
#include "engine/OrvelAudioProcessor.h"
#include "engine/ProcessorStatusPoll.h"
#include "foundation/EmbeddedResources.h"
#include "foundation/JsonFile.h"
#include "foundation/Paths.h"
#include "foundation/ProcessValues.h"
#include "support/AudioMeasure.h"
#include "support/TestSupport.h"
#include "tests/content/AudioFileTestSupport.h"
#include "tables/ModDestinationLookup.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>
#include <nlohmann/json.hpp>

#include <cmath>

namespace
{
struct Run
{
    int exit = -1;
    juce::String out;
    juce::StringArray errors; // the lines of standard error
};

// Runs the binary in this process's home, standard error kept apart from standard output; `through` names a
// program that starts it (with its own arguments).
Run orvel(const juce::StringArray& args, const juce::StringArray& through = {})
{
    juce::TemporaryFile err;
    juce::StringArray command{"/bin/sh", "-c", "e=\"$1\"; shift; exec \"$@\" 2>\"$e\"", "sh",
                              err.getFile().getFullPathName()};
    command.addArray(through);
    command.add(ORVEL_CLI_BINARY);
    command.addArray(args);
    juce::ChildProcess process;
    Run run;
    if (!process.start(command, juce::ChildProcess::wantStdOut)) return run;
    run.out = process.readAllProcessOutput();
    if (!process.waitForProcessToFinish(120000)) return run;
    run.exit = int(process.getExitCode());
    run.errors = juce::StringArray::fromLines(err.getFile().loadFileAsString().trimEnd());
    run.errors.removeEmptyStrings();
    return run;
}

juce::String describe(const juce::StringArray& args, const Run& run)
{
    return args.joinIntoString(" ") + " -> " + juce::String(run.exit) + ": " + run.errors.joinIntoString(" | ");
}

// A mono 16-bit sine whose file names its root key, as a sampler's export would.
void writeSine(const juce::File& file, double hz, float amplitude, int rootKey)
{
    constexpr double rate = 48000.0;
    juce::AudioBuffer<float> sine(1, int(2 * rate));
    for (int i = 0; i < sine.getNumSamples(); ++i)
        sine.setSample(0, i, amplitude * float(std::sin(2.0 * M_PI * hz * i / rate)));
    juce::StringPairArray metadata;
    metadata.set("MidiUnityNote", juce::String(rootKey));
    file.deleteFile();
    auto stream = file.createOutputStream();
    ASSERT_NE(stream, nullptr);
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer(wav.createWriterFor(stream.get(), rate, 1, 16, metadata, 0));
    ASSERT_NE(writer, nullptr);
    stream.release();
    ASSERT_TRUE(writer->writeFromAudioSampleBuffer(sine, 0, sine.getNumSamples()));
}

std::vector<float> readLeft(const juce::File& file, double& rate)
{
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader(wav.createReaderFor(file.createInputStream().release(), true));
    if (reader == nullptr) return {};
    rate = reader->sampleRate;
    juce::AudioBuffer<float> audio(int(reader->numChannels), int(reader->lengthInSamples));
    reader->read(&audio, 0, audio.getNumSamples(), 0, true, true);
    return {audio.getReadPointer(0), audio.getReadPointer(0) + audio.getNumSamples()};
}

juce::File userSampleFile(const juce::String& name)
{
    return OSHelpers::Samples::getUserSampleFile("User Samples/" + name);
}
} // namespace

TEST(CommandLine, RenderRefusesASoundThatCannotPlayAndInfoSaysWhy)
{
    const auto folder = Tarq::test::scratchFolder("cli-no-sound");
    const auto path = [&](const char* name) { return folder.getChildFile(name).getFullPathName(); };
    for (const char* name : {"LD 1OSC.fxp", "LD 1WT.fxp"})
    {
        const auto data = Tarq::getEmbeddedBlock(name);
        ASSERT_TRUE(folder.getChildFile(name).replaceWithData(data.getData(), data.getSize())) << name;
    }
    // Two user-sample sounds: the first loses its sample, the second's sample document is damaged.
    writeSine(folder.getChildFile("gone.wav"), 440.0, 0.5f, 60);
    writeSine(folder.getChildFile("broken.wav"), 440.0, 0.5f, 60);
    for (const char* name : {"gone", "broken"})
    {
        const juce::StringArray args{"init", "--user-sample", path(name) + juce::String(".wav"), "--out",
                                     path(name) + juce::String(".fxp")};
        const auto made = orvel(args);
        ASSERT_EQ(made.exit, 0) << describe(args, made);
        ASSERT_TRUE(userSampleFile(name).existsAsFile()) << name;
    }
    ASSERT_TRUE(userSampleFile("gone").getParentDirectory().deleteRecursively());
    juce::MemoryBlock document;
    ASSERT_TRUE(userSampleFile("broken").loadFileAsData(document));
    for (size_t i = 40; i < 200 && i < document.getSize(); ++i) static_cast<char*>(document.getData())[i] ^= 0x5a;
    ASSERT_TRUE(userSampleFile("broken").replaceWithData(document.getData(), document.getSize()));

    struct Case
    {
        const char* preset;
        // The one line of a refusal names these; none for a sound that plays.
        juce::StringArray names;
    };
    const Case cases[] = {
        {"LD 1OSC.fxp", {}},
        {"LD 1WT.fxp", {"oscillator 2", "file missing", "\"Rom4WT/&Basic Shapes\"", "no library folder is set"}},
        {"gone.fxp", {"oscillator 1", "file missing", "\"User Samples/gone\"", userSampleFile("gone").getFullPathName()}},
        {"broken.fxp",
         {"oscillator 1", "file corrupt", "\"User Samples/broken\"", userSampleFile("broken").getFullPathName()}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.preset);
        const bool plays = c.names.isEmpty();
        const auto out = folder.getChildFile(juce::String(c.preset) + ".wav");
        const juce::StringArray args{"render", "--preset", path(c.preset), "--seconds", "0.5", "--out",
                                     out.getFullPathName()};
        const auto render = orvel(args);
        EXPECT_EQ(render.exit, plays ? 0 : 1) << describe(args, render);
        ASSERT_EQ(render.errors.size(), plays ? 0 : 1) << describe(args, render);
        for (const auto& name : c.names)
            EXPECT_TRUE(render.errors[0].contains(name)) << name << " in " << render.errors[0];
        if (!plays)
        {
            EXPECT_TRUE(render.errors[0].endsWith("no sound")) << render.errors[0];
        }
        EXPECT_EQ(out.existsAsFile(), plays) << "a refused render writes no silence";
        if (plays)
        {
            double rate = 0.0;
            const auto left = readLeft(out, rate);
            EXPECT_GT(TestAudio::rms(left.data(), int(left.size())), 0.01);
        }

        const auto info = orvel({"info", path(c.preset)});
        EXPECT_EQ(info.exit, 0) << "the file is a preset, whatever it lacks";
        EXPECT_TRUE(info.errors.isEmpty()) << info.errors.joinIntoString(" | ");
        const auto status = nlohmann::json::parse(info.out.toStdString())["status"];
        ASSERT_EQ(status.size(), plays ? 0u : 1u) << status.dump();
        if (!plays)
        {
            const auto problem = juce::String::fromUTF8(status[0].get<std::string>().c_str());
            for (const auto& name : c.names)
                EXPECT_TRUE(problem.contains(name)) << name << " in " << problem;
        }
    }
}

// A file that is no preset: one line on standard error and nothing on standard output, not the init sound.
TEST(CommandLine, InfoOnATextFilePrintsNoSound)
{
    const auto text = Tarq::test::scratchFolder("cli-text").getChildFile("notes.txt");
    ASSERT_TRUE(text.replaceWithText("Shopping list\n- strings\n- a new pad\n"));
    const auto run = orvel({"info", text.getFullPathName()});
    EXPECT_EQ(run.exit, 1);
    ASSERT_EQ(run.errors.size(), 1) << describe({"info"}, run);
    EXPECT_TRUE(run.errors[0].contains("refused")) << run.errors[0];
    EXPECT_EQ(run.out, "");
}

// The sound "orvel init --user-sample" makes of the audio file, note 60 rendered for a second; the left channel
// held from 0.3 s to 0.8 s (past the attack, before the release), empty when a step failed.
std::vector<float> heldNoteOfUserSample(const juce::File& audio, double& rate)
{
    const auto preset = audio.withFileExtension(".fxp");
    const auto rendered = audio.getSiblingFile(audio.getFileNameWithoutExtension() + " rendered.wav");
    const juce::StringArray init{"init", "--user-sample", audio.getFullPathName(), "--out", preset.getFullPathName()};
    const auto made = orvel(init);
    EXPECT_EQ(made.exit, 0) << describe(init, made);
    const juce::StringArray render{"render", "--preset", preset.getFullPathName(), "--notes", "60",
                                   "--velocity", "127", "--seconds", "1", "--out", rendered.getFullPathName()};
    const auto played = orvel(render);
    EXPECT_EQ(played.exit, 0) << describe(render, played);
    const auto left = readLeft(rendered, rate);
    const int from = int(0.3 * rate), count = int(0.5 * rate);
    if (made.exit != 0 || played.exit != 0 || rate <= 0.0 || int(left.size()) < from + count) return {};
    return {left.begin() + from, left.begin() + from + count};
}

TEST(CommandLine, InitWithAUserSampleMakesASampleOscillatorThatPlaysItAtItsRootKey)
{
    const auto folder = Tarq::test::scratchFolder("cli-user-sample");
    // 440 Hz recorded as note 60: played at note 60 it must stay 440 Hz, whatever pitch the sound suggests.
    double levels[2] = {};
    const float amplitudes[2] = {0.5f, 0.125f};
    for (int i = 0; i < 2; ++i)
    {
        const auto audio = folder.getChildFile("a" + juce::String(i) + ".wav");
        writeSine(audio, 440.0, amplitudes[i], 60);
        double rate = 0.0;
        const auto held = heldNoteOfUserSample(audio, rate);
        ASSERT_FALSE(held.empty());
        const double hz = TestAudio::zeroCrossingFrequency(held.data(), int(held.size()), rate);
        EXPECT_NEAR(1200.0 * std::log2(hz / 440.0), 0.0, 3.0) << hz << " Hz";
        levels[i] = TestAudio::rms(held.data(), int(held.size()));
        const double sampleLevel = amplitudes[i] / std::sqrt(2.0);
        // The sample's own level, less the 3 dB of the centre pan.
        EXPECT_NEAR(TestAudio::toDb(levels[i] / sampleLevel), -3.0, 1.5);
    }
    EXPECT_NEAR(TestAudio::toDb(levels[0] / levels[1]), TestAudio::toDb(4.0), 0.2)
        << "the level follows the sample's: it is not normalised away";
}

// AIFF-C files as sound editors name them, ".aifc", of integers and of floats: taken and played at the root key
// their name gives.
TEST(CommandLine, InitTakesAifcUserSamplesAndPlaysThemAtTheirRootKey)
{
    const auto folder = Tarq::test::scratchFolder("cli-aifc");
    const auto sine = [](int, int i) { return 0.5f * float(std::sin(2.0 * M_PI * 440.0 * i / 44100.0)); };
    const struct
    {
        const char* coding;
        int bits;
    } kinds[] = {{"NONE", 16}, {"NONE", 24}, {"fl32", 32}};
    for (const auto& kind : kinds)
    {
        const auto audio = folder.getChildFile("Sine " + juce::String(kind.bits) + " C4.aifc");
        SCOPED_TRACE(audio.getFileName().toStdString());
        const auto bytes = Tarq::test::aifc(kind.coding, kind.bits, 1, 2 * 44100, sine);
        ASSERT_TRUE(audio.replaceWithData(bytes.data.data(), bytes.data.size()));
        double rate = 0.0;
        const auto held = heldNoteOfUserSample(audio, rate);
        ASSERT_FALSE(held.empty());
        const double hz = TestAudio::zeroCrossingFrequency(held.data(), int(held.size()), rate);
        EXPECT_NEAR(1200.0 * std::log2(hz / 440.0), 0.0, 3.0) << hz << " Hz";
        EXPECT_NEAR(TestAudio::toDb(TestAudio::rms(held.data(), int(held.size())) / (0.5 / std::sqrt(2.0))), -3.0, 1.5);
    }
}

// A sound longer than the memory the process can have: refused with what it needs, never ended by the
// allocation. An address-space limit stands for a computer with less memory free; eight channels of 2^28 silent
// frames are a FLAC of a few megabytes that decodes to 8 GB.
TEST(CommandLine, InitRefusesAUserSampleItHasNoMemoryForAndSaysWhatItNeeds)
{
#if defined(ORVEL_SANITIZED)
    GTEST_SKIP() << "a sanitizer's runtime does not start under an address-space limit";
#endif
    const auto folder = Tarq::test::scratchFolder("cli-no-memory");
    Tarq::test::FlacSpec spec;
    spec.channels = 8;
    spec.frames = std::int64_t(1) << 28;
    const auto audio = folder.getChildFile("Long silence.flac");
    ASSERT_TRUE(Tarq::test::writeFlac(audio, spec));
    const juce::StringArray init{"init", "--user-sample", audio.getFullPathName(), "--out",
                                 folder.getChildFile("x.fxp").getFullPathName()};
    const auto start = juce::Time::getMillisecondCounterHiRes();
    const auto made = orvel(init, {"prlimit", "--as=4294967296"});
    EXPECT_EQ(made.exit, 1) << describe(init, made);
    EXPECT_EQ(made.errors.joinIntoString("\n"), "orvel: Unable to import file. Long silence.flac needs 8.0 GB of memory "
                                                "for its sound, more than this computer can give.");
    EXPECT_LT(juce::Time::getMillisecondCounterHiRes() - start, 20000.0);
    EXPECT_FALSE(folder.getChildFile("x.fxp").exists());
}

namespace
{
// A preset playing the user sample `name`, made by `orvel init` from a short FLAC; the copy of the FLAC the
// sample reads is `source`, for a test to change.
struct UserSamplePreset
{
    juce::File folder, preset, source;
};

void makeUserSamplePreset(const juce::String& name, UserSamplePreset& out)
{
    out.folder = Tarq::test::scratchFolder("cli-load-" + name);
    const auto audio = out.folder.getChildFile(name + ".flac");
    Tarq::test::FlacSpec small;
    small.frames = 44100;
    ASSERT_TRUE(Tarq::test::writeFlac(audio, small));
    out.preset = out.folder.getChildFile(name + ".fxp");
    const juce::StringArray init{"init", "--user-sample", audio.getFullPathName(), "--out", out.preset.getFullPathName()};
    const auto made = orvel(init);
    ASSERT_EQ(made.exit, 0) << describe(init, made);
    out.source = OSHelpers::Samples::getUserSampleFile("User Samples/" + name).getSiblingFile(name + ".flac");
    ASSERT_TRUE(out.source.existsAsFile());
}

// A render of the preset fails, and says `expected` of the slot.
void expectRenderSays(const UserSamplePreset& made, const juce::String& expected, const juce::StringArray& limit = {})
{
    const juce::StringArray render{"render", "--preset", made.preset.getFullPathName(), "--seconds", "0.1", "--out",
                                   made.folder.getChildFile("never.wav").getFullPathName()};
    const auto played = orvel(render, limit);
    EXPECT_EQ(played.exit, 1) << describe(render, played);
    EXPECT_TRUE(played.errors.joinIntoString("\n").contains(expected)) << describe(render, played);
}
} // namespace

// A user sample whose source the memory cannot hold is not damaged: its load says it is out of memory. The
// sample is made of a short FLAC, which is then replaced by one that decodes to 8 GB, more than the address-space
// limit lets the render have.
TEST(CommandLine, RenderOfAUserSampleWhoseSourceTheMemoryCannotHoldSaysOutOfMemory)
{
#if defined(ORVEL_SANITIZED)
    GTEST_SKIP() << "a sanitizer's runtime does not start under an address-space limit";
#endif
    UserSamplePreset made;
    ASSERT_NO_FATAL_FAILURE(makeUserSamplePreset("Grows", made));
    Tarq::test::FlacSpec spec;
    spec.channels = 8;
    spec.frames = std::int64_t(1) << 28;
    ASSERT_TRUE(Tarq::test::writeFlac(made.source, spec));
    expectRenderSays(made, "oscillator 1: out of memory: \"User Samples/Grows\"", {"prlimit", "--as=4294967296"});
}

// A user sample whose source file was moved away is missing, not damaged: the render says so.
TEST(CommandLine, RenderOfAUserSampleWhoseSourceIsGoneSaysFileMissing)
{
    UserSamplePreset made;
    ASSERT_NO_FATAL_FAILURE(makeUserSamplePreset("Gone", made));
    ASSERT_TRUE(made.source.moveFileTo(made.folder.getChildFile("Moved.flac")));
    expectRenderSays(made, "oscillator 1: file missing: \"User Samples/Gone\"");
}

namespace
{
// A second of a 440 Hz sine in a FLAC of the framework's writer (libFLAC's encoder), named as note 69.
void writeToneFlac(const juce::File& file)
{
    file.deleteFile();
    juce::FlacAudioFormat format;
    std::unique_ptr<juce::AudioFormatWriter> writer(
        format.createWriterFor(file.createOutputStream().release(), 44100, 1, 16, {}, 5));
    ASSERT_NE(writer, nullptr);
    juce::AudioBuffer<float> sine(1, 44100);
    for (int i = 0; i < sine.getNumSamples(); ++i)
        sine.setSample(0, i, 0.5f * float(std::sin(2.0 * M_PI * 440.0 * i / 44100.0)));
    ASSERT_TRUE(writer->writeFromAudioSampleBuffer(sine, 0, sine.getNumSamples()));
}

// One bit of the file flipped, halfway through its bytes: inside a frame of its audio.
void damageHalfway(const juce::File& file)
{
    juce::MemoryBlock bytes;
    ASSERT_TRUE(file.loadFileAsData(bytes));
    static_cast<char*>(bytes.getData())[bytes.getSize() / 2] ^= 0x10;
    ASSERT_TRUE(file.replaceWithData(bytes.getData(), bytes.getSize()));
}
} // namespace

// A FLAC with a damaged frame imports at its whole length and the import says where it is damaged; a sample made
// from a whole FLAC whose file is damaged afterwards still loads and plays.
TEST(CommandLine, AFlacWithADamagedFrameImportsSayingWhereAndASampleMadeBeforeItsDamagePlays)
{
    const auto folder = Tarq::test::scratchFolder("cli-damaged-flac");
    const auto damaged = folder.getChildFile("Damaged A4.flac");
    ASSERT_NO_FATAL_FAILURE(writeToneFlac(damaged));
    ASSERT_NO_FATAL_FAILURE(damageHalfway(damaged));
    const auto preset = folder.getChildFile("damaged.fxp");
    const juce::StringArray init{"init", "--user-sample", damaged.getFullPathName(), "--out", preset.getFullPathName()};
    const auto made = orvel(init);
    EXPECT_EQ(made.exit, 0) << describe(init, made);
    ASSERT_EQ(made.errors.size(), 1) << describe(init, made);
    EXPECT_TRUE(made.errors[0].startsWith("orvel: Damaged A4.flac is damaged: its audio could not be read from 0:00."))
        << made.errors[0];
    const auto sample = userSampleFile("Damaged A4");
    Tarq::SampleEditorEngine model([](int key) { return juce::String(key); });
    model.setFile(sample);
    ASSERT_EQ(model.load(false), Tarq::UserSampleFile::Status::ok);
    const auto* source = model.getSourceBuffer(model.getZone(0, 0).getSourceName());
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->getNumSamples(), 44100) << "its whole length";

    const auto whole = folder.getChildFile("Later A4.flac");
    ASSERT_NO_FATAL_FAILURE(writeToneFlac(whole));
    const auto later = folder.getChildFile("later.fxp");
    const juce::StringArray again{"init", "--user-sample", whole.getFullPathName(), "--out", later.getFullPathName()};
    ASSERT_EQ(orvel(again).exit, 0);
    ASSERT_NO_FATAL_FAILURE(damageHalfway(userSampleFile("Later A4").getSiblingFile("Later A4.flac")));
    const auto rendered = folder.getChildFile("later.wav");
    const juce::StringArray render{"render", "--preset", later.getFullPathName(), "--notes", "69", "--velocity",
                                   "127", "--seconds", "0.3", "--out", rendered.getFullPathName()};
    const auto played = orvel(render);
    EXPECT_EQ(played.exit, 0) << describe(render, played);
    double rate = 0.0;
    const auto left = readLeft(rendered, rate);
    ASSERT_GT(left.size(), size_t(0.25 * rate));
    EXPECT_GT(TestAudio::rms(left.data() + int(0.05 * rate), int(0.2 * rate)), 0.01) << "the note plays";
}

TEST(CommandLine, HelpPrintsTheUsageAndEveryNumberMustBeANumber)
{
    const std::pair<juce::StringArray, const char*> helps[] = {
        {{"help"}, "usage: orvel render"},       {{"--help"}, "orvel init --out FILE.fxp"},
        {{"help", "render"}, "--seconds S"},     {{"render", "--help"}, "--seconds S"},
        {{"info", "--help"}, "usage: orvel info"}, {{"init", "-h"}, "--user-sample AUDIO"},
        {{"help", "mod"}, "Modulation destinations"},
    };
    for (const auto& [args, text] : helps)
    {
        const auto run = orvel(args);
        EXPECT_EQ(run.exit, 0) << describe(args, run);
        EXPECT_TRUE(run.out.contains(text)) << args.joinIntoString(" ") << ": " << run.out.substring(0, 200);
        EXPECT_TRUE(run.errors.isEmpty()) << describe(args, run);
    }

    const auto out = Tarq::test::scratchFolder("cli-numbers").getChildFile("never.wav").getFullPathName();
    struct Refused
    {
        juce::StringArray args;
        const char* option;
        const char* value;
    };
    const Refused refused[] = {
        {{"render", "--seconds", "abc", "--out", out}, "--seconds", "abc"},
        {{"render", "--seconds", "2s", "--out", out}, "--seconds", "2s"},
        {{"render", "--velocity", "1e2", "--out", out}, "--velocity", "1e2"},
        {{"render", "--rate", "48k", "--out", out}, "--rate", "48k"},
        {{"render", "--block", "12.5", "--out", out}, "--block", "12.5"},
        {{"render", "--notes", "60,6x", "--out", out}, "--notes", "6x"},
        {{"init", "--fx-groups", "two", "--out", out}, "--fx-groups", "two"},
        {{"init", "--mod", "LFO1:l1Cut:5x", "--out", out}, "--mod", "5x"},
    };
    for (const auto& r : refused)
    {
        const auto run = orvel(r.args);
        EXPECT_EQ(run.exit, 1) << describe(r.args, run);
        EXPECT_TRUE(run.errors[0].contains(r.option) && run.errors[0].contains(r.value)) << describe(r.args, run);
    }
    EXPECT_FALSE(juce::File(out).exists());
}

TEST(CommandLine, ModulationErrorsNameValidNamesAndTheListHoldsOnlyValidNames)
{
    // A refused name is followed by valid names like it, the likest first.
    struct Case
    {
        const char* slot;
        const char* refused;
        const char* first;
        bool destination;
    };
    const Case cases[] = {
        {"LFO1:l1cut:10", "\"l1cut\"", "l1Cut", true},
        {"LFO1:fltcutoff:10", "\"fltcutoff\"", "fltCut", true},
        {"LFO1:nosuch:10", "\"nosuch\"", nullptr, true},
        {"LFO1::10", "no modulation destination", nullptr, true},
        {"LFO9:l1Cut:10", "\"LFO9\"", "LFO1", false},
        {"lfo2:l1Cut:10", "\"lfo2\"", "LFO2", false},
    };
    const auto sources = orvel({"help", "mod"}).out.fromFirstOccurrenceOf("Modulation sources", false, false)
                             .upToFirstOccurrenceOf("Modulation destinations", false, false);
    for (const auto& c : cases)
    {
        const juce::StringArray args{"init", "--mod", c.slot, "--out", "never.fxp"};
        const auto run = orvel(args);
        EXPECT_EQ(run.exit, 1) << describe(args, run);
        ASSERT_FALSE(run.errors.isEmpty()) << describe(args, run);
        const auto& line = run.errors[0];
        EXPECT_TRUE(line.contains(c.refused) && line.contains("orvel help mod")) << line;
        auto named = juce::StringArray::fromTokens(
            line.fromFirstOccurrenceOf("valid ones", false, false).fromFirstOccurrenceOf(": ", false, false)
                .upToFirstOccurrenceOf(" (", false, false),
            ",", "");
        named.trim();
        ASSERT_GE(named.size(), 3) << line;
        if (c.first != nullptr)
        {
            EXPECT_EQ(named[0], c.first) << line;
        }
        for (const auto& name : named)
        {
            if (c.destination)
                EXPECT_NE(Tarq::findModDestinationIndex(name.toStdString()), 0) << name << " in " << line;
            else
                EXPECT_TRUE(sources.contains("\n  " + name + "\n")) << name << " in " << line;
        }
    }
    const auto list = orvel({"help", "mod"});
    ASSERT_EQ(list.exit, 0);
    int destinations = 0;
    for (const auto& line : juce::StringArray::fromLines(list.out))
        if (line.startsWith("  ") && line.containsChar('\t'))
        {
            const auto name = line.trimStart().upToFirstOccurrenceOf("\t", false, false);
            EXPECT_NE(Tarq::findModDestinationIndex(name.toStdString()), 0) << name;
            ++destinations;
        }
    EXPECT_GT(destinations, 1000);
    // A listed source and destination make a slot.
    const auto made = Tarq::test::scratchFolder("cli-mod").getChildFile("mod.fxp");
    const auto run = orvel({"init", "--mod", "mod wheel:l1Cut:10", "--out", made.getFullPathName()});
    EXPECT_EQ(run.exit, 0) << run.errors.joinIntoString(" | ");
    EXPECT_TRUE(list.out.contains("\n  mod wheel\n"));
}

// A render that read a damaged preferences.json first keeps it aside and tells nobody: the next instance that
// polls tells the user, once, from what it finds on disk.
TEST(CommandLine, APreferencesFileARenderKeptAsideIsToldByTheNextInstanceOnce)
{
    const Tarq::test::ScopedHome home("cli-unreadable-preferences");
    Tarq::Paths::sharedDocumentsFolder().getChildFile("Tarq").createDirectory(); // the folder check stays quiet
    std::make_unique<OrvelAudioProcessor>(true).reset();                        // finds the user folder
    const auto file = Tarq::getUserFolder().getChildFile("preferences.json");
    const std::string damaged = R"({"midi": {"middleC": 3}, "pdc": {"mo)";
    ASSERT_TRUE(file.replaceWithData(damaged.data(), damaged.size()));

    const auto out = Tarq::test::scratchFolder("cli-unreadable-render").getChildFile("out.wav");
    const juce::StringArray args{"render", "--seconds", "0.1", "--out", out.getFullPathName()};
    const auto render = orvel(args);
    ASSERT_EQ(render.exit, 0) << describe(args, render);
    const auto kept = file.getSiblingFile("preferences.unreadable.json");
    ASSERT_TRUE(kept.existsAsFile()) << "the render keeps the user's bytes aside";
    EXPECT_EQ(kept.loadFileAsString().toStdString(), damaged);

    Tarq::JsonFile::takeKeptFiles(); // what this process kept aside itself
    auto processor = std::make_unique<OrvelAudioProcessor>();
    const auto told = Tarq::pollStatusNotification(*processor);
    EXPECT_EQ(told.key, "settings_unreadable");
    EXPECT_EQ(told.values.at("name"), "preferences.json");
    EXPECT_EQ(told.values.at("kept"), kept.getFullPathName());
    EXPECT_NE(Tarq::pollStatusNotification(*processor).key, "settings_unreadable") << "told once";
    processor.reset();
    const auto later = std::make_unique<OrvelAudioProcessor>(true);
    EXPECT_NE(Tarq::pollStatusNotification(*later).key, "settings_unreadable") << "by any instance";
}
