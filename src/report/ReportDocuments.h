// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The report's pages as documents for the report mail: page metafiles, the run document
// (RTF of full-page pictures), the named document Report.RTF and the HTML mail body.
// Nothing here shows a message: builders return 0 done, 1 or 2 as documented.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Status.h"
#include "mail/ReportMailRequest.h"
#include "platform/files/NewFile.h"
#include "platform/files/SharedFolder.h"
#include "report/RandomSource.h"

namespace vx::report {

// A Windows colour value: blue, green and red in the three low bytes (0x00BBGGRR).
using WindowsColour = std::int64_t;

// One run of the documents step: its folder (`DQ` under the working folder, held for the run),
// its run number and the source of the picture number. The page metafiles and the run document
// are made in the run's own folder inside `DQ`, under the names they have always had, through
// the folder's descriptor; the HTML page and the named document reach `DQ` itself by rename at
// the end.
struct DocumentRun {
    platform::SharedFolder* documents = nullptr;
    int runNumber = 11;
    RandomSource random;

    std::string pageMetafileName(unsigned page) const;  // "471.wmf" for run 47, page 1
    std::string runDocumentName() const;                // "47.RTF"
    std::string htmlPageName() const;                   // "dq47.html"
    // Where those are, for messages and tests.
    std::filesystem::path pageMetafile(unsigned page) const;  // in the run's own folder
    std::filesystem::path runDocument() const;                // in the run's own folder
    std::filesystem::path htmlPage() const;                   // in DQ
};

// The documents folder of a working folder: <working folder>/DQ/. The page files keep the
// ".wmf" they were written with when read and deleted, as this file system minds letter case.
std::filesystem::path documentsFolder(const std::filesystem::path& workingFolder);

// Opens the documents folder for one run (see platform::SharedFolder), removing what runs of
// this program left there when they were killed: their own folders, and the folders of mailed
// documents that are a day old and that no live program holds. Nothing else in `DQ` is touched.
Result<std::unique_ptr<platform::SharedFolder>> openDocumentsFolder(const std::filesystem::path& folder);

struct HtmlPageInputs {
    unsigned pageCount = 0;
    std::filesystem::path htmlPath;
    std::string documentName = "Report";
    std::string attachmentFolder;  // blank: no extra copy
    WindowsColour backgroundColour = 0xFFFFFF;
    std::string fontFace = "Arial";
    int fontSize = 3;
    WindowsColour fontColour = 0;
    int leftMargin = 500;  // twips
    int topMargin = 500;
    std::uint8_t pictureScale = 0;  // percent; 0 means 100
    std::vector<std::string> bodyTextLines;
};

// Six upper-case hexadecimal digits, red, green, blue; the fourth byte is ignored.
std::string ColorToHtml(WindowsColour colour);

// What the builders return, by their documented numbers.
enum class HexResult : std::uint8_t { Done = 0, MetafileUnreadable = 1, RtfUnavailable = 2 };
enum class RtfResult : std::uint8_t { Done = 0, MetafileUnreadable = 1, NoDocument = 2, NotReached = 255 };
enum class HtmlResult : std::uint8_t { Done = 0, NoPage = 2 };

// Appends the metafile's bytes after its 22-byte placeable header as hexadecimal digits,
// CR LF after every 128 digits. `openRtf` is the RTF file when the caller holds it open;
// otherwise `rtfPath` is made new. RtfUnavailable also when a write to the RTF file fails.
HexResult AppendMetafileHex(const std::filesystem::path& metafile, const std::filesystem::path& rtfPath,
                            platform::NewFile* openRtf);

// The run document of `pageCount` page metafiles of `run` (read from the run's own folder),
// made new at `rtfPath` and synced. MetafileUnreadable: a page metafile cannot be opened;
// NoDocument: no pages, or the RTF file cannot be made or written. `problem`, when given,
// receives the system's reason of a failure.
RtfResult BuildRtfDocument(const DocumentRun& run, unsigned pageCount, std::uint8_t pictureScale,
                           int leftMargin, int topMargin, const std::filesystem::path& rtfPath,
                           Status* problem = nullptr);

// The HTML page, then the run document, both in the run's own folder; when that is made, its
// copy in the attachment folder and, when `mailCopy` is given, its copy for the mail in a folder
// of its own in `DQ` (platform::SharedFolder::keep; the copy's path goes to `mailCopy`), then the
// HTML page and the run document, as the named document, move into `DQ` together under its
// lock. NoPage: the HTML page cannot be made (no RTF either). `rtfResult`, when given, receives
// BuildRtfDocument's result (NotReached when it was not called, NoDocument when the document
// was made but could not be put in place); `problem` the reason of a failure.
HtmlResult BuildHtmlPage(const DocumentRun& run, const HtmlPageInputs& inputs, RtfResult* rtfResult = nullptr,
                         Status* problem = nullptr, std::filesystem::path* mailCopy = nullptr);

struct ReportDocumentsSetup {
    std::filesystem::path workingFolder;  // empty: the current folder
    RandomSource random;                  // empty: the system's
    // The report mail; without one the step stops after writing the documents.
    mail::SendReportMailFn sendMail;
    std::function<void(bool busy)> waitCursor;  // shown while the step runs
};

struct ReportDocumentsResult {
    int runNumber = 0;
    std::filesystem::path htmlPage;       // written unless htmlResult is 2
    std::filesystem::path namedDocument;  // Report.RTF, replaced only when rtfResult is 0
    // The mail's own copy of the document (DQ/.vx-mail-.../Report.RTF), which the mail attaches
    // and no later run replaces; empty when no mail was started.
    std::filesystem::path mailedDocument;
    HtmlResult htmlResult = HtmlResult::Done;
    RtfResult rtfResult = RtfResult::NotReached;
    // Why no document was made when something failed (the folder, a write): the system's reason.
    // Ok when there simply were no pages.
    Status problem = Status::ok();
    bool mailStarted = false;

    // This run made its document: the HTML page and Report.RTF are its own.
    bool documentMade() const { return htmlResult == HtmlResult::Done && rtfResult == RtfResult::Done; }
};

// The report output step in mail mode: the report engine's page metafiles (their bytes, in
// page order) become the documents in `DQ`, the run's own files are removed, and the report
// mail is started with this run's document, kept for it in a folder of its own, so that the
// mail program reads this document whenever it reads it; a run that made no document starts
// no mail.
ReportDocumentsResult MakeReportDocuments(const std::vector<std::string>& pageMetafiles,
                                          const ReportDocumentsSetup& setup);

// What the user is told when a run made no document because something failed: the folder and
// the system's reason ('|' starts a new line).
std::string documentsProblemText(const std::filesystem::path& documentsFolder, const Status& problem);

// The run number of the last documents step (0 before the first one).
int lastRunNumber();

}  // namespace vx::report
