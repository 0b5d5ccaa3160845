// SPDX-License-Identifier: GPL-3.0-or-later
// Two programs at work in the same folder at the same time, each running vxcalc save and
// vxcalc users add in turn: the results file gets whole lines only and one header, no
// designer profile is lost, and a name both add (in different letter case) is stored once,
// the later program getting the duplicate refusal.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "files/ResultsFile.h"
#include "support/Designers.h"
#include "support/FakePrograms.h"
#include "support/ProgramRun.h"
#include "support/RtfPictures.h"
#include "support/TempFolder.h"
#include "support/WmfReader.h"

namespace vx::cli {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

constexpr std::size_t kRounds = 50;

using Outcome = vx::testing::ProgramRun;
using vx::testing::slurp;

Outcome vxcalc(std::vector<std::string> args) {
    return vx::testing::runVxcalc(std::move(args));
}

// A strict reader of one results line (without its CR LF): quoted fields, inner quotes
// doubled, separated by commas. False for anything else.
bool splitLine(const std::string& line, std::vector<std::string>& fields) {
    fields.clear();
    std::size_t i = 0;
    while (true) {
        if (i >= line.size() || line[i] != '"') return false;
        std::string field;
        for (++i;; ++i) {
            if (i >= line.size()) return false;
            if (line[i] == '"') {
                if (i + 1 < line.size() && line[i + 1] == '"') {
                    field += '"';
                    ++i;
                    continue;
                }
                ++i;
                break;
            }
            field += line[i];
        }
        fields.push_back(field);
        if (i == line.size()) return true;
        if (line[i++] != ',') return false;
    }
}

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

struct Program {
    char tag = 'a';
    const char* shared = "";  // spelling of the names both programs add
    int savesDone = 0;        // saves that reported success
    std::vector<std::string> saveFailures;
    std::vector<Outcome> ownAdds;
    std::vector<Outcome> sharedAdds;
};

class TwoProcessTest : public ::testing::Test {
protected:
    TwoProcessTest() { fs::create_directory(dir); }

    // One program's loop: a save, its own name, a name the other program adds too.
    void run(Program& p) {
        for (std::size_t i = 0; i < kRounds; ++i) {
            const std::string f = std::string("F=") + (p.tag == 'a' ? "7." : "14.") + std::to_string(10 + i);
            // Each round's frequency shares the file name of the round before.
            Outcome saved = vxcalc({"save", "--replace", "--dir", dir.string(), f, "CD=2.5", "LD=6.3",
                                    "WD=0.04", "SP=0.04", "CCD=1.5"});
            if (saved.status == 0) {
                ++p.savesDone;
            } else {
                p.saveFailures.push_back(saved.err);
            }
            p.ownAdds.push_back(vxcalc(
                {"users", "--dir", dir.string(), "add", std::string("Own ") + p.tag + std::to_string(i)}));
            p.sharedAdds.push_back(vxcalc(
                {"users", "--dir", dir.string(), "add", std::string(p.shared) + " " + std::to_string(i)}));
        }
    }

