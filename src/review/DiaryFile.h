// The run's diary read back (datalog/DiaryFormat.h writes it): its events with their full date
// and time, and what damage was found, from any bytes. The reader takes the bytes in chunks of
// any size and keeps no more than its limits: a text longer than MostTextBytes is cut there, and
// past MostEvents (or MostTextTotal bytes of kept texts) further events are counted, not kept, so
// a diary with a line of ten megabytes or millions of rows is read in bounded memory.
//
// Damage is said, never a failure: a line that is no row of the diary (counted, the first's line
// number kept), a last row torn short (a power cut while it was written: part of a row, or the
// zeros NTFS may leave there), a header cut short (a file made just before a crash). A file whose
// first line is anything but the diary's header is not a diary, and nothing more is read of it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "datalog/DiaryFormat.h"
#include "platform/Clock.h"

namespace quenlo {

struct DiaryEntry {
    LocalTime When;
    DiaryKind Kind = DiaryKind::Message;
    std::string Channel;
    std::string Value;  // as the diary writes it, unquoted: "1,5000000"
    std::string Text;   // unquoted; cut at MostTextBytes when longer
    bool TextCut = false;
};

enum class DiaryHeader {
    Whole,     // the diary's header line
    CutShort,  // none, part of it, or zeros where it was: a diary begun just before a crash
    Foreign,   // anything else: not a diary
};

struct DiaryRead {
    DiaryHeader Header = DiaryHeader::CutShort;
    std::vector<DiaryEntry> Events;
    uint64_t BadLines = 0;          // lines that are no row
    uint64_t FirstBadLine = 0;      // the first's line number, from 1 for the header
    bool TornEnd = false;           // the bytes end inside a row (or a header) not finished
    uint64_t TextsCut = 0;          // texts kept only up to MostTextBytes
    uint64_t EventsDropped = 0;     // rows past the limits, read but not kept
    std::optional<LocalTime> Last;  // the moment of the last whole row, kept or not
};

struct DiaryLimits {
    size_t MostTextBytes = 64 * 1024;
    size_t MostEvents = 200000;
    size_t MostTextTotal = 32u << 20;
};

class DiaryReader {
  public:
    explicit DiaryReader(DiaryLimits limits = {}) : limits_(limits) {}
    // The next bytes of the file, in order.
    void Feed(std::string_view bytes);
    // What was read, the end of the bytes being the file's end.
    DiaryRead Finish();
    // The events read since the last take, and the damage and counts so far as Finish would say
    // them were the bytes to end here; the reading goes on with the next Feed. So a diary that is
    // being written is read on as it grows, each byte once, without its events held twice.
    DiaryRead TakeSoFar();

  private:
    static constexpr size_t MostFieldBytes = 256;  // any field but the text
    static constexpr size_t Fields = 6;
    void Take(char ch);
    void HeaderByte(char ch);
    void EndField();
    void EndRecord();
    void Bad() { bad_ = true; }
    void AddToField(char ch);

    DiaryLimits limits_;
    DiaryRead read_;
    // The header: how much of it matched, whether only zeros stood there, whether it ended.
    size_t headerAt_ = 0;
    bool headerZeros_ = false;
    bool headerDone_ = false;
    uint64_t line_ = 1;  // the line the next byte is on
    uint64_t recordLine_ = 2;
    // The record being read.
    std::vector<std::string> fields_ = std::vector<std::string>(Fields);
    std::vector<bool> quoted_ = std::vector<bool>(Fields);
    size_t field_ = 0;
    size_t fieldBytes_ = 0;  // of the current field, kept or not
    bool inRecord_ = false;
    bool inQuotes_ = false;
    bool quoteClosed_ = false;  // the field's closing quote (or an inner quote's first half)
    bool crPending_ = false;
    bool bad_ = false;
    bool textCut_ = false;
    size_t textTotal_ = 0;
    size_t kept_ = 0;  // events kept, taken or not
};

// All of `bytes` read as a diary.
DiaryRead ReadDiary(std::string_view bytes, DiaryLimits limits = {});


// Whether a first line (without its LF; a CR before it allowed) is the diary's header.
bool IsDiaryHeader(std::string_view line);

// "NAME is the run's diary, not a log: open the logs beside it".
std::string DiaryNotALog(const std::string& name);

}  // namespace quenlo
