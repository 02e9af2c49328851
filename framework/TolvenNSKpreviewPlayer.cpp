/*
 * Decodes a preset's Ogg preview on a background thread and adds it to the audio outputs block by
 * block. play ends the current run, stores the key and starts the thread; run decodes the file and
 * sets position to 0 as its last act, which lets mixInto begin. position is the shared play head:
 * negative means idle, otherwise the next frame to mix. The folders must be set before play,
 * because run reads them on its own thread.
 */
#include "framework/TolvenNSKpreviewPlayer.h"

#include "framework/primitives/MixWithGainRamp.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <thread>

namespace Tarq
{
TolvenNSKpreviewPlayer::TolvenNSKpreviewPlayer() : juce::Thread("NKS preview") {}

TolvenNSKpreviewPlayer::~TolvenNSKpreviewPlayer()
{
    halt();
}

void TolvenNSKpreviewPlayer::halt()
{
    // The -1 waits without a time limit. The thread ends before position is cleared, because run
    // could otherwise set it to 0 afterwards.
    stopThread(-1);
    position.exchange(-1);
    while (mixing.load())
        std::this_thread::yield();
}

void TolvenNSKpreviewPlayer::play(const juce::String& key)
{
    halt();
    presetKey = key;
    startThread();
}

void TolvenNSKpreviewPlayer::stop()
{
    halt();
}

void TolvenNSKpreviewPlayer::stopNonBlocking() noexcept
{
    signalThreadShouldExit();
    position.exchange(-1);
}

juce::File TolvenNSKpreviewPlayer::resolvePreviewFile(const juce::String& key) const
{
    const auto parts = juce::StringArray::fromTokens(key, "/", "");
    if (parts.size() < 2)
        return {};
    // The key comes from preset lists: its parts must stay inside the preview folders.
    for (int i = 0; i < 2; ++i)
        if (parts[i].isEmpty() || parts[i] == "." || parts[i] == "..")
            return {};
    // "Bank/Lead" gives contentFolder/Bank/.previews/Lead.nksf.ogg and "User presets/Lead" gives
    // userFolder/Lead.ogg; parts after the second are ignored.
    juce::String path;
    if (parts[0] == "User presets")
        path = userFolder + "/" + parts[1] + ".ogg";
    else
        path = contentFolder + "/" + parts[0] + "/.previews/" + parts[1] + ".nksf.ogg";
    if (!juce::File::isAbsolutePath(path))
        return {};
    juce::File file(path);
    // The second try drops a "-- " that starts a name, so "/-- Lead" becomes "/Lead". That file
    // may not exist either, so run tests the result again.
    if (!file.existsAsFile())
        file = juce::File(path.replace("/-- ", "/"));
    return file;
}

void TolvenNSKpreviewPlayer::run()
{
    const auto file = resolvePreviewFile(presetKey);
    if (file == juce::File() || !file.existsAsFile())
        return;
    juce::MemoryBlock data;
    if (!file.loadFileAsData(data) || data.getSize() == 0 || threadShouldExit())
        return;
    juce::OggVorbisAudioFormat ogg;
    // The stream reads data in place, so data has to outlive the reader.
    std::unique_ptr<juce::AudioFormatReader> reader(
        ogg.createReaderFor(new juce::MemoryInputStream(data, false), true));
    if (reader == nullptr || threadShouldExit())
        return;
    const auto length = reader->lengthInSamples;
    if (length <= 0 || length > juce::int64(reader->sampleRate) * 600)
        return; // refuse empty and absurdly long previews
    preview.setSize(2, int(length), false, true, false);
    if (!reader->read(&preview, 0, int(length), 0, true, true) || threadShouldExit())
        return;
    currentGains[0] = currentGains[1] = 0.0f;
    if (!threadShouldExit())
        position.exchange(0);
}

void TolvenNSKpreviewPlayer::mixInto(float** outputs, int frames) noexcept
{
    mixing.store(true);
    const int p = position.load();
    if (p >= 0)
    {
        // With 1000 frames and blocks of 512, n is 512, then 488, then 0; that third block sets
        // the player idle.
        const int n = std::min(preview.getNumSamples() - p, frames);
        if (n >= 1)
        {
            const float target = targetGain.load();
            for (int c = 0; c < 2; ++c)
                if (outputs[c] != nullptr)
                    currentGains[c] = mixWithGainRamp(outputs[c], preview.getReadPointer(c, p), n, currentGains[c],
                                                      0.0075f, target);
            position.fetch_add(n);
        }
        else
        {
            position.exchange(-1);
        }
    }
    mixing.store(false);
}
} // namespace Tarq
