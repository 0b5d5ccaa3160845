// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/ReportDocuments.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>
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

// A copy of `from` made new beside `to` and renamed over it, so that neither a half-written file
// nor a link at the name is ever left behind. Outside the documents folder: its lock is not needed.
Status replaceByCopy(const fs::path& from, const fs::path& to) {
    std::ifstream in(from, std::ios::binary);
    if (!in) return platform::writeFailure(to, ENOENT);
    Result<platform::NewFile> copy = platform::NewFile::createBeside(to);
    if (!copy) return copy.status();
    std::array<char, 65536> buffer{};
    while (in) {
        in.read(buffer.data(), buffer.size());
        copy->write(std::string_view(buffer.data(), static_cast<std::size_t>(in.gcount())));
    }
    Status done = copy->commit();
    if (done && ::rename(copy->path().c_str(), to.c_str()) != 0) done = platform::writeFailure(to, errno);
    if (!done) ::unlink(copy->path().c_str());
    return done;
}

// The names that runs made in DQ itself before each run had a folder of its own: page files
// (run number, page number, ".wmf"), run documents ("47.RTF") and the copy's temporary file.
bool leftByEarlierRuns(std::string_view name) {
    const auto digits = [](std::string_view text) {
        return !text.empty() &&
               std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    const auto runNumber = [&](std::string_view text) {
        return text.size() == 2 && digits(text) && text[0] != '0';
    };
    if (name == "Report.RTF.tmp") return true;
    if (name.size() == 6 && name.ends_with(".RTF")) return runNumber(name.substr(0, 2));
    for (const std::string_view extension : {".wmf", ".WMF"}) {
        if (name.size() > 6 && name.ends_with(extension)) {
            const std::string_view stem = name.substr(0, name.size() - 4);
            return runNumber(stem.substr(0, 2)) && digits(stem.substr(2)) && stem[2] != '0';
        }
    }
    return false;
}

}  // namespace

fs::path DocumentRun::pageMetafile(unsigned page) const {
    return documents->workFolder() / (std::to_string(runNumber) + std::to_string(page) + ".wmf");
}

fs::path DocumentRun::runDocument() const {
    return documents->workFolder() / (std::to_string(runNumber) + ".RTF");
}

fs::path DocumentRun::htmlPage() const {
    return documents->path() / ("dq" + std::to_string(runNumber) + ".html");
}

fs::path documentsFolder(const fs::path& workingFolder) {
    return workingFolder / "DQ";
}

Result<std::unique_ptr<platform::SharedFolder>> openDocumentsFolder(const fs::path& folder) {
    return platform::SharedFolder::open(folder, leftByEarlierRuns);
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
    std::ifstream in(metafile, std::ios::binary);
    if (!in.is_open()) return HexResult::MetafileUnreadable;
    std::optional<platform::NewFile> own;
    platform::NewFile* rtf = openRtf;
    if (rtf == nullptr) {
        Result<platform::NewFile> made = platform::NewFile::create(rtfPath);
        if (!made) return HexResult::RtfUnavailable;
        own.emplace(std::move(made).value());
        rtf = &*own;
    }
    static constexpr char kDigits[] = "0123456789ABCDEF";
    constexpr std::size_t kPlaceableHeader = 22;
    std::array<char, 4096> buffer{};
    std::size_t offset = 0;
    std::size_t digits = 0;
    std::string line;
    while (in) {
        in.read(buffer.data(), buffer.size());
        const auto got = static_cast<std::size_t>(in.gcount());
        for (std::size_t i = 0; i < got; ++i, ++offset) {
            if (offset < kPlaceableHeader) continue;
            const auto byte = static_cast<unsigned char>(buffer[i]);
            line += kDigits[byte >> 4];
            line += kDigits[byte & 0xF];
            digits += 2;
            if (digits % 128 == 0) line += kCrLf;
        }
        rtf->write(line);
        line.clear();
    }
    const bool written = own ? own->commit().isOk() : rtf->flush().isOk();
    return written ? HexResult::Done : HexResult::RtfUnavailable;
}

