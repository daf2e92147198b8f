// The log's writer and reader under libFuzzer, as fmt's float fuzzer checks a round trip: a row
// of any thirteen doubles (their bits from the input) and any stamp, written by the log's own
// FormatRow with either decimal separator, is read back by ParseRow as a row of that stamp whose
// every value is the double nearest the decimal written (the C library's strtod of the field,
// the reference), INF, -INF and NAN as such.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <variant>

#include "datalog/LogFormat.h"
#include "review/LogRows.h"

namespace {

void Check(bool holds, const char* what, const std::string& row) {
    if (holds) return;
    std::fprintf(stderr, "round trip broken: %s\n%s\n", what, row.c_str());
    std::abort();
}

// The fields of the row after the stamp, without their quotes, with a full stop for a comma.
std::string FieldAsC(const std::string& row, size_t& at, char separator) {
    const bool quoted = row[at] == '"';
    size_t end = quoted ? row.find('"', at + 1) + 1 : row.find_first_of(",\r", at);
    std::string field = row.substr(at + (quoted ? 1 : 0), end - at - (quoted ? 2 : 0));
    for (char& ch : field)
        if (ch == separator) ch = '.';
    at = end + 1;  // past the comma (or the CR of the last)
    return field;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 6) return 0;
    const char separator = data[0] & 1 ? ',' : '.';
    const quenlo::LocalTime stamp{2026,         1 + data[1] % 12, 1 + data[2] % 28,
                                  data[3] % 24, data[4] % 60,     data[5] % 60};
    std::array<double, quenlo::ChannelCount> values{};
    for (size_t c = 0; c < values.size(); ++c) {
        uint64_t bits = 0;
        for (size_t b = 0; b < 8; ++b) {
            const size_t at = 6 + c * 8 + b;
            bits |= static_cast<uint64_t>(at < size ? data[at] : 0) << (8 * b);
        }
        std::memcpy(&values[c], &bits, sizeof bits);
    }
    const std::string row = quenlo::FormatRow(stamp, values, separator);
    const auto parsed = quenlo::ParseRow(std::string_view(row).substr(0, row.size() - 2));
    Check(std::holds_alternative<quenlo::LogRow>(parsed), "not read as a row", row);
    const quenlo::LogRow& read = std::get<quenlo::LogRow>(parsed);
    Check(read.Month == stamp.Month && read.Day == stamp.Day && read.Hour == stamp.Hour &&
              read.Minute == stamp.Minute && read.Second == stamp.Second,
          "another stamp", row);
    size_t at = 15;
    for (size_t c = 0; c < values.size(); ++c) {
        const std::string field = FieldAsC(row, at, separator);
        const double reference = std::strtod(field.c_str(), nullptr);
        if (field == "NAN") {
            Check(std::isnan(read.Values[c]), "NAN read as a number", row);
            continue;
        }
        Check(std::memcmp(&reference, &read.Values[c], sizeof reference) == 0,
              "a value read back is not the double nearest what was written", row);
    }
    return 0;
}
