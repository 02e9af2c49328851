/*
 * Plays a set of held notes through an offline instrument and saves the result as a WAV file. The
 * parser fills the options, which runRender hands to renderToBuffer; that loads the preset, makes
 * sure it can sound, and processes block after block into one buffer in memory. The disk is
 * written only after the whole render has succeeded, first under a temporary name and then by a
 * move onto the target. The first failure ends the chain and travels up as a juce::Result with its
 * message.
 */
#include "cli/RenderCommand.h"

#include "cli/CliArguments.h"
#include "engine/LoadProblems.h"
#include "engine/OrvelAudioProcessor.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <memory>

namespace Tarq::Cli
{
namespace
{
// Empty when the engine can play what it loaded.
juce::String describePlayFailure(const OS& engine)
{
    // A loaded preset that leaves the engine busy is the sign of trouble; the rest looks for
    // something to name, first a slot, then the state flags.
    if (!engine.isBusyLoading()) return {};
    const auto slots = LoadProblems::findSlots(engine);
    if (slots.empty())
    {
        if (const auto flags = LoadProblems::describeStateFlags(engine); !flags.isEmpty())
            return "the preset cannot be played: " + flags.joinIntoString(", ");
        // Busy a moment ago and nothing to name now: a slot's load ended in between, unless one is at it again.
        return engine.isBusyLoading() ? "the preset cannot be played: a sample is still loading" : juce::String();
    }
    // Names the first slot and counts the others: two failed slots add "1 more oscillator", three
    // add "2 more oscillators".
    auto line = LoadProblems::describe(slots.front());
    if (slots.size() > 1)
        line << "; " << int(slots.size() - 1) << " more oscillator" << (slots.size() > 2 ? "s" : "")
             << " cannot load either";
    return line + ": there would be no sound";
}
} // namespace

juce::String renderUsage()
{
    return "usage: orvel render [--preset FILE.fxp] [--notes 60,64,67] [--velocity 100] [--seconds S]\n"
           "                    [--rate HZ] [--block N] --out OUT.wav\n";
}

juce::String renderHelp()
{
    return renderUsage() +
           "Plays the notes through the instrument as a host would and writes a 32-bit float stereo WAV.\n"
           "  --preset FILE.fxp  the sound (default: the initial saw sound)\n"
           "  --notes LIST       note numbers 0..127 separated by commas (default: 60)\n"
           "  --velocity V       1..127 (default: 100)\n"
           "  --seconds S        how long the notes are held, 0..3600 (default: 2); one second of tail follows\n"
           "  --rate HZ          sample rate, 22050..192000 (default: 48000)\n"
           "  --block N          frames per processing block, 1..8192 (default: 512)\n"
           "  --out OUT.wav      the file to write\n"
           "Exits with 1 and one line on standard error when the preset cannot be read, or when a sample or\n"
           "wavetable it names cannot be loaded (the oscillator and the file are named; nothing is written).\n";
}

// Reads option and value in pairs. Options not given keep what o already holds, and a repeated
// option takes its last value.
juce::Result parseRenderArguments(const juce::StringArray& args, RenderOptions& o)
{
    for (int i = 0; i < args.size(); ++i)
    {
        const auto& a = args[i];
        // Checked before the option's name, so an unknown word at the end is reported as missing
        // its value.
        const bool hasValue = i + 1 < args.size();
        if (!hasValue)
            return juce::Result::fail("missing value after " + a);
        // Steps over the value, so it is never read as an option, even when it starts with dashes.
        const auto value = args[++i];
        auto read = juce::Result::ok();
        if (a == "--preset")
            o.preset = juce::File::getCurrentWorkingDirectory().getChildFile(value);
        else if (a == "--out")
            o.out = juce::File::getCurrentWorkingDirectory().getChildFile(value);
        else if (a == "--notes")
        {
            // The given list replaces the default notes instead of adding to them.
            o.notes.clear();
            for (const auto& t : juce::StringArray::fromTokens(value, ",", ""))
            {
                int note = 0;
                // Each token must be a number by itself: "60,,67" fails at the empty token, and
                // "60,128" at 128.
                read = readInteger(a, t, 0, 127, note);
                if (read.failed()) break;
                o.notes.push_back(note);
            }
            // An empty value yields no tokens, so the loop above neither ran nor failed.
            if (o.notes.empty() && read.wasOk())
                read = juce::Result::fail(a + " takes note numbers separated by commas, not \"" + value + "\"");
        }
        else if (a == "--velocity")
            read = readInteger(a, value, 1, 127, o.velocity);
        else if (a == "--seconds")
            read = readNumber(a, value, 0.0, 3600.0, o.seconds);
        else if (a == "--rate")
            read = readNumber(a, value, 22050.0, 192000.0, o.rate);
        else if (a == "--block")
            read = readInteger(a, value, 1, 8192, o.block);
        else
            return juce::Result::fail("unknown option " + a);
        if (read.failed()) return read;
    }
    // A default-constructed File means the option was not given.
    if (o.out == juce::File())
        return juce::Result::fail("--out is required");
    return juce::Result::ok();
}

// Needs a block of at least 1, or the loop below would not advance. The result is sized only after
// the preset has loaded, so a failed load leaves it as it was.
juce::Result renderToBuffer(const RenderOptions& o, juce::AudioBuffer<float>& result)
{
    // The processor holds the whole sound by value: far too large for the stack.
    // An offline processor: its random sequences start from a fixed seed, so renders repeat byte for byte.
    auto owner = std::make_unique<OrvelAudioProcessor>(true);
    auto& processor = *owner;
    processor.setNonRealtime(true);
    processor.setRateAndBufferSizeDetails(o.rate, o.block);
    processor.prepareToPlay(o.rate, o.block);

    // Without a preset the processor plays the sound it starts with.
    if (o.preset != juce::File())
    {
        if (!o.preset.existsAsFile())
            return juce::Result::fail("preset not found: " + o.preset.getFullPathName());
        // The load returns once every slot's loader has finished; one that is still at work after this long is
        // given up, and the render with it (a cut-off sample would play).
        constexpr double kLoadSeconds = 300.0;
        bool gaveUp = false;
        const double deadline = juce::Time::getMillisecondCounterHiRes() + kLoadSeconds * 1000.0;
        // Once the deadline has been seen to pass, the answer stays true, and gaveUp tells
        // afterwards whether the load was cut short.
        processor.getEngine().sampleLoadCancelled = [&gaveUp, deadline]
        { return gaveUp = gaveUp || juce::Time::getMillisecondCounterHiRes() > deadline; };
        const bool loaded = processor.getEngine().loadFXP(o.preset);
        // The callback holds a reference to the local gaveUp, so it must not outlive this block.
        processor.getEngine().sampleLoadCancelled = nullptr;
        // Comes before the test of loaded, so a load that ran out of time is reported as such
        // whatever loadFXP returned.
        if (gaveUp)
            return juce::Result::fail("the samples of " + o.preset.getFullPathName() + " took longer than " +
                                      juce::String(int(kLoadSeconds)) + " s to load");
        if (!loaded)
        {
            const auto& engine = processor.getEngine();
            const auto path = o.preset.getFullPathName();
            if (engine.futureFormat != 0) return juce::Result::fail("a newer format than this version reads: " + path);
            // The words the editor has for the refusal; a state the decoder refused is ours, only damaged.
            const auto reason = processor.describeLoadFailure(o.preset);
            const bool decoded = !LoadProblems::describeStateFlags(engine).isEmpty();
            return juce::Result::fail((decoded ? "the preset cannot be read: " : "not a preset of this instrument: ") +
                                      path + " (" + reason + ")");
        }
        // A slot that failed leaves the instrument silent.
        if (auto problem = describePlayFailure(processor.getEngine()); problem.isNotEmpty())
            return juce::Result::fail(problem);
    }

    // Positions are counted in frames: 2 s at 48000 Hz puts the release at 96000, and one second
    // of tail makes 144000 in total.
    const auto releaseAt = juce::int64(std::llround(o.seconds * o.rate));
    const auto total = releaseAt + juce::int64(std::llround(o.rate));
    // AudioBuffer counts frames in an int. The parser's largest values, 3600 s at 192000 Hz, come
    // to 691392000 and fit; options filled in elsewhere may not.
    if (total > juce::int64(std::numeric_limits<int>::max()))
        return juce::Result::fail("render too long");
    result.setSize(2, int(total));
    result.clear();

    juce::AudioBuffer<float> block(2, o.block);
    juce::MidiBuffer midi;
    for (juce::int64 pos = 0; pos < total; pos += o.block)
    {
        // The last block is cut to what remains: 144000 frames in blocks of 512 end with one of
        // 128.
        const int n = int(std::min<juce::int64>(o.block, total - pos));
        // The last argument lets the buffer shrink without a new allocation.
        block.setSize(2, n, false, false, true);
        block.clear();
        // Events left from the block before would be played again.
        midi.clear();
        if (pos == 0)
            for (int note : o.notes)
                midi.addEvent(juce::MidiMessage::noteOn(1, note, juce::uint8(o.velocity)), 0);
        // The half-open range puts the release into exactly one block. For frame 96000 and blocks
        // of 512 that is the one starting at 95744, at offset 256. With 0 seconds it shares frame
        // 0 with the note-ons, which were added first and so come first.
        if (releaseAt >= pos && releaseAt < pos + n)
            for (int note : o.notes)
                midi.addEvent(juce::MidiMessage::noteOff(1, note), int(releaseAt - pos));
        processor.processBlock(block, midi);
        for (int ch = 0; ch < 2; ++ch)
            result.copyFrom(ch, int(pos), block, ch, 0, n);
    }
    processor.releaseResources();
    return juce::Result::ok();
}

juce::Result runRender(const RenderOptions& o)
{
    juce::AudioBuffer<float> audio;
    // Rendering comes before any file work, so a preset that cannot be played leaves an existing
    // output file as it was.
    auto r = renderToBuffer(o, audio);
    if (r.failed())
        return r;
    if (!o.out.getParentDirectory().createDirectory())
        return juce::Result::fail("cannot create folder for " + o.out.getFullPathName());
    // In the target's own folder, so the final move does not cross to another volume, and a write
    // that fails halfway does not touch the target.
    const auto temp = o.out.getSiblingFile(o.out.getFileName() + ".part");
    {
        // The braces matter: leaving them destroys the writer, which finishes the WAV header and
        // closes the file before the move.
        auto stream = std::make_unique<juce::FileOutputStream>(temp);
        if (!stream->openedOk())
            return juce::Result::fail("cannot write " + temp.getFullPathName());
        // FileOutputStream opens an existing file at its end, so a leftover ".part" has to be
        // rewound and cut to nothing.
        stream->setPosition(0);
        stream->truncate();
        juce::WavAudioFormat wav;
        // The stream is lent with get() because a failed createWriterFor leaves it to the caller,
        // and the unique_ptr then frees it.
        std::unique_ptr<juce::AudioFormatWriter> writer(wav.createWriterFor(stream.get(), o.rate, 2, 32, {}, 0));
        if (writer == nullptr)
            return juce::Result::fail("cannot create a WAV writer");
        // Without the release both the writer and the unique_ptr would delete the stream.
        stream.release(); // the writer owns it now
        if (!writer->writeFromAudioSampleBuffer(audio, 0, audio.getNumSamples()))
            return juce::Result::fail("writing " + o.out.getFullPathName() + " failed");
    }
    // moveFileTo replaces a file already at the target, so the new render takes its place in one
    // step at the end.
    if (!temp.moveFileTo(o.out))
        return juce::Result::fail("cannot replace " + o.out.getFullPathName());
    return juce::Result::ok();
}
} // namespace Tarq::Cli
