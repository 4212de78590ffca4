# The two commands of the README: `make play` and `make test`. Both install what is missing first.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: all deps configure build play demo test bench fuzz clean

all: build

deps:
	@./scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSP_WERROR=ON $(CMAKE_FLAGS) > /dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

play: build
	./$(BUILD)/slidepark $(ARGS)

# The renderer's demo scene: a lit, fogged mesh under a UI canvas with a clickable button.
demo: build
	./$(BUILD)/slidepark --scene Scenes/Demo $(ARGS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 600

bench: build
	@for b in $(BUILD)/bench/bench_*; do echo "== $$b"; $$b; done

# Fuzzing: a clang build of its own (build-fuzz) where the libraries are compiled with the fuzzer's
# coverage and the address and undefined-behaviour sanitizers; then every fuzz/fuzz_*.cpp target runs
# FUZZ_SECONDS (20 s each by default; FUZZ_SECONDS=600 for a long campaign), FUZZ_PARALLEL at a time.
FUZZ_BUILD ?= $(BUILD)-fuzz
FUZZ_SECONDS ?= 20
FUZZ_PARALLEL ?= 1
fuzz: deps
	@cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE= -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
	  -DSP_FUZZ=ON $(CMAKE_FLAGS) > /dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_all
	@./fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS) $(FUZZ_PARALLEL)

clean:
	rm -rf $(BUILD) $(BUILD)-fuzz