    vx::testing::TempFolder base;
    const fs::path dir = base / "work";
};

TEST_F(TwoProcessTest, SavesAndProfilesFromTwoProgramsAtOnce) {
    Program a, b;
    a.tag = 'a';
    a.shared = "Shared Name";
    b.tag = 'b';
    b.shared = "SHARED name";
    std::thread first([&] { run(a); });
    std::thread second([&] { run(b); });
    first.join();
    second.join();

    // A save that failed was turned away by a lock (of the results file, or of the user file the
    // other program is writing, which it waits for a moment), not torn.
    for (const Program* p : {&a, &b}) {
        for (const auto& err : p->saveFailures) {
            EXPECT_THAT(err, ::testing::AnyOf(HasSubstr("another program is writing it"),
                                              HasSubstr("its designer could not be read")));
        }
    }
    EXPECT_GT(a.savesDone + b.savesDone, 0);

    // vx.csv: one header, then one whole line of 37 fields per successful save.
    const std::string csv = slurp(dir / "vx.csv");
    // A fault here leaves the checks of the user file below to be made all the same.
    EXPECT_TRUE(csv.size() >= 2 && csv.compare(csv.size() - 2, 2, "\r\n") == 0);
    const std::string header = files::resultsHeaderLine();
    EXPECT_EQ(csv.compare(0, header.size(), header), 0);
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < csv.size();) {
        const std::size_t end = csv.find("\r\n", start);
        EXPECT_NE(end, std::string::npos) << "a line without its end, from byte " << start;
        lines.push_back(csv.substr(start, end == std::string::npos ? end : end - start));
        start = end == std::string::npos ? csv.size() : end + 2;
    }
    EXPECT_EQ(static_cast<int>(lines.size()), 1 + a.savesDone + b.savesDone);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE("line " + std::to_string(i + 1) + ": " + lines[i]);
        std::vector<std::string> fields;
        EXPECT_TRUE(splitLine(lines[i], fields));
        EXPECT_EQ(fields.size(), files::kResultsFieldCount);
        if (i > 0) {
            EXPECT_NE(lines[i] + "\r\n", header);
        }
    }

    // Every name of its own is stored; of each shared name exactly one spelling, and the other
    // program heard the duplicate refusal.
    std::multiset<std::string> expected;
    for (const Program* p : {&a, &b}) {
        for (std::size_t i = 0; i < kRounds; ++i) {
            SCOPED_TRACE(std::string("program ") + p->tag + ", round " + std::to_string(i));
            EXPECT_EQ(p->ownAdds[i].status, 0) << p->ownAdds[i].err;
            expected.insert(lower(std::string("Own ") + p->tag + std::to_string(i)));
        }
    }
    for (std::size_t i = 0; i < kRounds; ++i) {
        SCOPED_TRACE("shared name " + std::to_string(i));
        const Outcome& x = a.sharedAdds[i];
        const Outcome& y = b.sharedAdds[i];
        EXPECT_EQ((x.status == 0) + (y.status == 0), 1) << x.err << y.err;
        const Outcome& refused = x.status == 0 ? y : x;
        EXPECT_EQ(refused.status, 1);
        EXPECT_THAT(refused.err, HasSubstr("already hold the name"));
        expected.insert(lower("Shared Name " + std::to_string(i)));
    }
    std::multiset<std::string> stored;
    for (const auto& name : vx::testing::storedDesigners(dir)) stored.insert(lower(name));
    EXPECT_EQ(stored, expected);
}

// The frequency every page of a report document of three designers shows (one of `frequencies`,
// as the page prints it), or why it is no whole document of one design.
std::string designOf(const std::string& rtf, const std::vector<std::string>& frequencies) {
    if (!rtf.starts_with("{\\rtf1") || !rtf.ends_with(" \r\n\\par }}")) return "cut document";
    int depth = 0;
    for (const char c : rtf) {
        depth += c == '{' ? 1 : c == '}' ? -1 : 0;
        if (depth < 0) return "unbalanced braces";
    }
    if (depth != 0) return "unbalanced braces";
    const auto pictures = vx::testing::rtfPictures(rtf);
    if (pictures.size() != 3) return std::to_string(pictures.size()) + " pages";
    std::set<std::string> found;
    for (const std::string& page : pictures) {
        // The reader takes the placeable header the document leaves out.
        const auto read = vx::testing::readWmf(std::string(22, '\0') + page);
        if (!read.errors.empty()) return "a page that does not read: " + read.errors.front();
        for (const auto& text : read.texts) {
            if (std::ranges::find(frequencies, text.bytes) != frequencies.end()) found.insert(text.bytes);
        }
    }
    return found.size() == 1 ? *found.begin() : "pages of several designs";
}

// vxcalc report runs of several designs into one folder at the same time, while a reader keeps
// opening Report.RTF as a mail program would: every document anyone ever sees is whole and of
// one design, every run made its own document and said so, every mail carries its own run's
// document, and nothing of the runs is left behind.
class TwoReportsTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directory(dir);
        for (const char* f : {"F=7.1", "F=14.2", "F=21.2"}) {
            const Outcome saved =
                vxcalc({"save", "--dir", dir.string(), f, "CD=2", "LD=6", "WD=0.04", "SP=0.04", "CCD=1.5"});
            ASSERT_EQ(saved.status, 0) << saved.err;
            designs.push_back(saved.out.substr(0, saved.out.size() - 1));
        }
        vx::testing::addDesigners(dir, {"Alice Smith", "Bob Jones", "Carol King"});
    }
    std::string designOf(const std::string& rtf) const { return cli::designOf(rtf, frequencies); }

    vx::testing::TempFolder base;
    const fs::path dir = base / "work";
    std::vector<std::string> designs;  // 726.ini, 1426.ini, 2126.ini
    const std::vector<std::string> frequencies{"7.1000", "14.2000", "21.2000"};
};

