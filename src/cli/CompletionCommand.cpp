// SPDX-License-Identifier: GPL-3.0-or-later
// vxcalc completion: bash's completion of vxcalc, made from the command table and what each
// command declares (its options and their values, its words), with the design keys of the
// record's table of fields; so it follows the program. The build installs its output, and
// `source <(vxcalc completion)` takes it into a running shell.

#include <ostream>
#include <string>
#include <string_view>

#include "calc/Record.h"
#include "cli/Command.h"
#include "cli/CommandLine.h"

namespace vx::cli {

namespace {

// Writes a bash script as text, with one case branch for each command that has a definition.
// runCompletion runs each definition on a fresh CommandLine only to learn what it declares, then
// prints the branch from that. The helpers return pieces of bash that are pasted into the script,
// so their line breaks, indents and closing words must fit the text around them. Names, keys and
// choices go between single quotes without escaping and are split at spaces, so they must hold
// neither quotes nor spaces.
std::string joined(const std::vector<std::string>& words) {
    std::string out;
    for (const std::string& word : words) out += (out.empty() ? "" : " ") + word;
    return out;
}

// How the value of an option is completed, by the label it is shown with.
std::string valueCompletion(const std::string& label) {
    // The caller adds "; return ;;" after this text, so it must be complete statements without a
    // final semicolon. The filenames option makes bash treat the results as paths, with a slash
    // after a folder.
    if (label == "DIR") return "compopt -o filenames 2>/dev/null; COMPREPLY=($(compgen -d -- \"$cur\"))";
    // A label with bars is its own list of choices: "a4|letter" becomes the word list 'a4 letter'.
    if (label.find('|') != std::string::npos) {
        std::string choices = label;
        for (char& c : choices) c = c == '|' ? ' ' : c;
        return "COMPREPLY=($(compgen -W '" + choices + "' -- \"$cur\"))";
    }
    // OUT, OUT.csv, FILE.ini, ...: a file; a number, a date or a text is the user's.
    const bool file = label.starts_with("OUT") || label.starts_with("FILE") || label.starts_with("IN");
    // An empty reply offers nothing, so a label such as "N" or "MHZ" does not bring up file names.
    if (!file) return "COMPREPLY=()";
    return "compopt -o filenames 2>/dev/null; COMPREPLY=($(compgen -f -- \"$cur\"))";
}

// How the words are completed, by their label.
std::string wordsCompletion(const CommandLine::Declared& declared) {
    // A choice belongs once on the line. The loop starts at 2, after the program and the command,
    // and returns with the empty reply as soon as an earlier word is one of the choices: after
    // "vxcalc users add" nothing more is offered.
    if (!declared.wordChoices.empty()) {
        return "for ((i = 2; i < COMP_CWORD; i++)); do\n"
               "            case ${COMP_WORDS[i]} in " +
               [&] {
                   // Joins the choices into one case pattern, such as "list|add|rename|remove".
                   std::string alternatives;
                   for (const std::string& c : declared.wordChoices)
                       alternatives += (alternatives.empty() ? "" : "|") + c;
                   return alternatives;
               }() +
               ") return ;; esac\n"
               "        done\n"
               "        COMPREPLY=($(compgen -W '" +
               joined(declared.wordChoices) + "' -- \"$cur\"))";
    }
    // The keys end in "=", so nospace keeps the cursor right behind it for the value. What was
    // typed is put in capitals before matching, so "cc" finds "CCD=".
    if (declared.wordsLabel == "KEY=VALUE") {
        return "[[ $cur == *=* ]] && return\n"
               "        compopt -o nospace 2>/dev/null\n"
               "        COMPREPLY=($(compgen -W \"$_vxcalc_keys\" -- \"${cur^^}\"))";
    }
    // No label means that the command takes no words. Other labels are completed as file names.
    if (declared.wordsLabel.empty()) return "COMPREPLY=()";
    return "compopt -o filenames 2>/dev/null\n        COMPREPLY=($(compgen -f -- \"$cur\"))";
}

int runCompletion(std::ostream& out) {
    std::vector<std::string> names;
    for (const Command& command : commands()) names.emplace_back(command.name);
    std::vector<std::string> keys;
    for (const FieldDef& def : fieldTable()) keys.push_back(std::string(def.key) + "=");

    out << "# bash completion of vxcalc: its commands, their options and the design keys.\n"
           "# Made by vxcalc completion from the program's own tables; source it, or put it\n"
           "# where bash-completion looks (/usr/share/bash-completion/completions/vxcalc).\n"
           "_vxcalc_keys='"
        << joined(keys)
        << "'\n"
           "_vxcalc() {\n"
           "    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]} i words=1\n"
           "    COMPREPLY=()\n"
           "    if [[ $COMP_CWORD -eq 1 ]]; then\n"
           "        COMPREPLY=($(compgen -W '"
        << joined(names)
        << " --help --version' -- \"$cur\"))\n"
           "        return\n"
           "    fi\n"
           "    # --dir=DIR reaches here as --dir, = and DIR; KEY=VALUE as KEY, = and VALUE,\n"
           "    # whose value is the user's.\n"
           "    if [[ $cur == = ]]; then\n"
           "        [[ $prev == -* ]] || return\n"
           "        cur=\n"
           "    elif [[ $prev == = ]]; then\n"
           "        prev=${COMP_WORDS[COMP_CWORD-2]}\n"
           "        [[ $prev == -* ]] || return\n"
           "    fi\n"
           "    # After --, words only.\n"
           "    for ((i = 2; i < COMP_CWORD; i++)); do [[ ${COMP_WORDS[i]} == -- ]] && words=0; done\n"
           "    case ${COMP_WORDS[1]} in\n";
    // Each round prints one branch, in the order of the table.
    for (const Command& command : commands()) {
        CommandLine line(command);
        // The rows without a definition of their own get it from the companion's table, which is
        // linked into the same program as this command.
        const Define define = command.define != nullptr ? command.define : companionDefinition(command.name);
        if (define == nullptr) continue;
        (void)define(line);
        // The run that the definition returned is already gone, and with it the options it owned,
        // to which this line is still bound. Only the declarations may be used here; read() must
        // not be called on this line.
        const CommandLine::Declared declared = line.declared();
        std::vector<std::string> options{"--help"};
        options.insert(options.end(), declared.flags.begin(), declared.flags.end());
        out << "    " << command.name << ")\n";
        // The script looks at the word before the cursor first, since after "--dir" a folder is
        // wanted and not another option. After "--" its variable words is 0 and options are no
        // longer offered.
        if (!declared.values.empty()) {
            out << "        if [[ $words -eq 1 ]]; then\n"
                   "            case $prev in\n";
            for (const auto& [name, label] : declared.values) {
                // The value options join the list while their branches are printed, so the list of
                // options must be printed after this loop.
                options.push_back(name);
                out << "            " << name << ") " << valueCompletion(label) << "; return ;;\n";
            }
            out << "            esac\n"
                   "        fi\n";
        }
        out << "        if [[ $words -eq 1 && $cur == -* ]]; then\n"
               "            COMPREPLY=($(compgen -W '"
            << joined(options)
            << "' -- \"$cur\"))\n"
               "            return\n"
               "        fi\n"
               "        "
            << wordsCompletion(declared) << "\n        ;;\n";
    }
    out << "    esac\n"
           "}\n"
           "complete -F _vxcalc vxcalc\n";
    return kExitOk;
}

}  // namespace

Run defineCompletion(CommandLine& line) {
    line.describe(
        "Prints bash's completion of vxcalc: the commands, each command's options and the values\n"
        "they take, and the design keys (KEY=). The package installs it; in a shell of your own:\n"
        "source <(vxcalc completion).");
    // The script is made when the command runs, not while it is defined: runCompletion calls this
    // definition too, for its own row, and would otherwise call itself without end.
    return [](std::ostream& out, std::ostream&) { return runCompletion(out); };
}

}  // namespace vx::cli