RtfResult BuildRtfDocument(const DocumentRun& run, unsigned pageCount, std::uint8_t pictureScale,
                           int leftMargin, int topMargin, const fs::path& rtfPath, Status* problem) {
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

    if (pageCount == 0) return RtfResult::NoDocument;
    Result<platform::NewFile> made = platform::NewFile::create(rtfPath);
    if (!made) {
        keep(problem, made.status());
        return RtfResult::NoDocument;
    }
    platform::NewFile& rtf = *made;
    rtf.write(head);
    for (unsigned page = 1; page <= pageCount; ++page) {
        if (page > 1) {
            rtf.write(" ");
            rtf.write(kCrLf);
            rtf.write(kNextPage);
        }
        rtf.write(picture);
        switch (AppendMetafileHex(run.pageMetafile(page), rtfPath, &rtf)) {
            case HexResult::Done:
                break;
            case HexResult::MetafileUnreadable:
                (void)rtf.commit();
                return RtfResult::MetafileUnreadable;
            case HexResult::RtfUnavailable:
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

HtmlResult BuildHtmlPage(const DocumentRun& run, const HtmlPageInputs& inputs, RtfResult* rtfResult,
                         Status* problem) {
    if (rtfResult != nullptr) *rtfResult = RtfResult::NotReached;
    // Made in the run's own folder; it reaches its place with the document.
    const std::string htmlName = inputs.htmlPath.filename().string();
    Result<platform::NewFile> html = platform::NewFile::create(run.documents->workFolder() / htmlName);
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

    const fs::path runDocument = run.runDocument();
    RtfResult rtf = BuildRtfDocument(run, inputs.pageCount, inputs.pictureScale, inputs.leftMargin,
                                     inputs.topMargin, runDocument, problem);
    std::vector<std::pair<std::string, fs::path>> moves{{htmlName, inputs.htmlPath}};
    if (rtf == RtfResult::Done) {
        const std::string name = trimRight(inputs.documentName) + ".RTF";
        const std::string attachmentFolder = trimRight(inputs.attachmentFolder);
        if (!attachmentFolder.empty()) {
            if (const Status copied = replaceByCopy(runDocument, fs::path(attachmentFolder) / name);
                !copied) {
                keep(problem, copied);
                rtf = RtfResult::NoDocument;
            }
        }
        moves.emplace_back(runDocument.filename().string(), run.documents->path() / name);
    }
    if (const Status placed = run.documents->publish(moves); !placed) {
        keep(problem, placed);
        if (rtf == RtfResult::Done) rtf = RtfResult::NoDocument;
    }
    if (rtfResult != nullptr) *rtfResult = rtf;
    return HtmlResult::Done;
}

ReportDocumentsResult MakeReportDocuments(const std::vector<std::string>& pageMetafiles,
                                          const ReportDocumentsSetup& setup) {
    // Nothing in the program adds extra attachments; emptying the list keeps it so.
    mail::extraMailAttachments().clear();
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
    result.htmlPage = folder / ("dq" + std::to_string(run.runNumber) + ".html");
    Result<std::unique_ptr<platform::SharedFolder>> documents = openDocumentsFolder(folder);
    if (!documents) {
        result.htmlResult = HtmlResult::NoPage;
        result.problem = documents.status();
    } else {
        run.documents = documents->get();
        for (std::size_t i = 0; i < pageMetafiles.size(); ++i) {
            // A page that cannot be written is missing: the document stops at it.
            const fs::path page = run.pageMetafile(static_cast<unsigned>(i + 1));
            Result<platform::NewFile> copy = platform::NewFile::create(page);
            if (copy) {
                copy->write(pageMetafiles[i]);
                if (const Status written = copy->commit(); !written) {
                    keep(&result.problem, written);
                    ::unlink(page.c_str());
                }
            } else {
                keep(&result.problem, copy.status());
            }
        }
        HtmlPageInputs inputs;
        inputs.pageCount = static_cast<unsigned>(pageMetafiles.size());
        inputs.htmlPath = run.htmlPage();
        result.htmlResult = BuildHtmlPage(run, inputs, &result.rtfResult, &result.problem);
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
        request.attachmentFolder.clear();  // blank: the documents folder
        request.deliveryMode = 1;
        request.attachmentKind = 4;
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
