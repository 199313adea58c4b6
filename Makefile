# Duskmere: `make run` plays the game, `make test` runs every test; both install what is missing first.
BUILD_DIR := build
XVFB := xvfb-run -a -s "-screen 0 1280x1024x24"

.PHONY: build run test build-for-tests

build:
	tools/install-deps.sh run
	cmake -S . -B $(BUILD_DIR)
	cmake --build $(BUILD_DIR) -j 2

run: build
	./$(BUILD_DIR)/duskmere

build-for-tests:
	tools/install-deps.sh test
	cmake -S . -B $(BUILD_DIR)
	cmake --build $(BUILD_DIR) -j 2

test: build-for-tests
	$(XVFB) ctest --test-dir $(BUILD_DIR) --output-on-failure
