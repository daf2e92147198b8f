// A register-level model of the DQ-7300, as far as Quenlo uses the board, behind the driver
// library's C interface.
//
// Modelled: the scan list (offset 2), the result FIFO of 1024 words with its status bit (offsets 0
// and 4; conversions that find it full are lost), the
// control register (offset 4), and an 8254 with counters 0 to 2 (control word at 11, counts at
// 8 to 10, low/high byte loading, modes 0 to 5). Completing the load of counter 2 while counter 1
// holds a count, both in a mode that produces a clock without a gate edge, starts one scan of the
// list in force; a write to offset 0 converts the list once.
//
// The list written after a control write with bit 6 set (the idle sequence writes 0x48) stays in
// force until the next list is written: the idle after each record does not drop the list, nor
// the results of a scan still converting. It is the first list write after such an idle that
// starts a fresh list and drops every leftover result, so nothing from earlier work is readable
// once a new list is loaded.
//
// Tests and end-to-end runs may also step one input to a fixed count for a time
// (TRIVDRV_SIM_STEP), as a signal that crosses a limit and comes back.
//
// Not modelled: interrupts, DMA, gains, the 8254's output pins, counter read-back, and anything
// of the real board that Quenlo never touches.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

#include "trivdrv_api.h"
#include "trivdrv_sim.h"

namespace {

// The board's time in microseconds from an arbitrary start: the system's steady clock, unless a
// test has handed in a clock of its own (TrivSimSetClock).
using Micros = uint64_t;

struct ClockSource {
    TrivSimClock clock = nullptr;
    void* context = nullptr;
};

ClockSource& TimeSource() {
    static ClockSource source;
    return source;
}

Micros Now() {
    const ClockSource& source = TimeSource();
    if (source.clock != nullptr) return source.clock(source.context);
    return static_cast<Micros>(std::chrono::duration_cast<std::chrono::microseconds>(
                                   std::chrono::steady_clock::now().time_since_epoch())
                                   .count());
}

constexpr int32_t kResultRegister = 0;
constexpr int32_t kScanListRegister = 2;
constexpr int32_t kStatusControlRegister = 4;
constexpr int32_t kFirstCounterRegister = 8;
constexpr int32_t kPitControlRegister = 11;
constexpr uint8_t kStatusResultWaiting = 0x02;
constexpr uint8_t kControlNewList = 0x40;
// The result FIFO holds this many words, as a board's buffer does; conversions that find it
// full are lost, the way a hardware buffer overruns.
constexpr size_t kFifoDepth = 1024;

class Pit8254 {
  public:
    // Returns true when this write completed the load of a count.
    bool WriteCount(int counter, uint8_t byte) {
        Counter& c = counters_[counter];
        switch (c.access) {
            case Access::LowByte:
                c.count = byte;
                break;
            case Access::HighByte:
                c.count = static_cast<uint16_t>(byte << 8);
                break;
            case Access::LowThenHigh:
                if (!c.highByteNext) {
                    c.lowByte = byte;
                    c.highByteNext = true;
                    return false;
                }
                c.count = static_cast<uint16_t>(c.lowByte | (byte << 8));
                c.highByteNext = false;
                break;
        }
        c.loaded = true;
        return true;
    }

    void WriteControl(uint8_t word) {
        const int select = word >> 6;
        const int access = (word >> 4) & 3;
        if (select == 3 || access == 0) return;  // read-back and latch commands change no setup
        Counter& c = counters_[select];
        c.access = static_cast<Access>(access);
        c.mode = (word >> 1) & 7;
        if (c.mode >= 6) c.mode -= 4;  // 6 and 7 are aliases of modes 2 and 3
        c.bcd = (word & 1) != 0;
        c.loaded = false;  // a new control word stops the counter until a count is loaded
        c.highByteNext = false;
    }

    // Whether the counter, once loaded, clocks the converter by itself: the modes that need a
    // rising gate edge (1 and 5) wait for a trigger this board never gives them.
    bool Runs(int counter) const {
        const Counter& c = counters_[counter];
        if (!c.loaded) return false;
        switch (c.mode) {
            case 0:  // interrupt on terminal count
            case 2:  // rate generator
            case 3:  // square wave
            case 4:  // software-triggered strobe
                return true;
            case 1:  // hardware-retriggerable one-shot
            case 5:  // hardware-triggered strobe
            default:
                return false;
        }
    }

