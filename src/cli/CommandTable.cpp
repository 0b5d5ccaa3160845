// SPDX-License-Identifier: GPL-3.0-or-later
// Every command of vxcalc, in the order of its help. A new command is one row here and its file.

#include "cli/Command.h"

namespace vx::cli {

namespace {

constexpr Command kCommands[] = {
    {"calc", "compute one design from KEY=VALUE entries and print it",
     "calc [--metric] [--runs N] KEY=VALUE ...", defineCalc},
    {"coil", "check the design's tuning and source coils by a second formula",
     "coil [--metric] KEY=VALUE ...", defineCoil},
    {"calibrate", "find the capacitance factor from the turns that worked",
     "calibrate [--metric] --turns N KEY=VALUE ... | calibrate [--dir DIR] --from-log FILE.ini",
     defineCalibrate},
    {"draw", "the antenna drawn to scale with its dimensions, as SVG or PNG",
     "draw [--metric] KEY=VALUE ... [--svg OUT] [--png OUT]", nullptr},
    {"buildsheet", "a build sheet as a PDF: parts, figures, 1:1 winding templates",
     "buildsheet [--metric] KEY=VALUE ... --pdf OUT.pdf [--paper a4|letter] [--power W] [--model]", nullptr},
    {"save", "compute a design and save it as the design window does",
     "save [--metric] [--no-designer] [--dir DIR] [--replace] KEY=VALUE ...", defineSave},
    {"load", "print a design file, recalculated if asked", "load [--metric] [--recalc] FILE", defineLoad},
    {"working-copy", "compute a design and write it as the working copy vx.ini",
     "working-copy [--metric] [--dir DIR] KEY=VALUE ...", defineWorkingCopy},
    {"report", "the report of a design file: a PDF, the documents or the mail",
     "report [--dir DIR] FILE (--pdf OUT | --documents | --mail)", nullptr},
    {"log", "measurements of antennas built to a design: add, list, remove",
     "log [--dir DIR] add FILE.ini --turns N --resonance MHZ [--date YYYY-MM-DD] [--bandwidth KHZ "
     "--bandwidth-kind swr2|3db] [--swr S] [--note TEXT] | list [FILE.ini] [--csv] | remove ID",
     defineLog},
    {"users", "list, add, rename or remove the designer profiles of a folder",
     "users [--dir DIR] list | add NAME | rename OLD NEW | remove NAME", defineUsers},
    {"sweep", "one design on every amateur band of a region, as CSV lines",
     "sweep [--metric] [--region 1|2|3] [--edges] KEY=VALUE ...", defineSweep},
    {"batch", "compute many designs from comma-separated entries, one line each",
     "batch [--metric] [--jobs N] [--stop-on-error] [--out OUT] [IN.csv]", defineBatch},
    {"model", "a design solved as a NEC-2 model by nec2c, beside its figures",
     "model [--metric] KEY=VALUE ... [--deck OUT.nec] [--sweep OUT.csv] [--power W] [--jobs N] [--time-limit "
     "S]",
     defineModel},
    {"keys", "every key of a design: what it is, its unit in inches and mm", "keys", defineKeys},
    {"completion", "print bash's completion of vxcalc's commands, options and keys", "completion", nullptr},
};

}  // namespace

std::span<const Command> commands() {
    return kCommands;
}

}  // namespace vx::cli
