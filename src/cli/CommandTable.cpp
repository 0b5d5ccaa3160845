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
    {"draw", "the design's antenna drawn to scale with its dimensions, as SVG or PNG",
     "draw [--metric] KEY=VALUE ... [--svg OUT] [--png OUT]", nullptr},
    {"buildsheet", "the design's build sheet as a PDF: parts, figures and 1:1 winding templates",
     "buildsheet [--metric] KEY=VALUE ... --pdf OUT.pdf [--paper a4|letter] [--model]", nullptr},
    {"save", "compute a design and save it as the design window does",
     "save [--metric] [--dir DIR] KEY=VALUE ...", defineSave},
    {"load", "print a design file, recalculated if asked", "load [--metric] [--recalc] FILE", defineLoad},
    {"working-copy", "compute a design and write it as the working copy vx.ini",
     "working-copy [--metric] [--dir DIR] KEY=VALUE ...", defineWorkingCopy},
    {"report", "the design report of a design file: a PDF, or the report documents and mail",
     "report [--dir DIR] FILE (--pdf OUT | --documents | --mail)", nullptr},
    {"log", "the measurements log: what was measured on an antenna built to a design",
     "log [--dir DIR] add FILE.ini --turns N --resonance MHZ [--date YYYY-MM-DD] [--bandwidth KHZ "
     "--bandwidth-kind swr2|3db] [--swr S] [--note TEXT] | list [FILE.ini] [--csv] | remove ID",
     defineLog},
    {"users", "list, add, rename or remove the designer profiles of a folder",
     "users [--dir DIR] list | add NAME | rename OLD NEW | remove NAME", defineUsers},
    {"sweep", "work one design out on every amateur band of a region, as comma-separated lines",
     "sweep [--metric] [--region 1|2|3] [--edges] KEY=VALUE ...", defineSweep},
    {"batch", "compute many designs from comma-separated entries, one line each",
     "batch [--metric] [--jobs N] [--stop-on-error] [IN.csv|-] [--out OUT.csv]", defineBatch},
    {"model", "compute a design, solve it as a NEC-2 model with nec2c and print both figures",
     "model [--metric] KEY=VALUE ... [--deck OUT.nec] [--sweep OUT.csv] [--power W] [--jobs N] [--time-limit "
     "S]",
     defineModel},
};

}  // namespace

std::span<const Command> commands() {
    return kCommands;
}

}  // namespace vx::cli
