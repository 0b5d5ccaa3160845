# SPDX-License-Identifier: GPL-3.0-or-later
# The two commands of the README: `make run` and `make test`. Both install what is missing first.
.PHONY: deps build run test test-dev test-asan test-fuzz test-web web run-web bench bench-web differential fuzz screenshots package format format-check format-check-only clean

deps:
	@bash scripts/install-deps.sh

build: deps
	cmake --preset dev
	cmake --build --preset dev

run: build
	bash scripts/run.sh build/dev

# Every check: the developer, sanitizer and fuzz builds and the web page side by side, each
# build's tests as soon as it is built (scripts/make-test.py; the README says how long it takes).
test: deps
	@python3 scripts/make-test.py

# One build with its tests: each test program through ctest (one process a test) and once as a
# whole beside it; asan under AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer.
test-dev: deps
	@python3 scripts/make-test.py dev

test-asan: deps
	@python3 scripts/make-test.py asan

# The web page in Debian's Chromium, its figures against vxcalc of the dev build.
test-web: deps
	@python3 scripts/make-test.py web

# The calculator compiled to WebAssembly and the page around it, into build/web/.
web: deps
	bash scripts/build-web.sh

# Serves build/web/ on 127.0.0.1 and prints its address.
run-web: web
	bash scripts/serve-web.sh

# Each fuzz target for a few seconds on its seed corpus, so the targets keep building and passing.
test-fuzz: deps
	@python3 scripts/make-test.py fuzz

bench: deps bench-web
	cmake --preset release
	cmake --build --preset release
	bash scripts/bench.sh build/release

# A recalculation in the page, in Chromium, against vxcalc calc --runs of the release build.
bench-web: deps web
	cmake --preset release
	cmake --build --preset release --target vxcalc
	bash scripts/bench-web.sh build/release

# The decimal type against the one it replaced, at full size in the release build: millions
# of conversions through double, two million operand pairs, a million designs (make test
# runs a sample of the same tests).
differential: deps
	cmake --preset release
	cmake --build --preset release --target calc_tests
	VX_DIFFERENTIAL=full build/release/tests/calc_tests --gtest_filter='DifferentialTest.*'

fuzz: deps
	cmake --preset fuzz
	cmake --build --preset fuzz
	bash scripts/fuzz.sh build/fuzz $${FUZZ_SECONDS:-600}

screenshots: build web
	bash scripts/screenshots.sh build/dev

# The Debian package, from a release build of its own (no test programs): build/package/vx_*.deb.
package: deps
	cmake -S . -B build/package -G Ninja -DCMAKE_BUILD_TYPE=Release -DVX_BUILD_TESTS=OFF
	cmake --build build/package
	cd build/package && cpack -G DEB
	@ls build/package/*.deb

FORMAT_SOURCES = find src tests fuzz bench tools \( -name '*.cpp' -o -name '*.h' \) -print0

format:
	$(FORMAT_SOURCES) | xargs -0 clang-format -i

# Fails, naming the files, when a source is not as `make format` leaves it.
format-check: deps format-check-only

format-check-only:
	$(FORMAT_SOURCES) | xargs -0 clang-format --dry-run -Werror

clean:
	rm -rf build
