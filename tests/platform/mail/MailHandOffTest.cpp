// SPDX-License-Identifier: GPL-3.0-or-later
#include <fcntl.h>
#include <gmime/gmime.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/mail/MailHandOff.h"
#include "platform/mail/MailMime.h"
#include "platform/mail/MailProcess.h"
#include "support/FakePrograms.h"
#include "support/TempFolder.h"

namespace vx::platform {
namespace {

using Strings = std::vector<std::string>;
using vx::testing::spit;

class MailHandOffTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(fakes.folder() / "work");
        report = fakes.folder() / "work" / "Report.RTF";
        std::string bytes;
        for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);  // every byte value, CR and LF too
        rtfBytes = "{\\rtf1 " + bytes + bytes + "}";
        spit(report, rtfBytes);
        csv = fakes.folder() / "work" / "vx.csv";
        spit(csv, "\"F\",\"CD\"\r\n\"7.15\",\"2.5\"\r\n");
    }

    MailHandOff handOff() const { return MailHandOff({"xdg-email", fakes.sendmailPath()}); }

    testing::FakeMailPrograms fakes;
    std::filesystem::path report;
    std::filesystem::path csv;
    std::string rtfBytes;
};

TEST_F(MailHandOffTest, DisplayGivesXdgEmailItsArgumentsInOrder) {
    MailHandOff program = handOff();
    MailItem item = program.createItem();
    item.addRecipient("a@x");
    item.addRecipient("");
    item.addRecipient(" b@y ");
    item.addRecipient("c@x").setType(RecipientType::Copy);
    item.addRecipient("").setType(RecipientType::BlindCopy);
    item.addRecipient("d@x").setType(RecipientType::BlindCopy);
    item.setSubject("My completed VX Antenna");
    item.setHtmlBody("<HTML><BODY><DIV>Hello<br>there</DIV></BODY></HTML>");
    item.setImportance(MailImportance::High);
    item.addAttachment(report, 1, 1, "Report.rtf");
    item.addAttachment(fakes.folder() / "work" / "gone.csv", 1, 1, "gone.csv");
    item.addAttachment(csv, 1, 1, "vx.csv");

    ASSERT_TRUE(item.display(true).isOk());
    EXPECT_EQ(
        fakes.arguments("xdg-email"),
        (Strings{"--utf8", "--cc", "c@x", "--bcc", "d@x", "--subject", "My completed VX Antenna", "--body",
                 "Hello\nthere", "--attach", report.string(), "--attach", csv.string(), "a@x", "b@y"}));
    EXPECT_FALSE(fakes.ran("sendmail"));
}

TEST_F(MailHandOffTest, DisplayOfAnEmptyMessageGivesOnlyWhatIsThere) {
    MailHandOff program = handOff();
    MailItem item = program.createItem();
    item.addRecipient("");
    item.addRecipient("").setType(RecipientType::Copy);
    item.setHtmlBody("<HTML><HEAD><TITLE>x</TITLE></HEAD><BODY bgColor=#FFFFFF><DIV></DIV></BODY></HTML>");
    ASSERT_TRUE(item.display(false).isOk());
    EXPECT_EQ(fakes.arguments("xdg-email"), Strings{"--utf8"});
}

TEST_F(MailHandOffTest, AttachmentsGoWithTheirFullPath) {
    MailHandOff program = handOff();
    MailItem item = program.createItem();
    const Status shown = [&] {
        const vx::testing::CurrentFolder inFakes(fakes.folder());
        item.addAttachment("work/vx.csv", 1, 1, "vx.csv");
        return item.display(true);
    }();
    ASSERT_TRUE(shown.isOk());
    EXPECT_EQ(fakes.arguments("xdg-email"),
              (Strings{"--utf8", "--attach", (fakes.folder() / "work/vx.csv").string()}));
}

