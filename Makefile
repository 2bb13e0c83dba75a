# Quendrix till: the two everyday commands are `make run` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc)
export XDG_CACHE_HOME  := $(CURDIR)/$(BUILD)/xdg/cache
export XDG_CONFIG_HOME := $(CURDIR)/$(BUILD)/xdg/config
export XDG_DATA_HOME   := $(CURDIR)/$(BUILD)/xdg/data
export XDG_RUNTIME_DIR := $(CURDIR)/$(BUILD)/xdg/runtime
export WINEPREFIX      := $(CURDIR)/$(BUILD)/wine
export WINEDEBUG       := -all

.PHONY: all deps configure build test run bench format clean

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

run: build
	@scripts/run-demo $(BUILD)

bench: build
	@scripts/run-bench $(BUILD)

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD)
