#include "forms/PublishWindowRules.h"

#include "publish/Payloads.h"

namespace quenlo {

bool PublishFieldUsable(PublishField field, std::string_view text) {
    switch (field) {
        case PublishField::Broker:
            return ParseBroker(text).has_value();
        case PublishField::Prefix:
            return PrefixUsable(text);
        case PublishField::User:
            // The library refuses a user name it would not send, and every connection with it.
            return MqttTextUsable(text);
        case PublishField::Password:
            return text.size() <= 65535 && text.find('\0') == std::string_view::npos;
    }
    return false;
}

}  // namespace quenlo
