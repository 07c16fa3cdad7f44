# Quick start: `make run` starts ilscalc in this terminal, `make test` builds and runs every test.
GEN := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")
BUILD := build
ASAN := build-asan
BENCH := build-bench
FUZZ := build-fuzz
FUZZ_SECONDS ?= 300
JOBS ?= $(shell nproc)

.PHONY: all build asan fuzz-build fuzz fuzz-short run run-eval test test-fast bench install clean

all: build

build:
	@test -f $(BUILD)/CMakeCache.txt || cmake -S . -B $(BUILD) $(GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS)

asan:
	@test -f $(ASAN)/CMakeCache.txt || cmake -S . -B $(ASAN) $(GEN) -DCMAKE_BUILD_TYPE=Debug -DILS_SANITIZE=ON
	cmake --build $(ASAN) -j $(JOBS)

run: build
	./$(BUILD)/ilscalc

run-eval: build
	./$(BUILD)/ilseval

# The normal build, then the sanitizer build, each running the whole suite, then a short fuzz pass.
test: build asan
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	cd $(ASAN) && ctest --output-on-failure -j $(JOBS)
	$(MAKE) fuzz-short

fuzz-build:
	@test -f $(FUZZ)/CMakeCache.txt || CXX=clang++ cmake -S . -B $(FUZZ) $(GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DILS_FUZZ=ON -DILS_TESTS=OFF
	cmake --build $(FUZZ) -j $(JOBS)

# Every fuzz target for 10 seconds (part of `make test`), or for FUZZ_SECONDS each with `make fuzz`.
fuzz-short: fuzz-build
	cmake -S . -B $(FUZZ) -DILS_FUZZ_SECONDS=10 >/dev/null
	cd $(FUZZ) && ctest --output-on-failure -j $(JOBS)

fuzz: fuzz-build
	cmake -S . -B $(FUZZ) -DILS_FUZZ_SECONDS=$(FUZZ_SECONDS) >/dev/null
	cd $(FUZZ) && ctest --output-on-failure -j $(JOBS)

test-fast: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench:
	@test -f $(BENCH)/CMakeCache.txt || cmake -S . -B $(BENCH) $(GEN) -DCMAKE_BUILD_TYPE=Release -DILS_BENCH=ON -DILS_TESTS=OFF
	cmake --build $(BENCH) -j $(JOBS)
	./$(BENCH)/ils_bench

install: build
	cmake --install $(BUILD) --prefix $(or $(PREFIX),$(CURDIR))

clean:
	rm -rf $(BUILD) $(ASAN) $(BENCH) $(FUZZ)
