// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/BuildSheet.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <functional>
#include <numbers>
#include <sstream>

#include "base/Version.h"
#include "calc/CoilWinding.h"
#include "calc/Picture.h"
#include "files/FileText.h"
#include "model/ModelCheck.h"
#include "platform/page/ArialMetrics.h"
#include "platform/page/PageLayout.h"
#include "report/AntennaDrawing.h"

namespace vx::report {

namespace {

using platform::Align;
using platform::Font;
using platform::LineItem;
using platform::Page;
using platform::PageItem;
using platform::TextItem;
using enum Field;

// Page coordinates here are thousandths of an inch with y growing downwards, so the margin is half
// an inch. pageUnits() turns a design's length into them.
constexpr int kMargin = 500;
constexpr int kRowStep = 165;
constexpr int kFinestPitch = 20;  // the drawing's closest turns, a twentieth of a millimetre apart
constexpr int kClosestTurns = 6;  // template lines closer than 0.15 mm would print as one
// A coil whose strip would need more pieces than this gets no template. buildSheet() lists it
// among the untemplated ones instead.
constexpr std::size_t kMostPieces = 24;
constexpr platform::Rgb kGrey = 0x606060;
constexpr platform::Rgb kNavy = 0x000080;
constexpr platform::Rgb kWarning = 0xA00000;

const Font kTitle{"Arial", 16, true};
const Font kHeading{"Arial", 10, true};
const Font kBody{"Arial", 9, false};
const Font kBodyBold{"Arial", 9, true};
const Font kSmall{"Arial", 8, false};
const Font kTiny{"Arial", 6, false};

int lineHeightOf(const Font& font) {
    return platform::lineHeight(platform::fontEmSize(font));
}

// The item's height follows from its font, so callers give just the place and the width. Fitting
// to the width is asked for when there is one: a width of 0, as Table::row() can pass for a
// squeezed label, leaves it off.
TextItem text(int x, int y, int width, std::string value, const Font& font, Align align = Align::Left,
              platform::Rgb colour = platform::kBlack) {
    TextItem item;
    item.x = x;
    item.y = y;
    item.width = width;
    item.height = lineHeightOf(font);
    item.text = std::move(value);
    item.font = font;
    item.align = align;
    item.color = colour;
    item.fit = width > 0;
    return item;
}

// Formats figures for the sheet in one unit system. It converts nothing: a length must already be
// in `units`, and length() just appends the matching unit.
struct Words {
    UnitSystem units;
    std::string unit() const { return units == UnitSystem::Metric ? "mm" : "in"; }
    std::string number(double value, int places) const {
        return NumericPicture{14, places, true}.formatTrimmed(Decimal::fromDouble(value));
    }
    std::string number(const Decimal& value, int places) const {
        return NumericPicture{14, places, true}.formatTrimmed(value);
    }
    std::string length(const Decimal& value, int places = 2) const {
        return number(value, places) + " " + unit();
    }
    std::string length(double value, int places = 2) const { return number(value, places) + " " + unit(); }
};

// A column of rows on page 1: a label and one or two figures.
class Table {
public:
    // Keeps a reference to the page's item list, so the table must be finished before another page
    // is added: adding one can move the pages in memory. y_ is where the next row goes, and each
    // method moves it down by what it wrote.
    Table(std::vector<PageItem>& items, int x, int width, int y)
        : items_(items), x_(x), width_(width), y_(y) {}

