# The commands a newcomer types: make, make run, make test, make bench.
BUILD      ?= build
TEST_BUILD ?= build/asan
GEN        ?= Ninja
PREFIX     ?= /usr/local
JOBS       ?= $(shell nproc)

.PHONY: all run test deps unit terminal bench fuzz install clean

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

bench: deps
	cmake -S . -B build/bench -G $(GEN) -DCMAKE_BUILD_TYPE=Release -DQS_BENCH=ON -DQS_TESTS=OFF >/dev/null
	cmake --build build/bench -j $(JOBS)
	sh bench/run.sh build/bench

install: all
	cmake --install $(BUILD) --prefix $(PREFIX)

clean:
	rm -rf build
