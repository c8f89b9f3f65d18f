# Thin front door: the real build is CMake + Ninja.
#   make        release build in build/
#   make deps   install the Debian packages the project needs (apt-get)
#   make run    build and run skiprock full screen (no display: a screenshot
#               from a private X server instead, build/skiprock.png)
#   make install    skiprock, korva and the plug-in under PREFIX (default ~/.local)
#   make uninstall  remove exactly what make install put there
#   make test   sanitizer build in build-asan/, every test through ctest, a short fuzz run
#   make fuzz   every fuzz target for FUZZ_SECONDS seconds (default 600)
#   make docs  regenerate docs/commands.md from the command tables
#   make bench  the workloads of bench/ on korva, tclsh and jimsh (BENCH_RUNS, default 5)

# Debian packages the build and the tests need.
DEPS := g++ cmake ninja-build make libgtest-dev clang libclang-rt-14-dev tcl8.6 jimsh time \
  libx11-dev libxft-dev libfontconfig-dev libxrandr-dev libasound2-dev libedit-dev fonts-dejavu-core \
  xvfb xauth xdotool x11-utils x11-apps zlib1g-dev

JOBS ?= $(shell nproc 2>/dev/null || echo 2)

FUZZ_SECONDS ?= 600
FUZZ_SMOKE_SECONDS ?= 20
BENCH_RUNS ?= 5

PREFIX ?= $(HOME)/.local
BUILD_DIR ?= build

# What make install puts under PREFIX; the plug-in loader looks for plug-ins
# in <program dir>/../lib/korva/. The display module is there when it was built.
INSTALLED := bin/skiprock bin/korva lib/korva/korva_win.so lib/korva/korva_display.so \
  share/xscreensaver/config/skiprock.xml

.PHONY: docs all build deps run test fuzz fuzz-build bench clean install install-files uninstall

all: build

docs: build
	cp build/commands.md docs/commands.md

build:
	cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVA_TESTS=OFF >/dev/null
	cmake --build build -j $(JOBS)

deps:
	@missing=""; \
	for p in $(DEPS); do \
	  dpkg -s $$p >/dev/null 2>&1 || missing="$$missing $$p"; \
	done; \
	if [ -z "$$missing" ]; then exit 0; fi; \
	echo "make deps: installing$$missing"; \
	if ! command -v apt-get >/dev/null 2>&1; then \
	  echo "make deps: apt-get not found; install these Debian packages by hand:$$missing" >&2; exit 1; \
	fi; \
	SUDO=""; if [ "$$(id -u)" != 0 ]; then \
	  if command -v sudo >/dev/null 2>&1; then SUDO=sudo; else \
	    echo "make deps: need root (or sudo) to install:$$missing" >&2; exit 1; fi; fi; \
	$$SUDO apt-get update && DEBIAN_FRONTEND=noninteractive $$SUDO apt-get install -y --no-install-recommends $$missing || \
	  { echo "make deps: apt-get could not install:$$missing" >&2; exit 1; }

run: deps build
	@if [ -n "$$DISPLAY" ]; then exec ./build/skiprock; fi; \
	echo "make run: DISPLAY is not set, so skiprock runs on a private X server for a few seconds"; \
	./build/skiprock_snapshot ./build/skiprock build/skiprock.png && \
	  echo "make run: what it showed: $(CURDIR)/build/skiprock.png"

install: deps build
	@$(MAKE) --no-print-directory install-files

# The copying alone, from BUILD_DIR (the tests install their own build).
install-files:
	install -D -m 755 "$(BUILD_DIR)/skiprock" "$(PREFIX)/bin/skiprock"
	install -D -m 755 "$(BUILD_DIR)/korva" "$(PREFIX)/bin/korva"
	install -D -m 644 "$(BUILD_DIR)/korva_win.so" "$(PREFIX)/lib/korva/korva_win.so"
	@if [ -f "$(BUILD_DIR)/korva_display.so" ]; then \
	  echo install -D -m 644 "$(BUILD_DIR)/korva_display.so" "$(PREFIX)/lib/korva/korva_display.so"; \
	  install -D -m 644 "$(BUILD_DIR)/korva_display.so" "$(PREFIX)/lib/korva/korva_display.so"; fi
	install -D -m 644 hacks/skiprock.xml "$(PREFIX)/share/xscreensaver/config/skiprock.xml"

uninstall:
	@for f in $(INSTALLED); do \
	  if [ -e "$(PREFIX)/$$f" ]; then echo rm "$(PREFIX)/$$f"; rm -f "$(PREFIX)/$$f"; fi; \
	done; \
	if [ -d "$(PREFIX)/lib/korva" ]; then rmdir "$(PREFIX)/lib/korva" 2>/dev/null || true; fi

test: deps
	cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKORVA_SANITIZE=ON -DKORVA_WERROR=ON >/dev/null
	cmake --build build-asan -j $(JOBS)
	cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --output-on-failure -j $(JOBS)
	$(MAKE) --no-print-directory fuzz-build
	tests/fuzz/run.sh build-fuzz $(FUZZ_SMOKE_SECONDS)

fuzz-build:
	cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang \
	  -DKORVA_FUZZ=ON -DKORVA_TESTS=OFF >/dev/null
	cmake --build build-fuzz -j $(JOBS)

bench: deps build
	bench/run.sh build/korva $(BENCH_RUNS)

fuzz: deps fuzz-build
	tests/fuzz/run.sh build-fuzz $(FUZZ_SECONDS) fuzz-work

clean:
	rm -rf build build-asan build-fuzz fuzz-work
