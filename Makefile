# The two commands of the README:
#   make run   - install what is missing, build the designer and start it
#   make test  - install what is missing, build with the sanitizers and run every test and fuzzer
# Further targets: make release (optimised build only), make check (tests only), make check-tsan (the threaded
# tests under ThreadSanitizer), make fuzz (fuzzers only), make bench (benchmarks).
JOBS ?= $(shell nproc)
# Wall-clock budget of one fuzzing run: every fuzz target runs side by side for this long.
FUZZ_SECONDS ?= 60

# The test build: clang, ASan + UBSan (no recover), -O1 with line tables, unity units; the fuzz targets link
# from the same objects.
TEST_BUILD := build/test
TEST_CONFIG := -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Check \
               -DVANTU_SANITIZE=ON -DVANTU_FUZZ=ON -DVANTU_UNITY=ON -DVANTU_BENCH=OFF

# The ThreadSanitizer build: only the test programs that start threads (vantu_test ... TSAN) and what they link,
# without the GUI.
TSAN_BUILD := build/tsan
TSAN_CONFIG := -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Check \
               -DVANTU_TSAN=ON -DVANTU_GUI=OFF -DVANTU_UNITY=ON -DVANTU_BENCH=OFF

.PHONY: run release test check check-tsan fuzz fuzz-deep bench setup configure-test clean

setup:
	@scripts/setup.sh

release: setup
	cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DVANTU_TESTS=OFF -DVANTU_BENCH=OFF
	cmake --build build/release -j $(JOBS)

run: release
	build/release/bin/Vantu

configure-test: setup
	cmake -S . -B $(TEST_BUILD) $(TEST_CONFIG)

check: configure-test
	cmake --build $(TEST_BUILD) -j $(JOBS)
	cd $(TEST_BUILD) && $(CURDIR)/scripts/with_xserver.sh ctest --output-on-failure -j $(JOBS)

check-tsan: setup
	cmake -S . -B $(TSAN_BUILD) $(TSAN_CONFIG)
	cmake --build $(TSAN_BUILD) -j $(JOBS) --target tsan_tests
	cd $(TSAN_BUILD) && ctest -L tsan --output-on-failure -j $(JOBS)

fuzz: configure-test
	cmake --build $(TEST_BUILD) -j $(JOBS) --target fuzzers
	scripts/run_fuzzers.sh $(TEST_BUILD) $(FUZZ_SECONDS)

# Longer fuzzing with comparison tracing (libFuzzer's full coverage) in a build of its own; the tests' build keeps
# the light coverage that costs them nothing.
fuzz-deep: setup
	cmake -S . -B build/fuzz-deep $(TEST_CONFIG) -DVANTU_FUZZ_COVERAGE=fuzzer-no-link
	cmake --build build/fuzz-deep -j $(JOBS) --target fuzzers
	scripts/run_fuzzers.sh build/fuzz-deep $(FUZZ_SECONDS)

test: check check-tsan
	scripts/run_fuzzers.sh $(TEST_BUILD) $(FUZZ_SECONDS)

bench: setup
	cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DVANTU_TESTS=OFF -DVANTU_BENCH=ON
	cmake --build build/bench -j $(JOBS)
	for b in build/bench/bench/*; do $$b; done

clean:
	rm -rf build
