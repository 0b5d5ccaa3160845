// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/ReportDocuments.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <optional>
#include <system_error>

#include "base/Text.h"
#include "base/Version.h"
#include "mail/SendReportMail.h"

namespace vx::report {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kCrLf = "\r\n";

// The fixed texts of the run document. CR LF appears only where it is written out.
constexpr std::string_view kPrologue =
    "{\\rtf1\\ansi\\ansicpg1252\\uc1\\deff0\\stshfdbch0\\stshfloch0\\stshfhich0\\stshfbi0\\deflang3081"
    "\\deflangfe3081"
    "{\\fonttbl{\\f0\\froman\\fcharset0\\fprq2{\\*\\panose 02020603050405020304}Times New Roman;}"
    "{\\f36\\froman\\fcharset238\\fprq2 Times New Roman CE;}"
    "{\\f37\\froman\\fcharset204\\fprq2 Times New Roman Cyr;}"
    "{\\f39\\froman\\fcharset161\\fprq2 Times New Roman Greek;}"
    "{\\f40\\froman\\fcharset162\\fprq2 Times New Roman Tur;}"
    "{\\f41\\froman\\fcharset177\\fprq2 Times New Roman (Hebrew);}"
    "{\\f42\\froman\\fcharset178\\fprq2 Times New Roman (Arabic);}"
    "{\\f43\\froman\\fcharset186\\fprq2 Times New Roman Baltic;}}"
    "{\\colortbl;\\red0\\green0\\blue0;\\red0\\green0\\blue255;\\red0\\green255\\blue255;"
    "\\red0\\green255\\blue0;\\red255\\green0\\blue255;\\red255\\green0\\blue0;\\red255\\green255\\blue0;"
    "\\red255\\green255\\blue255;\\red0\\green0\\blue128;\\red0\\green128\\blue128;\\red0\\green128\\blue0;"
    "\\red128\\green0\\blue128;\\red128\\green0\\blue0;\\red128\\green128\\blue0;"
    "\\red128\\green128\\blue128;\\red192\\green192\\blue192;}"
    "{\\stylesheet{\\ql \\li0\\ri0\\widctlpar\\aspalpha\\aspnum\\faauto\\adjustright\\rin0\\lin0\\itap0 "
    "\\fs24\\lang3081\\langfe3081\\cgrid\\langnp3081\\langfenp3081 \\snext0 Normal;}"
    "{\\*\\cs10 \\additive \\ssemihidden Default Paragraph Font;}"
    "{\\*\\ts11\\tsrowd\\trftsWidthB3\\trpaddl108\\trpaddr108\\trpaddfl3\\trpaddft3\\trpaddfb3\\trpaddfr3"
    "\\tscellwidthfts0\\tsvertalt\\tsbrdrt\\tsbrdrl\\tsbrdrb\\tsbrdrr\\tsbrdrdgl\\tsbrdrdgr\\tsbrdrh\\tsbrdrv"
    " "
    "\\ql \\li0\\ri0\\widctlpar\\aspalpha\\aspnum\\faauto\\adjustright\\rin0\\lin0\\itap0 "
    "\\fs20\\lang1024\\langfe1024\\cgrid\\langnp1024\\langfenp1024 \\snext11 \\ssemihidden Normal Table;}}"
    "{\\*\\rsidtbl \\rsid13835495}"
    "{\\*\\generator VX report writer ";
constexpr std::string_view kPrologueAfterVersion =
    ";}"
    "{\\info{\\title  }{\\author VX report writer}{\\operator VX report writer}"
    "{\\creatim\\yr2004\\mo6\\dy1\\hr9\\min0}{\\revtim\\yr2004\\mo6\\dy1\\hr9\\min4}"
    "{\\version1}{\\edmins4}{\\nofpages2}{\\nofwords0}{\\nofchars2}{\\*\\company VX antenna builders}"
    "{\\nofcharsws2}}"
    "\\paperw11906\\paperh16838\\margl";

constexpr std::string_view kDocumentSettings =
    "\\widowctrl\\ftnbj\\aenddoc\\noxlattoyen\\expshrtn\\noultrlspc\\dntblnsbdb\\nospaceforul\\formshade"
    "\\horzdoc\\dgmargin\\dghspace180\\dgvspace180\\dghorigin1800\\dgvorigin1440\\dghshow1\\dgvshow1"
    "\\jexpand\\viewkind1\\viewscale100\\pgbrdrhead\\pgbrdrfoot\\splytwnine\\ftnlytwnine\\htmautsp"
    "\\nolnhtadjtbl\\useltbaln\\alntblind\\lytcalctblwd\\lyttblrtgr\\lnbrkrule\\nobrkwrptbl"
    "\\snaptogridincell\\allowfieldendsel\\wrppunct\\asianbrkrule\\rsidroot13835495 \\fet0";

constexpr std::string_view kSection =
    "\\sectd\\linex0\\headery708\\footery708\\colsx708\\endnhere\\sectlinegrid360\\sectdefaultcl\\sftnbj";

constexpr std::string_view kNumberingLevels =
    "{\\*\\pnseclvl1\\pnucrm\\pnstart1\\pnindent720\\pnhang {\\pntxta .}}"
    "{\\*\\pnseclvl2\\pnucltr\\pnstart1\\pnindent720\\pnhang {\\pntxta .}}"
    "{\\*\\pnseclvl3\\pndec\\pnstart1\\pnindent720\\pnhang {\\pntxta .}}"
    "{\\*\\pnseclvl4\\pnlcltr\\pnstart1\\pnindent720\\pnhang {\\pntxta )}}"
    "{\\*\\pnseclvl5\\pndec\\pnstart1\\pnindent720\\pnhang {\\pntxtb (}{\\pntxta )}}"
    "{\\*\\pnseclvl6\\pnlcltr\\pnstart1\\pnindent720\\pnhang {\\pntxtb (}{\\pntxta )}}"
    "{\\*\\pnseclvl7\\pnlcrm\\pnstart1\\pnindent720\\pnhang {\\pntxtb (}{\\pntxta )}}"
    "{\\*\\pnseclvl8\\pnlcltr\\pnstart1\\pnindent720\\pnhang {\\pntxtb (}{\\pntxta )}}"
    "{\\*\\pnseclvl9\\pnlcrm\\pnstart1\\pnindent720\\pnhang {\\pntxtb (}{\\pntxta )}}";

constexpr std::string_view kParagraph =
    "\\pard\\plain"
    "\\ql \\li0\\ri0\\widctlpar\\aspalpha\\aspnum\\faauto\\adjustright\\rin0\\lin0\\itap0 "
    "\\fs24\\lang3081\\langfe3081\\cgrid\\langnp3081\\langfenp3081"
    " {\\insrsid13835495";
// Each page after the first is a paragraph of its own that starts a page. Pictures back to back
// in one paragraph are lines taller than a page, and a reader may lose the second of them:
// LibreOffice 7.4 blanks page 2 of two and drops page 2 of three.
constexpr std::string_view kNextPage =
    "\\par }\\pard\\plain"
    "\\ql \\li0\\ri0\\pagebb\\widctlpar\\aspalpha\\aspnum\\faauto\\adjustright\\rin0\\lin0\\itap0 "
    "\\fs24\\lang3081\\langfe3081\\cgrid\\langnp3081\\langfenp3081"
    " {\\insrsid13835495";

constexpr std::string_view kPictureProperties1 =
    " {\\pict{\\*\\picprop\\shplid1026{\\sp{\\sn shapeType}{\\sv 75}}{\\sp{\\sn fFlipH}{\\sv 0}}";
constexpr std::string_view kPictureProperties2 =
    "{\\sp{\\sn fFlipV}{\\sv 0}}{\\sp{\\sn pibFlags}{\\sv 2}}{\\sp{\\sn fLine}{\\sv 0}}"
    "{\\sp{\\sn fLayoutInCell}{\\sv 1}}}";
constexpr std::string_view kCrop = "\\piccropl0\\piccropr0\\piccropt0\\piccropb0";
constexpr std::string_view kSizeAndKind = "\\picw20320\\pich29690\\picwgoal11520\\pichgoal16832\\wmetafile8";
constexpr std::string_view kPictureClose = "}}{\\insrsid13835495";
constexpr std::string_view kEnd = "\\par }}";

constexpr std::int64_t kPictureNumberLow = 1111111111;
constexpr std::int64_t kPictureNumberHigh = 1410065407;

int gLastRunNumber = 0;

std::string trimRight(std::string_view text) {
    return std::string(rtrim(text));
}

RandomSource orSystem(const RandomSource& random) {
    return random ? random : systemRandom();
}

void keep(Status* problem, const Status& status) {
    if (problem != nullptr && *problem && !status) *problem = status;
}

// A copy of the open file `from` made new beside `to` and renamed over it, so that neither a
// half-written file nor a link at the name is ever left behind. Outside the documents folder: its
// lock is not needed.
Status replaceByCopy(int from, const fs::path& to) {
    Result<platform::NewFile> copy = platform::NewFile::createBeside(to);
    if (!copy) return copy.status();
    std::array<char, 65536> buffer{};
    for (;;) {
        const ssize_t n = ::read(from, buffer.data(), buffer.size());
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            const int error = errno;
            ::unlink(copy->path().c_str());
            return platform::writeFailure(to, error);
        }
        copy->write(std::string_view(buffer.data(), static_cast<std::size_t>(n)));
    }
    Status done = copy->commit();
    if (done && ::rename(copy->path().c_str(), to.c_str()) != 0) done = platform::writeFailure(to, errno);
    if (!done) ::unlink(copy->path().c_str());
    return done;
}