TEST_F(MailHandOffTest, FailedDisplaysSayWhy) {
    const struct {
        const char* program;
        int exit;
        const char* said;
        const char* reason;
    } cases[] = {
        {"vx-no-such-mail-program", 0, "", "vx-no-such-mail-program was not found"},
        {"xdg-email", 3, "xdg-email: no method available for opening 'mailto:'",
         "xdg-email ended with exit status 3 (xdg-email: no method available for opening 'mailto:'): "
         "no mail program is set up on this desktop"},
        {"xdg-email", 4, "",
         "xdg-email ended with exit status 4: the mail program could not take the message"},
        {"xdg-email", 9, "", "xdg-email ended with exit status 9"},
        // The reason comes first, the usage text after it.
        {"xdg-email", 1,
         "\nxdg-email: unexpected option '--utf9'  \nTry 'xdg-email --help' for more information.\n",
         "xdg-email ended with exit status 1 (xdg-email: unexpected option '--utf9'): "
         "it refused its command line"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        fakes.exitWith("xdg-email", c.exit, c.said);
        MailHandOff program({c.program, fakes.sendmailPath()});
        MailItem item = program.createItem();
        const Status shown = item.display(true);
        EXPECT_FALSE(shown.isOk());
        EXPECT_EQ(shown.reason(), c.reason);
    }
}

TEST_F(MailHandOffTest, AToAddressThatLooksLikeAnOptionIsRefused) {
    MailHandOff program = handOff();
    MailItem item = program.createItem();
    item.addRecipient("--attach=/etc/passwd");
    const Status shown = item.display(true);
    EXPECT_EQ(shown.reason(), "\"--attach=/etc/passwd\" is not a mail address");
    EXPECT_FALSE(fakes.ran("xdg-email"));
}

// The message as sendmail got it, parsed back.
struct Parsed {
    explicit Parsed(const std::string& text) {
        GMimeStream* stream = g_mime_stream_mem_new_with_buffer(text.data(), text.size());
        GMimeParser* parser = g_mime_parser_new_with_stream(stream);
        message = g_mime_parser_construct_message(parser, nullptr);
        g_object_unref(parser);
        g_object_unref(stream);
    }
    ~Parsed() {
        if (message) g_object_unref(message);
    }
    std::string header(const char* name) const {
        const char* value = g_mime_object_get_header(GMIME_OBJECT(message), name);
        return value ? value : "";
    }
    std::string addresses(GMimeAddressType type) const {
        char* text =
            internet_address_list_to_string(g_mime_message_get_addresses(message, type), nullptr, FALSE);
        std::string out = text ? text : "";
        g_free(text);
        return out;
    }
    GMimeMultipart* parts() const { return GMIME_MULTIPART(g_mime_message_get_mime_part(message)); }
    static std::string content(GMimeObject* object) {
        GMimeDataWrapper* wrapper = g_mime_part_get_content(GMIME_PART(object));
        GMimeStream* out = g_mime_stream_mem_new();
        g_mime_data_wrapper_write_to_stream(wrapper, out);
        GByteArray* bytes = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(out));
        std::string text(reinterpret_cast<const char*>(bytes->data), bytes->len);
        g_object_unref(out);
        return text;
    }
    GMimeMessage* message = nullptr;
};

