# Two commands set up a fresh machine: `make run` and `make test`.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

# Debian packages the build and the tests need.
DEPS := cmake g++ make pkg-config qt6-base-dev libzip-dev libexpat1-dev \
        libre2-dev libgtest-dev libgmock-dev libbenchmark-dev zip unzip \
        fonts-liberation
# Extra packages for the benchmarks' comparison tools and the screenshot.
BENCH_DEPS := ripgrep grep odt2txt hyperfine bc ugrep
SCREENSHOT_DEPS := xvfb xauth x11-apps imagemagick fonts-liberation

.PHONY: deps bench-deps build test run bench clean sanitize screenshot

define install_missing
	@missing=$$(for p in $(1); do dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q '^install ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	  echo "Installing:$$missing"; \
	  $(SUDO) apt-get update -qq && \
	  DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq --no-install-recommends $$missing; \
	fi
endef

deps:
	$(call install_missing,$(DEPS))

bench-deps: deps
	$(call install_missing,$(BENCH_DEPS))

build: deps
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD_DIR) -j $(JOBS)

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

# The window; without a display, the command line over the sample documents.
run: build
	@if [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ]; then \
	  ./$(BUILD_DIR)/quillharrow; \
	else \
	  echo "No display: showing the command line over the sample documents instead."; \
	  echo "(Start the window with ./$(BUILD_DIR)/quillharrow on a desktop.)"; \
	  ./$(BUILD_DIR)/quillharrow-cli $(BUILD_DIR)/Samples; \
	fi

# Every test again under AddressSanitizer and UBSan, in a build of its own.
sanitize: deps
	cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILL_SANITIZE=ON -DQUILL_BUILD_BENCH=OFF
	cmake --build build-sanitize -j $(JOBS)
	cd build-sanitize && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 ctest --output-on-failure -j $(JOBS)

bench: bench-deps build
	bench/run.sh $(BUILD_DIR)

clean:
	rm -rf $(BUILD_DIR)

# The window under a virtual display, the sample documents loaded and run,
# saved as docs/screenshot.png, and halfway through that run, with the
# progress in its title, as docs/screenshot-running.png. Fresh settings, so
# the samples of this build are the ones listed.
screenshot: build
	$(call install_missing,$(SCREENSHOT_DEPS))
	settings=$$(mktemp -d) && \
	XDG_CONFIG_HOME=$$settings xvfb-run -a -s "-screen 0 1024x768x24" \
	  ./$(BUILD_DIR)/quillharrow --pause 0 --screenshot docs/screenshot.png \
	    --screenshot-running docs/screenshot-running.png; \
	status=$$?; rm -rf "$$settings"; exit $$status
