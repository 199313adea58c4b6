# Duskmere: `make run` plays the game, `make test` runs every test; both install what is missing first.
BUILD_DIR := build
# make web: the game for browsers, built by emscripten in a folder of its own; make serve shows it here.
WEB_DIR := build-web
# -noreset: Xvfb would otherwise reset whenever its last client leaves, and refuse the next one meanwhile.
XVFB := xvfb-run -a -s "-screen 0 1280x1024x24 -noreset"
# make windows: the game for Windows, cross-built by mingw-w64 in a folder of its own, and zipped. The libraries
# it links are built once from Debian's sources into a cache outside the clone, which every clone shares.
WINDOWS_DIR := build-windows
WINDOWS_LIBRARIES := $(or $(XDG_CACHE_HOME),$(HOME)/.cache)/duskmere-windows
# The desktop build's tests play the browser build and the Windows build too, from the folders make web and
# make windows build.
CMAKE_OPTIONS := -DDUSKMERE_WEB_DIR=$(abspath $(WEB_DIR)) -DDUSKMERE_WINDOWS_DIR=$(abspath $(WINDOWS_DIR))
CTEST_SELECT :=
WEB_FOR_TEST := web-build
WINDOWS_FOR_TEST := windows-build
# make test SANITIZE=1: the game's code and its tests built with AddressSanitizer and
# UndefinedBehaviorSanitizer, in a build of their own; the art and package checks test no compiled code, and
# the browser runs none of it.
ifeq ($(SANITIZE),1)
BUILD_DIR := build-sanitize
CMAKE_OPTIONS := -DDUSKMERE_SANITIZE=ON
CTEST_SELECT := -LE "assets|package|web|windows"
WEB_FOR_TEST :=
WINDOWS_FOR_TEST :=
endif
# No session bus here: without an address, D-Bus (which SDL starts with its audio) forks to look for one, and
# a child forked while the sanitizers hold their allocator's lock hangs before it can exec.
CTEST := env DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent ctest --test-dir $(BUILD_DIR) --output-on-failure --no-tests=error $(CTEST_SELECT)
# make fuzz: the picture loader's fuzz target, built by clang in a folder of its own, run this long.
FUZZ_DIR := build-fuzz
FUZZ_SECONDS := 300
# What `make deps` installs: everything the tests need, unless a target asks only for playing.
DEPS_FOR := test
# Debian's emscripten needs Debian's node modules, whichever node comes first on PATH.
WEB_ENV := NODE_PATH=/usr/share/nodejs
SERVE_PORT := 8000
# Where `make install` puts the game; DESTDIR, when given, is put in front of it.
PREFIX := /usr/local

.PHONY: deps configure configure-tests build run test stress-test install package bench bench-web fuzz web \
	web-build serve windows windows-build bench-windows bench-screens
# Each target's steps run in the order written: install, then build, then use.
.NOTPARALLEL:

deps:
	tools/install-deps.sh $(DEPS_FOR)

# Every build folder is configured one way: the first time, and again only when the options it is configured
# with, $(2) (as the shell expands them), differ from the last ones, which it keeps in configure-options.
# Otherwise a build re-runs CMake itself when something CMake reads has changed. $(3) runs cmake (emcmake, or
# an environment), where the folder needs it.
configure_folder = options="$(strip $(2))" && \
	{ [ -f $(1)/CMakeCache.txt ] && [ "$$options" = "$$(cat $(1)/configure-options 2>/dev/null)" ] || \
	  { $(3) cmake -S . -B $(1) $$options && printf '%s\n' "$$options" >$(1)/configure-options; }; }

# With the tests wherever GoogleTest is installed; every target builds in the same configuration.
configure:
	$(call configure_folder,$(BUILD_DIR),$(CMAKE_OPTIONS))

# A build configured before GoogleTest was installed (make run on a fresh machine) looks for it again.
configure-tests: configure
	[ -f $(BUILD_DIR)/tests/CTestTestfile.cmake ] || cmake $(BUILD_DIR)

build: configure
	cmake --build $(BUILD_DIR) -j 2

run: DEPS_FOR := run
run: deps configure
	cmake --build $(BUILD_DIR) -j 2 --target duskmere
	./$(BUILD_DIR)/duskmere

