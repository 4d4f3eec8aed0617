# The two entry points: `make run` starts the program, `make test` runs every test.
# Both install missing Debian packages first (scripts/install-deps.sh).

BUILD_DIR ?= build
ASAN_BUILD_DIR ?= build-asan
WERROR ?= OFF
CMAKE_FLAGS ?=

.PHONY: all deps build run test unit-test asan-test clean

all: build

deps:
	./scripts/install-deps.sh

build: deps
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DQUARVEX_WERROR=$(WERROR) $(CMAKE_FLAGS)
	cmake --build $(BUILD_DIR)

run: build
	./scripts/run.sh $(BUILD_DIR)

test: build
	ctest --test-dir $(BUILD_DIR) --output-on-failure
	$(MAKE) asan-test

asan-test: deps
	cmake -S . -B $(ASAN_BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUARVEX_SANITIZE=ON \
	  -DQUARVEX_BUILD_GTK=OFF -DQUARVEX_BUILD_BENCH=OFF -DQUARVEX_WERROR=$(WERROR)
	cmake --build $(ASAN_BUILD_DIR) --target quarvex_unit_tests
	ctest --test-dir $(ASAN_BUILD_DIR) --output-on-failure -L unit

clean:
	rm -rf $(BUILD_DIR) $(ASAN_BUILD_DIR)

# The Windows program, cross-compiled with mingw-w64 into its own build folder. Its checks run
# from `make test` (CTest label "windows") or alone with tests/windows/run_tests.sh.
WINDOWS_BUILD_DIR ?= build-windows

.PHONY: windows-deps windows clean-windows

windows-deps:
	./scripts/install-windows-deps.sh

# `make test` installs the Windows toolchain before configuring, so that the check is registered.
build: $(if $(filter test,$(MAKECMDGOALS)),windows-deps)

windows: windows-deps
	cmake -S . -B $(WINDOWS_BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake
	cmake --build $(WINDOWS_BUILD_DIR)

clean: clean-windows

clean-windows:
	rm -rf $(WINDOWS_BUILD_DIR)

# Round trips through the real engine (bench/run_round_trip_bench.py); not part of `make test`.
.PHONY: bench

bench: build
	cmake --build $(BUILD_DIR) --target round_trip_bench

# The Debian package build/quarvex_<version>_<arch>.deb of the program in build/. Its check, from a
# build with a loopback page, runs from `make test` (CTest label "package").
.PHONY: package package-deps

package-deps:
	./scripts/install-package-deps.sh

build: $(if $(filter test package,$(MAKECMDGOALS)),package-deps)

package: build
	cmake --build $(BUILD_DIR) --target deb
