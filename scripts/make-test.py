#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""make test: every check, with the builds and their tests side by side.

The developer (dev), sanitizer (asan) and fuzz builds and the web page's WebAssembly build
configure and build at once, sharing the cores this process may run on (so
`taskset -c 0,1 make test` is a 2-core machine); as soon as a build is done its tests start:
ctest with a job a core, beside it each test program run once as a whole
(scripts/run-tests-whole.sh), the fuzz targets for a few seconds each, and the web page in
Chromium against the developer build's vxcalc. The format check runs beside them.

Each step writes a log of its own in build/logs/; the terminal gets a line as each step ends and,
for a step that failed, what failed (for ctest the failing tests' output, for a build the failing
commands). Exits 1 when any step failed.

On a machine of few cores (under FEW_CORES) side by side would only make each step wait on the
others, and tests that wait on another program for a while (a screen reader, nec2c, a second
process holding the user file) wait far longer: there the builds run one after another, each on
every core, and each build's whole-program runs follow its ctest.

    scripts/make-test.py [dev] [asan] [fuzz] [web] [format]   (none named: all of them)
    VX_TEST_CORES=N scripts/make-test.py                 (use N cores, not all)
"""

import os
import re
import signal
import subprocess
import sys
import threading
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
LOGS = ROOT / "build" / "logs"
FUZZ_SECONDS = 5
FEW_CORES = 6


def cores():
    if os.environ.get("VX_TEST_CORES", "").isdigit():
        return max(1, int(os.environ["VX_TEST_CORES"]))
    return len(os.sched_getaffinity(0))


class Run:
    def __init__(self, cores):
        self.cores = cores
        self.start = time.monotonic()
        self.lock = threading.Lock()
        self.failed = []
        self.children = set()
        self.stopping = False
        self.dev_done = threading.Event()
        self.dev_built = False
        self.with_dev = False

    def say(self, text):
        elapsed = int(time.monotonic() - self.start)
        with self.lock:
            print(f"{elapsed // 60:3d}:{elapsed % 60:02d}  {text}", flush=True)

    def step(self, name, command, env=None, told=None):
        """Runs one step with its output in build/logs/NAME.log; True when it passed."""
        if self.stopping:
            return False
        log = LOGS / f"{name}.log"
        began = time.monotonic()
        with open(log, "w") as out:
            process = subprocess.Popen(command, cwd=ROOT, stdout=out, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL,
                                       env=dict(os.environ, **(env or {})), start_new_session=True)
            with self.lock:
                self.children.add(process)
            status = process.wait()
            with self.lock:
                self.children.discard(process)
        took = int(time.monotonic() - began)
        text = log.read_text(errors="replace")
        if status == 0:
            self.say(f"{name}: passed in {took // 60}:{took % 60:02d}{told(text) if told else ''}")
            return True
        with self.lock:
            self.failed.append(name)
        report = what_failed(name, text)
        self.say(f"{name}: FAILED (status {status}) after {took // 60}:{took % 60:02d}; "
                 f"the whole output is in {log.relative_to(ROOT)}\n{report}")
        return False

    def stop(self):
        self.stopping = True
        with self.lock:
            for process in self.children:
                try:
                    os.killpg(process.pid, signal.SIGTERM)
                except ProcessLookupError:
                    pass


def what_failed(name, text):
    """The part of a failed step's output that tells what failed."""
    lines = text.splitlines()
    if name.endswith(":ctest"):
        shown, keep = [], False
        for line in lines:
            if re.match(r"^\s*\d+/\d+ Test +#\d+: ", line):
                keep = not re.search(r"\s+Passed\s+[\d.]+ sec$|\*\*\*Skipped|Not Run \(Disabled\)", line)
            elif re.match(r"^\s+Start +\d+: ", line) or re.match(r"^\d+% tests passed", line):
                keep = False
            if keep:
                shown.append(line)
        summary = text[text.find("The following tests"):] if "The following tests" in text else ""
        return "\n".join(shown[-400:]) + ("\n" + summary if summary else "")
    if name.endswith(":build"):
        first = next((i for i, line in enumerate(lines) if line.startswith("FAILED: ")), None)
        if first is not None:
            return "\n".join(lines[first:first + 80])
    if name.endswith(":whole") or name == "fuzz:run":
        return "\n".join(line for line in lines if not line.endswith(": passed, run whole"))[-20000:]
    return "\n".join(lines[-60:])


def tests_counted(text):
    m = re.search(r"(\d+)% tests passed, (\d+) tests failed out of (\d+)", text)
    return f" ({m.group(3)} tests)" if m else ""


def programs_counted(text):
    return f" ({len(re.findall(r': passed, run whole', text))} programs)"