  private:
    enum class Access { LowByte = 1, HighByte = 2, LowThenHigh = 3 };
    struct Counter {
        Access access = Access::LowThenHigh;
        int mode = 0;
        bool bcd = false;
        bool highByteNext = false;
        uint8_t lowByte = 0;
        uint16_t count = 0;
        bool loaded = false;
    };
    Counter counters_[3];
};

enum class StatusMode { Normal, NeverWaiting, AlwaysWaiting };

// The inputs as the program's scan list takes them, by channel: each one's input number (bits
// 12 to 15 of its list word) and bank (bits 4 to 7); the other bits choose no signal.
constexpr uint16_t kInputBits = 0xF0F0;
constexpr uint16_t kChannelInputs[] = {0x0000, 0x1000, 0x2000, 0x3000, 0x4000, 0x5000, 0x6000,
                                       0x7000, 0x0010, 0x2010, 0x4010, 0x6010, 0x7010};
constexpr int kChannels = sizeof kChannelInputs / sizeof kChannelInputs[0];
constexpr long kMaxCount = 4095;

// A step of one input: from this long after the board is loaded, for this long, the input reads
// these counts instead of its signal.
struct Step {
    int channel;
    Micros from;
    Micros length;
    uint16_t counts;
};

struct Settings {
    std::vector<uint32_t> deviceIds{0xACA9};
    std::vector<int32_t> failingQueries;
    StatusMode status = StatusMode::Normal;
    Micros conversionTime = 0;
    bool steady = false;
    uint64_t seed = 1;
    // A stall: from this long after the board is loaded, for this long, no result is reported
    // waiting (0, 0: none).
    Micros stallFrom = 0;
    Micros stallFor = 0;
    std::vector<Step> steps;
};

class Board {
  public:
    Board(const Settings& settings, uint32_t deviceId, uint64_t seed)
        : settings_(settings), deviceId_(deviceId), noise_(seed | 1), start_(Now()) {}

    uint32_t DeviceId() const { return deviceId_; }

    uint8_t In8(int32_t offset) {
        switch (offset) {
            case kScanListRegister:
                return static_cast<uint8_t>(scanList_.size());
            case kStatusControlRegister:
                return ResultReady() ? kStatusResultWaiting : 0;
            default:
                return 0;
        }
    }

    uint16_t In16(int32_t offset) {
        if (offset != kResultRegister || fifo_.empty() || fifo_.front().readyAt > Now()) return 0;
        const uint16_t word = fifo_.front().word;
        fifo_.pop_front();
        return word;
    }

    void Out8(int32_t offset, uint8_t value) {
        if (offset == kResultRegister) {
            ConvertList();
        } else if (offset == kStatusControlRegister) {
            if (value & kControlNewList) newListOnWrite_ = true;
        } else if (offset >= kFirstCounterRegister && offset < kPitControlRegister) {
            const int counter = offset - kFirstCounterRegister;
            if (pit_.WriteCount(counter, value) && counter == 2 && pit_.Runs(1) && pit_.Runs(2))
                ConvertList();
        } else if (offset == kPitControlRegister) {
            pit_.WriteControl(value);
        }
    }

    void Out16(int32_t offset, uint16_t value) {
        if (offset != kScanListRegister) return;
        if (newListOnWrite_) {
            scanList_.clear();
            fifo_.clear();
            newListOnWrite_ = false;
        }
        scanList_.push_back(value);
    }

  private:
    struct Result {
        uint16_t word;
        Micros readyAt;
    };

    bool ResultReady() const {
        const Micros since = Now() - start_;
        if (settings_.stallFor > 0 && since >= settings_.stallFrom &&
            since < settings_.stallFrom + settings_.stallFor)
            return false;
        switch (settings_.status) {
            case StatusMode::NeverWaiting:
                return false;
            case StatusMode::AlwaysWaiting:
                return true;
            case StatusMode::Normal:
            default:
                return !fifo_.empty() && fifo_.front().readyAt <= Now();
        }
    }

    // Queues one conversion per list entry, behind any conversions still under way.
    void ConvertList() {
        const Micros now = Now();
        Micros readyAt = fifo_.empty() ? now : std::max(now, fifo_.back().readyAt);
        for (uint16_t word : scanList_) {
            readyAt += settings_.conversionTime;
            if (fifo_.size() < kFifoDepth) fifo_.push_back({Convert(word, readyAt), readyAt});
        }
    }

