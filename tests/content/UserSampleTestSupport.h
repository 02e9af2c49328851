#pragma once

#include "AudioFileTestSupport.h"
#include "content/samples/OvsContainerReader.h"
#include "content/samples/SampleEditorEngine.h"
#include "content/samples/UserSampleLibrary.h"
#include "foundation/ProcessValues.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

namespace Tarq::test
{
// Reads a container file as the sample loader does (one zero byte after the end of the file).
inline OvsReadResult readContainerFile(const juce::File& file, const juce::String& name, u32 version = 0x050212)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData(bytes);
    bytes.append("\0", 1);
    OvsReadOptions options;
    options.contentVersion = version;
    options.sampleName = name;
    return OvsContainerReader::read(static_cast<const u8*>(bytes.getData()), bytes.getSize() - 1, options);
}

// A home of its own without a chosen user folder: an engine made by an earlier test leaves the process-wide
// user folder set, and the user's samples would land there.
class UserSampleHome
{
  public:
    explicit UserSampleHome(const juce::String& name) : home(name), previous(getUserFolder())
    {
        setUserFolder(juce::File());
    }
    ~UserSampleHome() { setUserFolder(previous); }

  private:
    ScopedHome home;
    juce::File previous;
};

inline std::unique_ptr<SampleEditorEngine> makeEngine()
{
    return std::make_unique<SampleEditorEngine>(
        [](int key) { return juce::MidiMessage::getMidiNoteName(key, true, true, 4); });
}

// A sample document Name/Name.sample in the user's "User Samples" with a sine WAV beside it.
struct UserSampleFixture
{
    explicit UserSampleFixture(const juce::String& name, int channels = 1, int frames = 44100, double rate = 44100.0,
                               const juce::StringPairArray& metadata = {})
        : home(name), engine(makeEngine())
    {
        folder = OSHelpers::Samples::getSampleFolder("User Samples").getChildFile(name);
        folder.createDirectory();
        wav = folder.getChildFile(name + ".wav");
        juce::WavAudioFormat format;
        writeAudioFile(wav, format, channels, frames, rate, metadata,
                       [](int c, int i) { return (c == 0 ? 0.5f : -0.25f) * float(std::sin(i * 0.0627)); });
        engine->setFile(folder.getChildFile(name + ".sample"));
    }

    // Adds a zone over the whole WAV with the given root, enabled.
    SAMPLE_PRESET& addZone(int variation, int root, int start = 0, int end = -1)
    {
        auto& v = engine->getVariation(variation);
        auto& z = v.zones[v.prop.zoneCount++];
        z.setSourceName(wav.getFileName());
        engine->getSourceBuffer(wav.getFileName());
        z.sampleRate = engine->getSourceInfo(wav.getFileName()).sampleRate;
        z.start = start;
        z.end = end < 0 ? engine->getSourceBuffer(wav.getFileName())->getNumSamples() : end;
        z.loopStart = z.start;
        z.rootKey = root;
        auto& props = engine->getProps();
        props.variationCount = u8(std::max<int>(props.variationCount, variation + 1));
        return z;
    }

    UserSampleHome home;
    std::unique_ptr<SampleEditorEngine> engine;
    juce::File folder, wav;
};

// A user sample "User Samples/<name>" of the current home made by the model: one looping zone, root 60, over a
// sine of `period` frames in a WAV beside it; `edit` changes the zone before it is saved.
inline juce::File makeLoopingUserSample(const juce::String& name, int period, int frames, int loopStart, double rate,
                                        const std::function<void(SAMPLE_PRESET&)>& edit = {})
{
    const auto file = OSHelpers::Samples::getUserSampleFile("User Samples/" + name);
    file.getParentDirectory().createDirectory();
    const auto wav = file.getSiblingFile(name + ".wav");
    juce::WavAudioFormat format;
    EXPECT_TRUE(writeAudioFile(wav, format, 1, frames, rate, {}, [period](int, int i) {
        return float(0.5 * std::sin(2.0 * juce::MathConstants<double>::pi * double(i) / double(period)));
    }));
    SampleEditorEngine model([](int key) { return juce::String(key); });
    model.setFile(file);
    auto& zone = model.getZone(0, 0);
    zone.setSourceName(wav.getFileName());
    zone.setDisplayName(name);
    zone.sampleRate = int(rate);
    zone.start = 0;
    zone.end = frames;
    zone.loopStart = loopStart;
    zone.loopOn = 1;
    zone.rootKey = 60;
    if (edit) edit(zone);
    model.getVariation(0).prop.zoneCount = 1;
    model.getProps().variationCount = 1;
    EXPECT_TRUE(model.save());
    return file;
}
} // namespace Tarq::test
