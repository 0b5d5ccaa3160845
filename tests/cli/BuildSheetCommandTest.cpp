// SPDX-License-Identifier: GPL-3.0-or-later
// vxcalc buildsheet run as a program, its PDF measured by poppler: the words where pdftotext
// finds them, and the lines as pdftocairo draws them. The rulers are 100 mm and 4 in on the
// page, the strip as long as the former's circumference and as high as the coil, its turn lines
// the pitch apart; page 1 says what the calculation and the model say.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/ProgramRun.h"
#include "support/RowNames.h"
#include "support/TempFolder.h"
#include "support/TestFiles.h"

namespace vx::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

constexpr double kPointsPerMillimetre = 72.0 / 25.4;

struct Word {
    double xMin, yMin, xMax, yMax;
    std::string text;
    double centre() const { return (xMin + xMax) / 2; }
};

// The words of one page as pdftotext -bbox finds them, in points from the top left.
std::vector<Word> wordsOf(const std::string& pdf, int page) {
    const ProgramRun run =
        runTool("pdftotext", {"-bbox", "-f", std::to_string(page), "-l", std::to_string(page), pdf, "-"});
    EXPECT_EQ(run.status, 0) << run.err;
    std::vector<Word> words;
    const std::regex word(
        R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
    for (auto it = std::sregex_iterator(run.out.begin(), run.out.end(), word); it != std::sregex_iterator();
         ++it) {
        const auto& m = *it;
        words.push_back({std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4]), m[5]});
    }
    return words;
}

// The words as lines of the page, each from left to right.
std::string textOf(std::vector<Word> words) {
    std::sort(words.begin(), words.end(), [](const Word& a, const Word& b) {
        return std::abs(a.yMin - b.yMin) < 1.5 ? a.xMin < b.xMin : a.yMin < b.yMin;
    });
    std::string text;
    double line = -1;
    for (const Word& w : words) {
        if (line >= 0 && std::abs(w.yMin - line) >= 1.5) text += "\n";
        text += w.text + " ";
        line = w.yMin;
    }
    return text;
}

struct Stroke {
    double width;  // in the page's points
    std::vector<std::pair<double, double>> points;
    bool closed;
};

// The stroked paths of one page as pdftocairo draws it as SVG, in points from the top left.
std::vector<Stroke> strokesOf(const std::string& pdf, int page, const std::filesystem::path& folder) {
    const std::string svg = (folder / ("page" + std::to_string(page) + ".svg")).string();
    const ProgramRun run =
        runTool("pdftocairo", {"-svg", "-f", std::to_string(page), "-l", std::to_string(page), pdf, svg});
    EXPECT_EQ(run.status, 0) << run.err;
    const std::string text = slurp(svg);
    const std::regex path(
        R"re(<path style="fill:none;stroke-width:([0-9.]+);[^"]*" d="([^"]*)" transform="matrix\(([^)]*)\)"/>)re");
    std::vector<Stroke> strokes;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), path); it != std::sregex_iterator(); ++it) {
        const auto& m = *it;
        double a, b, c, d, e, f;
        if (std::sscanf(m[3].str().c_str(), "%lf,%lf,%lf,%lf,%lf,%lf", &a, &b, &c, &d, &e, &f) != 6) continue;
        Stroke stroke{std::stod(m[1]) * a, {}, false};
        std::istringstream in(m[2].str());
        std::string op;
        while (in >> op) {
            if (op == "Z") {
                stroke.closed = true;
                continue;
            }
            double x, y;
            in >> x >> y;
            stroke.points.emplace_back(a * x + c * y + e, b * x + d * y + f);
        }
        strokes.push_back(std::move(stroke));
    }
    return strokes;
}

struct Case {
    const char* name;
    std::vector<std::string> design;  // --metric and the entries
    const char* paper;                // the option as given
    double pageWidth, pageHeight;     // points
    double unit;                      // points per unit of the design
};
void PrintTo(const Case& row, std::ostream* out) {
    *out << row.name;
}

