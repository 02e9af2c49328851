#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <functional>
#include <memory>

namespace Tarq::test
{
// Writes a 16-bit WAV or AIFF file with the given metadata; fill gives each sample (channel, frame).
inline bool writeAudioFile(
    const juce::File& file, juce::AudioFormat& format, int channels, int frames, double rate,
    const juce::StringPairArray& metadata,
    const std::function<float(int, int)>& fill = [](int, int i) { return 0.5f * float(std::sin(i * 0.05)); })
{
    file.deleteFile();
    auto stream = std::make_unique<juce::FileOutputStream>(file);
    if (!stream->openedOk()) return false;
    std::unique_ptr<juce::AudioFormatWriter> writer(
        format.createWriterFor(stream.get(), rate, unsigned(channels), 16, metadata, 0));
    if (writer == nullptr) return false;
    stream.release();
    juce::AudioBuffer<float> buffer(channels, frames);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < frames; ++i)
            buffer.setSample(c, i, fill(c, i));
    return writer->writeFromAudioSampleBuffer(buffer, 0, frames);
}

// Appends a RIFF chunk to a finished WAV file and corrects the RIFF size.
inline void appendRiffChunk(const juce::File& file, const char* id, const juce::MemoryBlock& data)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData(bytes);
    juce::MemoryOutputStream out(bytes, true);
    out.write(id, 4);
    out.writeInt(int(data.getSize()));
    out.write(data.getData(), data.getSize());
    if (data.getSize() & 1) out.writeByte(0);
    out.flush();
    const auto riffSize = juce::uint32(bytes.getSize() - 8);
    std::memcpy(static_cast<char*>(bytes.getData()) + 4, &riffSize, 4);
    file.replaceWithData(bytes.getData(), bytes.getSize());
}
} // namespace Tarq::test
