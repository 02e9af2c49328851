// Cost of sources at rates no sample container holds and of opening long FLAC files. One line per measurement:
//   import-384k: 1 min of stereo 384 kHz, 0.55 s
//   load-384k: 1 min of stereo 384 kHz, 0.40 s (the preset's load of the sample)
//   flac-open: 60 min of stereo 44.1 kHz (246.2 MB), 0.14 s
//   flac-read: 60 min of stereo 44.1 kHz, 2.36 s
//   refuse-1hz: a 55-byte FLAC at 1 Hz, 0.02 ms: Unable to import file. One hertz.flac is of a kind ...
//   hostile: 58 files opened, read and imported, 0.18 s in all, the slowest 0.09 s (FLAC of 65,536 frames ...)
//   flac-damaged: a FLAC of 65,536 frames whose checksums all fail (2.8 MB), 0.09 s
// The import runs as "orvel init --user-sample" runs it (the import's own worker on this thread, with the
// instance's default options); the load is the preset's, through the engine's own loading of a user sample into
// an oscillator. The targets: the load under 1 s, the import under 3 s, the refusal under 1 s, each hostile file
// under 1 s. The hostile files are the audio-file guard tests' files whose headers claim what the readers cannot
// honour, each opened, read whole and its second half again, as those tests read it, and imported. The FLAC opened
// is written by the framework's writer (libFLAC's encoder) and is the length check every import and drop makes:
// its frames are walked by their headers, not decoded. Everything is written to a scratch folder (ORVEL_HOME, a new
// temporary one when it is not set) that is removed again. Options: --minutes N (the 384 kHz source, default 1),
// --flac-minutes N (the FLAC opened, default 60).
#include "content/samples/AudioFileGuard.h"
#include "content/samples/SampleEditorEngine.h"
#include "content/samples/UserSampleImport.h"
#include "dsp/primitives/AudioFormatRegistration.h"
#include "engine/OrvelAudioProcessor.h"
#include "foundation/TextUtilities.h"
#include "tests/content/AudioFileReads.h"
#include "tests/content/AudioFileTestSupport.h"

#include <juce_events/juce_events.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace Tarq;

