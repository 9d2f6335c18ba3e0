# Wraps CMake. `make test` installs what is missing, builds the native tree,
# the Windows DLL and the fonts, prepares a private Wine prefix and runs every
# test through ctest. BUILD may be overridden to keep build trees apart.
BUILD   ?= build
NATIVE  := $(BUILD)/native
WIN32   := $(BUILD)/win32
FONTS   := $(BUILD)/fonts
PREFIX  := $(BUILD)/wineprefix
JOBS    := $(shell nproc)
WERROR  := $(if $(CI),ON,OFF)
CMAKE_Q := cmake -Wno-dev --log-level=WARNING

.PHONY: all deps build native win32 fonts wineprefix test demo clean

all: build

deps:
	@tools/install-deps.sh

native: deps
	@$(CMAKE_Q) -S . -B $(NATIVE) -DPRZ_WERROR=$(WERROR) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DPRZ_WIN32_DIR=$(abspath $(WIN32)) -DPRZ_FONTS_DIR=$(abspath $(FONTS)) -DPRZ_WINEPREFIX=$(abspath $(PREFIX))
	@cmake --build $(NATIVE) -j$(JOBS)

win32: deps
	@$(CMAKE_Q) -S . -B $(WIN32) -DPRZ_WERROR=$(WERROR) -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/mingw-i686.cmake
	@cmake --build $(WIN32) -j$(JOBS)

build: native win32

# The four Persian display faces, made from free fonts.
fonts: native
	@python3 tools/fonts/build_fonts.py --glyph-table $(NATIVE)/tools/prz-glyph-table --out $(FONTS)

# A Wine prefix of our own, with the fonts, "Arial" and the short folder names.
wineprefix: fonts
	@tests/wine/make-prefix.sh $(abspath $(PREFIX)) $(abspath $(FONTS))

# The product at work: przhost shows samples/demo.html through the plug-in in
# a Wine prefix of its own and writes the page's screenshot to $(BUILD)/demo.png
# (on the display of $$DISPLAY if there is one, else under Xvfb).
DEMO_PREFIX := $(BUILD)/demo-prefix

demo: build fonts
	@tests/wine/make-prefix.sh $(abspath $(DEMO_PREFIX)) $(abspath $(FONTS))
	@tools/przhost/run-demo.sh $(abspath $(DEMO_PREFIX)) $(abspath $(WIN32))/przhost.exe \
	  $(abspath samples/demo.html) $(abspath $(BUILD))/demo.png --scroll 2:6

test: build fonts wineprefix
	@ctest --test-dir $(NATIVE) --output-on-failure -j$(JOBS)

# The setup program (NSIS) and the archive for installing by hand, in
# $(BUILD)/dist; `make test` runs the setup under Wine.
DIST := $(BUILD)/dist

.PHONY: package
package: win32 fonts
	@tools/install-deps.sh nsis zip
	@mkdir -p $(DIST)
	@makensis -V2 -WX -DDLL_FILE=$(abspath $(WIN32))/npprz32.dll -DFONTS_DIR=$(abspath $(FONTS)) \
	  -DOUT_FILE=$(abspath $(DIST))/prz-plugin-setup.exe tools/installer/prz-plugin.nsi
	@tools/installer/make-zip.sh $(DIST)/prz-plugin.zip $(WIN32)/npprz32.dll $(FONTS)
	@echo "made $(DIST)/prz-plugin-setup.exe and $(DIST)/prz-plugin.zip"

test: package

clean:
	rm -rf $(BUILD)
