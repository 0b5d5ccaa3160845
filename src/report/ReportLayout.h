// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The report's page: the page header band with the whole design, and the detail band with
// the print date and the designer, as drawing items of the generic page.

#include <string_view>

#include "platform/page/Page.h"
#include "report/ReportValues.h"

namespace vx::report {

// Band origins on the page, thousandths of an inch.
inline constexpr int kHeaderX = 490;
inline constexpr int kHeaderY = 1021;
inline constexpr int kDetailX = 500;
inline constexpr int kDetailY = 9677;

// One page of the report for one designer.
platform::Page buildReportPage(const ReportValues& values, std::string_view designer);

}  // namespace vx::report
