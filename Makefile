# The two commands of the README, and a few helpers. Everything the build needs is installed by
# scripts/setup on a fresh Debian machine.
BUILD ?= build
OUT ?= out/demo
JOBS ?= $(shell nproc)

.PHONY: all setup configure build game run demo test bench check-scene clean

all: build

setup:
	@scripts/setup

configure: setup
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

game: configure
	@cmake --build $(BUILD) -j $(JOBS) --target wobblebus

# A window when there is a display; otherwise the headless demo that plays every screen.
# Builds the game alone: the tests and benchmarks are built by `make test` and `make bench`.
run: game
	@if [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ]; then $(BUILD)/wobblebus; \
	else $(BUILD)/wobblebus --demo --out $(OUT); fi

demo: game
	@$(BUILD)/wobblebus --demo --out $(OUT)

check-scene: game
	@$(BUILD)/wobblebus --check-scene

test: build
	@cd $(BUILD) && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ctest --output-on-failure -j $(JOBS) --timeout 600

bench: build
	@$(BUILD)/wobblebus_bench

clean:
	@rm -rf $(BUILD) out