ProgramRun calcOf(const Case& c) {
    std::vector<std::string> args = {"calc"};
    args.insert(args.end(), c.design.begin(), c.design.end());
    return runVxcalc(args);
}

std::string fixed(const std::string& plain, int places) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", places, std::stod(plain));
    return text;
}

const Case kCases[] = {
    {"imperial on A4",
     {"F=7.1", "CD=2", "LD=6", "WD=0.04", "SP=0.04", "CCD=1.5"},
     "--paper=a4",
     595,
     842,
     72.0},
    {"metric on Letter",
     {"--metric", "F=14.2", "CD=40", "LD=6", "WD=1", "SP=1.2", "CCD=32"},
     "--paper=letter",
     612,
     792,
     kPointsPerMillimetre},
};

class TemplatesOnPaper : public ::testing::TestWithParam<Case> {};

TEST_P(TemplatesOnPaper, AreTheirTrueSizeOnThePage) {
    const Case& c = GetParam();
    const TempFolder folder;
    const std::string pdf = (folder / "sheet.pdf").string();
    std::vector<std::string> args = {"buildsheet", "--pdf", pdf, c.paper};
    args.insert(args.end(), c.design.begin(), c.design.end());
    const ProgramRun run = runVxcalc(args);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, pdf + "\n");
    const ProgramRun info = runTool("pdfinfo", {pdf});
    EXPECT_THAT(info.out, HasSubstr("Pages:           2"));
    char size[64];
    std::snprintf(size, sizeof size, "Page size:       %g x %g pts", c.pageWidth, c.pageHeight);
    EXPECT_THAT(info.out, HasSubstr(size));

    // The rulers by their labels, each centred on its tick.
    const std::vector<Word> words = wordsOf(pdf, 2);
    std::vector<const Word*> zeros;
    for (const Word& w : words)
        if (w.text == "0") zeros.push_back(&w);
    std::sort(zeros.begin(), zeros.end(), [](const Word* a, const Word* b) { return a->yMin < b->yMin; });
    // Each of the three parts of the page (the labels, the lines, the strip) is checked even when
    // another fails.
    EXPECT_GE(zeros.size(), 2u);
    if (zeros.size() >= 2) {
        // The label on the same line as the ruler's 0.
        auto label = [&](const std::string& text, std::size_t ruler) {
            for (const Word& w : words)
                if (w.text == text && std::abs(w.yMin - zeros[ruler]->yMin) < 1) return w.centre();
            ADD_FAILURE() << "no label " << text;
            return 0.0;
        };
        const double byText = (label("100", 0) - zeros[0]->centre()) / kPointsPerMillimetre;
        ::testing::Test::RecordProperty(std::string(c.paper) + " ruler by its labels, mm",
                                        std::to_string(byText));
        EXPECT_NEAR(byText, 100.0, 0.3);
        EXPECT_NEAR((label("4", 1) - zeros[1]->centre()) / kPointsPerMillimetre, 101.6, 0.3);
    }

    // The same by their lines: the longest strokes at the top are the two rulers' edges.
    const std::vector<Stroke> strokes = strokesOf(pdf, 2, folder.path());
    std::vector<const Stroke*> horizontal, slanted, boxes;
    for (const Stroke& s : strokes) {
        if (s.closed && s.points.size() >= 4) {
            boxes.push_back(&s);
        } else if (s.points.size() == 2) {
            const auto [x1, y1] = s.points[0];
            const auto [x2, y2] = s.points[1];
            if (std::abs(y1 - y2) < 1e-6 && std::abs(x2 - x1) > 200) horizontal.push_back(&s);
            if (std::abs(y1 - y2) > 1e-6 && std::abs(x1 - x2) > 1e-6) slanted.push_back(&s);
        }
    }
    EXPECT_GE(horizontal.size(), 2u);
    if (horizontal.size() >= 2) {
        std::sort(horizontal.begin(), horizontal.end(),
                  [](const Stroke* a, const Stroke* b) { return a->points[0].second < b->points[0].second; });
        const auto length = [](const Stroke* s) { return std::abs(s->points[1].first - s->points[0].first); };
        ::testing::Test::RecordProperty(std::string(c.paper) + " ruler by its line, mm",
                                        std::to_string(length(horizontal[0]) / kPointsPerMillimetre));
        EXPECT_NEAR(length(horizontal[0]) / kPointsPerMillimetre, 100.0, 0.3);
        EXPECT_NEAR(length(horizontal[1]) / kPointsPerMillimetre, 101.6, 0.3);
    }

    // The tuning coil's strip: the first box below the rulers.
    const ProgramRun calc = calcOf(c);
    ASSERT_EQ(calc.status, 0) << calc.err;
    const double wire = std::stod(calc.values.at("WD"));
    const double pitch = std::stod(calc.values.at("SP"));
    const double circumference = (std::stod(calc.values.at("CCD")) - wire) * std::numbers::pi;
    const double coil = std::stod(calc.values.at("CL"));
    ASSERT_GE(boxes.size(), 1u);
    std::sort(boxes.begin(), boxes.end(),
              [](const Stroke* a, const Stroke* b) { return a->points[0].second < b->points[0].second; });
    double left = 1e9, right = -1e9, top = 1e9, bottom = -1e9;
    for (const auto& [x, y] : boxes[0]->points) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
    }
    const double mm = c.unit / kPointsPerMillimetre;  // millimetres per unit of the design
    ::testing::Test::RecordProperty(std::string(c.paper) + " strip against the circumference, mm",
                                    std::to_string((right - left) / kPointsPerMillimetre) + " against " +
                                        std::to_string(circumference * mm));
    EXPECT_NEAR((right - left) / kPointsPerMillimetre, circumference * mm, 0.3);
    EXPECT_NEAR((bottom - top) / kPointsPerMillimetre, coil * mm, 0.3);
    // Its turn lines meet its left edge the pitch apart, one per turn.
    std::vector<double> starts;
    for (const Stroke* s : slanted) {
        const auto [x1, y1] = s->points[0];
        if (std::abs(x1 - left) < 0.05 && y1 >= top - 0.05 && y1 <= bottom + 0.05) starts.push_back(y1);
    }
    std::sort(starts.begin(), starts.end());
    ASSERT_GE(starts.size(), 10u);
    EXPECT_EQ(starts.size(), static_cast<std::size_t>(std::ceil(std::stod(calc.values.at("NT")))));
    for (std::size_t i = 1; i < starts.size(); ++i)
        EXPECT_NEAR((starts[i] - starts[i - 1]) / kPointsPerMillimetre, pitch * mm, 0.02) << i;
    EXPECT_NEAR((starts.back() - starts.front()) / kPointsPerMillimetre,
                (static_cast<double>(starts.size()) - 1) * pitch * mm, 0.1);
}

