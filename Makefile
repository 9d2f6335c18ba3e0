# Wraps CMake. `make test` installs what is missing, builds the native tree,
# the Windows DLL and the fonts, and runs every test through ctest.
BUILD   := build
NATIVE  := $(BUILD)/native
WIN32   := $(BUILD)/win32
JOBS    := $(shell nproc)
WERROR  := $(if $(CI),ON,OFF)
CMAKE_Q := cmake -Wno-dev --log-level=WARNING

.PHONY: all deps build native win32 fonts test demo clean

all: build

deps:
	@tools/install-deps.sh

native: deps
	@$(CMAKE_Q) -S . -B $(NATIVE) -DPRZ_WERROR=$(WERROR) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	@cmake --build $(NATIVE) -j$(JOBS)

win32: deps
	@$(CMAKE_Q) -S . -B $(WIN32) -DPRZ_WERROR=$(WERROR) -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/mingw-i686.cmake
	@cmake --build $(WIN32) -j$(JOBS)

build: native win32

test: build
	@ctest --test-dir $(NATIVE) --output-on-failure -j$(JOBS)

clean:
	rm -rf $(BUILD)
