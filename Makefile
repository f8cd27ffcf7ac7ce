# The two commands of the README, and a few helpers. Everything the build needs is installed by
# scripts/setup on a fresh Debian machine.
BUILD ?= build
OUT ?= out/demo
JOBS ?= $(shell nproc)

PREFIX ?= /usr/local

.PHONY: all setup configure build game run demo test bench check-scene install deb screenshots clean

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

# PREFIX=/usr for a system install; DESTDIR stages it elsewhere.
install: configure
	@cmake --build $(BUILD) -j $(JOBS) --target wobblebus icons dist_docs
	@cmake --install $(BUILD) --prefix $(PREFIX) --strip

# build-deb/wobblebus_<version>_<arch>.deb, for apt install ./build-deb/wobblebus_*.deb: packed
# from the same build with Debian's layout (under /usr, the binary in /usr/games).
deb: configure
	@cmake --build $(BUILD) -j $(JOBS) --target wobblebus icons dist_docs
	@cpack --config $(BUILD)/CPackConfig.cmake -B $(CURDIR)/build-deb >/dev/null && ls -1 $(CURDIR)/build-deb/wobblebus_*.deb

# The AppStream screenshots, taken from the demo (at its own 1920 x 1080: its strokes and taps
# are placed for that screen).
SCREENSHOTS = 03_title 04_packages 10_first_piece 12_house fill_4_first_pen draw_3_camera_up
screenshots: game
	@$(BUILD)/wobblebus --demo --out $(BUILD)/screenshots >/dev/null
	@rm -f dist/screenshots/*.png
	@for f in $(SCREENSHOTS); do cp $(BUILD)/screenshots/$$f.png dist/screenshots/; done

clean:
	@rm -rf $(BUILD) build-deb out
