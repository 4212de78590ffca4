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

# The game's libraries come from the normal (g++) build; each target is compiled and linked by clang
# with libFuzzer, then fuzzed for a short while.
FUZZ_LIBS = $$(pkg-config --libs sdl2 SDL2_ttf SDL2_image SDL2_mixer epoxy bullet) -lfmt -lrttr_core -lcurl -lpthread
fuzz: build
	@mkdir -p $(BUILD)/fuzz
	@for f in fuzz/fuzz_*.cpp; do \
	  n=$$(basename $$f .cpp); echo "== $$n"; \
	  clang++ -std=c++20 -O1 -g -fsanitize=fuzzer -Isrc $$(pkg-config --cflags sdl2) $$f \
	    -Wl,--start-group $(BUILD)/src/lib*.a -Wl,--end-group $(FUZZ_LIBS) -o $(BUILD)/fuzz/$$n || exit 1; \
	  $(BUILD)/fuzz/$$n -max_total_time=20 -rss_limit_mb=2048 || exit 1; \
	done

clean:
	rm -rf $(BUILD) $(BUILD)-fuzz
