# Quick start: `make run` starts ilscalc in this terminal, `make test` builds and runs every test;
# both first install, with .ci/install-deps, the Debian packages the machine lacks (NO_DEPS=1
# skips that). `make help` lists every target.
GEN := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")
BUILD := build
ASAN := build-asan
BENCH := build-bench
FUZZ := build-fuzz
FUZZ_SECONDS ?= 300
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local
# ON makes compiler warnings errors (the CMake option ILS_WERROR); the test targets set it, and
# a build directory keeps the last value given.
WERROR ?=

.PHONY: all help build asan fuzz-build fuzz fuzz-short run run-eval test test-fast bench install \
        clean deps-build deps-test docs-images

all: build

help:
	@echo "make run         install what building needs, build, start ilscalc in this terminal"
	@echo "make run-eval    the same for ilseval"
	@echo "make test        install what building and testing need; the normal and the sanitizer"
	@echo "                 build, each with every test, then every fuzz target for 10 seconds"
	@echo "make test-fast   the normal build and its tests only"
	@echo "make build       the normal build (build/)"
	@echo "make asan        the AddressSanitizer+UBSan build (build-asan/)"
	@echo "make bench       the optimised build and its benchmarks (build-bench/)"
	@echo "make fuzz-build  the libFuzzer targets (build-fuzz/, clang)"
	@echo "make fuzz        every fuzz target for FUZZ_SECONDS seconds each (default 300)"
	@echo "make fuzz-short  every fuzz target for 10 seconds"
	@echo "make install     ilscalc, ilseval and ils into PREFIX/bin, their manual pages into"
	@echo "                 PREFIX/share/man/man1 (PREFIX=/usr/local by default)"
	@echo "make docs-images the README's pictures, made by ils from docs/example"
	@echo "make deps-build  install the packages building needs (.ci/install-deps build)"
	@echo "make deps-test   install those and the packages the tests add (.ci/install-deps test)"
	@echo "make clean       remove every build directory"
	@echo "Variables: JOBS=N parallel jobs; WERROR=ON warnings as errors; NO_DEPS=1 no installing"

# Configures build directory $(1) with the arguments $(2) when it has none yet, and sets
# ILS_WERROR when WERROR is given and differs from the directory's value.
define configure
	@if [ ! -f $(1)/CMakeCache.txt ]; then \
	  cmake -S . -B $(1) $(GEN) $(2) $(if $(WERROR),-DILS_WERROR=$(WERROR)); \
	elif [ -n "$(WERROR)" ] && ! grep -qx 'ILS_WERROR:BOOL=$(WERROR)' $(1)/CMakeCache.txt; then \
	  cmake -S . -B $(1) -DILS_WERROR=$(WERROR) >/dev/null; \
	fi
endef

deps-build:
	@$(if $(NO_DEPS),:,bash .ci/install-deps build)

deps-test:
	@$(if $(NO_DEPS),:,bash .ci/install-deps test)

build:
	$(call configure,$(BUILD),-DCMAKE_BUILD_TYPE=RelWithDebInfo)
	cmake --build $(BUILD) -j $(JOBS)

asan:
	$(call configure,$(ASAN),-DCMAKE_BUILD_TYPE=Debug -DILS_SANITIZE=ON)
	cmake --build $(ASAN) -j $(JOBS)

run: deps-build
	@$(MAKE) --no-print-directory build
	./$(BUILD)/ilscalc

run-eval: deps-build
	@$(MAKE) --no-print-directory build
	./$(BUILD)/ilseval

# The normal build, then the sanitizer build, each running the whole suite, then a short fuzz
# pass; warnings are errors, as in CI.
test: deps-test
	@$(MAKE) --no-print-directory build asan WERROR=$(or $(WERROR),ON)
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	cd $(ASAN) && ctest --output-on-failure -j $(JOBS)
	@$(MAKE) --no-print-directory fuzz-short WERROR=$(or $(WERROR),ON)

fuzz-build:
	@test -f $(FUZZ)/CMakeCache.txt || CXX=clang++ cmake -S . -B $(FUZZ) $(GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DILS_FUZZ=ON -DILS_TESTS=OFF $(if $(WERROR),-DILS_WERROR=$(WERROR))
	$(call configure,$(FUZZ),)
	cmake --build $(FUZZ) -j $(JOBS)

# Every fuzz target for 10 seconds (part of `make test`), or for FUZZ_SECONDS each with `make fuzz`.
fuzz-short: fuzz-build
	cmake -S . -B $(FUZZ) -DILS_FUZZ_SECONDS=10 >/dev/null
	cd $(FUZZ) && ctest --output-on-failure -j $(JOBS)

fuzz: fuzz-build
	cmake -S . -B $(FUZZ) -DILS_FUZZ_SECONDS=$(FUZZ_SECONDS) >/dev/null
	cd $(FUZZ) && ctest --output-on-failure -j $(JOBS)

test-fast:
	@$(MAKE) --no-print-directory build WERROR=$(or $(WERROR),ON)
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench:
	@test -f $(BENCH)/CMakeCache.txt || cmake -S . -B $(BENCH) $(GEN) -DCMAKE_BUILD_TYPE=Release -DILS_BENCH=ON -DILS_TESTS=OFF
	cmake --build $(BENCH) -j $(JOBS)
	./$(BENCH)/ils_bench

docs-images: build
	bash docs/make-images.sh $(BUILD)/ils

install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

clean:
	rm -rf $(BUILD) $(ASAN) $(BENCH) $(FUZZ)
