# The two commands of the README, and a few helpers. Everything the build needs is installed by
# scripts/setup on a fresh Debian machine.
BUILD ?= build
OUT ?= out/demo
JOBS ?= $(shell nproc)

PREFIX ?= /usr/local

.PHONY: all setup configure build game run demo test bench check-scene install deb check-deb-chroot screenshots clean \
  web web-run test-web bench-web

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

# The desktop and the browser builds side by side: the browser libraries' configure steps are
# serial and leave cores to the desktop's compiler.
test: setup
	@$(MAKE) --no-print-directory -j2 build web
	@cd $(BUILD) && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ctest --output-on-failure -j $(JOBS) --timeout 600
	@$(MAKE) --no-print-directory test-web-only

# The browser build: SDL2 and its add-ons from Debian's sources (kept in $(WEB_BUILD)/deps while
# their versions hold), the game for emscripten, the site in $(WEB_BUILD)/site.
WEB_BUILD ?= build-web
WEB_PORT ?= 8080
web: setup
	@scripts/web-deps $(WEB_BUILD)/deps
	@NODE_PATH=/usr/share/nodejs emcmake cmake -S . -B $(WEB_BUILD)/game -G Ninja -DCMAKE_BUILD_TYPE=Release \
	  -DWOBBLEBUS_WEB_DEPS=$(CURDIR)/$(WEB_BUILD)/deps/prefix -DWOBBLEBUS_SITE_DIR=$(CURDIR)/$(WEB_BUILD)/site >/dev/null
	@NODE_PATH=/usr/share/nodejs cmake --build $(WEB_BUILD)/game -j $(JOBS)
	@echo "web: the site is in $(WEB_BUILD)/site"

# The site on this machine only, for a browser here (or a phone through a tunnel of your own).
web-run: web
	@/usr/bin/python3 scripts/serve-site $(WEB_BUILD)/site $(WEB_PORT)

# The browser tests: the site in Debian's headless Chromium, driven by playwright-core.
test-web: web
	@$(MAKE) --no-print-directory test-web-only
test-web-only:
	@cd tests/web && npm ci --no-audit --no-fund --silent
	@node tests/web/run.mjs $(WEB_BUILD)/site

# The suite and the demo built with AddressSanitizer and UndefinedBehaviorSanitizer (float-to-int
# overflow included); any report fails the run. A build of its own, beside the usual one.
SANITIZE_BUILD ?= build-sanitize
SANITIZE_ENV = SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy LSAN_OPTIONS=suppressions=$(CURDIR)/scripts/lsan.supp \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# The real-window tests load and unload the X and GL client libraries, whose leaks show without
# a library name to suppress them by: those run with every check but the leak check (the storm of
# full-screen keys is one).
REAL_WINDOW_TESTS = ^Window(Fit|Clip)[.]|RealWindow|FullscreenStorm
test-sanitize: setup
	@cmake -S . -B $(SANITIZE_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWOBBLEBUS_SANITIZE=ON \
	  -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON >/dev/null
	@cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	@cd $(SANITIZE_BUILD) && $(SANITIZE_ENV) ASAN_OPTIONS=detect_leaks=1 \
	  ctest --output-on-failure -j $(JOBS) --timeout 1800 -E '$(REAL_WINDOW_TESTS)'
	@cd $(SANITIZE_BUILD) && $(SANITIZE_ENV) ASAN_OPTIONS=detect_leaks=0 \
	  ctest --output-on-failure -j $(JOBS) --timeout 1800 -R '$(REAL_WINDOW_TESTS)'
	@$(SANITIZE_ENV) ASAN_OPTIONS=detect_leaks=1 $(SANITIZE_BUILD)/wobblebus --demo --out $(SANITIZE_BUILD)/demo >/dev/null
	@echo "test-sanitize: the suite and the demo ran clean under ASan and UBSan"

# libFuzzer targets (clang) for every reader of outside input, seeded from the shipped assets:
# `make fuzz` runs each for FUZZ_SECONDS, `make fuzz-ci` briefly; crashes, hangs, leaks and
# memory over the cap fail the run, and the inputs that did it are kept in $(FUZZ_BUILD)/found.
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 600
fuzz-build: setup
	@cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWOBBLEBUS_FUZZ=ON >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz

fuzz: fuzz-build
	@scripts/fuzz $(FUZZ_BUILD) $(FUZZ_SECONDS)

fuzz-ci: fuzz-build
	@scripts/fuzz $(FUZZ_BUILD) 20

bench: build
	@$(BUILD)/wobblebus_bench

bench-web: web
	@node bench/web/bench.mjs $(WEB_BUILD)/site $(BUILD)/wobblebus

# PREFIX=/usr for a system install; DESTDIR stages it elsewhere.
install: configure
	@cmake --build $(BUILD) -j $(JOBS) --target wobblebus icons dist_docs
	@cmake --install $(BUILD) --prefix $(PREFIX) --strip

# build-deb/wobblebus_<version>_<arch>.deb, for apt install ./build-deb/wobblebus_*.deb: packed
# from the same build with Debian's layout (under /usr, the binary in /usr/games).
deb: configure
	@cmake --build $(BUILD) -j $(JOBS) --target wobblebus icons dist_docs
	@cpack --config $(BUILD)/CPackConfig.cmake -B $(CURDIR)/build-deb >/dev/null && ls -1 $(CURDIR)/build-deb/wobblebus_*.deb

# The package (DEB=..., else `make deb`) installed into a fresh Debian 12 chroot, the demo run
# there from /tmp, then removed again: needs root and a Debian mirror, so it is not part of `make test`.
check-deb-chroot:
	@BUILD=$(BUILD) JOBS=$(JOBS) scripts/check-deb-chroot $(DEB)

# The AppStream screenshots, taken from the demo (at its own 1920 x 1080: its strokes and taps
# are placed for that screen).
SCREENSHOTS = 03_title 04_packages 10_first_piece 12_house fill_4_first_pen draw_3_camera_up
screenshots: game
	@$(BUILD)/wobblebus --demo --out $(BUILD)/screenshots >/dev/null
	@rm -f dist/screenshots/*.png
	@for f in $(SCREENSHOTS); do cp $(BUILD)/screenshots/$$f.png dist/screenshots/; done

clean:
	@rm -rf $(BUILD) $(SANITIZE_BUILD) $(FUZZ_BUILD) build-deb out $(WEB_BUILD)/game $(WEB_BUILD)/site