// The metafile open as `in` after its 22-byte placeable header, as hexadecimal digits.
HexResult appendHex(int in, platform::NewFile& rtf) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    constexpr std::size_t kPlaceableHeader = 22;
    std::array<char, 4096> buffer{};
    std::size_t offset = 0;
    std::size_t digits = 0;
    std::string line;
    for (;;) {
        const ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            return HexResult::MetafileUnreadable;
        }
        const auto got = static_cast<std::size_t>(n);
        for (std::size_t i = 0; i < got; ++i, ++offset) {
            if (offset < kPlaceableHeader) continue;
            const auto byte = static_cast<unsigned char>(buffer[i]);
            line += kDigits[byte >> 4];
            line += kDigits[byte & 0xF];
            digits += 2;
            if (digits % 128 == 0) line += kCrLf;
        }
        rtf.write(line);
        line.clear();
    }
    return HexResult::Done;
}

}  // namespace

std::string DocumentRun::pageMetafileName(unsigned page) const {
    return std::to_string(runNumber) + std::to_string(page) + ".wmf";
}

std::string DocumentRun::runDocumentName() const {
    return std::to_string(runNumber) + ".RTF";
}

std::string DocumentRun::htmlPageName() const {
    return "dq" + std::to_string(runNumber) + ".html";
}

