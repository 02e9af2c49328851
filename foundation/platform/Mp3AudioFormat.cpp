/*
 * Decodes MPEG audio from a JUCE stream into float samples through libmpg123. Opening installs
 * read and seek callbacks over the stream, scans it for its true length, fixes the output to the
 * first format found and rewinds before the reader is made. The reader then owns both stream and
 * decoder and follows the decoder's position, so that it seeks only when a request does not
 * continue the last one. Whatever cannot be decoded later comes out as silence.
 */
#include "foundation/platform/Mp3AudioFormat.h"

#include <mpg123.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace Tarq
{
namespace
{
// Deleting the handle leaves the stream alone, as no cleanup callback is installed for it.
struct HandleDeleter
{
    void operator()(mpg123_handle* h) const noexcept
    {
        mpg123_close(h);
        mpg123_delete(h);
    }
};
using Handle = std::unique_ptr<mpg123_handle, HandleDeleter>;

mpg123_ssize_t readFrom(void* source, void* buffer, size_t bytes)
{
    auto& in = *static_cast<juce::InputStream*>(source);
    // JUCE takes the count as an int, so larger requests are cut to 2^30 bytes; a short read is
    // allowed.
    const int n = in.read(buffer, int(std::min<size_t>(bytes, size_t(1) << 30)));
    return n < 0 ? -1 : mpg123_ssize_t(n);
}

// Answers with the new absolute position, or -1 on failure. For a stream of 1000 bytes, offset
// -128 from the end gives 872.
off_t seekIn(void* source, off_t offset, int whence)
{
    auto& in = *static_cast<juce::InputStream*>(source);
    juce::int64 to = offset;
    if (whence == SEEK_CUR)
        to += in.getPosition();
    else if (whence == SEEK_END)
        to += in.getTotalLength();
    else if (whence != SEEK_SET)
        return -1;
    if (to < 0 || !in.setPosition(to)) return -1;
    return off_t(in.getPosition());
}

// A handle over the stream that gives 32-bit float frames at the stream's own rate, silent on damage.
Handle openHandle(juce::InputStream& in)
{
    int error = MPG123_OK;
    Handle h(mpg123_new(nullptr, &error));
    if (h == nullptr) return nullptr;
    // A stream whose format changes mid-way is cut there, not decoded on as a second stream.
    mpg123_param(h.get(), MPG123_FLAGS, MPG123_QUIET | MPG123_FORCE_FLOAT | MPG123_NO_FRANKENSTEIN, 0.0);
    // Clears the default formats, so that only the float ones added below can be chosen.
    mpg123_format_none(h.get());
    const long* rates = nullptr;
    size_t count = 0;
    mpg123_rates(&rates, &count);
    for (size_t i = 0; i < count; ++i)
        mpg123_format(h.get(), rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);
    // The callbacks must be in place before the handle is opened, since opening already reads from
    // the stream.
    if (mpg123_replace_reader_handle(h.get(), readFrom, seekIn, nullptr) != MPG123_OK) return nullptr;
    if (mpg123_open_handle(h.get(), &in) != MPG123_OK) return nullptr;
    return h;
}

class Mp3Reader : public juce::AudioFormatReader
{
  public:
    // The base class takes over the stream and deletes it in its destructor. The handle, a member
    // here, is destroyed before that, so it never outlives the stream it points to.
    Mp3Reader(juce::InputStream* in, Handle h, long rate, int channels, juce::int64 length)
        : juce::AudioFormatReader(in, "MP3 file"), handle(std::move(h))
    {
        sampleRate = double(rate);
        numChannels = unsigned(channels);
        lengthInSamples = length;
        bitsPerSample = 32;
        usesFloatingPointData = true;
    }

    // The int pointers really carry floats, as usesFloatingPointData announces.
    bool readSamples(int* const* dest, int numDest, int offset, juce::int64 start, int numSamples) override
    {
        // Zeroes what lies past the end and shortens numSamples to match, possibly to nothing.
        clearSamplesBeyondAvailableLength(dest, numDest, offset, start, numSamples, lengthInSamples);
        if (numSamples <= 0) return true;
        if (start != position)
        {
            const auto at = mpg123_seek(handle.get(), off_t(start), SEEK_SET);
            if (at < 0) return zero(dest, numDest, offset, numSamples);
            position = at;
        }
        const int channels = int(numChannels);
        // Room for one chunk: a request for 10000 frames is decoded as 4096, 4096 and 1808.
        buffer.resize(size_t(std::min(numSamples, kChunk) * channels));
        int done = 0;
        while (done < numSamples)
        {
            const int want = std::min(numSamples - done, kChunk);
            size_t bytes = 0;
            const int result =
                mpg123_read(handle.get(), buffer.data(), size_t(want * channels) * sizeof(float), &bytes);
            // In stereo a frame takes 8 bytes, so 32768 bytes are 4096 frames.
            const int frames = int(bytes / (sizeof(float) * size_t(channels)));
            for (int c = 0; c < numDest; ++c)
                if (dest[c] != nullptr)
                {
                    auto* out = reinterpret_cast<float*>(dest[c]) + offset + done;
                    // Outputs beyond the decoded channels repeat the last one, so mono fills both
                    // sides of a stereo destination.
                    const int from = std::min(c, channels - 1);
                    for (int i = 0; i < frames; ++i)
                        out[i] = buffer[size_t(i * channels + from)];
                }
            done += frames;
            position += frames;
            // The frames that came with this result are already stored, so leaving now loses none
            // of them. A format notice that repeats the known rate and channel count is no change,
            // and reading goes on even if it brought no frames. Otherwise an empty read ends the
            // loop, which would not advance.
            if (result == MPG123_NEW_FORMAT && !sameFormat()) break;
            if (result != MPG123_OK && result != MPG123_NEW_FORMAT) break;
            if (frames == 0 && result != MPG123_NEW_FORMAT) break;
        }
        if (done < numSamples) zero(dest, numDest, offset + done, numSamples - done);
        return true;
    }

  private:
    static constexpr int kChunk = 4096;

    bool sameFormat()
    {
        long rate = 0;
        int channels = 0, encoding = 0;
        return mpg123_getformat(handle.get(), &rate, &channels, &encoding) == MPG123_OK && double(rate) == sampleRate &&
               unsigned(channels) == numChannels;
    }

    // Returns true so that callers can pass it on: a gap counts as silence, not as a failed read.
    static bool zero(int* const* dest, int numDest, int offset, int numSamples)
    {
        for (int c = 0; c < numDest; ++c)
            if (dest[c] != nullptr) std::fill_n(reinterpret_cast<float*>(dest[c]) + offset, numSamples, 0.0f);
        return true;
    }

    Handle handle;
    juce::int64 position = 0;
    std::vector<float> buffer;
};
} // namespace

Mp3AudioFormat::Mp3AudioFormat() : juce::AudioFormat("MP3 file", ".mp3") {}

juce::AudioFormatReader* Mp3AudioFormat::createReaderFor(juce::InputStream* stream, bool deleteStreamIfOpeningFails)
{
    const auto refuse = [&]() -> juce::AudioFormatReader*
    {
        if (deleteStreamIfOpeningFails) delete stream;
        return nullptr;
    };
    if (stream == nullptr) return nullptr;
    const auto start = stream->getPosition();
    auto handle = openHandle(*stream);
    if (handle == nullptr) return refuse();
    long rate = 0;
    int channels = 0, encoding = 0;
    // The scan walks every frame, so the length is what the stream holds, not what a tag claims.
    if (mpg123_getformat(handle.get(), &rate, &channels, &encoding) != MPG123_OK || rate <= 0 || channels < 1 ||
        channels > 2 || encoding != MPG123_ENC_FLOAT_32 || mpg123_scan(handle.get()) != MPG123_OK)
    {
        // The handle holds a bare pointer to the stream, so it goes first, before refuse() may
        // delete the stream. Restoring the position lets a caller who keeps the stream try another
        // format on it.
        handle.reset();
        stream->setPosition(start);
        return refuse();
    }
    const auto length = mpg123_length(handle.get());
    // Also catches the negative value that stands for an error.
    if (length <= 0)
    {
        handle.reset();
        stream->setPosition(start);
        return refuse();
    }
    // Further formats are held to the first: a stream that changes is cut where it does.
    mpg123_format_none(handle.get());
    mpg123_format(handle.get(), rate, channels, MPG123_ENC_FLOAT_32);
    // The reader begins with position 0, so the decoder must stand at the first sample.
    if (mpg123_seek(handle.get(), 0, SEEK_SET) < 0)
    {
        handle.reset();
        stream->setPosition(start);
        return refuse();
    }
    return new Mp3Reader(stream, std::move(handle), rate, channels, juce::int64(length));
}
} // namespace Tarq