    // A result word carries the input number (bits 12-15 of the list word) in its upper four
    // bits and the 12-bit count below them.
    uint16_t Convert(uint16_t listWord, Micros at) {
        const double t = static_cast<double>(at - start_) / 1e6;
        const int input = listWord >> 12;
        const int bank = (listWord >> 4) & 0xF;
        double level;
        double noise;
        if (bank == 0) {  // LVDTs: slow travel around mid-scale
            level = 2048.0 +
                    (settings_.steady ? 0.0 : 600.0 * std::sin(t / (47.0 + 6.0 * input) + input));
            noise = 4.0;
        } else if (bank == 1 && input == 0) {  // temperature input, 10 counts per degree Celsius
            level = 250.0 + (settings_.steady ? 0.0 : 3.0 * std::sin(t / 150.0));
            noise = 1.0;
        } else if (bank == 1) {  // further inputs: steady levels
            level = 400.0 + 400.0 * input;
            noise = 2.0;
        } else {
            level = 2048.0;
            noise = 2.0;
        }
        if (!settings_.steady) level += noise * (2.0 * NextNoise() - 1.0);
        long count = std::lround(std::clamp(level, 0.0, 4095.0));
        // After the noise is drawn, so that a step leaves the other inputs' noise as it was.
        if (const auto stepped = SteppedCounts(listWord, at - start_)) count = *stepped;
        return static_cast<uint16_t>((listWord & 0xF000) | (count & 0x0FFF));
    }

    // What a step makes the input of `listWord` read `since` the board was loaded, if one does;
    // the first of overlapping steps counts.
    std::optional<long> SteppedCounts(uint16_t listWord, Micros since) const {
        for (const Step& step : settings_.steps)
            if ((listWord & kInputBits) == kChannelInputs[step.channel] && since >= step.from &&
                since - step.from < step.length)
                return step.counts;
        return std::nullopt;
    }

    double NextNoise() {  // xorshift64*, uniform in [0, 1)
        noise_ ^= noise_ >> 12;
        noise_ ^= noise_ << 25;
        noise_ ^= noise_ >> 27;
        return static_cast<double>((noise_ * 2685821657736338717ull) >> 11) / 9007199254740992.0;
    }

