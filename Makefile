# The two commands of the README:
#   make run   - install what is missing, build the designer and start it
#   make test  - install what is missing, build with the sanitizers and run every test and fuzzer
# Further targets: make release (optimised build only), make bench (benchmarks), make fuzz.
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 60

.PHONY: run release test check fuzz bench setup clean

setup:
	@scripts/setup.sh

release: setup
	cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DVANTU_TESTS=OFF -DVANTU_BENCH=OFF
	cmake --build build/release -j $(JOBS)

run: release
	build/release/bin/Vantu

# Debug information, optimisation and AddressSanitizer + UndefinedBehaviorSanitizer in one build.
check: setup
	cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTU_SANITIZE=ON -DVANTU_BENCH=OFF
	cmake --build build/test -j $(JOBS)
	cd build/test && xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -j $(JOBS)

test: check fuzz

fuzz: setup
	scripts/run_fuzzers.sh $(FUZZ_SECONDS)

bench: setup
	cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DVANTU_TESTS=OFF -DVANTU_BENCH=ON
	cmake --build build/bench -j $(JOBS)
	for b in build/bench/bench/*; do $$b; done

clean:
	rm -rf build