test: deps configure-tests build $(WEB_FOR_TEST) $(WINDOWS_FOR_TEST)
	$(XVFB) $(CTEST)

# The whole suite five times over while two busy loops hold both cores; stops at the first failure.
stress-test: deps configure-tests build $(WEB_FOR_TEST) $(WINDOWS_FOR_TEST)
	tools/stress-test.sh $(XVFB) $(CTEST)

# build-web/: index.html, duskmere.js, duskmere.wasm, duskmere.data and duskmere-later.data (the pictures),
# duskmere-music.mp3 and duskmere-web-<version>.zip of them, for any static host. Rebuilt only where
# something changed.
web: DEPS_FOR := web
web: deps web-build

web-build:
	$(call configure_folder,$(WEB_DIR),-DCMAKE_BUILD_TYPE=Release,$(WEB_ENV) emcmake)
	$(WEB_ENV) cmake --build $(WEB_DIR) -j 2

# The browser build against a bare page built the same way, in headless Chromium; see docs/benchmarks.md.
bench-web: DEPS_FOR := web
bench-web: deps web-build
	$(WEB_ENV) cmake --build $(WEB_DIR) --target bare_page
	node bench/web/measure_web.mjs $(WEB_DIR)

# build-windows/duskmere-windows-<version>.zip: duskmere.exe, the MP3 decoder's DLL, the pictures, the music,
# README.txt and the licences. Configured again when the libraries' folder changed.
windows: DEPS_FOR := windows
windows: deps windows-build

windows-build:
	prefix=$$(tools/windows/build-libraries.sh "$(WINDOWS_LIBRARIES)") && \
	$(call configure_folder,$(WINDOWS_DIR),-DCMAKE_TOOLCHAIN_FILE=tools/windows/toolchain-mingw64.cmake \
		-DCMAKE_BUILD_TYPE=Release -DDUSKMERE_WINDOWS_PREFIX=$$prefix)
	cmake --build $(WINDOWS_DIR) -j 2

# duskmere.exe under Wine beside the Linux binary, from the same zip, on an X server of its own; see
# docs/benchmarks.md.
bench-windows: DEPS_FOR := windows
bench-windows: deps build windows-build
	/usr/bin/python3 bench/windows/measure_wine.py $(BUILD_DIR)/duskmere $(WINDOWS_DIR)/duskmere-windows-*.zip

# The game's frame rates in its 1024 by 768 window and fullscreen on larger screens, each on an X server of its
# own; see docs/benchmarks.md.
bench-screens: deps build
	/usr/bin/python3 bench/measure_screens.py $(BUILD_DIR)

# The page on this machine only, until Ctrl+C.
serve: web
	@echo "Duskmere in the browser: http://127.0.0.1:$(SERVE_PORT)/  (Ctrl+C stops the server)"
	/usr/bin/python3 -m http.server $(SERVE_PORT) --bind 127.0.0.1 --directory $(WEB_DIR)

install: DEPS_FOR := run
install: deps build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD_DIR) --prefix "$(PREFIX)"

# build/duskmere_<version>_<arch>.deb, through CPack.
package: DEPS_FOR := package
package: deps build
	cmake --build $(BUILD_DIR) --target package

# The real game's start-up, frame rates and memory next to bare programs, measured from outside; see
# docs/benchmarks.md. Never part of test: speed is measured, not asserted.
bench: deps build
	$(XVFB) /usr/bin/python3 bench/measure_game.py $(BUILD_DIR)

# Configured as the other builds are; later runs rebuild only what changed.
fuzz: DEPS_FOR := fuzz
fuzz: deps
	$(call configure_folder,$(FUZZ_DIR),-DDUSKMERE_TESTS=OFF -DDUSKMERE_SANITIZE=ON -DDUSKMERE_FUZZ=ON,\
		env CC=clang CXX=clang++)
	cmake --build $(FUZZ_DIR) -j 2 --target png_loader_fuzz
	$(XVFB) tests/platform/desktop/fuzz/run_fuzz.sh $(FUZZ_DIR) $(FUZZ_SECONDS)
