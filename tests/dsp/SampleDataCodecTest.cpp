/*
 * Checks the sample codec in three ways: encoding and decoding must return the same data bit for
 * bit, small inputs must give known bytes, and cut or damaged streams must be handled within their
 * bounds. The last encoder argument chooses the format, 0 for 16-bit and 1 for packed 24-bit. The
 * decoder gets no such argument and learns it from the flags byte that opens the stream. Streams
 * are mostly decoded from a guarded copy of exactly their own size.
 */
#include "dsp/primitives/NoiseGenerator.h"
#include "dsp/primitives/SampleDataCodec.h"
#include "support/GuardedMemory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

using Tarq::decodeSampleData;
using Tarq::encodedSizeBound;
using Tarq::encodeSampleData;

namespace
{
struct GuardedBytes : orvel::test::GuardedMemory
{
    explicit GuardedBytes(const std::vector<std::uint8_t>& bytes) : GuardedMemory(bytes.data(), bytes.size()) {}
};

// Reserves the worst-case size, then shrinks to the byte count the encoder returns.
std::vector<std::uint8_t> encode16(const std::vector<std::int16_t>& s)
{
    std::vector<std::uint8_t> out(encodedSizeBound(s.size(), 0));
    out.resize(encodeSampleData(out.data(), s.data(), s.size(), 0));
    return out;
}

std::vector<std::uint8_t> encode24(const std::vector<std::uint8_t>& packed)
{
    // Packed samples take three bytes each, while the codec counts samples and not bytes.
    const size_t n = packed.size() / 3;
    std::vector<std::uint8_t> out(encodedSizeBound(n, 1));
    out.resize(encodeSampleData(out.data(), packed.data(), n, 1));
    return out;
}

// A plucked tone with a noisy attack, as recorded material looks.
std::vector<double> pluck(size_t n, Tarq::NoiseGenerator& noise)
{
    std::vector<double> y(n);
    for (size_t i = 0; i < n; ++i)
    {
        const double t = double(i) / 44100.0;
        const double env = std::exp(-3.0 * t);
        // The first 2000 samples, about 45 ms, carry strong noise. The faint noise after that
        // still moves a 16-bit sample by up to about 1.6 steps, so the tone is never perfectly
        // predictable.
        y[i] = env * (0.6 * std::sin(2 * M_PI * 220 * t) + 0.25 * std::sin(2 * M_PI * 661 * t)) +
               (i < 2000 ? 0.3 * (noise.nextUnit() - 0.5) : 0.0) + 1e-4 * (noise.nextUnit() - 0.5);
    }
    return y;
}
} // namespace

TEST(SampleDataCodec, RoundTrips16Bit)
{
    Tarq::NoiseGenerator noise;
    struct Case
    {
        const char* name;
        std::vector<std::int16_t> samples;
    };
    std::vector<Case> cases;
    {
        std::vector<std::int16_t> white(20000), real, extremes, mixed;
        for (auto& s : white)
            s = std::int16_t(noise.next() >> 16);
        for (double v : pluck(30000, noise))
            real.push_back(std::int16_t(std::lround(v * 32767.0)));
        // Neighbours differ by 65535, more than a 16-bit difference can hold.
        for (int i = 0; i < 1000; ++i)
            extremes.push_back(i % 2 ? -32768 : 32767);
        // Alternates 100 samples of noise with 100 zeros, so the signal's level changes abruptly
        // again and again.
        for (int i = 0; i < 3000; ++i)
            mixed.push_back(std::int16_t((i / 100) % 2 ? 0 : (noise.next() >> 20)));
        cases = {{"white", white}, {"real", real}, {"extremes", extremes}, {"bursts", mixed}, {"single", {-5}}};
    }
    for (const auto& c : cases)
    {
        const auto stream = encode16(c.samples);
        EXPECT_LE(stream.size(), encodedSizeBound(c.samples.size(), 0));
        GuardedBytes guarded(stream);
        // The filler value exposes samples the decoder reports as done but never wrote.
        std::vector<std::int16_t> decoded(c.samples.size(), 1234);
        ASSERT_TRUE(decodeSampleData(decoded.data(), decoded.size(), guarded.data, stream.size())) << c.name;
        EXPECT_EQ(decoded, c.samples) << c.name;
    }
}

TEST(SampleDataCodec, RoundTrips24Bit)
{
    Tarq::NoiseGenerator noise;
    std::vector<std::uint8_t> packed;
    // Stores the low byte first: -8388608 becomes 00 00 80.
    auto push = [&packed](std::int32_t v)
    {
        packed.push_back(std::uint8_t(v));
        packed.push_back(std::uint8_t(v >> 8));
        packed.push_back(std::uint8_t(v >> 16));
    };
    for (double v : pluck(20000, noise))
        push(std::int32_t(std::lround(v * 8388607.0)));
    for (int i = 0; i < 500; ++i)
        push(i % 2 ? -8388608 : 8388607);
    // The signed shift keeps the sign, which spreads the noise over the whole 24-bit range.
    for (int i = 0; i < 5000; ++i)
        push(std::int32_t(noise.next()) >> 8);
    const auto stream = encode24(packed);
    // Bit 0 of the flags byte marks 24-bit data.
    EXPECT_EQ(stream[0] & 1, 1);
    GuardedBytes guarded(stream);
    std::vector<std::uint8_t> decoded(packed.size());
    ASSERT_TRUE(decodeSampleData(decoded.data(), packed.size() / 3, guarded.data, stream.size()));
    EXPECT_EQ(decoded, packed);
}

