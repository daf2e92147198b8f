/*
 * Reads a diary one byte at a time as a state machine, so a chunk may end anywhere, even between a
 * CR and its LF or the halves of a doubled quote. Feed sends each byte to HeaderByte until the
 * header line has ended, then to Take, which gathers fields and has EndRecord judge each finished
 * row. Damage inside a row only raises a flag, so the next row starts afresh. Finish moves the
 * result out and so comes last, while TakeSoFar may be called between feeds.
 */
#include "review/DiaryFile.h"

#include <utility>

namespace quenlo {
namespace {

// The byte order mark, then the columns. A diary without the mark is read all the same.
constexpr std::string_view HeaderText =
    "\xEF\xBB\xBF\"Date\",\"Time\",\"Kind\",\"Channel\",\"Value\",\"Text\"";
constexpr size_t MarkBytes = 3;

bool Digits(std::string_view text, size_t at, size_t count) {
    for (size_t i = at; i < at + count; ++i)
        if (i >= text.size() || text[i] < '0' || text[i] > '9') return false;
    return true;
}

// Only for places Digits has passed, as nothing is checked here: "07" gives 0, then 0 * 10 + 7 =
// 7.
int Number(std::string_view text, size_t at, size_t count) {
    int value = 0;
    for (size_t i = at; i < at + count; ++i) value = value * 10 + (text[i] - '0');
    return value;
}

bool OnTheCalendar(const LocalTime& t) {
    static constexpr int DaysIn[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (t.Year < 1 || t.Month < 1 || t.Month > 12 || t.Day < 1) return false;
    // 1900 divides by 100 but not by 400, so its February has 28 days; that of 2000 has 29.
    const bool leap = (t.Year % 4 == 0 && t.Year % 100 != 0) || t.Year % 400 == 0;
    return t.Day <= DaysIn[t.Month - 1] + (t.Month == 2 && leap ? 1 : 0) && t.Hour <= 23 &&
           t.Minute <= 59 && t.Second <= 59;
}

// "YYYY-MM-DD" and "HH:MM:SS" as the moment they spell, when it is one.
std::optional<LocalTime> MomentOf(std::string_view date, std::string_view time) {
    if (date.size() != 10 || !Digits(date, 0, 4) || date[4] != '-' || !Digits(date, 5, 2) ||
        date[7] != '-' || !Digits(date, 8, 2))
        return std::nullopt;
    if (time.size() != 8 || !Digits(time, 0, 2) || time[2] != ':' || !Digits(time, 3, 2) ||
        time[5] != ':' || !Digits(time, 6, 2))
        return std::nullopt;
    const LocalTime t{Number(date, 0, 4), Number(date, 5, 2), Number(date, 8, 2),
                      Number(time, 0, 2), Number(time, 3, 2), Number(time, 6, 2)};
    if (!OnTheCalendar(t)) return std::nullopt;
    return t;
}

}  // namespace

void DiaryReader::Feed(std::string_view bytes) {
    for (const char ch : bytes) {
        // Looked at for each byte, since HeaderByte may find the file foreign in the middle of a
        // chunk.
        if (read_.Header == DiaryHeader::Foreign) return;
        if (headerDone_)
            Take(ch);
        else
            HeaderByte(ch);
    }
}

void DiaryReader::HeaderByte(char ch) {
    bool matches;
    if (headerZeros_ || (headerAt_ == 0 && ch == '\0')) {
        headerZeros_ = true;  // zeros where the header was, or the start of a foreign file
        matches = ch == '\0';
    } else if (headerAt_ < HeaderText.size()) {
        if (headerAt_ == 0 && ch != HeaderText[0]) headerAt_ = MarkBytes;  // no mark
        matches = ch == HeaderText[headerAt_];
    } else {
        // One CR may follow the header: it moves headerAt_ past the header's size, and from there
        // only an LF matches.
        matches = ch == '\n' || (ch == '\r' && headerAt_ == HeaderText.size());
    }
    if (!matches) {
        read_.Header = DiaryHeader::Foreign;
        return;
    }
    if (headerZeros_) return;
    ++headerAt_;
    if (ch == '\n') {
        headerDone_ = true;
        read_.Header = DiaryHeader::Whole;
        line_ = 2;
    }
}

void DiaryReader::AddToField(char ch) {
    ++fieldBytes_;
    if (field_ >= Fields) return;  // more fields than a row has: judged at its end
    std::string& field = fields_[field_];
    const bool text = field_ == Fields - 1;
    if (field.size() < (text ? limits_.MostTextBytes : MostFieldBytes))
        field += ch;
    else if (text)
        textCut_ = true;
    else
        Bad();
}

void DiaryReader::Take(char ch) {
    if (!inRecord_) {
        inRecord_ = true;
        recordLine_ = line_;
    }
    // An LF inside quotes counts too, so line numbers stay right after a text of several lines;
    // recordLine_ keeps the row's first.
    if (ch == '\n') ++line_;
    if (crPending_) {
        crPending_ = false;
        if (ch == '\n') {
            EndRecord();
            return;
        }
        // A CR alone outside quotes: part of a plain field, damage after a closing quote.
        if (quoteClosed_)
            Bad();
        else
            AddToField('\r');
    }
    if (inQuotes_) {
        if (ch == '"') {
            // Whether this quote ends the field or is half of a doubled one shows only at the next
            // byte. In "a""b" the second quote closes, the third reopens and adds one quote, and
            // the field becomes a"b.
            inQuotes_ = false;
            quoteClosed_ = true;
        } else {
            if (ch == '\0') Bad();  // the diary writes none: zeros where rows were
            AddToField(ch);
        }
        return;
    }
    switch (ch) {
        case ',':
            EndField();
            return;
        case '\r':
            crPending_ = true;
            return;
        case '\n':
            EndRecord();
            return;
        case '"':
            if (quoteClosed_) {  // a doubled quote inside the text
                quoteClosed_ = false;
                inQuotes_ = true;
                AddToField('"');
            } else if (fieldBytes_ == 0 && field_ < Fields && !quoted_[field_]) {
                quoted_[field_] = true;
                inQuotes_ = true;
            } else {
                Bad();
            }
            return;
        case '\0':
            Bad();
            break;
        default:
            break;
    }
    if (quoteClosed_) Bad();  // something after a field's closing quote
    AddToField(ch);
}

void DiaryReader::EndField() {
    ++field_;
    fieldBytes_ = 0;
    quoteClosed_ = false;
}

void DiaryReader::EndRecord() {
    std::optional<LocalTime> when;
    std::optional<DiaryKind> kind;
    // Six fields have five commas between them, so field_ must stand at 5. Channel and value may
    // be quoted or not. An empty line has one field and counts as bad.
    if (!bad_ && field_ + 1 == Fields && !quoted_[0] && !quoted_[1] && !quoted_[2] && quoted_[5]) {
        when = MomentOf(fields_[0], fields_[1]);
        kind = DiaryKindNamed(fields_[2]);
    }
    if (when && kind) {
        read_.Last = when;
        // TakeSoFar lowers neither kept_ nor textTotal_, so the limits hold for the whole file,
        // not for each take.
        if (kept_ < limits_.MostEvents && textTotal_ + fields_[5].size() <= limits_.MostTextTotal) {
            ++kept_;
            textTotal_ += fields_[5].size();
            read_.Events.push_back({*when, *kind, std::move(fields_[3]), std::move(fields_[4]),
                                    std::move(fields_[5]), textCut_});
            read_.TextsCut += textCut_ ? 1 : 0;
        } else {
            ++read_.EventsDropped;
        }
    } else {
        if (read_.BadLines++ == 0) read_.FirstBadLine = recordLine_;
    }
    // A string moved from has unspecified contents, so each is cleared before the next row appends
    // to it.
    for (size_t i = 0; i < Fields; ++i) {
        fields_[i].clear();
        quoted_[i] = false;
    }
    field_ = fieldBytes_ = 0;
    inRecord_ = inQuotes_ = quoteClosed_ = crPending_ = bad_ = textCut_ = false;
}

DiaryRead DiaryReader::Finish() {
    if (!headerDone_ && read_.Header != DiaryHeader::Foreign) {
        read_.Header = DiaryHeader::CutShort;
        // An empty file is cut short without a torn end; a single matching header byte or zero
        // makes it torn.
        read_.TornEnd = headerAt_ > 0 || headerZeros_;
    } else if (headerDone_ && inRecord_) {
        read_.TornEnd = true;  // the row begun last is not whole: it is not kept
    }
    return std::move(read_);
}

DiaryRead DiaryReader::TakeSoFar() {
    // Moved out before the copy below, which would otherwise duplicate them. The counts stay
    // behind, so they are running totals while the events are only the new ones.
    std::vector<DiaryEntry> events = std::move(read_.Events);
    read_.Events.clear();
    // A copy without the events finishes as this reader would, and this one reads on.
    DiaryRead soFar = DiaryReader(*this).Finish();
    soFar.Events = std::move(events);
    return soFar;
}

DiaryRead ReadDiary(std::string_view bytes, DiaryLimits limits) {
    DiaryReader reader(limits);
    reader.Feed(bytes);
    return reader.Finish();
}

bool IsDiaryHeader(std::string_view line) {
    if (line.ends_with('\r')) line.remove_suffix(1);
    return line == HeaderText || line == HeaderText.substr(MarkBytes);
}

std::string DiaryNotALog(const std::string& name) {
    return name + " is the run's diary, not a log: open the logs beside it";
}

}  // namespace quenlo
