# Thin wrapper over CMake. `make run ARGS='...'` and `make test` work on a fresh Debian 12.
BUILD ?= build
MAKEFLAGS += --no-print-directory
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 20
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

# `make deps` keeps here the prefix of our builds of HarfBuzz and libcurl (in a cache outside
# the checkout), which every build is configured with.
DEPS_FILE := build-deps/linux.prefix
DEPS_SCRIPTS := scripts/install_deps.sh scripts/linux_deps.sh scripts/source_packages.sh
CONFIGURE = cmake -S . -DWENDMARK_LINUX_DEPS="$$(cat $(DEPS_FILE))"

.PHONY: deps deps-ready configure programs build run test asan-test fuzz bench clean format \
	format-check windows windows-test install deb deb-test examples

# The packages (scripts/install_deps.sh, with sudo unless root), then HarfBuzz and libcurl built
# from Debian's source packages, or the cached build of the same recipe and sources.
deps:
	@bash scripts/install_deps.sh
	@mkdir -p $(dir $(DEPS_FILE))
	@bash scripts/linux_deps.sh >$(DEPS_FILE).new
	@tail -n1 $(DEPS_FILE).new >$(DEPS_FILE) && rm $(DEPS_FILE).new

# `make deps` when it has not run, a recipe changed since, or its prefix has gone.
deps-ready:
	@if [ ! -f $(DEPS_FILE) ] || [ -n "$$(find $(DEPS_SCRIPTS) -newer $(DEPS_FILE))" ] || \
	  [ ! -f "$$(cat $(DEPS_FILE))/.complete" ]; then $(MAKE) deps; fi

# Tests and benchmarks are configured in the same build folder as the programs, so that
# `make run` and `make test` share one configuration.
configure: deps-ready
	@$(CONFIGURE) -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DWENDMARK_BENCH=ON >/dev/null

programs: configure
	@cmake --build $(BUILD) -j $(JOBS) --target wendmark pagrino

# Everything: the programs, the tests and the benchmarks (so that they keep compiling).
build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# The programs only; the build says nothing unless it fails, and then its log is shown.
run:
	@mkdir -p $(BUILD)
	@$(MAKE) programs >$(BUILD)/run-build.log 2>&1 || { cat $(BUILD)/run-build.log; \
	  echo "make run: the build failed; its log is above and in $(BUILD)/run-build.log" >&2; \
	  exit 1; }
	@./$(BUILD)/bin/wendmark $(ARGS)

test: build
	@bash scripts/run_tests.sh $(BUILD) $(JOBS)

asan-test: deps-ready
	@$(CONFIGURE) -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DWENDMARK_SANITIZE=ON >/dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS)
	@bash scripts/run_tests.sh $(ASAN_BUILD) $(JOBS)

fuzz: deps-ready
	@CC=clang CXX=clang++ $(CONFIGURE) -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DWENDMARK_FUZZ=ON -DWENDMARK_TESTS=OFF >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS)
	@bash scripts/run_fuzzers.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

bench: build
	@bash bench/run.sh $(BUILD)

# The Windows programs, cross-built with MinGW-w64, and dist/wendmark-<version>-win64.zip.
windows:
	@JOBS=$(JOBS) bash scripts/windows_build.sh

# The same, then every Windows test under wine.
windows-test:
	@JOBS=$(JOBS) bash scripts/windows_build.sh --tests

# The programs and the manual pages under PREFIX, below DESTDIR when it is given.
PREFIX ?= /usr/local
install: build
	@PREFIX='$(PREFIX)' DESTDIR='$(DESTDIR)' bash scripts/install.sh $(BUILD)

# dist/wendmark_<version>_amd64.deb, checked by lintian; deb-test installs it into a clean
# Debian 12 root (made once by debootstrap, kept under /var/cache/wendmark) and runs it there.
deb: build
	@bash scripts/deb_build.sh $(BUILD)

deb-test: build
	@deb=$$(bash scripts/deb_build.sh $(BUILD) | tail -n1) && bash scripts/deb_test.sh "$$deb"

# examples/NAME.png, the picture of each example description's first page, made afresh (the
# test examples.pictures checks that they are).
examples: programs
	@bash scripts/examples.sh $(BUILD)/bin/pagrino

format:
	@clang-format -i $$(git ls-files '*.cpp' '*.h')

# Fails on the first file that clang-format would change.
format-check:
	@bash scripts/install_deps.sh
	@clang-format --dry-run -Werror $$(git ls-files '*.cpp' '*.h')

clean:
	@rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) build-win build-deps dist
