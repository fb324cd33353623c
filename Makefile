# The two everyday commands: `make run` and `make test`. Both install whatever
# Debian packages are missing first, so they work on a fresh machine.
# `make bench` is a separate tool: it builds in Release and prints the benchmark ratios.
# `make fuzz` builds the fuzz targets with clang in build-fuzz/ and runs each
# for FUZZ_SECONDS (.ci/run gives them a minute each).

NPROC := $(shell nproc)
FUZZ_SECONDS ?= 600

.PHONY: deps build run test bench fuzz

deps:
	bash scripts/install-deps.sh

build: deps
	cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build build -j$(NPROC)

run: build
	./build/korvo32

test: build
	ctest --test-dir build --output-on-failure -j$(NPROC)

bench: deps
	cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release
	cmake --build build-release -j$(NPROC) --target korvo32_bench
	./build-release/bench/korvo32_bench

fuzz: deps
	cmake -S . -B build-fuzz -DKORVO32_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build build-fuzz -j$(NPROC)
	bash fuzz/run.sh build-fuzz $(FUZZ_SECONDS)
