// SPDX-License-Identifier: GPL-3.0-or-later
#include "form/CheckTexts.h"

namespace vx::form {

namespace {

void join(std::string& text, std::string_view part, std::string_view separator) {
    if (!text.empty()) text += separator;
    text += part;
}

}  // namespace

std::string warningWords(const CoilCheck& check) {
    std::string words;
    for (CoilWarning warning : check.warnings) {
        switch (warning) {
            case CoilWarning::NoCoil:
                join(words, "no coil", ", ");
                break;
            case CoilWarning::ShortCoil:
                join(words, "short coil", ", ");
                break;
            case CoilWarning::NearSelfResonance:
                join(words, "near self-resonance", ", ");
                break;
        }
    }
    return words;
}

std::string warningMeaning(const CoilCheck& check) {
    std::string lines;
    for (CoilWarning warning : check.warnings) {
        switch (warning) {
            case CoilWarning::NoCoil:
                join(
                    lines,
                    "Fewer than 2 turns, no diameter, spacing or wire, or a wire thicker than its spacing or "
                    "its former: nothing to check.",
                    "\n");
                break;
            case CoilWarning::ShortCoil:
                join(lines,
                     "Shorter than 0.4 of its diameter: Wheeler's formula is no longer good to 1 %; wind to "
                     "the accurate turns.",
                     "\n");
                break;
            case CoilWarning::NearSelfResonance:
                join(lines,
                     "At F the coil's own capacitance makes it act more than 5 % larger than it is (its "
                     "apparent "
                     "inductance), or it is past its self-resonance: it tunes lower than its turns say. Wind "
                     "the "
                     "turns at F that the model check gives.",
                     "\n");
                break;
        }
    }
    return lines;
}

std::string_view reachWords(Reach reach) {
    switch (reach) {
        case Reach::Below:
            return "below what factors 1 to 99 give";
        case Reach::Inside:
            return "inside what factors 1 to 99 give";
        case Reach::Above:
            return "above what factors 1 to 99 give";
    }
    return {};
}

}  // namespace vx::form
