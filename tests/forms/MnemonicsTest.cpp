// Alt and a letter reach one control of a window: no window of the program has a letter marked
// (after "&") in two of its captions, in either state of the acquire button.
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <string>
#include <vector>

#include "forms/AlarmsWindowRules.h"
#include "forms/LiveViewRules.h"
#include "forms/MainWindowRules.h"
#include "forms/PublishWindowRules.h"
#include "forms/ReviewDisplay.h"
#include "forms/Saving.h"

namespace quenlo {
namespace {

TEST(MnemonicsTest, NoLetterIsMarkedTwiceInOneWindow) {
    struct Window {
        const char* Name;
        std::vector<const char*> Captions;
    };
    const Window windows[] = {
        {"main, stopped",
         {ConfigCaption, StoppedButtons.AcqCaption, LiveViewButtonCaption, AlarmsButtonCaption,
          PublishButtonCaption, NewLogCaption}},
        {"main, acquiring",
         {ConfigCaption, AcquiringButtons.AcqCaption, LiveViewButtonCaption, AlarmsButtonCaption,
          PublishButtonCaption, NewLogCaption}},
        {"Live View",
         {SpanCaption, ResetCaption, HoldScaleCaption, OverlayCaption, FollowCaption, NoteCaption,
          OpenLogCaption, AcknowledgeCaption, SaveRowsCaption, SavePictureCaption, CancelCaption}},
        {"review",
         {SpanCaption, HoldScaleCaption, OverlayCaption, FollowCaption, SaveRowsCaption,
          SavePictureCaption, CancelCaption}},
        {"note", {NoteOkCaption, NoteCancelCaption}},
        {"alarms", {AcknowledgeCaption}},
        {"publish",
         {PublishFieldCaptions[0], PublishFieldCaptions[1], PublishFieldCaptions[2],
          PublishFieldCaptions[3], PublishTickCaption}},
    };
    for (const Window& window : windows) {
        std::map<char, std::string> taken;
        for (const char* caption : window.Captions) {
            const std::string text = caption;
            const size_t amp = text.find('&');
            if (amp == std::string::npos || amp + 1 >= text.size()) continue;
            EXPECT_EQ(text.find('&', amp + 1), std::string::npos) << text << " marks two letters";
            const char letter =
                static_cast<char>(std::tolower(static_cast<unsigned char>(text[amp + 1])));
            const auto [at, fresh] = taken.emplace(letter, text);
            EXPECT_TRUE(fresh) << window.Name << ": Alt+" << letter << " is both " << at->second
                               << " and " << text;
        }
    }
}

}  // namespace
}  // namespace quenlo
