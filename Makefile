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