def build_and_test(run, preset, jobs):
    """One build: configure, build, then ctest and the whole-program runs at once."""
    if preset == "web":
        return web_page(run, jobs)
    built = run.step(f"{preset}:configure", ["cmake", "--preset", preset]) and \
        run.step(f"{preset}:build", ["cmake", "--build", "--preset", preset, "--parallel", str(jobs)])
    if preset == "dev":
        run.dev_built = built
        run.dev_done.set()
    if not built:
        return
    if preset == "fuzz":
        run.step("fuzz:run", ["bash", "scripts/fuzz.sh", "build/fuzz", str(FUZZ_SECONDS)],
                 env={"FUZZ_JOBS": str(run.cores)})
        return
    both = [threading.Thread(target=run.step, args=(f"{preset}:ctest", [
                "ctest", "--preset", preset, "--parallel", str(run.cores), "--output-on-failure"]),
                kwargs={"told": tests_counted}),
            threading.Thread(target=run.step, args=(f"{preset}:whole", ["bash", "scripts/run-tests-whole.sh",
                                                                         f"build/{preset}"]),
                             kwargs={"env": {"WHOLE_JOBS": str(max(1, run.cores // 2))}, "told": programs_counted})]
    if run.cores < FEW_CORES:
        for thread in both:
            thread.start()
            thread.join()
        return
    for thread in both:
        thread.start()
    for thread in both:
        thread.join()


def web_page(run, jobs):
    """The WebAssembly module and the page, then the page in Chromium once vxcalc is built."""
    if not run.step("web:build", ["bash", "scripts/build-web.sh"], env={"CMAKE_BUILD_PARALLEL_LEVEL": str(jobs)}):
        return
    if run.with_dev:
        run.dev_done.wait()
        if not run.dev_built:
            run.say("web:test: not run, as the developer build failed")
            return
    elif not (run.step("web:configure", ["cmake", "--preset", "dev"]) and
              run.step("web:vxcalc", ["cmake", "--build", "--preset", "dev", "--parallel", str(run.cores),
                                      "--target", "vxcalc"])):
        return
    run.step("web:test", ["bash", "scripts/test-web.sh", "build/dev"])


def main():
    chosen = sys.argv[1:] or ["format", "dev", "asan", "fuzz", "web"]
    unknown = [c for c in chosen if c not in ("format", "dev", "asan", "fuzz", "web")]
    if unknown:
        print(__doc__)
        return 2
    LOGS.mkdir(parents=True, exist_ok=True)
    run = Run(cores())
    run.with_dev = "dev" in chosen
    builds = [c for c in chosen if c != "format"]
    # The sanitizer build and its tests take longest, so it gets the most compile jobs; the
    # developer build is a little smaller; the fuzz build (no windows, no tests) and the web
    # page's are a tenth of the sanitizer build or less.
    one_by_one = run.cores < FEW_CORES
    share = {"dev": 4, "asan": 5, "fuzz": 1, "web": 1} if len(builds) > 1 and not one_by_one else \
        {b: 1 for b in builds}
    total = sum(share[b] for b in builds) or 1
    jobs = {b: max(1, round(run.cores * share[b] / total)) for b in builds} if not one_by_one else \
        {b: run.cores for b in builds}
    compile_jobs = f", compile jobs {', '.join(f'{b} {jobs[b]}' for b in builds)}" if builds else ""
    run.say(f"make test on {run.cores} cores: {', '.join(chosen)} "
            f"({'one after another' if one_by_one else 'side by side'}{compile_jobs}; logs in build/logs/)")
    format_check = ("format", ["make", "--no-print-directory", "format-check-only"])
    if one_by_one:
        # The web page's test needs the developer build's vxcalc, so it comes after it.
        order = [b for b in ("dev", "web", "asan", "fuzz") if b in builds]
        steps = ([lambda: run.step(*format_check)] if "format" in chosen else []) + \
            [lambda b=b: build_and_test(run, b, jobs[b]) for b in order]
        threads = [threading.Thread(target=lambda: [step() for step in steps])]
    else:
        threads = [threading.Thread(target=build_and_test, args=(run, b, jobs[b])) for b in builds]
        if "format" in chosen:
            threads.append(threading.Thread(target=run.step, args=format_check))
    try:
        for thread in threads:
            thread.start()
        for thread in threads:
            thread.join()
    except KeyboardInterrupt:
        run.stop()
        for thread in threads:
            thread.join()
        run.say("make test: stopped")
        return 130
    elapsed = int(time.monotonic() - run.start)
    if run.failed:
        run.say(f"make test: FAILED: {', '.join(run.failed)} ({elapsed // 60}:{elapsed % 60:02d} on {run.cores} cores)")
        return 1
    run.say(f"make test: every step passed in {elapsed // 60}:{elapsed % 60:02d} on {run.cores} cores")
    return 0


if __name__ == "__main__":
    sys.exit(main())
