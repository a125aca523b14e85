/*
 * Checks CAlsaOut against CKernelModel, a model of the kernel's MIDI buffer with a set drain rate,
 * raw-open result and /proc readability. A table of 48 cells sends two messages for each size,
 * rate and path, and requires each send to return only once its bytes have left the buffer, with
 * no overrun or loss. The whole-event column instead sends one sequencer event directly and shows
 * what the kernel does with it. Separate tests cover failed opens and their text, a stalled
 * buffer, the path text, and the pace rate read from the environment.
 */
#include "kernelmodel/kernel_model.h"
#include "midi/alsa_out.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// F0 7D <seed> <counting data> F7, n bytes in all.
Bytes Message(size_t nSize, uint8_t nSeed) {
    // Needs nSize of at least 3. The mask keeps the data bytes below 0x80, so only the frame bytes
    // have the top bit set: nSize 10 with seed 1 gives F0 7D 01 04 05 06 07 08 09 F7.
    Bytes message(nSize);
    message[0] = 0xF0;
    message[1] = 0x7D;
    message[2] = nSeed;
    for (size_t i = 3; i + 1 < nSize; ++i)
        message[i] = static_cast<uint8_t>((i + nSeed) & 0x7F);
    message[nSize - 1] = 0xF7;
    return message;
}

// CheckPath indexes its expected paths by this order; WholeEvent comes last and is never indexed
// there.
enum class Path { Raw, SequencerByProc, SequencerByRate, WholeEvent };

const char* PathName(Path path) {
    switch (path) {
    case Path::Raw:
        return "raw";
    case Path::SequencerByProc:
        return "sequencer_proc";
    case Path::SequencerByRate:
        return "sequencer_rate";
    case Path::WholeEvent:
        return "whole_event";
    }
    return "";
}

struct Cell {
    size_t nSize;
    int64_t nRate;
    Path path;
};

void PrintTo(const Cell& cell, std::ostream* pOut) {
    *pOut << cell.nSize << " bytes at " << cell.nRate << " B/s, " << PathName(cell.path);
}

// For example, 2360 bytes at 75000 B/s on the raw path is named 2360_bytes_75000_Bps_raw.
std::string CellName(const testing::TestParamInfo<Cell>& info) {
    return std::to_string(info.param.nSize) + "_bytes_" + std::to_string(info.param.nRate) +
           "_Bps_" + PathName(info.param.path);
}

// Both sequencer paths make the raw open fail as busy, which forces the fallback; SequencerByRate
// also hides /proc, so the pacing falls back to a rate.
CKernelModelConfig ConfigOf(const Cell& cell) {
    CKernelModelConfig config;
    config.nDrainRate = cell.nRate;
    if (cell.path == Path::SequencerByProc || cell.path == Path::SequencerByRate)
        config.nRawOpenResult = -EBUSY;
    config.bProcReadable = cell.path != Path::SequencerByRate;
    return config;
}

// A path's send: two messages one after the other, so that the second
// meets whatever the first left behind.
void CheckPath(const Cell& cell) {
    CKernelModel kernel(ConfigOf(cell));
    const std::unique_ptr<IAlsaApi> pApi = kernel.Api();
    CAlsaOut out(*pApi, DEFAULT_PACE_RATE);
    ASSERT_TRUE(out.Open(kernel.Port()));
    const MidiOutPath expected[] = {MIDI_PATH_RAW, MIDI_PATH_SEQ_PROC, MIDI_PATH_SEQ_RATE};
    EXPECT_EQ(out.Path(), expected[static_cast<int>(cell.path)]);

    Bytes sent;
    for (uint8_t nSeed : {1, 2}) {
        const Bytes message = Message(cell.nSize, nSeed);
        ASSERT_TRUE(out.SendLong(message.data(), message.size()));
        sent.insert(sent.end(), message.begin(), message.end());
        // SendLong must block until the model's buffer is empty, not only until its bytes are
        // queued.
        EXPECT_EQ(kernel.BufferFill(), 0u) << "the send returned before its bytes left";
        // Delivered accumulates across sends, so after the second send it holds both messages in
        // order.
        EXPECT_EQ(kernel.Delivered(), sent);
    }
    EXPECT_EQ(kernel.Overruns(), 0u);
    EXPECT_EQ(kernel.DroppedBytes(), 0u);
}

// A whole message as one sequencer event, as the sequencer APIs send it:
// the kernel cuts what does not fit in its buffer, and the send succeeds.
void CheckWholeEvent(const Cell& cell) {
    const CKernelModelConfig config = ConfigOf(cell);
    CKernelModel kernel(config);
    const std::unique_ptr<IAlsaApi> pApi = kernel.Api();
    ASSERT_EQ(pApi->SeqOpenOutput(kernel.Port().nClient, kernel.Port().nPort), 0);
    const Bytes message = Message(cell.nSize, 1);
    EXPECT_GE(pApi->SeqSendSysEx(message.data(), message.size()), 0);
    pApi->Sleep(std::chrono::seconds(10));
    const Bytes delivered = kernel.Delivered();
    // A message larger than the model's buffer arrives cut, without its closing F7 and with one
    // overrun, yet the send still reports success.
    if (cell.nSize > config.nBufferSize) {
        EXPECT_LT(delivered.size(), message.size());
        EXPECT_NE(delivered.back(), 0xF7);
        EXPECT_EQ(kernel.Overruns(), 1u);
    } else {
        EXPECT_EQ(delivered, message);
    }
}

class KernelPathTable : public testing::TestWithParam<Cell> {};

TEST_P(KernelPathTable, Send) {
    if (GetParam().path == Path::WholeEvent)
        CheckWholeEvent(GetParam());
    else
        CheckPath(GetParam());
}