// Addressed much as the display test's item, but not made from it: that one holds the padded and
// blank entries the display must drop, this one what the message must carry.
TEST_F(MailHandOffTest, SendPipesAMimeMessageToSendmail) {
    MailHandOff program = handOff();
    MailItem item = program.createItem();
    item.addRecipient("a@x");
    item.addRecipient("");
    item.addRecipient("b@y");
    item.addRecipient("c@x").setType(RecipientType::Copy);
    item.addRecipient("d@x").setType(RecipientType::BlindCopy);
    item.setSubject("My completed VX Antenna");
    const std::string html =
        "<HTML><BODY bgColor=#FFFFFF><DIV>" + std::string(1200, 'w') + "</DIV></BODY></HTML>";
    item.setHtmlBody(html);
    item.setImportance(MailImportance::High);
    item.addAttachment(report, 1, 1, "Report.rtf");
    item.addAttachment(fakes.folder() / "work" / "gone.rtf", 1, 1, "gone.rtf");
    item.addAttachment(csv, 1, 1, "vx.csv");

    ASSERT_TRUE(item.send().isOk());
    EXPECT_FALSE(fakes.ran("xdg-email"));
    EXPECT_EQ(fakes.arguments("sendmail"), (Strings{"-t", "-i"}));
    const std::string text = fakes.input("sendmail");
    std::size_t longest = 0, start = 0;
    for (auto end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
        longest = std::max(longest, end - start);
        start = end + 1;
    }
    EXPECT_LE(longest, 998u) << "every line fits the mail line limit";

    Parsed parsed(text);
    ASSERT_NE(parsed.message, nullptr);
    EXPECT_EQ(parsed.addresses(GMIME_ADDRESS_TYPE_TO), "a@x, b@y");
    EXPECT_EQ(parsed.addresses(GMIME_ADDRESS_TYPE_CC), "c@x");
    EXPECT_EQ(parsed.addresses(GMIME_ADDRESS_TYPE_BCC), "d@x");
    EXPECT_STREQ(g_mime_message_get_subject(parsed.message), "My completed VX Antenna");
    EXPECT_EQ(parsed.header("Importance"), "high");
    EXPECT_EQ(parsed.header("X-Priority"), "1");
    EXPECT_NE(parsed.header("Message-Id"), "");
    EXPECT_NE(parsed.header("Date"), "");

    GMimeMultipart* parts = parsed.parts();
    ASSERT_TRUE(GMIME_IS_MULTIPART(parts));
    GMimeContentType* top = g_mime_object_get_content_type(GMIME_OBJECT(parts));
    EXPECT_STREQ(g_mime_content_type_get_media_subtype(top), "mixed");
    ASSERT_EQ(g_mime_multipart_get_count(parts), 3);

    GMimeObject* body = g_mime_multipart_get_part(parts, 0);
    ASSERT_TRUE(GMIME_IS_TEXT_PART(body));
    EXPECT_STREQ(g_mime_content_type_get_media_subtype(g_mime_object_get_content_type(body)), "html");
    char* bodyText = g_mime_text_part_get_text(GMIME_TEXT_PART(body));
    EXPECT_EQ(std::string(bodyText), html);
    g_free(bodyText);

    const struct {
        const char* filename;
        const char* type;
        std::string bytes;
    } expected[] = {{"Report.rtf", "application/rtf", rtfBytes}, {"vx.csv", "text/csv", testing::slurp(csv)}};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(expected[i].filename);
        GMimeObject* part = g_mime_multipart_get_part(parts, i + 1);
        ASSERT_TRUE(GMIME_IS_PART(part));
        EXPECT_STREQ(g_mime_part_get_filename(GMIME_PART(part)), expected[i].filename);
        EXPECT_EQ(g_mime_part_get_content_encoding(GMIME_PART(part)), GMIME_CONTENT_ENCODING_BASE64);
        char* type = g_mime_content_type_get_mime_type(g_mime_object_get_content_type(part));
        EXPECT_STREQ(type, expected[i].type);
        g_free(type);
        EXPECT_TRUE(g_mime_part_is_attachment(GMIME_PART(part)));
        EXPECT_EQ(Parsed::content(part), expected[i].bytes);
    }
}

TEST_F(MailHandOffTest, NormalImportanceAndHeaderTextsStayInTheirHeaders) {
    MailHandOff program = handOff();
    MailItem item = program.createItem();
    item.addRecipient("a@x");
    item.setSubject("R\xC3\xA9sultats\nBcc: evil@x");
    ASSERT_TRUE(item.send().isOk());
    Parsed parsed(fakes.input("sendmail"));
    ASSERT_NE(parsed.message, nullptr);
    EXPECT_STREQ(g_mime_message_get_subject(parsed.message), "R\xC3\xA9sultats Bcc: evil@x");
    EXPECT_EQ(parsed.addresses(GMIME_ADDRESS_TYPE_BCC), "");
    EXPECT_EQ(parsed.header("Importance"), "");
    EXPECT_EQ(parsed.header("X-Priority"), "");
    EXPECT_EQ(g_mime_multipart_get_count(parsed.parts()), 1);
}

TEST_F(MailHandOffTest, FailedSendsSayWhy) {
    MailHandOff program = handOff();
    {
        MailItem item = program.createItem();
        item.addRecipient("");
        item.addRecipient(" ").setType(RecipientType::BlindCopy);
        EXPECT_EQ(item.send().reason(), "the mail has no recipient, so it cannot be sent");
        EXPECT_FALSE(fakes.ran("sendmail"));
    }
    {
        MailItem item = program.createItem();
        item.addRecipient("a@x");
        fakes.exitWith("sendmail", 75, "sendmail: cannot reach the mail queue");
        EXPECT_EQ(
            item.send().reason(),
            fakes.sendmailPath() + " ended with exit status 75 (sendmail: cannot reach the mail queue)");
    }
    {
        MailHandOff missing({"xdg-email", (fakes.folder() / "no-sendmail").string()});
        MailItem item = missing.createItem();
        item.addRecipient("a@x");
        EXPECT_EQ(item.send().reason(), (fakes.folder() / "no-sendmail").string() + " was not found");
    }
}

