/*
 * Checks the conversion of sample rows between the 16-bit file range and the smaller host range,
 * in both directions. ToHostRange fills the host row and one bit per sample that is set when the
 * file value was even. ToFileRange takes the row after a plug-in, the row as read and those bits,
 * gives the file value back where the two rows agree and scales the other samples. The tests cover
 * the exact round trip, conversion in place and agreement with the one-sample functions.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "PSImageRec.h"
#include "SixteenBitRows.h"

namespace {

TEST(SixteenBitRows, EverySampleComesBackAsItWasRead)
{
    // 40503 is odd, so i * 40503 modulo 65536 takes each 16-bit value once in the first 65536
    // samples; the 5 extra leave the last bit byte partly filled.
    std::vector<uint16_t> file(65536 + 5);
    for (size_t i = 0; i < file.size(); ++i)
        file[i] = static_cast<uint16_t>(i * 40503u);
    std::vector<uint16_t> host(file.size());
    std::vector<uint8_t> bits(SixteenBitRows::BitBytes(static_cast<int64_t>(file.size())));
    SixteenBitRows::ToHostRange(file.data(), host.data(), bits.data(), static_cast<int64_t>(file.size()));
    for (size_t i = 0; i < file.size(); ++i)
        ASSERT_EQ(host[i], HostSampleFromFile(file[i])) << i;
    std::vector<uint16_t> back(file.size());
    // Passing host as both rows makes each sample count as unchanged, so the bits must bring back
    // the low bit that the host range dropped.
    SixteenBitRows::ToFileRange(host.data(), host.data(), bits.data(), back.data(), static_cast<int64_t>(file.size()));
    EXPECT_EQ(back, file);
}

TEST(SixteenBitRows, ARowConvertedInPlaceKeepsItsEvenBits)
{
    for (int64_t samples : {int64_t{1}, int64_t{8}, int64_t{13}, int64_t{4096 + 3}}) {
        std::vector<uint16_t> file(static_cast<size_t>(samples));
        for (size_t i = 0; i < file.size(); ++i)
            file[i] = static_cast<uint16_t>(i * 40503u + 1);
        std::vector<uint16_t> apart(file.size());
        std::vector<uint8_t> apartBits(SixteenBitRows::BitBytes(samples)), bits(apartBits.size());
        SixteenBitRows::ToHostRange(file.data(), apart.data(), apartBits.data(), samples);
        std::vector<uint16_t> row = file;
        // Source and destination are one buffer, so each even bit has to be taken before its
        // sample is overwritten.
        SixteenBitRows::ToHostRange(row.data(), row.data(), bits.data(), samples);
        EXPECT_EQ(row, apart) << samples;
        EXPECT_EQ(bits, apartBits) << samples;
        std::vector<uint16_t> back(file.size());
        SixteenBitRows::ToFileRange(row.data(), row.data(), bits.data(), back.data(), samples);
        EXPECT_EQ(back, file) << samples;
    }
}

TEST(SixteenBitRows, RowLoopsMatchTheOneSampleReference)
{
    std::mt19937 random(11);
    for (int64_t samples : {int64_t{1}, int64_t{7}, int64_t{8}, int64_t{9}, int64_t{1001}}) {
        std::vector<uint16_t> file(samples), host(samples), changed(samples), back(samples);
        std::vector<uint8_t> bits(SixteenBitRows::BitBytes(samples));
        for (auto& s : file)
            s = static_cast<uint16_t>(random());
        SixteenBitRows::ToHostRange(file.data(), host.data(), bits.data(), samples);
        // A plug-in changes every third sample, sometimes beyond 32768.
        for (int64_t i = 0; i < samples; ++i)
            changed[i] = i % 3 ? host[i] : static_cast<uint16_t>(random() % 33000);
        SixteenBitRows::ToFileRange(changed.data(), host.data(), bits.data(), back.data(), samples);
        for (int64_t i = 0; i < samples; ++i) {
            const bool even = (file[i] & 1) == 0;
            ASSERT_EQ(back[i], SixteenBitRows::FileSampleBack(changed[i], host[i], even)) << samples << " " << i;
        }
        // Without the read samples every value is scaled back.
        SixteenBitRows::ToFileRange(changed.data(), nullptr, nullptr, back.data(), samples);
        for (int64_t i = 0; i < samples; ++i)
            ASSERT_EQ(back[i], FileSampleFromHost(changed[i]));
    }
}

TEST(SixteenBitRows, EveryHostValueComesBackAsTheOneSampleReferenceSays)
{
    // Each value kept (as read, with either low bit) and changed (from
    // another read value), up to the top of the 16 bits.
    constexpr int64_t kValues = 65536;
    std::vector<uint16_t> host(2 * kValues), read(2 * kValues), back(2 * kValues);
    std::vector<uint8_t> bits(SixteenBitRows::BitBytes(2 * kValues));
    for (int64_t i = 0; i < 2 * kValues; ++i) {
        host[i] = static_cast<uint16_t>(i >> 1);
        // Samples 2v and 2v + 1 share host value v: an even v is read as it stands, an odd v gets
        // a different read value and so counts as changed.
        read[i] = i % 4 < 2 ? host[i] : static_cast<uint16_t>(host[i] ^ 0x5A5A);
        // The flags run 0, 1, 1, 0 and repeat, so the two copies of a value get opposite flags.
        // Sample 13 has its flag in byte 1, bit 5.
        bits[i >> 3] = static_cast<uint8_t>(bits[i >> 3] | ((i * 7 >> 1) & 1) << (i & 7));
    }
    SixteenBitRows::ToFileRange(host.data(), read.data(), bits.data(), back.data(), 2 * kValues);
    for (int64_t i = 0; i < 2 * kValues; ++i) {
        const bool even = (bits[i >> 3] >> (i & 7) & 1) != 0;
        ASSERT_EQ(back[i], SixteenBitRows::FileSampleBack(host[i], read[i], even)) << host[i] << " " << read[i];
    }
}

}  // namespace
