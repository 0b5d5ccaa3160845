// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/mail/MailText.h"
#include "support/MailRecorder.h"
#include "support/TempFolder.h"
#include "support/TestFiles.h"

namespace vx::platform {
namespace {
using vx::testing::MailRecorder;

TEST(MailItemTest, RecipientsKeepTheirOrderTypeAndEmptyAddresses) {
    MailRecorder program;
    MailItem item = program.createItem();
    item.addRecipient("a@x");
    item.addRecipient("").setType(RecipientType::Copy);
    MailRecipient& bcc = item.addRecipient(" b@y ");
    item.addRecipient("c@z");  // later additions leave earlier references valid
    bcc.setType(RecipientType::BlindCopy);

    ASSERT_EQ(item.recipients().size(), 4u);
    EXPECT_EQ(item.recipients()[0].type(), RecipientType::To);
    EXPECT_EQ(item.recipients()[1].address(), "");
    EXPECT_EQ(item.recipients()[1].type(), RecipientType::Copy);
    EXPECT_EQ(item.recipients()[2].type(), RecipientType::BlindCopy);
    EXPECT_EQ(static_cast<int>(RecipientType::Copy), 2);
    EXPECT_EQ(static_cast<int>(RecipientType::BlindCopy), 3);

    EXPECT_EQ(item.handOffAddresses(RecipientType::To), (std::vector<std::string>{"a@x", "c@z"}));
    EXPECT_TRUE(item.handOffAddresses(RecipientType::Copy).empty());
    EXPECT_EQ(item.handOffAddresses(RecipientType::BlindCopy), (std::vector<std::string>{"b@y"}));
}

TEST(MailItemTest, SettingToReplacesTheToRecipientsOnly) {
    MailRecorder program;
    MailItem item = program.createItem();
    item.addRecipient("old@x");
    item.addRecipient("copy@x").setType(RecipientType::Copy);
    item.setTo("one@x; two@x,three@x;;");
    EXPECT_EQ(item.handOffAddresses(RecipientType::To),
              (std::vector<std::string>{"one@x", "two@x", "three@x"}));
    EXPECT_EQ(item.handOffAddresses(RecipientType::Copy), (std::vector<std::string>{"copy@x"}));
    item.setTo("");
    EXPECT_TRUE(item.handOffAddresses(RecipientType::To).empty());
    // A separator inside a quoted display name belongs to the name.
    item.setTo("\"Doe, Jane\" <jane@x>, \"A; \\\"B, C\" <abc@x>;d@x");
    EXPECT_EQ(item.handOffAddresses(RecipientType::To),
              (std::vector<std::string>{"\"Doe, Jane\" <jane@x>", "\"A; \\\"B, C\" <abc@x>", "d@x"}));
}

TEST(MailItemTest, AddressListsSplitOnlyOutsideQuotes) {
    const struct {
        const char* list;
        std::vector<std::string> pieces;
    } cases[] = {
        {"", {""}},
        {"a,,b,", {"a", "", "b", ""}},
        {"\"x,y\" <z@x>, w", {"\"x,y\" <z@x>", " w"}},
        {"\"unclosed, still quoted", {"\"unclosed, still quoted"}},
        {"\"\\\",\",b", {"\"\\\",\"", "b"}},  // an escaped quote does not end the name
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        EXPECT_EQ(splitAddressList(c.list, ","), c.pieces);
    }
}

TEST(MailItemTest, AttachmentsInCallOrderAndTheMissingOnes) {
    const vx::testing::TempFolder temp;
    const std::filesystem::path& dir = temp.path();
    vx::testing::spit(dir / "here.rtf", "x");
    MailRecorder program;
    MailItem item = program.createItem();
    item.addAttachment(dir / "here.rtf", 1, 1, "Here.rtf");
    item.addAttachment(dir / "gone.csv", 1, 1, "gone.csv");
    item.addAttachment(dir, 1, 1, "folder");  // a folder is no file to attach
    ASSERT_EQ(item.attachments().size(), 3u);
    EXPECT_EQ(item.attachments()[0].displayName, "Here.rtf");
    const auto missing = item.missingAttachments();
    ASSERT_EQ(missing.size(), 2u);
    EXPECT_EQ(missing[0].source, dir / "gone.csv");
    EXPECT_EQ(missing[1].source, dir);
}

TEST(MailItemTest, DisplayAndSendGoToTheProgramThatMadeTheItem) {
    MailRecorder program;
    MailItem item = program.createItem();
    item.setSubject("S");
    item.setImportance(MailImportance::High);
    EXPECT_TRUE(item.display(true).isOk());
    program.failWith("no mail program");
    const Status sent = item.send();
    EXPECT_EQ(sent.reason(), "no mail program");
    ASSERT_EQ(program.handOffs().size(), 2u);
    EXPECT_EQ(program.handOffs()[0].kind, MailRecorder::HandOff::Kind::Display);
    EXPECT_TRUE(program.handOffs()[0].modal);
    EXPECT_EQ(program.handOffs()[0].item.subject(), "S");
    EXPECT_EQ(program.handOffs()[1].kind, MailRecorder::HandOff::Kind::Send);
    EXPECT_EQ(program.itemsCreated(), 1);
}

TEST(MailTextTest, HtmlBodyAsPlainText) {
    const struct {
        const char* html;
        const char* text;
    } cases[] = {
        // The report's HTML page with no body text lines.
        {"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\"><HTML><HEAD>"
         "<META content=\"text/html; charset=iso-8859-1\" http-equiv=Content-Type>"
         "<META content=\"MSHTML 5.00.2614.3500\" name=GENERATOR></HEAD><BODY bgColor=#FFFFFF><DIV>"
         "</DIV></BODY></HTML>",
         ""},
        {"<FONT face=\"Arial\" size=3 color=#000000>line one<br>line   two  <br></FONT>",
         "line one\nline two"},
        {"<p>a</p><p>b</p>", "a\n\nb"},
        {"x &amp; y &lt;3&gt; &quot;q&quot;&nbsp;&#233;&#x41;",
         "x & y <3> \"q\" \xC3\xA9"
         "A"},
        {"AT&T &bogus; &", "AT&T &bogus; &"},
        {"<head><title>T</title><style>p{}</style></head><body>Hi<!-- not this --> there</body>", "Hi there"},
        {"  spaced\n\t out  ", "spaced out"},
        {"<b>unclosed", "unclosed"},
        {"cut <i", "cut"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.html);
        EXPECT_EQ(htmlToPlainText(c.html), c.text);
    }
}

TEST(MailTextTest, TextThatIsNoUtf8IsReadAsLatin1) {
    EXPECT_EQ(ensureUtf8("caf\xC3\xA9"), "caf\xC3\xA9");
    EXPECT_EQ(ensureUtf8("caf\xE9"), "caf\xC3\xA9");
    EXPECT_EQ(ensureUtf8(""), "");
}

}  // namespace
}  // namespace vx::platform