TEST(MailMimeTest, AnAddressThatIsNoneStopsTheMessage) {
    MailHandOff program;
    MailItem item = program.createItem();
    item.addRecipient("a@x");
    item.addRecipient("<<>>").setType(RecipientType::Copy);
    const Result<std::string> built = buildMimeMessage(item);
    EXPECT_FALSE(built);
    EXPECT_EQ(built.reason(), "\"<<>>\" is not a mail address");
}

}  // namespace
}  // namespace vx::platform

namespace vx::platform {
namespace {

class MailProcessTest : public ::testing::Test {
protected:
    // A program that runs until the test lets it go (or ten seconds have passed).
    std::string waitingProgram() const {
        fakes.addScript("waits", "#!/bin/sh\ni=0\nwhile [ ! -f '" + (fakes.folder() / "release").string() +
                                     "' ] && [ $i -lt 200 ]; do sleep 0.05; i=$((i+1)); done\n" + "touch '" +
                                     (fakes.folder() / "ended").string() + "'\n");
        return fakes.path("waits").string();
    }
    testing::FakeMailPrograms fakes;
};

TEST_F(MailProcessTest, AProgramLeftRunningIsTakenToHaveTheMessage) {
    MailProcessRun run{waitingProgram(), {}, std::nullopt, std::nullopt, std::chrono::milliseconds(50)};
    EXPECT_TRUE(runMailProcess(run).isOk());
    EXPECT_FALSE(std::filesystem::exists(fakes.folder() / "ended"));
    // Let it go and see it end, so that it outlives neither the test nor its folder.
    spit(fakes.folder() / "release", "");
    for (int i = 0; i < 200 && !std::filesystem::exists(fakes.folder() / "ended"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

TEST_F(MailProcessTest, AProgramThatDoesNotFinishIsStopped) {
    MailProcessRun run{waitingProgram(), {}, std::string("message"), std::chrono::seconds(1), std::nullopt};
    const Status status = runMailProcess(run);
    EXPECT_EQ(status.reason(), run.program + " did not finish within 1 seconds and was stopped");
    EXPECT_FALSE(std::filesystem::exists(fakes.folder() / "ended"));
}

// A mail transport that hands the message to a child of its own: both are stopped.
TEST_F(MailProcessTest, AProgramThatDoesNotFinishIsStoppedWithEveryProcessItStarted) {
    const auto pidFile = fakes.folder() / "child.pid";
    fakes.addScript("forks", "#!/bin/sh\nsleep 30 &\necho $! > '" + pidFile.string() + "'\nwait\n");
    MailProcessRun run{fakes.path("forks").string(), {}, std::nullopt, std::chrono::seconds(1), std::nullopt};
    EXPECT_FALSE(runMailProcess(run).isOk());
    const pid_t child = static_cast<pid_t>(std::stol(vx::testing::slurp(pidFile)));
    // Gone, or a zombie waiting for whoever inherited it.
    const auto alive = [child] {
        const std::string stat = vx::testing::slurp("/proc/" + std::to_string(child) + "/stat");
        const auto state = stat.find(") ");
        return state != std::string::npos && stat[state + 2] != 'Z';
    };
    for (int i = 0; i < 100 && alive(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(alive());
}

// What a mail program writes on its standard output is kept out of ours.
TEST_F(MailProcessTest, TheProgramsOutputGoesToOurStandardError) {
    fakes.addScript("chatty", "#!/bin/sh\necho 'opening the mail program'\n");
    const auto captured = fakes.folder() / "stderr";
    const int saved = ::dup(STDERR_FILENO);
    const int file = ::open(captured.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(file, STDERR_FILENO);
    ::close(file);
    const Status status =
        runMailProcess({fakes.path("chatty").string(), {}, std::nullopt, std::nullopt, std::nullopt});
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    EXPECT_TRUE(status.isOk()) << status.reason();
    EXPECT_EQ(vx::testing::slurp(captured), "opening the mail program\n");
}

TEST_F(MailProcessTest, AProgramThatCannotBeRunSaysWhy) {
    const auto plain = fakes.folder() / "not-a-program";
    spit(plain, "text");
    MailProcessRun run{plain.string(), {}, std::nullopt, std::nullopt, std::nullopt};
    EXPECT_EQ(runMailProcess(run).reason(), plain.string() + " could not be started: Permission denied");
    fakes.addScript("kills-itself", "#!/bin/sh\nkill -TERM $$\n");
    run.program = fakes.path("kills-itself").string();
    EXPECT_EQ(runMailProcess(run).reason(), run.program + " was ended by signal 15");
}

}  // namespace
}  // namespace vx::platform
