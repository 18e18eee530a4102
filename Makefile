# The commands a newcomer types: make, make run, make test, make bench.
BUILD      ?= build
TEST_BUILD ?= build/asan
GEN        ?= Ninja
PREFIX     ?= /usr/local
JOBS       ?= $(shell nproc)
FUZZ_BUILD ?= build/fuzz
FUZZ_SECONDS ?= 60
FUZZ_SMOKE_SECONDS ?= 10

.PHONY: all run test deps unit terminal bench fuzz fuzz-build fuzz-smoke install clean

all:
	cmake -S . -B $(BUILD) -G $(GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQS_TESTS=ON -DCMAKE_INSTALL_PREFIX=$(PREFIX) >/dev/null
	cmake --build $(BUILD) -j $(JOBS) --target qs qse help_file

run: all
	$(BUILD)/qs data/sample.txt

deps:
	@sh tools/install-deps.sh

test: deps all
	cmake -S . -B $(TEST_BUILD) -G $(GEN) -DCMAKE_BUILD_TYPE=Debug -DQS_SANITIZE=ON -DQS_TESTS=ON >/dev/null
	cmake --build $(TEST_BUILD) -j $(JOBS)
	cmake --build $(BUILD) -j $(JOBS)
	cd $(TEST_BUILD) && ctest --output-on-failure -j $(JOBS)
	sh tests/terminal/run.sh $(BUILD)
	$(MAKE) --no-print-directory fuzz-smoke

bench:
	@sh tools/install-deps.sh bench
	cmake -S . -B build/bench -G $(GEN) -DCMAKE_BUILD_TYPE=Release -DQS_BENCH=ON -DQS_TESTS=OFF >/dev/null
	cmake --build build/bench -j $(JOBS)
	sh bench/run.sh build/bench

# The fuzz targets (clang's libFuzzer): `make fuzz` runs each for FUZZ_SECONDS, all at once.
fuzz-build: deps
	cmake -S . -B $(FUZZ_BUILD) -G $(GEN) -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQS_FUZZ=ON -DQS_TESTS=OFF >/dev/null
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_targets

fuzz: fuzz-build
	sh fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

fuzz-smoke: fuzz-build
	sh fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SMOKE_SECONDS)

install: all
	cmake --install $(BUILD) --prefix $(PREFIX)

clean:
	rm -rf build
