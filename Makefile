# The two entry points: `make run` starts the program, `make test` runs every test.
# Both install missing Debian packages first (scripts/install-packages.sh with the lists of
# scripts/packages/).

BUILD_DIR ?= build
ASAN_BUILD_DIR ?= build-asan
TSAN_BUILD_DIR ?= build-tsan
FUZZ_BUILD_DIR ?= build-fuzz
# Seconds each fuzz target runs in `make fuzz`.
FUZZ_TIME ?= 600
WERROR ?= OFF
CMAKE_FLAGS ?=
PACKAGES := scripts/packages

.PHONY: all deps test-deps configure build run test unit-test asan-test tsan-test fuzz-deps \
  fuzz-build fuzz-test fuzz clean

all: build

deps:
	./scripts/install-packages.sh $(PACKAGES)/build.list

# Every package that `make test` needs, in one apt run.
test-deps:
	./scripts/install-packages.sh $(wildcard $(PACKAGES)/*.list)

configure: deps
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DQUARVEX_WERROR=$(WERROR) $(CMAKE_FLAGS)

# Every program, test and benchmark.
build: configure
	cmake --build $(BUILD_DIR)

# Only the program that scripts/run.sh starts (the product with the stand-in editor's loopback
# address); the stand-in editor is served from its sources.
run: configure
	cmake --build $(BUILD_DIR) --target quarvex_e2e_remote
	./scripts/run.sh $(BUILD_DIR)

# The developer's quick loop: only the unit tests, built and run.
unit-test: configure
	cmake --build $(BUILD_DIR) --target quarvex_unit_tests quarvex_gtk_unit_tests
	ctest --test-dir $(BUILD_DIR) --output-on-failure -L unit --parallel $(shell nproc)

test: test-deps
	$(MAKE) --no-print-directory build
	ctest --test-dir $(BUILD_DIR) --output-on-failure
	$(MAKE) asan-test
	$(MAKE) tsan-test
	$(MAKE) fuzz-test

asan-test: deps
	cmake -S . -B $(ASAN_BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUARVEX_SANITIZE=ON \
	  -DQUARVEX_BUILD_GTK=OFF -DQUARVEX_BUILD_BENCH=OFF -DQUARVEX_WERROR=$(WERROR)
	cmake --build $(ASAN_BUILD_DIR) --target quarvex_unit_tests
	ctest --test-dir $(ASAN_BUILD_DIR) --output-on-failure -L unit --parallel $(shell nproc)

# The tests whose code runs on several threads (CTest label "concurrency"), under ThreadSanitizer.
tsan-test: deps
	cmake -S . -B $(TSAN_BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DQUARVEX_SANITIZE_THREAD=ON -DQUARVEX_BUILD_GTK=OFF -DQUARVEX_BUILD_BENCH=OFF \
	  -DQUARVEX_WERROR=$(WERROR)
	cmake --build $(TSAN_BUILD_DIR) --target quarvex_concurrency_tests
	ctest --test-dir $(TSAN_BUILD_DIR) --output-on-failure -L concurrency

fuzz-deps:
	./scripts/install-packages.sh $(PACKAGES)/fuzz.list

fuzz-build: deps fuzz-deps
	cmake -S . -B $(FUZZ_BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_CXX_COMPILER=clang++-16 -DQUARVEX_FUZZ=ON -DQUARVEX_BUILD_GTK=OFF \
	  -DQUARVEX_BUILD_BENCH=OFF -DQUARVEX_WERROR=$(WERROR)
	cmake --build $(FUZZ_BUILD_DIR)

# Each fuzz target for a bounded number of inputs from its seed corpus (part of `make test`).
fuzz-test: fuzz-build
	ctest --test-dir $(FUZZ_BUILD_DIR) --output-on-failure -L fuzz

# Each fuzz target for FUZZ_TIME seconds, one after the other; the inputs found stay in
# $(FUZZ_BUILD_DIR)/tests/fuzz/work/<target>/.
fuzz: fuzz-build
	FUZZ_SECONDS=$(FUZZ_TIME) ctest --test-dir $(FUZZ_BUILD_DIR) --output-on-failure -L fuzz \
	  --timeout $$(($(FUZZ_TIME) + 120))

clean:
	rm -rf $(BUILD_DIR) $(ASAN_BUILD_DIR) $(TSAN_BUILD_DIR) $(FUZZ_BUILD_DIR)

# The Windows program, cross-compiled with mingw-w64 into its own build folder. Its checks run
# from `make test` (CTest label "windows") or alone with tests/windows/run_tests.sh.
WINDOWS_BUILD_DIR ?= build-windows

.PHONY: windows-deps windows clean-windows

windows-deps:
	./scripts/install-packages.sh $(PACKAGES)/windows.list

windows: windows-deps
	cmake -S . -B $(WINDOWS_BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake $(CMAKE_FLAGS)
	cmake --build $(WINDOWS_BUILD_DIR)

# The MSI package and the NSIS setup program of the Windows program, in the same folder.
.PHONY: installers

installers: windows
	cmake --build $(WINDOWS_BUILD_DIR) --target installers

clean: clean-windows

clean-windows:
	rm -rf $(WINDOWS_BUILD_DIR)

# Round trips through the real engine (bench/run_round_trip_bench.py) and the call after a flood of
# calls without the invoke key (bench/run_keyless_flood_bench.py); not part of `make test`.
.PHONY: bench

bench: build
	cmake --build $(BUILD_DIR) --target round_trip_bench keyless_flood_bench

# The Debian package build/quarvex_<version>_<arch>.deb of the program in build/. Its check, from a
# build with a loopback page, runs from `make test` (CTest label "package").
.PHONY: package package-deps

package-deps:
	./scripts/install-packages.sh $(PACKAGES)/package.list

configure: $(if $(filter package,$(MAKECMDGOALS)),package-deps)

# Builds only the program it packs.
package: configure
	cmake --build $(BUILD_DIR) --target deb
