// The Publish window's design and its fields' rules, for either front-end to apply: the broker,
// the topic prefix, a user name and a password, and the "Publish" tick box that connects and
// disconnects. Like every setting they live in memory only. A field's text is judged at every
// change (maroon when it cannot be used) and used when the operator leaves it or presses Enter;
// the password field is masked, and the password is shown, logged, filed or said nowhere.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "forms/Look.h"

namespace quenlo {

inline constexpr const char* PublishButtonCaption = "Pu&blish...";
inline constexpr const char* PublishTitle = "Publish";
inline constexpr const char* PublishTickCaption = "&Publish";

enum class PublishField : uint8_t { Broker, Prefix, User, Password };
inline constexpr int PublishFieldCount = 4;
inline constexpr std::array<const char*, PublishFieldCount> PublishFieldCaptions{
    "&Broker:", "&Topic prefix:", "&User name:", "Pass&word:"};

// Whether a field's text can be used: a broker as "host" or "host:port" (1883 by default); a
// topic prefix without wildcards, not ending in '/' (PrefixUsable); a user name in the UTF-8 the
// MQTT library takes (MqttTextUsable: no control character, none of Unicode's non-characters);
// any password without a NUL (MQTT's strings cannot hold one); each at most 65,535 bytes.
bool PublishFieldUsable(PublishField field, std::string_view text);

// The window's design, in pixels of its client area: a label and a field a row, the tick box
// and the line that says how publishing goes below them.
namespace publishwindow {
inline constexpr int ClientWidth = 420;
inline constexpr int ClientHeight = 170;
constexpr Rect Label(int row) {
    return {8, 12 + row * 28, 96, 16};
}
constexpr Rect Field(int row) {
    return {108, 8 + row * 28, 304, 22};
}
inline constexpr Rect PublishBox{108, 122, 120, 17};
inline constexpr Rect StateLine{8, 146, 404, 16};
}  // namespace publishwindow

}  // namespace quenlo
