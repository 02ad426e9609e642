# Front door: `make` builds, `make demo` runs the demo, `make test` runs every test.
BUILD   ?= build
CMAKE   ?= cmake
JOBS    ?= $(shell nproc)
# More configure options, e.g. CMAKE_FLAGS=-DKLADDE_WERROR=ON as CI builds. When given they are
# applied to an existing build folder too; the folder's cache keeps them for later runs.
CMAKE_FLAGS ?=

.PHONY: all build configure setup demo test bench fuzz format clean

all: build

$(BUILD)/build.ninja:
	$(CMAKE) -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

ifeq ($(strip $(CMAKE_FLAGS)),)
configure: $(BUILD)/build.ninja
else
configure:
	$(CMAKE) -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)
endif

build: configure
	$(CMAKE) --build $(BUILD) -j $(JOBS)

setup:
	@scripts/setup

demo: setup build
	@scripts/demo $(BUILD)

test: setup build
	ctest --test-dir $(BUILD) --output-on-failure --no-tests=error -j $(JOBS)

bench: build
	@scripts/bench $(BUILD)

# Builds the parsers' fuzz targets with clang into $(FUZZ_BUILD) and fuzzes each for FUZZ_SECONDS.
FUZZ_BUILD   ?= build-fuzz
FUZZ_SECONDS ?= 60
fuzz:
	@scripts/setup --fuzz
	JOBS=$(JOBS) scripts/fuzz $(FUZZ_BUILD) $(FUZZ_SECONDS)

# Formats every C++ file of the repository with .clang-format, in place.
format:
	git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format -i

clean:
	rm -rf $(BUILD)
