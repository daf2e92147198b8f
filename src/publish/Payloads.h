// What goes to the broker, as text: the topics under the operator's prefix and each message's
// JSON. A record carries its number since Acquire (so that a subscriber sees a gap or a repeat),
// its local date and time with the year, and each channel's value by its heading, written as
// the log writes it, always with a full stop.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "platform/Clock.h"

namespace quenlo {

// The topics under `prefix` ("quenlo/LAB-PC-3"): PREFIX/record, PREFIX/event, PREFIX/status
// ("online", or "offline" as the will and at a clean stop, retained) and PREFIX/run (the run's
// state, retained).
std::string TopicOf(std::string_view prefix, std::string_view leaf);

// The broker as the operator writes it: "host", "host:port" or "[v6 address]:port"; port 1883
// by default. Nothing for a text that names no broker (empty, a port that is not 1 to 65535).
struct BrokerAddress {
    std::string Host;
    int Port = 1883;
};
std::optional<BrokerAddress> ParseBroker(std::string_view text);

// A text the MQTT client library takes in a topic, a client id or a user name, by its own rules:
// UTF-8 without overlong forms or surrogates, no control character (C0 with NUL, DEL, C1), no
// non-character (U+FDD0 to U+FDEF, U+FFFE and U+FFFF in every plane), at most 65,535 bytes.
bool MqttTextUsable(std::string_view text);

// A topic prefix that can be used: not empty, no wildcard ('+', '#'), no empty level ("a//b", or
// '/' at either end: the leaves add their own), not the broker's own ('$' first), and a text the
// library takes (MqttTextUsable), at most 1,000 bytes.
bool PrefixUsable(std::string_view prefix);
// "quenlo/" and the computer's name, as a topic level (its '/', '+' and '#' as '_').
std::string DefaultPrefix(std::string_view computerName);

// The client id of one program's run, "quenlo-" + the computer's name + "-" + `suffix` as 8 hex
// digits: two programs on computers of one name (a cloned image) never share one, so the broker
// never takes one's session over for the other's, and one program's reconnects keep its own.
// Within the 23 bytes every MQTT 3.1.1 broker takes, in the characters it must take: of the
// name's first label only letters, digits, '-' and '_' are kept, its last seven of them ("pc"
// when none is left).
std::string ClientIdOf(std::string_view computerName, uint32_t suffix);

// {"time":"2026-12-14T06:00:00","record":12,"values":{"LVDT1":0.1234567,...}}: INF, -INF and
// NAN, which JSON has no number for, as the log's own words in quotes.
std::string RecordPayload(uint64_t number, const LocalTime& stamp,
                          std::span<const std::string> headings, std::span<const double> values);
// {"time":...,"kind":"Alarm","channel":"AIM3","value":3012.0000000,"text":"..."}: the channel
// and the value only where the event has them.
std::string EventPayload(const LocalTime& stamp, std::string_view kind,
                         std::optional<std::string_view> channel, std::optional<double> value,
                         std::string_view text);
// {"state":"acquiring","interval":0.1,"log":"20261214 060000.csv"}, or "stopped"; the interval
// in seconds.
std::string RunPayload(bool acquiring, uint32_t intervalMs, std::string_view logName);

// `text` as a JSON string, quotes included: UTF-8 kept, quotes, backslashes and control
// characters escaped, bytes that are no UTF-8 as U+FFFD.
std::string JsonString(std::string_view text);

}  // namespace quenlo
