# SPDX-License-Identifier: GPL-3.0-or-later
# The two commands of the README: `make run` and `make test`. Both install what is missing first.
.PHONY: deps build run test test-dev test-asan test-fuzz test-web web run-web bench bench-web differential fuzz screenshots package format format-check clean

deps:
	@bash scripts/install-deps.sh

build: deps
	cmake --preset dev
	cmake --build --preset dev

run: build
	bash scripts/run.sh build/dev

test: deps format-check test-fuzz test-dev test-web test-asan

# Each test program through ctest (one process a test), then once as a whole.
test-dev:
	cmake --preset dev
	cmake --build --preset dev
	ctest --preset dev
	bash scripts/run-tests-whole.sh build/dev

# The web page in Debian's Chromium, its figures against vxcalc of the dev build.
test-web: web
	cmake --preset dev
	cmake --build --preset dev --target vxcalc
	bash scripts/test-web.sh build/dev

# The calculator compiled to WebAssembly and the page around it, into build/web/.
web: deps
	bash scripts/build-web.sh

# Serves build/web/ on 127.0.0.1 and prints its address.
run-web: web
	bash scripts/serve-web.sh

# Every test program under AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer.
test-asan:
	cmake --preset asan
	cmake --build --preset asan
	ctest --preset asan
	bash scripts/run-tests-whole.sh build/asan

# Each fuzz target for a few seconds on its seed corpus, so the targets keep building and passing.
test-fuzz:
	cmake --preset fuzz
	cmake --build --preset fuzz
	bash scripts/fuzz.sh build/fuzz 5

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
format-check: deps
	$(FORMAT_SOURCES) | xargs -0 clang-format --dry-run -Werror

clean:
	rm -rf build
