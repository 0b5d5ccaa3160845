// SPDX-License-Identifier: GPL-3.0-or-later
#include "form/DesignForm.h"

#include <array>

namespace vx::form {

namespace {

using enum Field;
using enum Section;

constexpr std::array<SectionDef, 4> kSections{{
    {Cylinder, Column::Middle, "Cylinder Specifications"},
    {SourceCoil, Column::Middle, "Source Coil Specifications"},
    {TuningCoil, Column::Right, "Tuning Coil Specifications"},
    {PhasingCoil, Column::Right, "Phasing Coil Specifications"},
}};

constexpr std::array<FieldRow, 37> kRows{{
    {F, Cylinder, "Enter the Frequency in Megahertz", "",
     "Enter the Centre Frequency in Megahertz. \nMaximum of 3 decimal points."},
    {CD, Cylinder, "Enter Cylinder  diameter :", "Enter Cylinder  diameter in mm",
     "Enter the outside diameter of the cylinder in inches"},
    {LD, Cylinder, "Enter desired Length/Diameter Ratio", "",
     "The L/D Ratio and the Diameter are used to\ncalculate the primary Capacitance in pfd, the\n"
     "reactance in Ohms, the 3db bandwidth and the\n'Q' of the antenna."},
    {CCL, Cylinder, "Length of cylinder :", "Length of cylinder in mm :", ""},
    {C, Cylinder, "Calculated Cylinder Capacitance pFd:", "", ""},
    {XC, Cylinder, "Reactance (Xc) in Ohms", "", ""},
    {BW, Cylinder, "+/- 3db Bandwidth in kHz", "", ""},
    {MBW, Cylinder, "Enter Measured Bandwidth in kHz", "",
     "Measured bandwidth in kHz is the 2:1 VSWR\nreading either side of the minimum VSWR."},
    {Q, Cylinder, "'Q' = :", "", ""},
    {TL, Cylinder, "Total Length of Antenna :", "Total Length of Antenna in mm:", ""},
    {PWL, Cylinder, "Length as a % of wave length:", "", ""},
    {MRR, Cylinder, "Radiation Resistance", "", ""},
    {V, Cylinder, "Variance in Measured RR", "", ""},
    {AE, Cylinder, "Antenna Efficiency", "", ""},
    {DBL, Cylinder, "Loss in DB", "", ""},
    {SCD, SourceCoil, "Enter Source Coil Diameter:", "", ""},
    {DPS, SourceCoil, "Enter Degrees of Phase:", "",
     "An option to calculate the source Coil Inductance\nbased on the amount of phase shift. Initial "
     "setting\n"
     "is 6 degrees similar to the Phase Coil. When you \nhave your antenna working, enter in a value to\n"
     "generate the completed number of turns in the \nsource Coil."},
    {SCWD, SourceCoil, "Source Coil Wire Diameter", "Source Coil Wire Diameter in mm",
     "Normally the same diameter as the Tuning Coil. \nHowever, you may vary to suit."},
    {XSC, SourceCoil, "Source Coil Reactance at 40ohms", "", ""},
    {SCI, SourceCoil, "Source Coil Inductance in uH", "", ""},
    {SCT, SourceCoil, "Source Coil Turns", "", ""},
    {SCL, SourceCoil, "Source coil length :", "Source coil length in mm", ""},
    {SCWL, SourceCoil, "Source Coil Wire Length :", "Source Coil Wire Length", ""},
    {WD, TuningCoil, "Enter the Wire Diameter :", "Enter the Wire Diameter in mm", ""},
    {SP, TuningCoil, "Enter Spacing :", "Enter Spacing in mm",
     "Close wound coils are usually spaced the same\ndiameter as the wire diameter."},
    {CCD, TuningCoil, "Enter the Coil Diameter :", "Enter the Coil Diameter in mm:", ""},
    {TPI, TuningCoil, "Calculated Turns per Inch", "Calculated Turns per mm", ""},
    {EWC, TuningCoil, "Cylinder to Wire Capacitance in pFd", "", ""},
    {ECC, TuningCoil, "Estimated Coil Capacitance in pFd", "", ""},
    {FAC, TuningCoil, "Capacitance Factor", "",
     "Factor divided the ratio of Cylinder length to coil length\nby 2 then applies the factor you specify. "
     "Click on\nthe Recalc Button to apply."},
    {CI, TuningCoil, "Coil Inductance in uH", "", ""},
    {NT, TuningCoil, "Number of Turns required", "", ""},
    {CL, TuningCoil, "Coil Length :", "Coil Length in mm:",
     "To calculate the size correctly we need to click \nthis field to regenerate the inductance and \n"
     "re-calculate the coil size."},
    {LW, TuningCoil, "Length of wire required in Inches", "Length of wire required in mm:", ""},
    {PCCD, PhasingCoil, "Enter Phasing Coil Diameter:", "", ""},
    {LPW, PhasingCoil, "Length of Phasing Wire :", "Length of Phasing Wire", ""},
    {PCNT, PhasingCoil, "Phasing Coil Turns", "", ""},
}};

constexpr std::array<ButtonDef, 10> kButtons{{
    {ButtonId::Select, "?BUTTON10", "Select Antenna", ""},
    {ButtonId::Recalc, "?RECALCBUTTON", "Click on this button to recalculate after making changes",
     "Initial factor is 2. This divides the cylinder capacitance\nby 2 to recalculate the coil size. That "
     "will "
     "also\nrecalculate the coil inductance.\n\nUse a number that give the number of turns you\nhave used to "
     "make the system work. Then OK\nto SAVE."},
    {ButtonId::Save, "?OKBUTTON", "SAVE",
     "Saves the file with the name like 726.ini\n7 = frequency in mhz\n2 = cylinder diameter in inches\n"
     "6 = diameter to length ratio\nAn 'M' first letter denotes Metric calculations."},
    {ButtonId::Print, "?BUTTON7", "Print/View", "You MUST save first to print"},
    {ButtonId::Mail, "?BUTTON8", "email Report", "Uses Outlook for email. Other mailers may not work."},
    {ButtonId::Forum, "?FORUMBUTTON", "VX Forum", ""},
    {ButtonId::Excel, "?EXCELBUTTON", "Open Excel", ""},
    {ButtonId::Email, "?EMAILBUTTON", "Email Results", ""},
    {ButtonId::Close, "?CANCELBUTTON", "Close", ""},
    {ButtonId::HelpForum, "?BUTTON9", "Click to log onto the VX Forum", ""},
}};

const UnitVariant kImperial{
    UnitSystem::Imperial,
    0,
    0,
    "VX Imperial Design",
    "VX Antenna Calculations... Imperial",
    "Linear measurements are in Inches",
    11,
    "All coil dimensions are based on spacing specified. Linear dimensions are in inches. Most entry fields "
    "have 'mouse over' help. All coils use the same wire diameter and spacing.",
    "All measurements are in inches",
    "Press ESC & Select Metric Option!",
    "Incorrect choice. You have chosen|a Metric design in error.|Select Metric Design instead.|"
    "Do NOT save this version!",
};

const UnitVariant kMetric{
    UnitSystem::Metric,
    1,
    1,
    "VX Metric Design",
    "VX Antenna Calculations... Metric",
    "Linear measurements are in mm",
    12,
    "All coil dimensions are based on spacing specified. Linear dimensions are in mm. Most entry fields "
    "have 'mouse over' help. All coils use the same wire diameter and spacing.",
    "All measurements are in mm",
    "Press ESC & select Imperial Design",
    "Incorrect choice. You have chosen|an Imperial design in error.|Select Imperial Design instead.",
};

constexpr std::string_view kHelpTextValue =
    "Work down the Specifications page and follow the prompts; most entry fields explain themselves "
    "when you rest the mouse on them.\n\n"
    "Start with the frequency, the cylinder diameter and the length to diameter ratio. Then enter the "
    "wire diameter and the spacing of the turns, and the coil diameter, and press the recalculate "
    "button to work out the coils.\n\n"
    "Once your antenna is built and tested, change the Capacitance Factor (it starts at 2, and decimals "
    "are allowed) until the calculated number of turns matches the turns that gave you the most output "
    "at the lowest VSWR. The Check tab finds that factor for you from the turns that worked. Please mail "
    "that information in: the factor is only a first estimate, and it gets better with every result that "
    "users send back.";
constexpr std::string_view kHelpDrawingNoteValue =
    "The drawing names the parts of the VX Zenna antenna. The designer's design book, which you can "
    "download from the VX Forum, explains each of them fully.";
constexpr std::string_view kHelpLengthNoteValue =
    "The overall length is twice the cylinder length, plus twice the cylinder diameter, plus the tuning "
    "coil length. The source coil is not included.";

}  // namespace

const std::string_view kHelpText = kHelpTextValue;
const std::string_view kHelpDrawingNote = kHelpDrawingNoteValue;
const std::string_view kHelpLengthNote = kHelpLengthNoteValue;

std::span<const SectionDef> designSections() {
    return kSections;
}
std::span<const FieldRow> designFieldRows() {
    return kRows;
}

const FieldRow* designFieldRow(Field field) {
    for (const auto& row : kRows) {
        if (row.field == field) return &row;
    }
    return nullptr;
}

bool isTypedField(Field field) {
    return field == SCWL || fieldDef(field).role == Role::In;
}
bool isBoldField(Field field) {
    return fieldDef(field).role == Role::In;
}

std::string_view labelOf(const FieldRow& row, UnitSystem units) {
    if (units == UnitSystem::Metric && !row.metricLabel.empty()) return row.metricLabel;
    return row.imperialLabel;
}

const ButtonDef& designButton(ButtonId id) {
    for (const auto& def : kButtons) {
        if (def.id == id) return def;
    }
    return kButtons.front();
}

const UnitVariant& unitVariant(UnitSystem units) {
    return units == UnitSystem::Metric ? kMetric : kImperial;
}

}  // namespace vx::form