    const Settings& settings_;
    uint32_t deviceId_;
    Pit8254 pit_;
    std::vector<uint16_t> scanList_;
    bool newListOnWrite_ = true;
    std::deque<Result> fifo_;
    uint64_t noise_;
    Micros start_;
};

std::optional<std::string> Env(const char* name) {
#ifdef _WIN32
    // The process's environment block itself, not a C runtime's copy of it.
    char value[1024];
    const DWORD n = GetEnvironmentVariableA(name, value, sizeof value);
    if (n >= sizeof value) return std::nullopt;
    if (n == 0 && GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
    return std::string(value, n);  // an empty value is a value: "no board at all"
#else
    const char* value = std::getenv(name);
    if (value == nullptr) return std::nullopt;
    return std::string(value);
#endif
}

template <typename T>
std::vector<T> ParseList(const std::string& text) {
    std::vector<T> items;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find(',', pos);
        if (end == std::string::npos) end = text.size();
        const std::string item = text.substr(pos, end - pos);
        if (item.find_first_not_of(" \t") != std::string::npos)
            items.push_back(static_cast<T>(std::strtoll(item.c_str(), nullptr, 0)));
        pos = end + 1;
    }
    return items;
}

// A whole decimal number, nothing else in the text but blanks around it.
std::optional<uint64_t> WholeNumber(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t");
    const size_t last = text.find_last_not_of(" \t");
    if (first == std::string::npos) return std::nullopt;
    const std::string digits = text.substr(first, last - first + 1);
    if (digits.size() > 12 || digits.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return std::strtoull(digits.c_str(), nullptr, 10);
}

// "INPUT,FROM,FOR,COUNTS[;...]": every well-formed step; one that is not (a field missing or not
// a number, an input or counts out of range) is left out, as the other controls leave bad text.
std::vector<Step> ParseSteps(const std::string& text) {
    std::vector<Step> steps;
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t end = text.find(';', pos);
        if (end == std::string::npos) end = text.size();
        std::vector<uint64_t> fields;
        bool whole = true;
        size_t at = pos;
        while (whole && at <= end) {
            size_t comma = text.find(',', at);
            if (comma == std::string::npos || comma > end) comma = end;
            const auto field = WholeNumber(text.substr(at, comma - at));
            whole = field.has_value();
            if (field) fields.push_back(*field);
            at = comma + 1;
        }
        if (whole && fields.size() == 4 && fields[0] < kChannels && fields[3] <= kMaxCount)
            steps.push_back({static_cast<int>(fields[0]), fields[1] * 1000, fields[2] * 1000,
                             static_cast<uint16_t>(fields[3])});
        pos = end + 1;
    }
    return steps;
}

Settings ReadSettings() {
    Settings s;
    // "none" says the same as an empty value, which Windows cannot keep in its environment.
    if (auto v = Env("TRIVDRV_SIM_BOARDS"))
        s.deviceIds = *v == "none" ? std::vector<uint32_t>{} : ParseList<uint32_t>(*v);
    if (auto v = Env("TRIVDRV_SIM_FAIL_QUERY")) s.failingQueries = ParseList<int32_t>(*v);
    if (auto v = Env("TRIVDRV_SIM_STATUS")) {
        if (*v == "never") s.status = StatusMode::NeverWaiting;
        if (*v == "always") s.status = StatusMode::AlwaysWaiting;
    }
    if (auto v = Env("TRIVDRV_SIM_CONVERSION_US"))
        s.conversionTime = std::strtoull(v->c_str(), nullptr, 10);
    if (auto v = Env("TRIVDRV_SIM_STEADY")) s.steady = (*v == "1");
    if (auto v = Env("TRIVDRV_SIM_SEED")) s.seed = std::strtoull(v->c_str(), nullptr, 0);
    if (auto v = Env("TRIVDRV_SIM_STALL")) {
        const auto ms = ParseList<uint64_t>(*v);
        if (ms.size() == 2) {
            s.stallFrom = ms[0] * 1000;
            s.stallFor = ms[1] * 1000;
        }
    }
    if (auto v = Env("TRIVDRV_SIM_STEP")) s.steps = ParseSteps(*v);
    return s;
}

struct Simulation {
    Settings settings = ReadSettings();
    std::vector<Board> boards;

    Simulation() {
        for (size_t i = 0; i < settings.deviceIds.size(); ++i)
            boards.emplace_back(settings, settings.deviceIds[i], settings.seed + i);
    }
    Board* At(int32_t card) {
        if (card < 0 || static_cast<size_t>(card) >= boards.size()) return nullptr;
        return &boards[static_cast<size_t>(card)];
    }
};

std::optional<Simulation>& Instance() {
    static std::optional<Simulation> sim;
    if (!sim) sim.emplace();
    return sim;
}

Simulation& Sim() {
    return *Instance();
}

}  // namespace

extern "C" {

void TrivSimReset(void) {
    Instance().reset();
    Instance();
}

void TrivSimSetClock(TrivSimClock clock, void* context) {
    TimeSource() = {clock, context};
}

int32_t TRIVDRV_CALL GetNumCards(void) {
    return static_cast<int32_t>(Sim().boards.size());
}

int32_t TRIVDRV_CALL QueryCardInfo(int32_t card, uint32_t* deviceId, void*, void*, void*) {
    Board* board = Sim().At(card);
    if (board == nullptr || deviceId == nullptr) return 0;
    for (int32_t failing : Sim().settings.failingQueries)
        if (failing == card) return 0;
    *deviceId = board->DeviceId();
    return 1;
}

uint8_t TRIVDRV_CALL RelInPortB(int32_t card, int32_t offset) {
    Board* board = Sim().At(card);
    return board ? board->In8(offset) : 0;
}

uint16_t TRIVDRV_CALL RelInPort(int32_t card, int32_t offset) {
    Board* board = Sim().At(card);
    return board ? board->In16(offset) : 0;
}

int32_t TRIVDRV_CALL RelOutPortB(int32_t card, int32_t offset, uint8_t value) {
    Board* board = Sim().At(card);
    if (board == nullptr) return 0;
    board->Out8(offset, value);
    return 1;
}

int32_t TRIVDRV_CALL RelOutPort(int32_t card, int32_t offset, uint16_t value) {
    Board* board = Sim().At(card);
    if (board == nullptr) return 0;
    board->Out16(offset, value);
    return 1;
}

}  // extern "C"