    // The titles of the figure columns stand 20 lower than the heading, as their font is smaller.
    // An empty title leaves its column without one. The rule below spans the whole column.
    void heading(const std::string& title, const std::string& first = {}, const std::string& second = {}) {
        y_ += kRowStep / 3;
        items_.push_back(text(x_, y_, labelWidth(), title, kHeading, Align::Left, kNavy));
        if (!first.empty())
            items_.push_back(text(firstX(), y_ + 20, kValueWidth, first, kSmall, Align::Right, kGrey));
        if (!second.empty())
            items_.push_back(text(secondX(), y_ + 20, kValueWidth, second, kSmall, Align::Right, kGrey));
        y_ += lineHeightOf(kHeading) + 10;
        items_.push_back(LineItem{x_, y_, x_ + width_, y_, 4, kGrey});
        y_ += 30;
    }
    // Without `second` the second column stays blank, which differs from a dash: modelFigure()
    // gives a dash for a figure that is missing.
    void row(const std::string& label, const std::string& first,
             const std::optional<std::string>& second = {}) {
        // A long figure takes room from its label, ending where the column ends.
        const int wanted = platform::arialTextWidth(first, platform::fontEmSize(kBodyBold), true) + 40;
        // The room grows from one value column to two at most, so 1600 wide text gets 1600 and
        // 2500 gets 2000. The right edge stays put, and valueX moves left by whatever is beyond
        // 1000.
        const int room = std::clamp(wanted, kValueWidth, 2 * kValueWidth);
        const int valueX = firstX() + kValueWidth - room;
        // The label ends 60 short of the figure. The lower limit of 0 keeps a narrow column from
        // giving a negative width.
        items_.push_back(text(x_, y_, std::max(valueX - 60 - x_, 0), label, kBody));
        items_.push_back(text(valueX, y_, room, first, kBodyBold, Align::Right));
        if (second) items_.push_back(text(secondX(), y_, kValueWidth, *second, kBodyBold, Align::Right));
        y_ += kRowStep;
    }
    // One line, not wrapped: text that may be longer than the column belongs in paragraph().
    void note(const std::string& line) {
        items_.push_back(text(x_ + 100, y_, width_ - 100, line, kSmall, Align::Left, kGrey));
        y_ += lineHeightOf(kSmall) + 20;
    }
    // A sentence or more, wrapped into lines as wide as the column.
    void paragraph(const std::string& words, const Font& font, platform::Rgb colour) {
        // The wrap measures with the em size and weight of the font it prints in. Measured with
        // another font, the lines would break in the wrong places.
        const int em = platform::fontEmSize(font);
        const int room = width_ - 100;
        y_ += 20;
        std::string line;
        // Writes the line gathered so far and empties it for the next. The final line needs its
        // own call after the loop, since the loop flushes when a further word does not fit.
        const auto flush = [&] {
            items_.push_back(text(x_ + 100, y_, room, line, font, Align::Left, colour));
            y_ += lineHeightOf(font) + 10;
            line.clear();
        };
        std::istringstream in(words);
        // Reading by words makes any run of spaces or line breaks a single space.
        for (std::string word; in >> word;) {
            std::string longer = line.empty() ? word : line + " " + word;
            // The test for an empty line lets a word wider than the column stand on a line of its
            // own, instead of flushing an empty line ahead of it.
            if (!line.empty() && platform::arialTextWidth(longer, em, font.bold) > room) {
                flush();
                longer = word;
            }
            line = std::move(longer);
        }
        if (!line.empty()) flush();
        y_ += 10;
    }
    // The first free place below the table, from which buildSheet() takes the height of the
    // drawing beside it.
    int y() const { return y_; }

private:
    static constexpr int kValueWidth = 1000;
    // What the two value columns leave, less a gap of 60: a column 4250 wide has 2190 for its
    // headings.
    int labelWidth() const { return width_ - 2 * kValueWidth - 60; }
    int firstX() const { return x_ + width_ - 2 * kValueWidth; }
    int secondX() const { return x_ + width_ - kValueWidth; }