namespace
{
double now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// A stereo 24-bit file of two sines and a little noise, written a second at a time.
bool writeSource(juce::AudioFormat& format, const juce::File& file, double rate, int seconds, int bits)
{
    file.deleteFile();
    std::unique_ptr<juce::AudioFormatWriter> writer(
        format.createWriterFor(file.createOutputStream().release(), rate, 2, bits, {}, 5));
    if (writer == nullptr) return false;
    juce::AudioBuffer<float> second(2, int(rate));
    juce::Random random(7);
    for (int s = 0; s < seconds; ++s)
    {
        for (int i = 0; i < second.getNumSamples(); ++i)
        {
            const double t = (double(s) * rate + i) / rate;
            const float noise = 0.01f * (random.nextFloat() - 0.5f);
            second.setSample(0, i, float(0.4 * std::sin(2.0 * M_PI * 440.0 * t)) + noise);
            second.setSample(1, i, float(0.4 * std::sin(2.0 * M_PI * 660.0 * t)) + noise);
        }
        if (!writer->writeFromAudioSampleBuffer(second, 0, second.getNumSamples())) return false;
    }
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    int minutes = 1, flacMinutes = 60;
    for (int i = 1; i + 1 < argc; ++i)
    {
        if (std::strcmp(argv[i], "--minutes") == 0) minutes = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--flac-minutes") == 0) flacMinutes = std::max(1, std::atoi(argv[++i]));
    }
    const bool ownHome = std::getenv("ORVEL_HOME") == nullptr;
    const auto home = juce::File::createTempFile("orvel-sample-bench");
    if (ownHome) setenv("ORVEL_HOME", home.getFullPathName().toRawUTF8(), 1);
    juce::ScopedJuceInitialiser_GUI juce;
    const auto scratch = juce::File::createTempFile("orvel-sample-sources");
    scratch.createDirectory();

    {
        juce::WavAudioFormat wav;
        const auto source = scratch.getChildFile("High A4.wav");
        if (!writeSource(wav, source, 384000.0, 60 * minutes, 24)) return 1;
        auto processor = std::make_unique<OrvelAudioProcessor>();
        processor->setRateAndBufferSizeDetails(44100.0, 512);
        processor->prepareToPlay(44100.0, 512);
        OS& engine = processor->getEngine();
        auto& model = engine.getSampleEditor();
        model.clear();
        const double importStart = now();
        const auto made = UserSampleImport::importOnThisThread(model, {source}, -1, false, {});
        const double imported = now() - importStart;
        if (made.result.failed())
        {
            std::printf("import-384k: failed: %s\n", made.result.getErrorMessage().toRawUTF8());
            return 1;
        }
        std::printf("import-384k: %d min of stereo 384 kHz, %.2f s\n", minutes, imported);
        model.clear();
        engine.initPreset(false);
        auto& layer = engine.preset.layers[0];
        layer.properties.enable = 1;
        layer.sourceOsc.oscillators[0] = 1;
        engine.preset.osc[0].type = 1; // plays sample zones
        copyStringZeroed(engine.preset.oscNames[0].name, made.name.toRawUTF8(), i32(sizeof(engine.preset.oscNames[0].name)));
        const double loadStart = now();
        const bool loaded = engine.reloadCurrentState();
        const double load = now() - loadStart;
        if (!loaded || engine.oscillators[0].loadStatus.load() != 0)
        {
            std::printf("load-384k: failed\n");
            return 1;
        }
        std::printf("load-384k: %d min of stereo 384 kHz, %.2f s (the preset's load of the sample)\n", minutes, load);
    }
    {
        juce::FlacAudioFormat flac;
        const auto source = scratch.getChildFile("Long.flac");
        if (!writeSource(flac, source, 44100.0, 60 * flacMinutes, 16)) return 1;
        juce::AudioFormatManager formats;
        registerAudioFormats(formats);
        const double start = now();
        auto reader = openAudioFile(formats, source);
        const double opened = now() - start;
        if (reader == nullptr) return 1;
        std::printf("flac-open: %d min of stereo 44.1 kHz (%.1f MB), %.2f s\n", flacMinutes,
                    double(source.getSize()) / 1048576.0, opened);
        // Every frame decoded, a piece at a time, as a load reads it.
        juce::AudioBuffer<float> piece(2, 1 << 16);
        const double readStart = now();
        for (juce::int64 at = 0; at < reader->lengthInSamples; at += piece.getNumSamples())
            reader->read(&piece, 0, piece.getNumSamples(), at, true, true);
        std::printf("flac-read: %d min of stereo 44.1 kHz, %.2f s\n", flacMinutes, now() - readStart);
    }
    {
        // One constant frame of 32,768 samples at 1 Hz: held at a rate a sample holds, 2^28 frames.
        test::FlacSpec spec;
        spec.rate = 1;
        spec.blockFrames = spec.frames = 32768;
        const auto file = scratch.getChildFile("One hertz.flac");
        if (!test::writeFlac(file, spec)) return 1;
        auto model = std::make_shared<SampleEditorEngine>([](int key) { return juce::String(key); });
        const double start = now();
        const auto refusal = model->findImportRefusal(file);
        const double refused = now() - start;
        std::printf("refuse-1hz: a %d-byte FLAC at 1 Hz, %.2f ms: %s\n", int(file.getSize()), refused * 1000.0,
                    refusal.toRawUTF8());
    }
    {
        const auto hostile = test::audioTheReadersCannotTakeAtItsWord();
        const char* damaged = "FLAC of 65,536 frames whose checksums all fail";
        double all = 0.0, slowest = 0.0, damagedTook = -1.0;
        std::size_t damagedBytes = 0;
        juce::String slowestName;
        for (std::size_t i = 0; i < hostile.size(); ++i)
        {
            const auto& c = hostile[i];
            const auto file = scratch.getChildFile("Hostile " + juce::String(int(i)) + c.extension);
            if (!file.replaceWithData(c.bytes.data(), c.bytes.size())) return 1;
            const double start = now();
            test::openAndRead(file);
            SampleEditorEngine model([](int key) { return juce::String(key); });
            model.getImport().sliceMode = model.getImport().loopMode = 0;
            model.importAudioFile(file, 60, {});
            const double took = now() - start;
            all += took;
            if (took > slowest)
            {
                slowest = took;
                slowestName = c.name;
            }
            if (std::strcmp(c.name, damaged) == 0)
            {
                damagedTook = took;
                damagedBytes = c.bytes.size();
            }
        }
        std::printf("hostile: %d files opened, read and imported, %.2f s in all, the slowest %.2f s (%s)\n",
                    int(hostile.size()), all, slowest, slowestName.toRawUTF8());
        if (damagedTook >= 0.0)
            std::printf("flac-damaged: a %s (%.1f MB), %.2f s\n", damaged, double(damagedBytes) / 1048576.0,
                        damagedTook);
    }
    scratch.deleteRecursively();
    if (ownHome) home.deleteRecursively();
    return 0;
}
