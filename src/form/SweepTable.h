// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The band sweep as a table: its columns, their titles, the regions' names and the table as
// comma-separated text, shared by the desktop's band sweep window and the web page.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "calc/Bands.h"
#include "calc/Calc.h"
#include "calc/Record.h"

namespace vx::form {

// The columns a sweep shows at first.
std::span<const Field> firstSweepColumns();
// Every column the table can show: the first ones, then every other value in the design file's
// order, then WR.
const std::vector<Field>& sweepColumns();

// "TL (in)": the key with the unit of the unit system; the key alone for a plain number.
std::string fieldTitle(Field field, UnitSystem units);

// "Region 2: the Americas".
std::string_view regionName(Region region);

// A header line (band, F and the fields' keys), then a line a row: the band's name and the
// values' plain text, each line ended by LF.
std::string sweepCsv(const std::vector<SweepRow>& rows, const std::vector<Field>& fields);
// The same with a header that says what the numbers are: the band with the region and the unit
// system, then F and the fields each with its unit ("band (Region 1, Imperial, inches)", "F (MHz)",
// "CCL (in)"), as the band sweep window exports it.
std::string sweepCsv(const std::vector<SweepRow>& rows, const std::vector<Field>& fields, UnitSystem units,
                     Region region);

}  // namespace vx::form