TEST_F(TwoReportsTest, EachRunMakesAWholeDocumentOfItsDesign) {
    constexpr int kPairs = 12;
    const fs::path rtf = dir / "DQ" / "Report.RTF";
    std::map<std::string, int> seen;  // what the reader found, by design
    for (int pair = 0; pair < kPairs; ++pair) {
        SCOPED_TRACE("pair " + std::to_string(pair));
        std::atomic<int> running{2};
        Outcome runs[2];
        std::vector<std::thread> threads;
        for (int i = 0; i < 2; ++i) {
            threads.emplace_back([&, i] {
                runs[i] = vxcalc(
                    {"report", "--dir", dir.string(), designs[static_cast<std::size_t>(i)], "--documents"});
                --running;
            });
        }
        while (running > 0) {
            const std::string now = slurp(rtf);
            if (!now.empty()) ++seen[designOf(now)];
        }
        for (auto& thread : threads) thread.join();
        for (const Outcome& run : runs) {
            EXPECT_EQ(run.status, 0) << run.err;
            EXPECT_EQ(run.err, "");
            EXPECT_THAT(run.out, HasSubstr("/DQ/Report.RTF\n"));
        }
        ++seen[designOf(slurp(rtf))];
    }
    for (const auto& [what, count] : seen) {
        EXPECT_TRUE(what == "7.1000" || what == "14.2000") << what << " (" << count << " times)";
    }
    for (const auto& entry : fs::directory_iterator(dir / "DQ")) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "Report.RTF" || (name.starts_with("dq") && name.ends_with(".html"))) << name;
    }
}

// A mail program that reads its attachment a moment after it starts, as real ones do, records
// what it read. Several runs of different designs mail at once, round after round: each mail
// carries its own run's document, whole, and the file it was given is still that document.
class MailRunsTest : public TwoReportsTest {
protected:
    // The recording mail program: a moment after it starts (or, with `waitFor`, once that file
    // is there, in the background after it has ended) it copies its attachment and notes the
    // path it was given and the checksum of what it read.
    void addMailProgram(const std::string& waitFor = {}) {
        const std::string d = fakes.folder().string();
        std::string read = "n=$$; cat \"$f\" > '" + d + "'/read-$n.part; sum=$(sha256sum < '" + d +
                           "'/read-$n.part); " + "printf '%s\\n%s\\n' \"$f\" \"${sum%% *}\" > '" + d +
                           "'/read-$n.note; " + "mv '" + d + "'/read-$n.part '" + d + "'/read-$n.rtf; mv '" +
                           d + "'/read-$n.note '" + d + "'/read-$n.mail\n";
        std::string script =
            "#!/bin/sh\nwhile [ $# -gt 0 ]; do [ \"$1\" = --attach ] && f=\"$2\"; shift; done\n";
        if (waitFor.empty()) {
            script += "sleep 0.2\n" + read;
        } else {
            script += "( while [ ! -f '" + waitFor + "' ]; do sleep 0.05; done; " + read +
                      ") </dev/null >/dev/null 2>&1 &\n";
        }
        fakes.addScript("xdg-email", script);
    }
    struct Mail {
        fs::path attached;    // the path the mail program was given
        std::string sum;      // the checksum of what it read there
        std::string content;  // what it read
    };
    std::vector<Mail> mails() const {
        std::vector<Mail> found;
        for (const auto& entry : fs::directory_iterator(fakes.folder())) {
            if (entry.path().extension() != ".mail") continue;
            const std::string note = vx::testing::slurp(entry.path());
            const std::size_t end = note.find('\n');
            Mail mail{note.substr(0, end), note.substr(end + 1, note.size() - end - 2),
                      vx::testing::slurp(fs::path(entry.path()).replace_extension(".rtf"))};
            found.push_back(std::move(mail));
        }
        return found;
    }
    // The checksum of a file, as the mail program takes it.
    static std::string sumOf(const fs::path& file) {
        const Outcome sum = vx::testing::runTool("sha256sum", {file.string()});
        return sum.out.substr(0, sum.out.find(' '));
    }
    vx::testing::FakeMailPrograms fakes;
};

