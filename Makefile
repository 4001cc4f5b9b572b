# Two commands set up a fresh machine: `make run` and `make test`.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

# Debian packages the build and the tests need.
DEPS := cmake g++ make pkg-config qt6-base-dev libzip-dev libexpat1-dev \
        libgsf-1-dev libgtest-dev libgmock-dev libbenchmark-dev zip unzip \
        fonts-liberation
# LibreOffice for the documents the built-in reader leaves to it, and its SDK
# to build against. Asked for together: libreoffice-dev alone would bring the
# -nogui core, which cannot open documents holding comments.
LO_DEPS := libreoffice-writer libreoffice-dev libreoffice-dev-common
# Extra packages for the benchmarks' comparison tools and the screenshot.
BENCH_DEPS := ripgrep grep odt2txt hyperfine bc ugrep
SCREENSHOT_DEPS := xvfb xauth x11-apps imagemagick fonts-liberation

.PHONY: deps bench-deps build test run bench clean sanitize screenshot

# $(1): packages each installed when missing; $(2): a group installed whole
# when any of it is missing. One apt-get command for all.
define install_missing
	@installed() { dpkg-query -W -f='$${Status}\n' $$1 2>/dev/null | grep -q '^install ok installed'; }; \
	missing=$$(for p in $(1); do installed $$p || echo $$p; done); \
	for p in $(2); do installed $$p || { missing="$$missing $(2)"; break; }; done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing:$$missing"; \
	  $(SUDO) apt-get update -qq && \
	  DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq --no-install-recommends $$missing; \
	fi
endef

deps:
	$(call install_missing,$(DEPS),$(LO_DEPS))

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

# ---- Fuzzing (fuzz/) ----
# Every fuzz target built with clang's libFuzzer, ASan and UBSan in a build
# of its own, then run for FUZZ_SECONDS each from the committed seeds. A
# crash, leak, hang or memory blow-up fails it (see fuzz/run.sh).
FUZZ_DEPS := clang libclang-rt-14-dev
FUZZ_SECONDS ?= 60
FUZZ_BUILD_DIR ?= build-fuzz
.PHONY: fuzz fuzz-build
fuzz-build: deps
	$(call install_missing,$(FUZZ_DEPS))
	cmake -S . -B $(FUZZ_BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_CXX_COMPILER=clang++ -DQUILL_FUZZ=ON -DQUILL_BUILD_GUI=OFF \
	  -DQUILL_BUILD_TESTS=OFF -DQUILL_BUILD_BENCH=OFF
	cmake --build $(FUZZ_BUILD_DIR) -j $(JOBS)
fuzz: fuzz-build
	FUZZ_SECONDS=$(FUZZ_SECONDS) fuzz/run.sh $(FUZZ_BUILD_DIR)
# ---- end fuzzing ----

# ---- Installing and packaging (dist/) ----
# `make package` builds the Debian package from the release build;
# `make package-check` validates it (lintian, desktop-file-validate,
# appstreamcli) and installs it into a fresh root to run it from there.
PACKAGE_DEPS := dpkg-dev file lintian desktop-file-utils appstream man-db python3 \
                qt6-qpa-plugins
.PHONY: package package-check
package: build
	$(call install_missing,$(PACKAGE_DEPS))
	cd $(BUILD_DIR) && cpack -G DEB
package-check: package
	dist/check-package.sh $(BUILD_DIR)
# ---- end packaging ----
