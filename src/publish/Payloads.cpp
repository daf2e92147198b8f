#include "publish/Payloads.h"

#include <cmath>
#include <cstdio>

#include "datalog/LogFormat.h"

namespace quenlo {
namespace {

void AppendStamp(std::string& out, const LocalTime& t) {
    char text[24];
    std::snprintf(text, sizeof text, "\"%04d-%02d-%02dT%02d:%02d:%02d\"", t.Year, t.Month, t.Day,
                  t.Hour, t.Minute, t.Second);
    out += text;
}

// As the log writes it with a full stop; its scientific forms (1E18) are JSON numbers too.
void AppendJsonValue(std::string& out, double value) {
    if (std::isfinite(value)) {
        AppendValue(out, value, '.');
        return;
    }
    std::string word;
    AppendValue(word, value, '.');
    out += JsonString(word);
}

// The length of the UTF-8 sequence that begins at `at`, or 0 when none does.
size_t Utf8Length(std::string_view text, size_t at) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    size_t length = lead < 0x80             ? 1
                    : (lead & 0xE0) == 0xC0 ? 2
                    : (lead & 0xF0) == 0xE0 ? 3
                    : (lead & 0xF8) == 0xF0 ? 4
                                            : 0;
    if (length == 0 || at + length > text.size()) return 0;
    for (size_t i = 1; i < length; ++i)
        if ((byte(at + i) & 0xC0) != 0x80) return 0;
    // No overlong forms, no surrogates, nothing past U+10FFFF.
    if (length == 2 && lead < 0xC2) return 0;
    if (length == 3 &&
        ((lead == 0xE0 && byte(at + 1) < 0xA0) || (lead == 0xED && byte(at + 1) >= 0xA0)))
        return 0;
    if (length == 4 && ((lead == 0xF0 && byte(at + 1) < 0x90) || lead > 0xF4 ||
                        (lead == 0xF4 && byte(at + 1) >= 0x90)))
        return 0;
    return length;
}

// The code point of the well-formed sequence of `length` bytes at `at`.
char32_t CodePointAt(std::string_view text, size_t at, size_t length) {
    static constexpr unsigned char LeadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    char32_t point = static_cast<unsigned char>(text[at]) & LeadBits[length];
    for (size_t i = 1; i < length; ++i)
        point = point << 6 | (static_cast<unsigned char>(text[at + i]) & 0x3F);
    return point;
}

}  // namespace

bool MqttTextUsable(std::string_view text) {
    if (text.size() > 65535) return false;
    for (size_t at = 0; at < text.size();) {
        const size_t length = Utf8Length(text, at);
        if (length == 0) return false;
        const char32_t point = CodePointAt(text, at, length);
        // C0 (NUL too), DEL and C1 controls; the non-characters U+FDD0..U+FDEF and the last two
        // of every plane (U+FFFE, U+1FFFF, ...).
        if (point < 0x20 || (point >= 0x7F && point <= 0x9F)) return false;
        if ((point >= 0xFDD0 && point <= 0xFDEF) || (point & 0xFFFE) == 0xFFFE) return false;
        at += length;
    }
    return true;
}

std::string TopicOf(std::string_view prefix, std::string_view leaf) {
    return std::string(prefix) + "/" + std::string(leaf);
}

std::optional<BrokerAddress> ParseBroker(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    BrokerAddress address;
    std::string_view port;
    if (!text.empty() && text.front() == '[') {
        const size_t close = text.find(']');
        if (close == std::string_view::npos) return std::nullopt;
        address.Host = std::string(text.substr(1, close - 1));
        const std::string_view rest = text.substr(close + 1);
        if (!rest.empty()) {
            if (rest.front() != ':') return std::nullopt;
            port = rest.substr(1);
            if (port.empty()) return std::nullopt;
        }
    } else {
        const size_t colon = text.find(':');
        if (colon != std::string_view::npos && text.find(':', colon + 1) != std::string_view::npos)
            return std::nullopt;  // an IPv6 address goes in brackets
        address.Host = std::string(text.substr(0, colon));
        if (colon != std::string_view::npos) {
            port = text.substr(colon + 1);
            if (port.empty()) return std::nullopt;
        }
    }
    if (address.Host.empty()) return std::nullopt;
    for (const char c : address.Host)
        if (static_cast<unsigned char>(c) <= ' ' || c == '/' || c == '[' || c == ']')
            return std::nullopt;
    if (!port.empty()) {
        int number = 0;
        for (const char c : port) {
            if (c < '0' || c > '9' || number > 65535) return std::nullopt;
            number = number * 10 + (c - '0');
        }
        if (number < 1 || number > 65535) return std::nullopt;
        address.Port = number;
    }
    return address;
}

