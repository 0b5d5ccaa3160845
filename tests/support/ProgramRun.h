// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Runs a program as a test would from a shell: argument list, current folder, standard output
// and error captured, exit status.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "base/Process.h"
#include "support/TestFiles.h"

namespace vx::testing {

struct ProgramRun {
    int status = -1;  // exit status; -1 when it could not start or did not exit normally
    std::string out;
    std::string err;
    std::vector<std::string> keys;              // KEY=VALUE lines of the output, in order
    std::map<std::string, std::string> values;  // and by key
};

// argv[0] is the program's path. Output goes through files of their own, so several runs may
// go on at once (from threads of one test, too). `output`, when given, is the program's standard
// output instead (out then stays empty).
inline ProgramRun runProgram(std::vector<std::string> argv, const std::filesystem::path& current = {},
                             int output = -1) {
    static std::atomic<int> counter{0};
    const auto stem = std::filesystem::temp_directory_path() /
                      ("vx-run-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    const std::string outPath = stem.string() + ".out", errPath = stem.string() + ".err";
    ProgramRun run;
    const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (out >= 0 && err >= 0) {
        vx::ProcessOptions options;
        options.output = output >= 0 ? output : out;
        options.errors = err;
        options.workingFolder = current;
        const std::string program = argv.front();
        argv.erase(argv.begin());
        if (const auto pid = vx::startProcess(program, argv, options)) {
            const auto status = vx::waitForProcess(*pid, program);
            run.status = status && WIFEXITED(*status) ? WEXITSTATUS(*status) : -1;
        }
    }
    if (out >= 0) ::close(out);
    if (err >= 0) ::close(err);
    run.out = slurp(outPath);
    run.err = slurp(errPath);
    std::error_code ignored;
    std::filesystem::remove(outPath, ignored);
    std::filesystem::remove(errPath, ignored);
    std::size_t start = 0;
    while (start < run.out.size()) {
        std::size_t end = run.out.find('\n', start);
        if (end == std::string::npos) end = run.out.size();
        const std::string line = run.out.substr(start, end - start);
        if (auto eq = line.find('='); eq != std::string::npos) {
            run.keys.push_back(line.substr(0, eq));
            run.values[line.substr(0, eq)] = line.substr(eq + 1);
        }
        start = end + 1;
    }
    return run;
}

// A program on PATH as a shell finds it; the name as it is when none is found (it then cannot start).
inline std::string onPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/bin:/bin";
    for (std::size_t start = 0; start <= folders.size();) {
        std::size_t end = folders.find(':', start);
        if (end == std::string::npos) end = folders.size();
        const std::filesystem::path candidate =
            std::filesystem::path(end > start ? folders.substr(start, end - start) : ".") / name;
        if (::access(candidate.c_str(), X_OK) == 0 && !std::filesystem::is_directory(candidate))
            return candidate.string();
        start = end + 1;
    }
    return name;
}

// A tool of the system (pdftotext, wmf2svg, ...) looked up on PATH, with ARGS...
inline ProgramRun runTool(const std::string& name, std::vector<std::string> args,
                          const std::filesystem::path& current = {}) {
    args.insert(args.begin(), onPath(name));
    return runProgram(std::move(args), current);
}

// vxcalc ARGS..., in the given current folder (default: the test's own).
inline ProgramRun runVxcalc(std::vector<std::string> args, const std::filesystem::path& current = {},
                            int output = -1) {
    args.insert(args.begin(), VXCALC);
    return runProgram(std::move(args), current, output);
}

}  // namespace vx::testing