    std::vector<PageItem>& items_;
    int x_, width_, y_;
};

// One cell of the model's column. `figure` picks the member and `shown` formats it; an en dash
// stands for a model that was not run and for a figure it did not give.
std::string modelFigure(const std::optional<BuildSheetModel>& model,
                        std::optional<double> BuildSheetModel::*figure,
                        const std::function<std::string(double)>& shown) {
    if (!model || !(model.value().*figure)) return "\u2013";
    return shown(*(model.value().*figure));
}

// One coil's template: where it can be laid out, or why not.
struct Strip {
    // Index into the windings of the build figures. It is kept because coils without a template
    // are left out of the strip list, so a strip's place there need not be its coil's number.
    std::size_t coil = 0;
    double circumference = 0;  // thousandths of an inch
    // Thousandths of an inch too, from one turn's centre to the next. It is the scale of the
    // strip's height.
    double pitch = 0;
    double turns = 0;
    std::string caption;
    // Empty when the strip can be laid out; otherwise the sentence page 1 prints after "No
    // template."
    std::string problem;
};

// The diameter is at the wire centres, so taking off one wire diameter gives the former's surface,
// where the paper lies. With a 50 mm coil of 2 mm wire, 48 mm times pi is 150.80 mm, or about 5937
// page units. A wire thicker than the coil gives 0, which is refused below.
Strip stripOf(std::size_t index, const Winding& w, UnitSystem units, const Words& words) {
    Strip s;
    s.coil = index;
    // The strip from the former itself, not from its circumference as rounded for the text.
    s.circumference =
        pageUnits(std::max(w.diameter.toDouble() - w.wire.toDouble(), 0.0) * std::numbers::pi, units);
    s.pitch = pageUnits(w.pitch.toDouble(), units);
    s.turns = w.turns.toDouble();
    const std::string name(w.name);
    // The checks are written as negations so that a value that is not a number fails them too. The
    // first that fails gives the reason. The page layout relies on them: it divides by the pitch
    // and by the circumference.
    if (!(s.turns >= 1.0)) {
        s.problem = name + ": fewer than one turn, nothing to wind.";
    } else if (!(s.circumference > 0.0)) {
        s.problem = name + ": no former (its diameter is not above the wire's).";
    } else if (!(s.pitch >= kClosestTurns)) {
        s.problem = name + ": turns closer than 0.15 mm cannot be printed apart.";
    }
    s.caption = name + ": " + words.number(w.turns, 2) + " turns at " + words.length(w.pitch, 3) +
                " on a former of " + words.length(w.former) + " (" + words.length(w.circumference) +
                " round)";
    return s;
}

// Thousandths of an inch as a page coordinate.
int at(double units) {
    return static_cast<int>(std::lround(units));
}

// Draws a baseline with steps + 1 ticks standing up from it, both ends included, and a label above
// every labelEvery-th tick.
void ruler(std::vector<PageItem>& items, int x, int y, double step, int steps, int labelEvery,
           const std::function<int(int)>& tickHeight, const std::function<std::string(int)>& label) {
    items.push_back(LineItem{x, y, at(x + step * steps), y, 6, platform::kBlack});
    for (int i = 0; i <= steps; ++i) {
        // Each tick is placed from the start of the ruler and not from the tick before. Steps of
        // 39.37 rounded one by one to 39 would make 100 mm come out 37 units short.
        const int tx = at(x + step * i);
        items.push_back(LineItem{tx, y, tx, y - tickHeight(i), 4, platform::kBlack});
        if (i % labelEvery == 0) {
            // Centred on its tick, so the label's middle is the tick's place.
            const int em = platform::fontEmSize(kSmall);
            items.push_back(text(tx - 600, y - tickHeight(i) - platform::lineHeight(em) - 10, 1200, label(i),
                                 kSmall, Align::Center));
        }
    }
}

}  // namespace

// 25.4 mm and 1 in both give 1000. A length that is not finite gives 0, which stripOf() then
// refuses as a circumference or a pitch.
double pageUnits(double length, UnitSystem units) {
    const double inches = units == UnitSystem::Metric ? length / 25.4 : length;
    return std::isfinite(inches) ? inches * 1000.0 : 0.0;
}

// Gathers the sheet's input. A null `model` leaves the model's figures unset, and no `watts`
// leaves out the power section. The date and the paper are not set here, so they stay at their
// defaults until the caller fills them in.
BuildSheetInput buildSheetInput(const Record& design, UnitSystem units, const model::ModelFigures* model,
                                std::optional<double> watts) {
    BuildSheetInput input;
    input.design = design;
    input.units = units;
    input.name = std::filesystem::path(files::designFileName(design[F], design[CD], design[LD], units))
                     .stem()
                     .string();
    // The model's coil wound on the design's former, and both sides at the transmit power.
    const model::BuilderFigures built = model::builderFigures(design, units, model, watts.value_or(0));
    if (model) {
        // The inductance and the resonance come straight from the model run; the turns and lengths
        // come from the coil wound for it on the design's former.
        BuildSheetModel& m = input.model.emplace();
        m.neededInductance = model->neededInductanceMicrohenry;
        m.resonanceMHz = model->resonanceMHz;
        m.turns = built.modelCoil.turnsAtF;
        m.coilLength = built.modelCoil.length;
        m.wireLength = built.modelCoil.wireLength;
    }
    if (watts) {
        // When no power was given, the figures above were worked out with 0 W. They are copied
        // inside this branch alone, so that the 0 never reaches the sheet.
        BuildSheetPower& p = input.power.emplace();
        p.watts = *watts;
        p.calculator = built.calculatorPower;
        p.model = built.modelPower;
        if (std::string warning = model::highVoltageMeaning(built); !warning.empty())
            p.warnings.push_back(std::move(warning));
    }
    return input;
}

// Fills page 1 with tables and the drawing, then decides how each coil's strip is cut into pieces,
// and only then writes page 1's notes, which need the number of pieces and the coils left out. The
// template pages follow, and the page footers come last because they give the total.
BuildSheet buildSheet(const BuildSheetInput& in) {
    const platform::PaperSize paper = platform::paperSize(in.paper);
    const Words words{in.units};
    const Record& r = in.design;
    const BuildFigures f = buildFigures(r, in.units);
    BuildSheet sheet;
    // Returns the item list of the page just added. Adding a page may move the earlier ones, so a
    // pointer from an earlier call must not be used after the next; templatePage() replaces
    // `items` for this reason.
    auto newPage = [&] {
        Page page;
        page.width = paper.width;
        page.height = paper.height;
        sheet.pages.push_back(std::move(page));
        return &sheet.pages.back().items;
    };
    const int right = paper.width - kMargin;
    const int contentWidth = right - kMargin;
    const std::string unitsLine =
        in.units == UnitSystem::Metric ? "Metric: lengths in millimetres" : "Imperial: lengths in inches";

    // Page 1: what to cut and wind.
    std::vector<PageItem>* items = newPage();
    int y = kMargin;
    // The title stops 2600 short of the right margin, where the units and the date stand.
    items->push_back(text(kMargin, y, contentWidth - 2600, "VX antenna build sheet: " + in.name, kTitle));
    items->push_back(text(right - 2600, y, 2600, unitsLine, kBodyBold, Align::Right));
    items->push_back(text(right - 2600, y + kRowStep, 2600, in.date, kBody, Align::Right));
    y += lineHeightOf(kTitle) + 60;
    items->push_back(text(kMargin, y, contentWidth,
                          "For " + words.number(r[F], 3) + " MHz: overall length " +
                              words.length(f.overallLength) + ", two cylinders and three coils.",
                          kBody));
    y += kRowStep + 40;
    items->push_back(LineItem{kMargin, y, right, y, 6, kNavy});
    const int top = y + 60;

    // The drawing takes the left 3100 of the page and the tables the rest, after a gap of 150. On
    // a page 8500 wide the tables start at 3750 and are 4250 wide.
    const int drawingWidth = 3100;
    const int columnX = kMargin + drawingWidth + 150;
    const int columnWidth = right - columnX;
    Table table(*items, columnX, columnWidth, top);
    table.heading("Cylinders: make two");
    table.row("Diameter", words.length(f.cylinderDiameter));
    table.row("Length", words.length(f.cylinderLength));
    table.row("Sheet blank, each (round x along)",
              words.number(f.blankWidth, 2) + " x " + words.number(f.blankLength, 2) + " " + words.unit());
    table.note("Round: the circumference and " + words.length(f.allowances.overlap) +
               " overlap at the seam.");
    table.row("Spacing above and below the tuning coil", words.length(f.spacing));
    table.row("Overall length", words.length(f.overallLength));

    // The windings are read by place: tuning coil first, then phasing, then source.
    const Winding& tuning = f.windings[0];
    const bool modelRun = in.model.has_value();
    table.heading("Tuning coil", "Calculator", modelRun ? "Model" : "Model: not run");
    const auto lengthOf = [&](double v) { return words.length(v); };
    table.row("Inductance (\u00b5H)", words.number(r[CI], 2),
              modelFigure(in.model, &BuildSheetModel::neededInductance,
                          [&](double v) { return words.number(v, 2); }));
    table.row("Turns", words.number(tuning.turns, 2),
              modelFigure(in.model, &BuildSheetModel::turns, [&](double v) { return words.number(v, 2); }));
    table.row("Coil length", words.length(tuning.length),
              modelFigure(in.model, &BuildSheetModel::coilLength, lengthOf));
    table.row("Wire length", words.length(tuning.wireLength),
              modelFigure(in.model, &BuildSheetModel::wireLength, lengthOf));
    // The model gives the wire in the winding alone, so a lead for each end is added here: 1500 mm
    // of wire with 100 mm leads makes 1700 mm to cut.
    table.row("Wire to cut, with " + words.length(f.allowances.lead) + " leads",
              words.length(tuning.wireToCut),
              modelFigure(in.model, &BuildSheetModel::wireLength,
                          [&](double v) { return words.length(v + 2.0 * f.allowances.lead.toDouble()); }));
    // The calculator's column shows the design frequency itself; the model's shows the resonance
    // it found.
    table.row(
        "Resonance with this coil (MHz)", words.number(r[F], 3),
        modelFigure(in.model, &BuildSheetModel::resonanceMHz, [&](double v) { return words.number(v, 3); }));
    table.row("Former, outside diameter", words.length(tuning.former));
    table.row("Pitch, centre to centre", words.length(tuning.pitch, 3));
    table.row("Wire diameter", words.length(tuning.wire, 3));
    table.note("The coil diameter " + words.length(tuning.diameter) + " is taken at the wire centres.");

    const Winding& phasing = f.windings[1];
    table.heading("Phasing coil");
    table.row("Turns", words.number(phasing.turns, 2));
    table.row("Coil diameter; former", words.length(phasing.diameter) + "; " + words.length(phasing.former));
    table.row("Coil length at the pitch", words.length(phasing.length));
    table.row("Wire to cut, with leads", words.length(phasing.wireToCut));

    const Winding& source = f.windings[2];
    table.heading("Source coil, close-wound");
    table.row("Turns", words.number(source.turns, 2));
    table.row("Coil diameter; former", words.length(source.diameter) + "; " + words.length(source.former));
    table.row("Coil length", words.length(source.length));
    table.row("Wire to cut, with leads", words.length(source.wireToCut));

    if (in.power) {
        const BuildSheetPower& p = *in.power;
        table.heading("At " + words.number(p.watts, 0) + " W", "Calculator",
                      modelRun ? "Model" : "Model: not run");
        // The window's figures, in words short enough for the column.
        const struct {
            // Each row names the member to show, so the loop reads the same figure from the
            // calculator's side and from the model's.
            const char* label;
            std::optional<double> PowerFigures::*value;
            int places;
        } rows[] = {
            {"Feed current (A)", &PowerFigures::feedCurrent, 3},
            {"Tuning coil voltage, RMS (V)", &PowerFigures::coilVoltage, 0},
            {"Tuning coil voltage, peak (V)", &PowerFigures::coilVoltagePeak, 0},
            {"Power lost in the coil (W)", &PowerFigures::coilLoss, 2},
            {"Power radiated (W)", &PowerFigures::radiatedPower, 2},
        };
        for (const auto& row : rows) {
            // A figure that side does not have prints as an en dash, as in the tuning coil's
            // table.
            const auto shown = [&](const PowerFigures& side) {
                const std::optional<double>& value = side.*row.value;
                return value ? words.number(*value, row.places) : std::string("\u2013");
            };
            table.row(row.label, shown(p.calculator), shown(p.model));
        }
        for (const std::string& warning : p.warnings) table.paragraph(warning, kSmall, kWarning);
    }

    // The labelled drawing beside the tables, as tall as they are or the page allows.
    const int notesTop = paper.height - kMargin - 900;
    // As low as the tables reach but at least 5200 tall, then held 100 above the notes, and never
    // under 1000 tall. With top at 1100 and the notes at 9600, tables ending at 5000, 7000 and
    // 9800 give 6300, 7000 and 9500.
    const int drawingBottom = std::max(std::min(std::max(table.y(), top + 5200), notesTop - 100), top + 1000);
    const LabelledDrawing drawing =
        labelledAntennaDrawing(r, in.units, {kMargin, top, drawingWidth, drawingBottom - top}, kFinestPitch);
    for (const PageItem& item : drawing.items) items->push_back(item);

    // The templates.
    std::vector<Strip> strips;
    // Coils that cannot be laid out are set aside with their reason, so the code below meets
    // strips with at least one turn, a real circumference and a printable pitch.
    for (std::size_t i = 0; i < f.windings.size(); ++i) {
        Strip strip = stripOf(i, f.windings[i], in.units, words);
        if (strip.problem.empty()) {
            strips.push_back(std::move(strip));
        } else {
            sheet.untemplated.push_back(strip.problem);
        }
    }
    const int stripX = kMargin + 400;
    const int stripWidth = right - 450 - stripX;  // the numbers stand left of the strip, a margin right
    // The strips keep between these two heights: the page's heading stands above, and 250 is left
    // free over the footer line.
    const int pageTop = kMargin + 500;
    const int pageBottom = paper.height - kMargin - 250;
    const int captionHeight = lineHeightOf(kBodyBold) + lineHeightOf(kSmall) + 60;
    // The most a piece may be tall. It is less than a fresh page holds under its heading, so a
    // piece moved to a new page fits there with its caption.
    const int bandHeight = pageBottom - pageTop - captionHeight - 1400;  // room for the rulers on the first
    // One printed piece of a strip. `strip` indexes `strips`, not the windings; the turns count
    // from 0 at the top; the way round is a fraction from 0 to 1; and `piece` counts from 1.
    struct Laid {
        std::size_t strip;
        double fromTurn, toTurn, fromRound, toRound;
        int piece, pieces;
    };
    std::vector<Laid> laid;
    for (std::size_t s = 0; s < strips.size(); ++s) {
        const Strip& strip = strips[s];
        // A circumference of 8000 on a width of 6650 takes 2 pieces, each 4000 wide: the pieces
        // share the width equally, so none is a narrow remainder.
        const auto across = static_cast<std::size_t>(std::ceil(strip.circumference / stripWidth));
        // Whole turns to a band, so that bands meet at whole turn numbers. With a band of 7500 and
        // a pitch of 200 that is 37 turns, and 100 turns take 3 bands: 0 to 37, 37 to 74 and 74 to
        // 100.
        const double turnsPerBand = std::floor(bandHeight / strip.pitch);
        const auto down = static_cast<std::size_t>(std::ceil(strip.turns / turnsPerBand));
        if (across * down > kMostPieces) {
            // This must happen before page 1's notes are written, since they print this list.
            sheet.untemplated.push_back(std::string(f.windings[strip.coil].name) + ": its strip would take " +
                                        std::to_string(across * down) + " pieces; wind it by measure.");
            continue;
        }
        int piece = 0;
        for (std::size_t band = 0; band < down; ++band) {
            for (std::size_t part = 0; part < across; ++part) {
                // Pieces are numbered round the former first and then down. The last band stops at
                // the coil's own number of turns, which need not be whole.
                laid.push_back({s, static_cast<double>(band) * turnsPerBand,
                                std::min(strip.turns, static_cast<double>(band + 1) * turnsPerBand),
                                static_cast<double>(part) / static_cast<double>(across),
                                static_cast<double>(part + 1) / static_cast<double>(across), ++piece,
                                static_cast<int>(across * down)});
            }
        }
    }

    // Page 1's notes, now that the pages are known.
    {
        // `items` still points to page 1 here. Once templatePage() has run it no longer does, so
        // these notes cannot move below it.
        int ny = notesTop;
        items->push_back(LineItem{kMargin, ny, right, ny, 6, kNavy});
        ny += 60;
        const std::string templates =
            laid.empty() ? "No winding templates: nothing to wind at a printable pitch."
                         : "Pages 2 on: winding templates at their true size, for " +
                               std::to_string(laid.size()) + (laid.size() == 1 ? " strip." : " strips.");
        items->push_back(text(kMargin, ny, contentWidth, templates, kBodyBold));
        ny += kRowStep;
        items->push_back(text(kMargin, ny, contentWidth,
                              "Print at 100 % (actual size), never fitted to the page, on " +
                                  std::string(platform::paperWords(in.paper)) +
                                  " paper; the rulers of page 2 must measure 100 mm and 4 in.",
                              kBody));
        ny += kRowStep;
        for (const std::string& problem : sheet.untemplated) {
            items->push_back(text(kMargin, ny, contentWidth, "No template. " + problem, kBody));
            ny += kRowStep;
        }
    }

    // The template pages: the rulers first, then the strips in order, as many to a page as fit.
    int y2 = 0;
    // Starts a page and points both `items` and `y2` at it, so whatever is drawn next lands under
    // the new heading.
    auto templatePage = [&] {
        items = newPage();
        items->push_back(text(kMargin, kMargin, contentWidth - 2000,
                              "Winding templates: " + in.name + " (print at 100 %)", kHeading, Align::Left,
                              kNavy));
        y2 = pageTop;
    };
    // With nothing to lay out no page is added, and the sheet is page 1 alone.
    if (!laid.empty()) {
        templatePage();
        // 100 mm in millimetres, 4 in in eighths.
        const int rulerY = y2 + 400;
        // The rulers' ends are handed out with the sheet, in page units. They must match what
        // ruler() draws: from 900, 100 mm ends at 4837.
        sheet.rulerMillimetresX0 = stripX;
        sheet.rulerMillimetresX1 = at(stripX + pageUnits(100, UnitSystem::Metric));
        sheet.rulerMillimetresY = rulerY;
        ruler(
            *items, stripX, rulerY, pageUnits(1, UnitSystem::Metric), 100, 10,
            [](int i) { return i % 10 == 0  ? 150
                               : i % 5 == 0 ? 100
                                            : 60; },
            [](int i) { return std::to_string(i); });
        items->push_back(text(at(stripX + pageUnits(100, UnitSystem::Metric)) + 350,
                              rulerY - 150 - lineHeightOf(kSmall) - 10, 600, "mm", kSmall));
        const int inchY = rulerY + 650;
        sheet.rulerInchesX0 = stripX;
        sheet.rulerInchesX1 = stripX + 4000;
        sheet.rulerInchesY = inchY;
        // 32 steps of an eighth of an inch, 125 units, make the 4000 recorded above. Every eighth
        // tick is a whole inch and has the number.
        ruler(
            *items, stripX, inchY, 125.0, 32, 8,
            [](int i) {
                return i % 8 == 0 ? 150 : i % 4 == 0 ? 110 : i % 2 == 0 ? 80 : 50;
            },
            [](int i) { return std::to_string(i / 8); });
        items->push_back(
            text(stripX + 4000 + 350, inchY - 150 - lineHeightOf(kSmall) - 10, 600, "in", kSmall));
        items->push_back(
            text(stripX, inchY + 60, stripWidth,
                 "If these do not measure 100 mm and 4 in, the print was scaled: print again at 100 %.",
                 kSmall, Align::Left, kGrey));
        // The first strip starts below the rulers and their note.
        y2 = inchY + 400;
    }
    for (const Laid& l : laid) {
        const Strip& strip = strips[l.strip];
        const double turns = l.toTurn - l.fromTurn;
        const int height = at(turns * strip.pitch);
        const int width = at((l.toRound - l.fromRound) * strip.circumference);
        // The caption counts in the height, so it is never parted from its strip. A piece is not
        // split here: it goes whole to the next page.
        if (y2 + captionHeight + height > pageBottom) templatePage();
        std::string caption = strip.caption;
        if (l.pieces > 1) caption += ", piece " + std::to_string(l.piece) + " of " + std::to_string(l.pieces);
        items->push_back(text(kMargin, y2, contentWidth, caption, kBodyBold));
        // A coil on a single piece closes on itself round the former. Several pieces have to be
        // matched by turn number and by how far round they lie.
        const std::string how =
            l.pieces == 1
                ? "Wrap round the former, its ends meeting; wind from turn 1 along the lines."
                : "Turns " + words.number(l.fromTurn, 2) + " to " + words.number(l.toTurn, 2) + ", " +
                      words.number(l.fromRound * 100.0, 0) + " to " + words.number(l.toRound * 100.0, 0) +
                      " % of the way round: join the pieces edge to edge at the same turn numbers.";
        items->push_back(
            text(kMargin, y2 + lineHeightOf(kBodyBold) + 20, contentWidth, how, kSmall, Align::Left, kGrey));
        const int sy = y2 + captionHeight;
        // Records where the piece lies, in page units, with the turns and the part of the way
        // round it covers. The page is the last one added, counted from 0.
        sheet.pieces.push_back({sheet.pages.size() - 1, strip.coil, stripX, sy, width, height, l.fromTurn,
                                l.toTurn, l.fromRound, l.toRound});
        platform::BoxItem box;
        box.x = stripX;
        box.y = sy;
        box.width = width;
        box.height = height;
        box.penWidth = 6;
        items->push_back(box);

        // The helix unrolled: turn j + 1 runs from (0, j) to (all round, j + 1), in turns down.
        const double c = strip.circumference;
        const double x0 = l.fromRound * c, x1 = l.toRound * c;
        // Maps a place on the whole unrolled strip, x along the circumference and u in turns, to
        // the page. Taking off x0 and fromTurn puts the piece's own corner at the corner of the
        // box.
        auto point = [&](double x, double u) {
            return std::pair{at(stripX + (x - x0)), at(sy + (u - l.fromTurn) * strip.pitch)};
        };
        const int labelEm = platform::fontEmSize(kTiny);
        // Doubled until labelled turns are 1.2 line heights apart. With a line height of 100 and a
        // pitch of 10, every 5th or 10th turn is too close (50 and 100 against 120), so every 20th
        // is numbered. The least pitch stripOf() accepts makes sure this ends.
        int every = 5;
        while (every * strip.pitch < platform::lineHeight(labelEm) * 1.2) every *= 2;
        // Starts early enough to take in any line that could enter through the piece's top edge;
        // those that miss the piece are dropped below.
        for (int j = static_cast<int>(std::floor(l.fromTurn - l.toRound));
             j < static_cast<int>(std::ceil(l.toTurn)); ++j) {
            // Clips the line to the piece: to its sides by x0 and x1, to its top and bottom by the
            // turns. In a coil of 10.5 turns the line with j = 10 stops at half the circumference,
            // where the winding ends.
            const double xa = std::max(x0, (l.fromTurn - j) * c);
            const double xb = std::min(x1, (l.toTurn - j) * c);
            // Nothing of this line lies in the piece. For a full-width piece starting at turn 0, j
            // = -1 gives xa = xb = c and is skipped.
            if (!(xa < xb)) continue;
            const auto [ax, ay] = point(xa, j + xa / c);
            const auto [bx, by] = point(xb, j + xb / c);
            items->push_back(LineItem{ax, ay, bx, by, 4, platform::kBlack});
            // The turn's number where it meets the strip's left edge.
            const int number = j + 1;
            // The exact comparison holds because std::max returns x0 itself unless the line was
            // clipped at the top. On a piece that starts halfway round, the number stands half a
            // pitch lower, where the line crosses that edge.
            if (xa == x0 && (number == 1 || number % every == 0)) {
                items->push_back(text(stripX - 360, ay - platform::lineHeight(labelEm) / 2, 300,
                                      std::to_string(number), kTiny, Align::Right));
            }
        }
        y2 = sy + height + 250;
    }

    // Every page says where it stands.
    for (std::size_t i = 0; i < sheet.pages.size(); ++i) {
        sheet.pages[i].items.push_back(text(kMargin, paper.height - kMargin, contentWidth,
                                            "VX " + std::string(kVersion) + " build sheet of " + in.name +
                                                ", " + in.date + ": page " + std::to_string(i + 1) + " of " +
                                                std::to_string(sheet.pages.size()),
                                            kSmall, Align::Right, kGrey));
    }
    return sheet;
}

}  // namespace vx::report