fs::path DocumentRun::pageMetafile(unsigned page) const {
    return documents->workFolder() / pageMetafileName(page);
}

fs::path DocumentRun::runDocument() const {
    return documents->workFolder() / runDocumentName();
}

fs::path DocumentRun::htmlPage() const {
    return documents->path() / htmlPageName();
}

fs::path documentsFolder(const fs::path& workingFolder) {
    return workingFolder / "DQ";
}

Result<std::unique_ptr<platform::SharedFolder>> openDocumentsFolder(const fs::path& folder) {
    return platform::SharedFolder::open(folder);
}

std::string ColorToHtml(WindowsColour colour) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    const auto value = static_cast<std::uint32_t>(colour);
    const std::array<unsigned, 3> rgb{value & 0xFFu, (value >> 8) & 0xFFu, (value >> 16) & 0xFFu};
    std::string text;
    for (unsigned byte : rgb) {
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0xF];
    }
    return text;
}

HexResult AppendMetafileHex(const fs::path& metafile, const fs::path& rtfPath, platform::NewFile* openRtf) {
    const platform::FileDescriptor in(::open(metafile.c_str(), O_RDONLY | O_CLOEXEC));
    if (in.get() < 0) return HexResult::MetafileUnreadable;
    std::optional<platform::NewFile> own;
    platform::NewFile* rtf = openRtf;
    if (rtf == nullptr) {
        Result<platform::NewFile> made = platform::NewFile::create(rtfPath);
        if (!made) return HexResult::RtfUnavailable;
        own.emplace(std::move(made).value());
        rtf = &*own;
    }
    if (appendHex(in.get(), *rtf) != HexResult::Done) return HexResult::MetafileUnreadable;
    const bool written = own ? own->commit().isOk() : rtf->flush().isOk();
    return written ? HexResult::Done : HexResult::RtfUnavailable;
}

