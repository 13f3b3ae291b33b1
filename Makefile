# Thin wrapper over CMake. `make run ARGS='...'` and `make test` work on a fresh Debian 12.
BUILD ?= build
MAKEFLAGS += --no-print-directory
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 20
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: deps build run test asan-test fuzz bench clean format format-check windows windows-test
.PHONY: install deb deb-test

deps:
	@bash scripts/install_deps.sh

# The benchmarks are built with everything else (so they keep compiling) but only run by `make bench`.
build: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DWENDMARK_BENCH=ON >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@./$(BUILD)/bin/wendmark $(ARGS)

test: build
	@ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

asan-test: deps
	@cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DWENDMARK_SANITIZE=ON >/dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS)
	@ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)

fuzz: deps
	@CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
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

format:
	@clang-format -i $$(git ls-files '*.cpp' '*.h')

# Fails on the first file that clang-format would change.
format-check: deps
	@clang-format --dry-run -Werror $$(git ls-files '*.cpp' '*.h')

clean:
	@rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) build-win dist
