# Quendrix till: the two everyday commands are `make run` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc)
export XDG_CACHE_HOME  := $(CURDIR)/$(BUILD)/xdg/cache
export XDG_CONFIG_HOME := $(CURDIR)/$(BUILD)/xdg/config
export XDG_DATA_HOME   := $(CURDIR)/$(BUILD)/xdg/data
export XDG_RUNTIME_DIR := $(CURDIR)/$(BUILD)/xdg/runtime
export WINEPREFIX      := $(CURDIR)/$(BUILD)/wine
export WINEDEBUG       := -all

ASAN_BUILD := build-asan
FUZZ_BUILD := build-fuzz
FUZZ ?= pull_answer
FUZZ_SECONDS ?= 60

.PHONY: all deps configure build test test-asan fuzz run bench format clean

all: build

deps:
	@scripts/install-deps

configure: deps
	@mkdir -p $(XDG_CACHE_HOME) $(XDG_CONFIG_HOME) $(XDG_DATA_HOME) $(XDG_RUNTIME_DIR)
	@chmod 700 $(XDG_RUNTIME_DIR)
	@test -f $(BUILD)/build.ninja || cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 900

# Everything but the app (core, site, tools, their tests) with the address and
# undefined-behaviour sanitizers, in a build folder of its own; any finding fails the run.
test-asan: export XDG_CACHE_HOME  := $(CURDIR)/$(ASAN_BUILD)/xdg/cache
test-asan: export XDG_CONFIG_HOME := $(CURDIR)/$(ASAN_BUILD)/xdg/config
test-asan: export XDG_DATA_HOME   := $(CURDIR)/$(ASAN_BUILD)/xdg/data
test-asan: export XDG_RUNTIME_DIR := $(CURDIR)/$(ASAN_BUILD)/xdg/runtime
test-asan: export WINEPREFIX      := $(CURDIR)/$(ASAN_BUILD)/wine
test-asan: export UBSAN_OPTIONS   := print_stacktrace=1
test-asan: deps
	@mkdir -p $(XDG_CACHE_HOME) $(XDG_CONFIG_HOME) $(XDG_DATA_HOME) $(XDG_RUNTIME_DIR)
	@chmod 700 $(XDG_RUNTIME_DIR)
	@test -f $(ASAN_BUILD)/build.ninja || cmake --preset asan
	@cmake --build $(ASAN_BUILD) -j $(JOBS)
	@cd $(ASAN_BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 900

# One libFuzzer target for a while: make fuzz FUZZ=manifest FUZZ_SECONDS=600 (clang 14).
fuzz:
	@scripts/install-deps --fuzz
	@test -f $(FUZZ_BUILD)/build.ninja || cmake --preset fuzz
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_$(FUZZ)
	@mkdir -p $(FUZZ_BUILD)/corpus/$(FUZZ) $(FUZZ_BUILD)/findings/$(FUZZ)
	@$(FUZZ_BUILD)/tests/fuzz/fuzz_$(FUZZ) -max_total_time=$(FUZZ_SECONDS) \
	  -artifact_prefix=$(FUZZ_BUILD)/findings/$(FUZZ)/ $(FUZZ_BUILD)/corpus/$(FUZZ) tests/fuzz/corpus/$(FUZZ)

run: build
	@scripts/run-demo $(BUILD)

bench: build
	@scripts/run-bench $(BUILD)

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD)