INSTANTIATE_TEST_SUITE_P(BuildSheetCommand, TemplatesOnPaper, ::testing::ValuesIn(kCases),
                         vx::testing::rowNames(kCases, &Case::name));

// A figure as the sheet prints it: its digits grouped in threes.
std::string grouped(const std::string& plain) {
    const std::size_t point = std::min(plain.find('.'), plain.size());
    std::string whole = plain.substr(0, point);
    for (std::size_t at = whole.size(); at > 3; at -= 3) whole.insert(at - 3, ",");
    return whole + plain.substr(point);
}

// The figure after `label` on its line of the page, as a number.
double figureAfter(const std::string& page, const std::string& label, int which = 0) {
    const std::size_t at = page.find(label + " ");
    if (at == std::string::npos) {
        ADD_FAILURE() << "no " << label;
        return 0;
    }
    std::istringstream line(page.substr(at + label.size(), page.find('\n', at) - at - label.size()));
    std::string word;
    for (int i = 0; i <= which; ++i) line >> word;
    word.erase(std::remove(word.begin(), word.end(), ','), word.end());
    return std::atof(word.c_str());
}

// Page 1 says what the calculation says, the current and voltage at the transmit power with
// their warning whether or not the model was run, and with --model what the model says beside
// them.
TEST(BuildSheetCommand, PageOneHasTheCalculationsAndTheModelsFigures) {
    const std::vector<std::string> design = {"F=7.1", "CD=2", "LD=6", "WD=0.04", "SP=0.04", "CCD=1.5"};
    std::vector<std::string> modelArgs = {"model", "--power", "100"};
    modelArgs.insert(modelArgs.end(), design.begin(), design.end());
    const ProgramRun model = runVxcalc(modelArgs);
    ASSERT_EQ(model.status, 0) << model.err;
    const ProgramRun calc = runVxcalc({"calc", "F=7.1", "CD=2", "LD=6", "WD=0.04", "SP=0.04", "CCD=1.5"});
    ASSERT_EQ(calc.status, 0) << calc.err;
    const auto& v = calc.values;
    const auto& m = model.values;
    const double lead = 6.0;
    const std::string calculated[] = {
        "726",
        "Imperial: lengths in inches",
        "Diameter 2.00 in",
        "Length " + fixed(v.at("CCL"), 2) + " in",
        // Round the cylinder, pi x CD and the seam's half inch; along it, its length.
        "(round x along) " + fixed(std::to_string(2 * std::numbers::pi + 0.5), 2) + " x " +
            fixed(v.at("CCL"), 2) + " in",
        "Overall length " + fixed(v.at("TL"), 2) + " in",
        "Turns " + fixed(v.at("NT"), 2),
        "Coil length " + fixed(v.at("CL"), 2) + " in",
        "Wire length " + fixed(v.at("LW"), 2) + " in",
        "leads " + fixed(std::to_string(std::stod(v.at("LW")) + 2 * lead), 2) + " in",
        "(MHz) 7.100",
        "Turns " + fixed(v.at("PCNT"), 2),
        "Turns " + fixed(v.at("SCT"), 2),
    };
    // At 100 W by the calculator: 0.910 A and 1,002 V RMS across the coil, well below 5 kV peak.
    const std::string calculatorAt100[] = {
        "Feed current (A) " + m.at("CALC_FEED_CURRENT_A"),
        "Tuning coil voltage, RMS (V) " + grouped(m.at("CALC_COIL_VOLTAGE_V")),
        "Power lost in the coil (W) " + m.at("CALC_COIL_LOSS_W"),
    };
    // By the model: 11.113 A and 52,945 V RMS, so the high-voltage warning.
    const std::string modelAt100[] = {
        "(\u00b5H) " + fixed(v.at("CI"), 2) + " " + fixed(m.at("MODEL_L_NEEDED_UH"), 2),
        "(MHz) 7.100 " + fixed(m.at("MODEL_RESONANCE_MHZ"), 3),
        // The model's coil as vxcalc model winds it (the turns at F).
        "Turns " + fixed(v.at("NT"), 2) + " " + m.at("MODEL_TURNS_AT_F"),
        "Coil length " + fixed(v.at("CL"), 2) + " in " + m.at("MODEL_COIL_LENGTH") + " in",
        "Feed current (A) " + m.at("CALC_FEED_CURRENT_A") + " " + m.at("MODEL_FEED_CURRENT_A"),
        "Tuning coil voltage, RMS (V) " + grouped(m.at("CALC_COIL_VOLTAGE_V")) + " " +
            grouped(m.at("MODEL_COIL_VOLTAGE_V")),
        "Power lost in the coil (W) " + m.at("CALC_COIL_LOSS_W") + " " + m.at("MODEL_COIL_LOSS_W"),
        "At 100 W the tuning coil has",
        "peak across it by the model",  // pdftotext writes the apostrophe as &apos;
    };
    struct Sheet {
        const char* name;
        std::vector<std::string> options;
        std::vector<std::string> says;
        std::vector<std::string> saysNot;
    } cases[] = {
        {"without the model, at the default power",
         {},
         {std::begin(calculatorAt100), std::end(calculatorAt100)},
         {"the tuning coil has", "Model: not run Feed"}},
        {"with the model, at 100 W",
         {"--model", "--power", "100"},
         {std::begin(modelAt100), std::end(modelAt100)},
         {}},
        // 20 times the power: the calculator's own 1.4 kV peak becomes 6.3 kV.
        {"without the model, at 2000 W",
         {"--power", "2000"},
         {"At 2,000 W Calculator Model: not run",
          "At 2000 W the tuning coil has 6.3 kV peak across it by the calculator"},
         {}},
    };
    double currentAt100 = 0;
    for (const Sheet& c : cases) {
        SCOPED_TRACE(c.name);
        const TempFolder folder;
        const std::string pdf = (folder / "sheet.pdf").string();
        std::vector<std::string> args = {"buildsheet", "--pdf", pdf, "--paper", "a4"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.insert(args.end(), design.begin(), design.end());
        const ProgramRun run = runVxcalc(args);
        ASSERT_EQ(run.status, 0) << run.err;
        const std::string page = textOf(wordsOf(pdf, 1));
        for (const std::string& figure : calculated) EXPECT_THAT(page, HasSubstr(figure));
        for (const std::string& figure : c.says) EXPECT_THAT(page, HasSubstr(figure));
        for (const std::string& figure : c.saysNot) EXPECT_THAT(page, Not(HasSubstr(figure)));
        // The peak is √2 times the RMS voltage, and the current goes as the power's root.
        EXPECT_NEAR(figureAfter(page, "voltage, peak (V)"),
                    figureAfter(page, "voltage, RMS (V)") * std::numbers::sqrt2, 1.0);
        if (c.options.empty()) currentAt100 = figureAfter(page, "Feed current (A)");
        if (std::string(c.name).ends_with("2000 W")) {
            EXPECT_NEAR(figureAfter(page, "Feed current (A)"), currentAt100 * std::sqrt(20.0), 0.003);
        }
        if (!c.options.empty() && c.options[0] == "--model") {
            EXPECT_NEAR(figureAfter(page, "voltage, peak (V)", 1),
                        figureAfter(page, "voltage, RMS (V)", 1) * std::numbers::sqrt2, 1.0);
        }
    }
}

TEST(BuildSheetCommand, WrongCommandLinesAndFailures) {
    const TempFolder folder;
    const std::string pdf = (folder / "sheet.pdf").string();
    struct Bad {
        std::vector<std::string> args;
        int status;
        const char* says;
    } cases[] = {
        {{"buildsheet", "F=7.1"}, 2, "give the PDF to write with --pdf OUT.pdf"},
        {{"buildsheet", "F=7.1", "--pdf", pdf, "--paper", "a5"}, 2, "--paper 'a5': give a4 or letter"},
        {{"buildsheet", "F=7.1", "--pdf", pdf, "--power", "200000"},
         2,
         "--power '200000': give the transmit power in watts, from 0 to 100000"},
        {{"buildsheet", "XYZ=1", "--pdf", pdf}, 2, "unknown key"},
        {{"buildsheet", "F=7.1", "--pdf", (folder / "missing" / "s.pdf").string()}, 1, "Cannot write"},
    };
    for (const Bad& c : cases) {
        SCOPED_TRACE(c.says);
        const ProgramRun run = runVxcalc(c.args);
        EXPECT_EQ(run.status, c.status);
        EXPECT_THAT(run.err, HasSubstr(c.says));
    }
    EXPECT_FALSE(std::filesystem::exists(pdf));
    // Nothing to wind still makes a sheet, and says why there are no templates.
    const ProgramRun empty = runVxcalc({"buildsheet", "--pdf", pdf});
    EXPECT_EQ(empty.status, 0) << empty.err;
    EXPECT_THAT(empty.err, HasSubstr("no template. Tuning coil: fewer than one turn"));
    EXPECT_THAT(runTool("pdfinfo", {pdf}).out, HasSubstr("Pages:           1"));
}

}  // namespace
}  // namespace vx::testing