namespace {

// The run document into the open file `rtf`, its pages read from the run's own folder.
RtfResult writeRtf(const DocumentRun& run, unsigned pageCount, std::uint8_t pictureScale, int leftMargin,
                   int topMargin, platform::NewFile& rtf, Status* problem) {
    const std::string scale = std::to_string(pictureScale == 0 ? 100 : pictureScale);
    const std::string pictureNumber =
        std::to_string(orSystem(run.random)(kPictureNumberLow, kPictureNumberHigh));
    std::string head;
    head += kPrologue;
    head += kVersion;
    head += kPrologueAfterVersion;
    head += std::to_string(leftMargin);
    head += "\\margt";
    head += std::to_string(topMargin);
    head += kDocumentSettings;
    head += kSection;
    head += kNumberingLevels;
    head += kParagraph;

    std::string picture;
    picture += kPictureProperties1;
    picture += kCrLf;
    picture += kPictureProperties2;
    picture += "\\picscalex" + scale + "\\picscaley" + scale;
    picture += kCrop;
    picture += kCrLf;
    picture += kSizeAndKind;
    picture += "\\bliptag" + pictureNumber + "\\blipupi-58{\\*\\blipuid b09f3721717b6ae0a7a87d" +
               pictureNumber + "}";
    picture += kCrLf;

    rtf.write(head);
    for (unsigned page = 1; page <= pageCount; ++page) {
        if (page > 1) {
            rtf.write(" ");
            rtf.write(kCrLf);
            rtf.write(kNextPage);
        }
        rtf.write(picture);
        Result<platform::FileDescriptor> metafile = run.documents->openForReading(run.pageMetafileName(page));
        if (!metafile || appendHex(metafile->get(), rtf) != HexResult::Done) {
            (void)rtf.commit();
            return RtfResult::MetafileUnreadable;
        }
        if (!rtf.flush()) {
            keep(problem, rtf.status());
            return RtfResult::NoDocument;
        }
        rtf.write(kPictureClose);
    }
    rtf.write(" ");
    rtf.write(kCrLf);
    rtf.write(kEnd);
    // A write that failed (a full disk) leaves a cut document: it is no document.
    if (const Status committed = rtf.commit(); !committed) {
        keep(problem, committed);
        return RtfResult::NoDocument;
    }
    return RtfResult::Done;
}

}  // namespace

RtfResult BuildRtfDocument(const DocumentRun& run, unsigned pageCount, std::uint8_t pictureScale,
                           int leftMargin, int topMargin, const fs::path& rtfPath, Status* problem) {
    if (pageCount == 0) return RtfResult::NoDocument;
    Result<platform::NewFile> made = platform::NewFile::create(rtfPath);
    if (!made) {
        keep(problem, made.status());
        return RtfResult::NoDocument;
    }
    return writeRtf(run, pageCount, pictureScale, leftMargin, topMargin, *made, problem);
}

HtmlResult BuildHtmlPage(const DocumentRun& run, const HtmlPageInputs& inputs, RtfResult* rtfResult,
                         Status* problem, fs::path* mailCopy) {
    if (rtfResult != nullptr) *rtfResult = RtfResult::NotReached;
    // Made in the run's own folder; it reaches its place in DQ with the document.
    const std::string htmlName = inputs.htmlPath.filename().string();
    Result<platform::NewFile> html = run.documents->create(htmlName);
    if (!html) {
        keep(problem, html.status());
        return HtmlResult::NoPage;
    }

    // One record per entry; every entry but the last carries a CR LF of its own as well.
    std::vector<std::string> entries{
        "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">",
        "<HTML><HEAD>",
        "<META content=\"text/html; charset=iso-8859-1\" http-equiv=Content-Type>",
        "<META content=\"MSHTML 5.00.2614.3500\" name=GENERATOR></HEAD>",
    };
    const WindowsColour background = inputs.backgroundColour <= 0 ? 0xFFFFFF : inputs.backgroundColour;
    entries.push_back("<BODY bgColor=#" + ColorToHtml(background) + "><DIV>");
    if (!inputs.bodyTextLines.empty()) {
        const WindowsColour font = inputs.fontColour <= 0 ? 0 : inputs.fontColour;
        entries.push_back("<FONT face=\"" + trimRight(inputs.fontFace) + "\" size=" +
                          std::to_string(inputs.fontSize) + " color=#" + ColorToHtml(font) + ">");
        for (const auto& line : inputs.bodyTextLines) entries.push_back(trimRight(line) + "<br>");
        entries.push_back("</FONT>");
    }
    for (const auto& entry : entries) {
        html->write(trimRight(entry));
        html->write(kCrLf);
        html->write(kCrLf);
    }
    html->write("</DIV></BODY></HTML>");
    html->write(kCrLf);
    if (const Status written = html->commit(); !written) {
        keep(problem, written);
        return HtmlResult::NoPage;
    }

    const std::string runDocument = run.runDocumentName();
    RtfResult rtf = RtfResult::NoDocument;
    if (inputs.pageCount > 0) {
        Result<platform::NewFile> made = run.documents->create(runDocument);
        if (made) {
            rtf = writeRtf(run, inputs.pageCount, inputs.pictureScale, inputs.leftMargin, inputs.topMargin,
                           *made, problem);
        } else {
            keep(problem, made.status());
        }
    }
    std::vector<std::pair<std::string, std::string>> moves{{htmlName, htmlName}};
    const std::string name = trimRight(inputs.documentName) + ".RTF";
    if (rtf == RtfResult::Done) {
        const std::string attachmentFolder = trimRight(inputs.attachmentFolder);
        if (!attachmentFolder.empty()) {
            Result<platform::FileDescriptor> source = run.documents->openForReading(runDocument);
            const Status copied =
                source ? replaceByCopy(source->get(), fs::path(attachmentFolder) / name) : source.status();
            if (!copied) {
                keep(problem, copied);
                rtf = RtfResult::NoDocument;
            }
        }
    }
    if (rtf == RtfResult::Done && mailCopy != nullptr) {
        Result<fs::path> kept = run.documents->keep(runDocument, name);
        if (kept) {
            *mailCopy = *kept;
        } else {
            keep(problem, kept.status());
            rtf = RtfResult::NoDocument;
        }
    }
    if (rtf == RtfResult::Done) moves.emplace_back(runDocument, name);
    if (const Status placed = run.documents->publish(moves); !placed) {
        keep(problem, placed);
        if (rtf == RtfResult::Done) rtf = RtfResult::NoDocument;
        if (mailCopy != nullptr && !mailCopy->empty()) {
            run.documents->discard(*mailCopy);
            mailCopy->clear();
        }
    }
    if (rtfResult != nullptr) *rtfResult = rtf;
    return HtmlResult::Done;
}

