# Thin front door: the real build is CMake + Ninja.
#   make        release build in build/
#   make deps   install the Debian packages the project needs (apt-get)
#   make run    build and run the demonstration
#   make test   sanitizer build in build-asan/, every test through ctest, a short fuzz run
#   make fuzz   every fuzz target for FUZZ_SECONDS seconds (default 600)
#   make bench  the workloads of bench/ on korva, tclsh and jimsh (BENCH_RUNS, default 5)

# Debian packages the build and the tests need.
DEPS := g++ cmake ninja-build make libgtest-dev clang libclang-rt-14-dev tcl8.6 jimsh time \
  libx11-dev libxft-dev libfontconfig-dev libxrandr-dev libasound2-dev libedit-dev fonts-dejavu-core \
  xvfb xauth xdotool x11-utils x11-apps

JOBS ?= $(shell nproc 2>/dev/null || echo 2)

FUZZ_SECONDS ?= 600
FUZZ_SMOKE_SECONDS ?= 20
BENCH_RUNS ?= 5

.PHONY: all build deps run test fuzz fuzz-build bench clean

all: build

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
	./build/korva examples/demo.kv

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