TEST(SampleDataCodec, StreamLayout)
{
    // n = 0 is the flags byte alone.
    std::uint8_t out[16] = {};
    EXPECT_EQ(encodeSampleData(out, nullptr, 0, 0), 1u);
    EXPECT_TRUE(decodeSampleData(nullptr, 0, out, 1));

    // Silence codes two bits "0 1" per sample: four samples fill one byte 0b10101010.
    const std::vector<std::int16_t> silence(8, 0);
    const auto s = encode16(silence);
    // One flags byte plus eight samples of two bits each, which fill two bytes.
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(s[1], 0xAA);
    EXPECT_EQ(s[2], 0xAA);
    // Three samples leave two bits of padding, set to 1.
    const auto padded = encode16({0, 0, 0});
    ASSERT_EQ(padded.size(), 2u);
    // Bits fill a byte from the lowest up. Three "0 1" codes give 0b101010, and the two padding
    // bits on top make 0b11101010.
    EXPECT_EQ(padded[1], 0xEA);

    // A constant or a ramp costs almost nothing after its first two samples.
    std::vector<std::int16_t> ramp(4000);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = std::int16_t(-2000 + int(i));
    // At two bits per sample, 4000 samples need about 1000 bytes, under the limit of 1333.
    EXPECT_LT(encode16(ramp).size(), ramp.size() / 3);
    EXPECT_LT(encode16(std::vector<std::int16_t>(4000, 777)).size(), 1100u);
}

TEST(SampleDataCodec, RefusesTruncatedAndDamagedInput)
{
    Tarq::NoiseGenerator noise;
    std::vector<std::int16_t> samples(600);
    for (auto& s : samples)
        s = std::int16_t(noise.next() >> 18);
    const auto stream = encode16(samples);
    std::vector<std::uint8_t> packed(600 * 3);
    for (auto& b : packed)
        b = std::uint8_t(noise.next() >> 24);
    const auto stream24 = encode24(packed);

    // Every truncation fails cleanly, the last byte included.
    for (const auto* full : {&stream, &stream24})
        for (size_t len = 0; len < full->size(); ++len)
        {
            std::vector<std::uint8_t> cut(full->begin(), full->begin() + std::ptrdiff_t(len));
            GuardedBytes guarded(cut);
            // Three bytes per sample fits either format, as both streams pass through here.
            std::vector<std::uint8_t> out(600 * 3);
            ASSERT_FALSE(decodeSampleData(out.data(), 600, len ? guarded.data : nullptr, len)) << len;
        }

    // Garbage of many kinds: whatever it decodes to, it stays inside its input.
    struct Garbage
    {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Garbage> garbage = {{"ones", std::vector<std::uint8_t>(5000, 0xFF)},
                                    {"ones24", std::vector<std::uint8_t>(5000, 0xFF)},
                                    {"zeros", std::vector<std::uint8_t>(300, 0x00)},
                                    {"flags only", {0x01}}};
    // Makes the body read as 24-bit data with no other flag set.
    garbage[1].bytes[0] = 1;
    for (int k = 0; k < 200; ++k)
    {
        // At least one byte, so there is always a flags byte to read.
        std::vector<std::uint8_t> g(1 + (noise.next() >> 24));
        for (auto& b : g)
            b = std::uint8_t(noise.next() >> 24);
        garbage.push_back({"random", g});
        std::vector<std::uint8_t> flipped = k % 2 ? stream : stream24;
        // Flips one random bit anywhere after the flags byte, so the format stays as encoded.
        flipped[1 + (noise.next() % (flipped.size() - 1))] ^= std::uint8_t(1u << (noise.next() % 8));
        garbage.push_back({"bit flip", flipped});
    }
    for (const auto& g : garbage)
    {
        GuardedBytes guarded(g.bytes);
        std::vector<std::uint8_t> out(4000 * 3);
        // The result is ignored, since a damaged stream may still decode to something. Asking for
        // 4000 samples from streams made of 600 also pushes the decoder toward the end of its
        // input.
        decodeSampleData(out.data(), 4000, guarded.data, g.bytes.size());
    }
    GuardedBytes ones(garbage[0].bytes);
    std::vector<std::uint8_t> out(100 * 2);
    EXPECT_FALSE(decodeSampleData(out.data(), 100, ones.data, 5000));
}