ReportDocumentsResult MakeReportDocuments(const std::vector<std::string>& pageMetafiles,
                                          const ReportDocumentsSetup& setup) {
    if (setup.waitCursor) setup.waitCursor(true);
    std::error_code ignored;
    const fs::path working = setup.workingFolder.empty() ? fs::current_path(ignored) : setup.workingFolder;
    DocumentRun run;
    run.random = orSystem(setup.random);
    run.runNumber = static_cast<int>(run.random(11, 99));
    gLastRunNumber = run.runNumber;

    ReportDocumentsResult result;
    result.runNumber = run.runNumber;
    const fs::path folder = documentsFolder(fs::absolute(working, ignored));
    result.namedDocument = folder / "Report.RTF";
    result.htmlPage = folder / run.htmlPageName();
    Result<std::unique_ptr<platform::SharedFolder>> documents = openDocumentsFolder(folder);
    fs::path mailCopy;
    if (!documents) {
        result.htmlResult = HtmlResult::NoPage;
        result.problem = documents.status();
    } else {
        run.documents = documents->get();
        for (std::size_t i = 0; i < pageMetafiles.size(); ++i) {
            // A page that cannot be written is missing: the document stops at it.
            const std::string page = run.pageMetafileName(static_cast<unsigned>(i + 1));
            Result<platform::NewFile> copy = run.documents->create(page);
            if (copy) {
                copy->write(pageMetafiles[i]);
                if (const Status written = copy->commit(); !written) {
                    keep(&result.problem, written);
                    run.documents->remove(page);
                }
            } else {
                keep(&result.problem, copy.status());
            }
        }
        HtmlPageInputs inputs;
        inputs.pageCount = static_cast<unsigned>(pageMetafiles.size());
        inputs.htmlPath = run.htmlPage();
        // The mail gets a copy of its own, which no later run replaces before the mail program
        // reads it.
        result.htmlResult = BuildHtmlPage(run, inputs, &result.rtfResult, &result.problem,
                                          setup.sendMail ? &mailCopy : nullptr);
        // The page files and what is left of the run document go with the run's own folder.
        documents->reset();
    }
    if (result.documentMade()) {
        result.problem = Status::ok();
    } else if (result.problem && !pageMetafiles.empty()) {
        result.problem = Status::failure("the report document could not be made");
    }

    // Only this run's document is mailed: without one, no mail is started.
    if (setup.sendMail && result.documentMade()) {
        mail::ReportMailRequest request;
        request.subject = "My completed VX Antenna";
        request.bodyFile = result.htmlPage.string();
        request.attachmentName = "Report";
        request.attachmentFolder = mailCopy.parent_path().string();
        request.deliveryMode = 1;
        request.attachmentKind = 4;
        result.mailedDocument = mailCopy;
        setup.sendMail(request);
        result.mailStarted = true;
    }
    if (setup.waitCursor) setup.waitCursor(false);
    return result;
}

std::string documentsProblemText(const fs::path& documentsFolder, const Status& problem) {
    const std::string reason =
        problem.systemError() != 0 ? std::string(std::strerror(problem.systemError())) : problem.reason();
    return "The report document could not be written in " + documentsFolder.string() + ":|" + reason + ".";
}

int lastRunNumber() {
    return gLastRunNumber;
}

}  // namespace vx::report