// Sizes: a short reply, a PX write, a Q write, the longest a message carries.
// Rates: a MIDI cable, a class-compliant device on a stock driver, USB full speed.
std::vector<Cell> Cells() {
    std::vector<Cell> cells;
    // 4 sizes × 3 rates × 4 paths make 48 cells.
    for (size_t nSize : {10, 2360, 4700, 16384})
        for (int64_t nRate : {3125, 75000, 825000})
            for (Path path :
                 {Path::Raw, Path::SequencerByProc, Path::SequencerByRate, Path::WholeEvent})
                cells.push_back({nSize, nRate, path});
    return cells;
}

INSTANTIATE_TEST_SUITE_P(SizesRatesPaths, KernelPathTable, testing::ValuesIn(Cells()), CellName);

TEST(AlsaOut, BusyRawDeviceAndRefusedSequencerFailsTheOpen) {
    CKernelModelConfig config;
    config.nRawOpenResult = -EBUSY;
    CKernelModel kernel(config);
    const std::unique_ptr<IAlsaApi> pApi = kernel.Api();
    CAlsaOut out(*pApi, DEFAULT_PACE_RATE);
    CCardPort port = kernel.Port();
    // The model refuses sequencer port 1, as the expected text shows, so both paths fail and
    // PathText joins their two errors with a semicolon.
    port.nPort = 1;
    EXPECT_FALSE(out.Open(port));
    EXPECT_FALSE(out.IsOpen());
    EXPECT_EQ(out.PathText(), "ALSA raw MIDI hw:1,0,0: Device or resource busy; ALSA sequencer "
                              "20:1: No such file or directory");
}

// Only a busy device falls back; a missing or forbidden one fails as it is.
TEST(AlsaOut, OtherRawOpenErrorsDoNotFallBack) {
    for (int nError : {-ENOENT, -EACCES, -ENODEV}) {
        CKernelModelConfig config;
        config.nRawOpenResult = nError;
        CKernelModel kernel(config);
        const std::unique_ptr<IAlsaApi> pApi = kernel.Api();
        CAlsaOut out(*pApi, DEFAULT_PACE_RATE);
        EXPECT_FALSE(out.Open(kernel.Port())) << nError;
        // The text is the raw device name followed by strerror of the positive error, and a send
        // after the failed open fails too.
        EXPECT_EQ(out.PathText(), std::string("ALSA raw MIDI hw:1,0,0: ") + std::strerror(-nError));
        const Bytes message = Message(10, 1);
        EXPECT_FALSE(out.SendLong(message.data(), message.size()));
    }
}

// A device that stops taking bytes fails the send instead of hanging it.
TEST(AlsaOut, StalledBufferOnTheFallbackFailsTheSend) {
    CKernelModelConfig config;
    config.nRawOpenResult = -EBUSY;
    // With a drain rate of 0, the buffer never empties.
    config.nDrainRate = 0;
    CKernelModel kernel(config);
    const std::unique_ptr<IAlsaApi> pApi = kernel.Api();
    CAlsaOut out(*pApi, DEFAULT_PACE_RATE);
    ASSERT_TRUE(out.Open(kernel.Port()));
    const Bytes message = Message(4700, 1);
    EXPECT_FALSE(out.SendLong(message.data(), message.size()));
    EXPECT_EQ(kernel.Overruns(), 0u);
    // The model's clock shows that the send gave up in under 10 s.
    EXPECT_LT(kernel.Now(), std::chrono::seconds(10));
}

TEST(AlsaOut, PathTextNamesTheDeviceAndThePacing) {
    // Each row gives the raw-open result, whether /proc is readable, and the expected text; the
    // text is read after Close, so it outlives the open port.
    for (const auto& [nResult, bProc, strText] : std::vector<std::tuple<int, bool, std::string>>{
             {0, true, "ALSA raw MIDI hw:1,0,0"},
             {-EBUSY, true,
              "ALSA sequencer 20:0 (hw:1,0,0 is busy), 256-byte events paced by "
              "/proc/asound/card1/midi0"},
             {-EBUSY, false,
              "ALSA sequencer 20:0 (hw:1,0,0 is busy), 256-byte events paced at 3125 B/s"}}) {
        CKernelModelConfig config;
        config.nRawOpenResult = nResult;
        config.bProcReadable = bProc;
        CKernelModel kernel(config);
        const std::unique_ptr<IAlsaApi> pApi = kernel.Api();
        CAlsaOut out(*pApi, DEFAULT_PACE_RATE);
        ASSERT_TRUE(out.Open(kernel.Port()));
        out.Close();
        EXPECT_EQ(out.PathText(), strText);
    }
}

TEST(AlsaOut, PaceRateComesFromTheEnvironmentWhenItIsANumber) {
    for (const auto& [pszValue, dRate] :
         std::vector<std::pair<const char*, double>>{{"75000", 75000},
                                                     {"0", DEFAULT_PACE_RATE},
                                                     {"-5", DEFAULT_PACE_RATE},
                                                     {"fast", DEFAULT_PACE_RATE},
                                                     {"100x", DEFAULT_PACE_RATE},
                                                     {"", DEFAULT_PACE_RATE},
                                                     {"1e12", DEFAULT_PACE_RATE}}) {
        setenv("TESK_MIDI_PACE_RATE", pszValue, 1);
        EXPECT_EQ(PaceRateFromEnvironment(), dRate) << pszValue;
    }
    // Unset here, so later tests get the default, which the last check confirms.
    unsetenv("TESK_MIDI_PACE_RATE");
    EXPECT_EQ(PaceRateFromEnvironment(), DEFAULT_PACE_RATE);
}

} // namespace