bool PrefixUsable(std::string_view prefix) {
    // Topics that a lab's subscribers to "#" or "quenlo/+/record" would miss, or a broker refuse:
    // the broker's own ($SYS...), a level left empty, a wildcard; and what the client library
    // refuses to send, which would fail every connection.
    if (prefix.empty() || prefix.size() > 1000 || prefix.front() == '$' || prefix.front() == '/' ||
        prefix.back() == '/' || prefix.find("//") != std::string_view::npos ||
        prefix.find_first_of("+#") != std::string_view::npos)
        return false;
    return MqttTextUsable(prefix);
}

std::string DefaultPrefix(std::string_view computerName) {
    std::string prefix = "quenlo/";
    for (const char c : computerName)
        prefix += c == '/' || c == '+' || c == '#' || c == '\0' ? '_' : c;
    if (computerName.empty()) prefix += "quenlo";
    return prefix;
}

std::string ClientIdOf(std::string_view computerName, uint32_t suffix) {
    std::string name;
    for (const char c : computerName.substr(0, computerName.find('.'))) {
        const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                          (c >= '0' && c <= '9') || c == '-' || c == '_';
        if (kept) name += c;
    }
    // Names of a lab's PCs tend to differ at their end (LAB-PC-03, LAB-PC-04).
    if (name.size() > 7) name.erase(0, name.size() - 7);
    if (name.empty()) name = "pc";
    char hex[9];
    std::snprintf(hex, sizeof hex, "%08x", static_cast<unsigned>(suffix));
    return "quenlo-" + name + "-" + hex;
}

std::string JsonString(std::string_view text) {
    std::string out = "\"";
    for (size_t at = 0; at < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[at]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
            ++at;
        } else if (c < 0x20) {
            static constexpr char Short[] = "btnvfr";
            if (c >= 8 && c <= 13 && c != 11) {
                out += '\\';
                out += Short[c - 8];
            } else {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                out += escaped;
            }
            ++at;
        } else if (const size_t length = Utf8Length(text, at); length > 0) {
            out.append(text.substr(at, length));
            at += length;
        } else {
            out += "\xEF\xBF\xBD";  // U+FFFD, the replacement character
            ++at;
        }
    }
    return out + "\"";
}

std::string RecordPayload(uint64_t number, const LocalTime& stamp,
                          std::span<const std::string> headings, std::span<const double> values) {
    std::string out = "{\"time\":";
    AppendStamp(out, stamp);
    out += ",\"record\":" + std::to_string(number) + ",\"values\":{";
    for (size_t c = 0; c < values.size() && c < headings.size(); ++c) {
        if (c > 0) out += ',';
        out += JsonString(headings[c]);
        out += ':';
        AppendJsonValue(out, values[c]);
    }
    return out + "}}";
}

std::string EventPayload(const LocalTime& stamp, std::string_view kind,
                         std::optional<std::string_view> channel, std::optional<double> value,
                         std::string_view text) {
    std::string out = "{\"time\":";
    AppendStamp(out, stamp);
    out += ",\"kind\":" + JsonString(kind);
    if (channel) out += ",\"channel\":" + JsonString(*channel);
    if (value) {
        out += ",\"value\":";
        AppendJsonValue(out, *value);
    }
    return out + ",\"text\":" + JsonString(text) + "}";
}

std::string RunPayload(bool acquiring, uint32_t intervalMs, std::string_view logName) {
    std::string out = "{\"state\":";
    out += acquiring ? "\"acquiring\"" : "\"stopped\"";
    char seconds[24];
    std::snprintf(seconds, sizeof seconds, "%u.%03u", intervalMs / 1000, intervalMs % 1000);
    std::string interval = seconds;
    while (interval.back() == '0') interval.pop_back();
    if (interval.back() == '.') interval.pop_back();
    out += ",\"interval\":" + interval;
    out += ",\"log\":" + JsonString(logName);
    return out + "}";
}

}  // namespace quenlo