TEST_F(MailRunsTest, EveryMailCarriesItsOwnRunsDocumentWhileOthersRunAtOnce) {
    addMailProgram();
    constexpr int kMailRounds = 3;
    std::vector<std::string> mailed;  // the design each run mailed
    for (int round = 0; round < kMailRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        Outcome runs[3];
        std::vector<std::thread> threads;
        for (std::size_t i = 0; i < 3; ++i) {
            threads.emplace_back([&, i] {
                runs[i] = vxcalc({"report", "--dir", dir.string(), designs[i], "--mail"});
            });
        }
        for (auto& thread : threads) thread.join();
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(runs[i].status, 0) << runs[i].err;
            mailed.push_back(frequencies[i]);
        }
    }
    const std::vector<Mail> all = mails();
    ASSERT_EQ(all.size(), mailed.size());
    std::multiset<std::string> carried;
    for (const Mail& mail : all) {
        SCOPED_TRACE(mail.attached.string());
        carried.insert(designOf(mail.content));
        // What the mail program read is what it was given, and that file is still the same.
        EXPECT_EQ(sumOf(mail.attached), mail.sum);
    }
    EXPECT_EQ(carried, std::multiset<std::string>(mailed.begin(), mailed.end()));
}

// The mail program reads the attachment only after the run has ended and another run has made
// its documents in the same folder: the mail still carries the first run's document.
TEST_F(MailRunsTest, AMailReadAfterALaterRunStillCarriesItsOwnDocument) {
    const fs::path go = fakes.folder() / "go";
    addMailProgram(go.string());
    const Outcome first = vxcalc({"report", "--dir", dir.string(), designs[0], "--mail"});
    ASSERT_EQ(first.status, 0) << first.err;
    const Outcome second = vxcalc({"report", "--dir", dir.string(), designs[1], "--documents"});
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(designOf(vx::testing::slurp(dir / "DQ" / "Report.RTF")), "14.2000");
    vx::testing::spit(go, "");
    std::vector<Mail> read;
    for (int i = 0; i < 200 && (read = mails()).empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(designOf(read.front().content), "7.1000");
    EXPECT_EQ(sumOf(read.front().attached), read.front().sum);
}

// Someone who can write in DQ swaps every folder a run makes there for a link to a folder of
// theirs as soon as it appears. The runs write nothing there: each either makes its document
// in its own folder, or says its folder was taken.
TEST_F(TwoReportsTest, ARunsFolderSwappedForALinkGetsNothingWrittenThrough) {
    vx::testing::TempFolder theirs;
    fs::create_directory(dir / "DQ");
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, (dir / "DQ").c_str(), IN_CREATE), 0);
    std::atomic<bool> done{false};
    std::atomic<int> swapped{0};
    std::thread swapper([&] {
        alignas(inotify_event) char buffer[4096];
        while (!done) {
            pollfd ready{watch, POLLIN, 0};
            if (::poll(&ready, 1, 10) <= 0) continue;
            const ssize_t n = ::read(watch, buffer, sizeof buffer);
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                const std::string name = event->len > 0 ? event->name : "";
                if ((event->mask & IN_ISDIR) != 0 && name.starts_with(".vx-")) {
                    std::error_code ignored;
                    fs::rename(dir / "DQ" / name, dir / "DQ" / ("swapped-" + std::to_string(swapped)),
                               ignored);
                    fs::create_directory_symlink(theirs.path(), dir / "DQ" / name, ignored);
                    if (!ignored) ++swapped;
                }
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
    });
    vx::testing::FakeMailPrograms fakes;
    for (int run = 0; run < 10; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        const Outcome report =
            vxcalc({"report", "--dir", dir.string(), designs[0], run % 2 == 0 ? "--documents" : "--mail"});
        if (report.status == 0) {
            EXPECT_EQ(designOf(slurp(dir / "DQ" / "Report.RTF")), "7.1000");
        } else {
            EXPECT_EQ(report.status, 1);
            EXPECT_THAT(report.err, HasSubstr("the folder this run made in it was replaced by another"));
        }
    }
    done = true;
    swapper.join();
    ::close(watch);
    EXPECT_GT(swapped.load(), 0);
    std::vector<std::string> written;
    for (const auto& entry : fs::directory_iterator(theirs.path()))
        written.push_back(entry.path().filename());
    EXPECT_TRUE(written.empty()) << ::testing::PrintToString(written);
}

}  // namespace
}  // namespace vx::cli
