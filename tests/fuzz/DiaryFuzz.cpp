// The run's diary's reader under libFuzzer. Any bytes, read as a diary, must give:
// - the same read whole, a byte at a time, in chunks of 7 and of 4 KiB, and cut in two halves;
// - events of the six kinds only, within the limits (texts, count), with small limits too;
// - nothing read of a file that is not a diary;
// and an event made of the bytes (its text the input itself, its value from its first bytes, any
// kind, either separator), written by FormatDiaryRow, must be read back as that event.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "datalog/DiaryFormat.h"
#include "datalog/LogFormat.h"
#include "review/DiaryFile.h"

namespace {

using namespace quenlo;

void Check(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "diary reader broken: %s\n", what);
    std::abort();
}

bool SameTime(const LocalTime& a, const LocalTime& b) {
    return a.Year == b.Year && a.Month == b.Month && a.Day == b.Day && a.Hour == b.Hour &&
           a.Minute == b.Minute && a.Second == b.Second;
}

bool SameRead(const DiaryRead& a, const DiaryRead& b) {
    if (a.Header != b.Header || a.BadLines != b.BadLines || a.FirstBadLine != b.FirstBadLine ||
        a.TornEnd != b.TornEnd || a.TextsCut != b.TextsCut || a.EventsDropped != b.EventsDropped ||
        a.Events.size() != b.Events.size() || a.Last.has_value() != b.Last.has_value())
        return false;
    if (a.Last && !SameTime(*a.Last, *b.Last)) return false;
    for (size_t i = 0; i < a.Events.size(); ++i) {
        const DiaryEntry &x = a.Events[i], &y = b.Events[i];
        if (!SameTime(x.When, y.When) || x.Kind != y.Kind || x.Channel != y.Channel ||
            x.Value != y.Value || x.Text != y.Text || x.TextCut != y.TextCut)
            return false;
    }
    return true;
}

DiaryRead InChunks(std::string_view bytes, size_t chunk, const DiaryLimits& limits) {
    DiaryReader reader(limits);
    for (size_t at = 0; at < bytes.size(); at += chunk) reader.Feed(bytes.substr(at, chunk));
    return reader.Finish();
}

void CheckInvariants(const DiaryRead& read, const DiaryLimits& limits) {
    Check(read.Events.size() <= limits.MostEvents, "more events kept than the limit");
    for (const DiaryEntry& e : read.Events) {
        Check(static_cast<int>(e.Kind) < DiaryKinds, "a kind that is none of the six");
        Check(e.Text.size() <= limits.MostTextBytes, "a text past its cap");
        Check(!e.TextCut || e.Text.size() == limits.MostTextBytes, "a text said cut below its cap");
    }
    Check((read.BadLines == 0) == (read.FirstBadLine == 0), "bad lines without the first's line");
    if (read.Header == DiaryHeader::Foreign)
        Check(read.Events.empty() && read.BadLines == 0 && !read.TornEnd,
              "something read of a file that is no diary");
}

void RoundTrip(const uint8_t* data, size_t size) {
    static constexpr const char* Channels[] = {"", "AIM3", "LVDT1", "Temp", "A,B\"C"};
    const char separator = size > 0 && (data[0] & 1) ? ',' : '.';
    DiaryEvent event;
    event.Stamp = {1 + (size > 1 ? data[1] : 0) % 9999, 1 + (size > 2 ? data[2] : 0) % 12,
                   1 + (size > 3 ? data[3] : 0) % 28,   (size > 4 ? data[4] : 0) % 24,
                   (size > 5 ? data[5] : 0) % 60,       (size > 6 ? data[6] : 0) % 60};
    event.Kind = static_cast<DiaryKind>(size % DiaryKinds);
    event.Channel = Channels[(size / DiaryKinds) % 5];
    if (size >= 16 && (data[7] & 1)) {
        double value;
        std::memcpy(&value, data + 8, sizeof value);
        event.Value = value;
    }
    event.Text.assign(reinterpret_cast<const char*>(data), size);
    const std::string bytes = DiaryHeaderLine() + FormatDiaryRow(event, separator);
    const DiaryRead read = ReadDiary(bytes);
    Check(read.Header == DiaryHeader::Whole && read.BadLines == 0 && !read.TornEnd,
          "a written row read as damage");
    Check(read.Events.size() == 1, "a written row not read as one event");
    const DiaryEntry& back = read.Events[0];
    Check(SameTime(back.When, event.Stamp), "another moment");
    Check(back.Kind == event.Kind, "another kind");
    Check(back.Channel == event.Channel, "another channel");
    std::string value;
    if (event.Value) AppendValue(value, *event.Value, separator);
    Check(back.Value == value, "another value");
    std::string text = event.Text;
    for (char& ch : text)
        if (ch == '\0') ch = ' ';
    const size_t cap = DiaryLimits{}.MostTextBytes;
    Check(back.Text == text.substr(0, cap), "another text");
    Check(back.TextCut == (text.size() > cap), "cut said wrongly");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (const DiaryLimits limits : {DiaryLimits{}, DiaryLimits{16, 3, 40}}) {
        const DiaryRead whole = ReadDiary(bytes, limits);
        CheckInvariants(whole, limits);
        if (size <= 4096)
            Check(SameRead(InChunks(bytes, 1, limits), whole), "a byte at a time differs");
        Check(SameRead(InChunks(bytes, 7, limits), whole), "chunks of 7 differ");
        Check(SameRead(InChunks(bytes, 4096, limits), whole), "chunks of 4 KiB differ");
        Check(SameRead(InChunks(bytes, size / 2 + 1, limits), whole), "two halves differ");
    }
    RoundTrip(data, size);
    return 0;
}
