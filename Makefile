# Duskmere: `make run` plays the game, `make test` runs every test; both install what is missing first.
BUILD_DIR := build
# -noreset: Xvfb would otherwise reset whenever its last client leaves, and refuse the next one meanwhile.
XVFB := xvfb-run -a -s "-screen 0 1280x1024x24 -noreset"
CMAKE_OPTIONS :=
CTEST_SELECT :=
# make test SANITIZE=1: the game's code and its tests built with AddressSanitizer and
# UndefinedBehaviorSanitizer, in a build of their own; the art and package checks test no compiled code.
ifeq ($(SANITIZE),1)
BUILD_DIR := build-sanitize
CMAKE_OPTIONS := -DDUSKMERE_SANITIZE=ON
CTEST_SELECT := -LE "assets|package"
endif
# No session bus here: without an address, D-Bus (which SDL starts with its audio) forks to look for one, and
# a child forked while the sanitizers hold their allocator's lock hangs before it can exec.
CTEST := env DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent ctest --test-dir $(BUILD_DIR) --output-on-failure --no-tests=error $(CTEST_SELECT)
# make fuzz: the picture loader's fuzz target, built by clang in a folder of its own, run this long.
FUZZ_DIR := build-fuzz
FUZZ_SECONDS := 300
# What `make deps` installs: everything the tests need, unless a target asks only for playing.
DEPS_FOR := test
# The tests are built unless only playing; a build with them fails without GoogleTest.
BUILD_TESTS := ON
# Where `make install` puts the game; DESTDIR, when given, is put in front of it.
PREFIX := /usr/local

.PHONY: deps build run test stress-test install package bench fuzz
# Each target's steps run in the order written: install, then build, then use.
.NOTPARALLEL:

deps:
	tools/install-deps.sh $(DEPS_FOR)

build:
	cmake -S . -B $(BUILD_DIR) -DDUSKMERE_TESTS=$(BUILD_TESTS) $(CMAKE_OPTIONS)
	cmake --build $(BUILD_DIR) -j 2

run: DEPS_FOR := run
run: BUILD_TESTS := OFF
run: deps build
	./$(BUILD_DIR)/duskmere

test: deps build
	$(XVFB) $(CTEST)

# The whole suite five times over while two busy loops hold both cores; stops at the first failure.
stress-test: deps build
	tools/stress-test.sh $(XVFB) $(CTEST)

install: DEPS_FOR := run
install: BUILD_TESTS := OFF
install: deps build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD_DIR) --prefix "$(PREFIX)"

# build/duskmere_<version>_<arch>.deb, through CPack.
package: DEPS_FOR := package
package: BUILD_TESTS := OFF
package: deps build
	cmake --build $(BUILD_DIR) --target package

# The real game's start-up, frame rates and memory next to bare programs, measured from outside; see
# docs/benchmarks.md. Never part of test: speed is measured, not asserted.
bench: deps build
	$(XVFB) /usr/bin/python3 bench/measure_game.py $(BUILD_DIR)

fuzz: DEPS_FOR := fuzz
fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_DIR) -DDUSKMERE_TESTS=OFF -DDUSKMERE_SANITIZE=ON -DDUSKMERE_FUZZ=ON
	cmake --build $(FUZZ_DIR) -j 2 --target png_loader_fuzz
	$(XVFB) tests/fuzz/run_fuzz.sh $(FUZZ_DIR) $(FUZZ_SECONDS)
