# Two commands do all the set-up on a fresh machine:
#   make demo   installs dependencies, builds a release tovra and runs it on the bundled example
#   make test   installs dependencies, builds with ASan+UBSan and runs every test with ctest,
#               then runs the threaded parts (worker pool, end-to-end runs) under TSan
#   make fuzz   builds the fuzz targets with clang and libFuzzer and runs each for
#               FUZZ_SECONDS (default 60), at most FUZZ_JOBS (default 3) at once;
#               FUZZ_TARGETS="fastx bam" runs only those
JOBS ?= $(shell nproc)
RELEASE_DIR := build/release
TEST_DIR := build/asan
TSAN_DIR := build/tsan
FUZZ_DIR := build/fuzz
FUZZ_SECONDS ?= 60
FUZZ_JOBS ?= 3
FUZZ_TARGETS ?=

.PHONY: deps release demo test bench fuzz clean

deps:
	@bash scripts/install-deps

release: deps
	@cmake -S . -B $(RELEASE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DTOVRA_TESTS=OFF >/dev/null
	@cmake --build $(RELEASE_DIR) -j $(JOBS)

demo: release
	@bash examples/run-demo $(RELEASE_DIR)/tovra

test: deps
	@cmake -S . -B $(TEST_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" -DTOVRA_SANITIZE=ON >/dev/null
	@cmake --build $(TEST_DIR) -j $(JOBS)
	@cd $(TEST_DIR) && ASAN_OPTIONS=detect_leaks=1 ctest --output-on-failure -j $(JOBS)
	@cmake -S . -B $(TSAN_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" -DTOVRA_TSAN=ON >/dev/null
	@cmake --build $(TSAN_DIR) -j $(JOBS) --target tsan_tests
	@cd $(TSAN_DIR) && TSAN_OPTIONS=halt_on_error=1 ctest --output-on-failure -j $(JOBS) -L tsan

bench: deps
	@cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DTOVRA_TESTS=OFF -DTOVRA_BENCH=ON >/dev/null
	@cmake --build build/bench -j $(JOBS)

fuzz:
	@bash scripts/install-deps --fuzz
	@cmake -S . -B $(FUZZ_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" \
		-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DTOVRA_TESTS=OFF -DTOVRA_FUZZ=ON >/dev/null
	@cmake --build $(FUZZ_DIR) -j $(JOBS) --target fuzz_targets
	@bash fuzz/run-fuzz $(FUZZ_DIR) $(FUZZ_SECONDS) $(FUZZ_JOBS) $(FUZZ_TARGETS)

clean:
	rm -rf build
