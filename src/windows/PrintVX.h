// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The design report of a saved design file, in the report mode the caller has set.

#include <QString>
#include <cstddef>
#include <functional>
#include <string>

#include "mail/ReportMailRequest.h"
#include "report/RandomSource.h"

class QWidget;

namespace vx::windows {

// Reads the design from `file` (the window's unsaved changes are not in it), prints one
// page per designer profile and hands the pages to the previewer (print mode) or to the
// report documents and their mail (mail mode). Returns when everything it opened has closed.
void PrintVX(QWidget* parent, const QString& file);

// The report mail, handed over for the window that runs the report.
using ReportMailHandOff =
    std::function<mail::ReportMailResult(QWidget* window, const mail::ReportMailRequest&)>;

// What the report reaches beyond itself. The program installs the report mail here;
// tests fix the random numbers, the date and the batches.
struct ReportHooks {
    ReportMailHandOff sendMail;          // empty: mail mode stops after the documents
    report::RandomSource random;         // empty: the system's
    std::function<std::string()> today;  // empty: today in the short date format
    std::size_t batchRecords = 1;        // records per tick of the progress window
    int batchIntervalMs = 0;
};
ReportHooks& reportHooks();

}  // namespace vx::windows
