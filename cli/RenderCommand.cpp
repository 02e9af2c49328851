#include "cli/RenderCommand.h"

#include "engine/OrvelAudioProcessor.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <memory>

namespace Tarq::Cli
{
juce::String renderUsage()
{
    return "usage: orvel render [--preset FILE.fxp] [--notes 60,64,67] [--velocity 100] [--seconds S]\n"
           "                    [--rate HZ] [--block N] --out OUT.wav\n";
}

juce::Result parseRenderArguments(const juce::StringArray& args, RenderOptions& o)
{
    for (int i = 0; i < args.size(); ++i)
    {
        const auto& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (!hasValue)
            return juce::Result::fail("missing value after " + a);
        const auto value = args[++i];
        if (a == "--preset")
            o.preset = juce::File::getCurrentWorkingDirectory().getChildFile(value);
        else if (a == "--out")
            o.out = juce::File::getCurrentWorkingDirectory().getChildFile(value);
        else if (a == "--notes")
        {
            o.notes.clear();
            for (const auto& t : juce::StringArray::fromTokens(value, ",", ""))
            {
                if (!t.trim().containsOnly("0123456789") || t.trim().isEmpty())
                    return juce::Result::fail("not a note number: " + t);
                const int note = t.trim().getIntValue();
                if (note > 127)
                    return juce::Result::fail("note out of range 0..127: " + t);
                o.notes.push_back(note);
            }
        }
        else if (a == "--velocity")
        {
            o.velocity = value.getIntValue();
            if (!value.containsOnly("0123456789") || o.velocity < 1 || o.velocity > 127)
                return juce::Result::fail("velocity must be 1..127");
        }
        else if (a == "--seconds")
        {
            o.seconds = value.getDoubleValue();
            if (!(o.seconds >= 0.0 && o.seconds <= 3600.0))
                return juce::Result::fail("seconds must be 0..3600");
        }
        else if (a == "--rate")
        {
            o.rate = value.getDoubleValue();
            if (!(o.rate >= 22050.0 && o.rate <= 192000.0))
                return juce::Result::fail("rate must be 22050..192000");
        }
        else if (a == "--block")
        {
            o.block = value.getIntValue();
            if (o.block < 1 || o.block > 8192)
                return juce::Result::fail("block must be 1..8192");
        }
        else
            return juce::Result::fail("unknown option " + a);
    }
    if (o.out == juce::File())
        return juce::Result::fail("--out is required");
    return juce::Result::ok();
}

juce::Result renderToBuffer(const RenderOptions& o, juce::AudioBuffer<float>& result)
{
    // The processor holds the whole sound by value: far too large for the stack.
    // An offline processor: its random sequences start from a fixed seed, so renders repeat byte for byte.
    auto owner = std::make_unique<OrvelAudioProcessor>(true);
    auto& processor = *owner;
    processor.setNonRealtime(true);
    processor.setRateAndBufferSizeDetails(o.rate, o.block);
    processor.prepareToPlay(o.rate, o.block);

    if (o.preset != juce::File())
    {
        if (!o.preset.existsAsFile())
            return juce::Result::fail("preset not found: " + o.preset.getFullPathName());
        if (!processor.getEngine().loadFXP(o.preset))
            return juce::Result::fail(processor.getEngine().futureFormat != 0
                                          ? "a newer format than this version reads: " + o.preset.getFullPathName()
                                          : "not a preset of this instrument: " + o.preset.getFullPathName());
    }

    const auto releaseAt = juce::int64(std::llround(o.seconds * o.rate));
    const auto total = releaseAt + juce::int64(std::llround(o.rate));
    if (total > juce::int64(std::numeric_limits<int>::max()))
        return juce::Result::fail("render too long");
    result.setSize(2, int(total));
    result.clear();

    juce::AudioBuffer<float> block(2, o.block);
    juce::MidiBuffer midi;
    for (juce::int64 pos = 0; pos < total; pos += o.block)
    {
        const int n = int(std::min<juce::int64>(o.block, total - pos));
        block.setSize(2, n, false, false, true);
        block.clear();
        midi.clear();
        if (pos == 0)
            for (int note : o.notes)
                midi.addEvent(juce::MidiMessage::noteOn(1, note, juce::uint8(o.velocity)), 0);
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
    auto r = renderToBuffer(o, audio);
    if (r.failed())
        return r;
    if (!o.out.getParentDirectory().createDirectory())
        return juce::Result::fail("cannot create folder for " + o.out.getFullPathName());
    const auto temp = o.out.getSiblingFile(o.out.getFileName() + ".part");
    {
        auto stream = std::make_unique<juce::FileOutputStream>(temp);
        if (!stream->openedOk())
            return juce::Result::fail("cannot write " + temp.getFullPathName());
        stream->setPosition(0);
        stream->truncate();
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer(wav.createWriterFor(stream.get(), o.rate, 2, 32, {}, 0));
        if (writer == nullptr)
            return juce::Result::fail("cannot create a WAV writer");
        stream.release(); // the writer owns it now
        if (!writer->writeFromAudioSampleBuffer(audio, 0, audio.getNumSamples()))
            return juce::Result::fail("writing " + o.out.getFullPathName() + " failed");
    }
    if (!temp.moveFileTo(o.out))
        return juce::Result::fail("cannot replace " + o.out.getFullPathName());
    return juce::Result::ok();
}
} // namespace Tarq::Cli
