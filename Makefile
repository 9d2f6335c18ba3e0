# Wraps CMake. `make test` installs what is missing, builds the native tree,
# the Windows DLLs (32-bit and 64-bit) and the fonts, prepares a private Wine
# prefix for each width and runs every test through ctest. BUILD may be
# overridden to keep build trees apart.
BUILD   ?= build
NATIVE  := $(BUILD)/native
WIN32   := $(BUILD)/win32
WIN64   := $(BUILD)/win64
FONTS   := $(BUILD)/fonts
PREFIX  := $(BUILD)/wineprefix
PREFIX64 := $(BUILD)/wineprefix64
JOBS    := $(shell nproc)
WERROR  := $(if $(CI),ON,OFF)
# Debian's Python, which has python3-fonttools (a python3 earlier on PATH may not).
PYTHON  := /usr/bin/python3
CMAKE_Q := cmake -Wno-dev --log-level=WARNING
MAKEFLAGS += --no-print-directory

.PHONY: all deps build native win32 win64 fonts wineprefix test demo viewer web clean

all: build

deps:
	@tools/install-deps.sh

native:
	@tools/install-deps.sh native convert
	@$(CMAKE_Q) -S . -B $(NATIVE) -DPRZ_WERROR=$(WERROR) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DPRZ_WIN32_DIR=$(abspath $(WIN32)) -DPRZ_WIN64_DIR=$(abspath $(WIN64)) -DPRZ_FONTS_DIR=$(abspath $(FONTS)) \
	  -DPRZ_WINEPREFIX=$(abspath $(PREFIX)) -DPRZ_WINEPREFIX64=$(abspath $(PREFIX64))
	@cmake --build $(NATIVE) -j$(JOBS)

# The DLL, przhost and the Wine test programs for each width, in a tree of
# their own: build/win32 (npprz32.dll) and build/win64 (npprz64.dll).
TOOLCHAIN_win32 := mingw-i686
TOOLCHAIN_win64 := mingw-x86_64

configure_windows = $(CMAKE_Q) -S . -B $(BUILD)/$(1) -DPRZ_WERROR=$(WERROR) -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/$(TOOLCHAIN_$(1)).cmake

win32 win64:
	@tools/install-deps.sh cross
	@$(call configure_windows,$@)
	@cmake --build $(BUILD)/$@ -j$(JOBS)

build: native win32 win64

# The four Persian display faces, made from free fonts.
fonts:
	@tools/install-deps.sh fonts
	@$(PYTHON) -m tools.fonts.build_fonts --out $(FONTS)

# engine/format.json and engine/identity.json anew from the engine: the
# document format's facts and the product's identity (with the faces and the
# buttons) for all that is not C++ (`make test` checks that they are current).
.PHONY: format-facts
format-facts: native
	@$(PYTHON) -m tools.format_facts --write $(NATIVE)/engine/prz-format-facts
	@$(PYTHON) -m tools.identity --write $(NATIVE)/engine/prz-identity-facts

# web/prz-latin-advances.js anew from GDI under Wine: how far TextOutA moves
# past each Latin glyph within a run where that is not its width
# (tests/web/plugin_match.test.mjs holds it to GDI), in a Wine session of its own.
LATIN_SESSION := $(BUILD)/latin-advances-session
.PHONY: latin-advances
latin-advances: win32 wineprefix
	@tests/wine/wine-session.sh start $(LATIN_SESSION) $(abspath $(PREFIX)) $(abspath $(FONTS)) win32
	@ems=$$($(PYTHON) -m tools.web.latin_advances --ems); \
	  for what in --metrics --run-advances; do \
	    tests/wine/run-in-wine.sh $(LATIN_SESSION) $(WIN32)/przhost.exe $$what $$ems Arial || exit; \
	  done > $(LATIN_SESSION)/gdi.txt; status=$$?; tests/wine/wine-session.sh stop $(LATIN_SESSION); \
	  [ $$status = 0 ] && $(PYTHON) -m tools.web.latin_advances web/prz-latin-advances.js < $(LATIN_SESSION)/gdi.txt

# The viewer for current browsers, in $(BUILD)/web: the engine compiled to
# WebAssembly with Debian's clang in a tree of its own ($(BUILD)/wasm), the
# drop-in script and its modules, the faces as web fonts with their metrics,
# the viewer page index.html and the offline reader prz-reader.html (one
# file, bundled by esbuild); and the packages for site owners in
# $(BUILD)/dist: prz-view-VERSION.tgz (npm) and prz-view-VERSION.zip.
WEB  := $(BUILD)/web
WASM := $(BUILD)/wasm
DIST := $(BUILD)/dist
EXTENSION := $(BUILD)/extension

web:
	@tools/install-deps.sh web fonts
	@$(CMAKE_Q) -S . -B $(WASM) -DPRZ_WERROR=$(WERROR) -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/wasm32.cmake \
	  -DPRZ_WEB_DIR=$(abspath $(WEB)) -DPRZ_FONTS_DIR=$(abspath $(FONTS)) -DPRZ_DIST_DIR=$(abspath $(DIST)) \
	  -DPRZ_EXTENSION_DIR=$(abspath $(EXTENSION))
	@cmake --build $(WASM) -j$(JOBS)

# The browser extension for Chromium-based browsers and Firefox, from
# extension/ and the web viewer: $(EXTENSION)/prz-chromium.zip and
# $(EXTENSION)/prz-firefox.xpi, and beside them each browser's folder to load
# unpacked ($(EXTENSION)/chromium, $(EXTENSION)/firefox).
.PHONY: extension
extension: web
	@cmake --build $(WASM) --target prz-extension

# The browser tests' puppeteer-core, as the lock file pins it (no browser
# download: it drives Debian's chromium and firefox-esr; WebKit through
# webkit2gtk-driver under Xvfb; printed pages read back with poppler's
# pdftotext; tsc checks the package's declarations).
WEB_TESTS := tests/web
.PHONY: web-deps
web-deps:
	@tools/install-deps.sh browsers
	@[ $(WEB_TESTS)/node_modules/.package-lock.json -nt $(WEB_TESTS)/package-lock.json ] || \
	  (cd $(WEB_TESTS) && npm ci --no-audit --no-fund --loglevel=error)

# The JavaScript's formatter and linter (Prettier and ESLint), as the tree's
# package-lock.json pins them, for make format and make test's rooms.js_*.
.PHONY: js-deps
js-deps:
	@tools/install-deps.sh native
	@[ node_modules/.package-lock.json -nt package-lock.json ] || npm ci --no-audit --no-fund --loglevel=error

# A Wine prefix of our own for each width, with the fonts, "Arial" and the
# short folder names.
wineprefix: fonts
	@tools/install-deps.sh wine
	@tests/wine/make-prefix.sh $(abspath $(PREFIX)) $(abspath $(FONTS)) win32
	@tests/wine/make-prefix.sh $(abspath $(PREFIX64)) $(abspath $(FONTS)) win64

# What standin/przview needs, and no more: przhost, the 32-bit DLL and PRZ
# Reader (not the test programs of their tree), the fonts, and a Wine prefix
# of its own with them, which `make demo` shares.
VIEW_PREFIX := $(BUILD)/view-prefix

viewer: view-prefix
	@tools/install-deps.sh cross
	@$(call configure_windows,win32)
	@cmake --build $(WIN32) -j$(JOBS) --target przhost npprz32 przreader

.PHONY: view-prefix
view-prefix: fonts
	@tools/install-deps.sh wine
	@tests/wine/make-prefix.sh $(abspath $(VIEW_PREFIX)) $(abspath $(FONTS)) win32

# The product at work: przhost shows samples/demo.html through the plug-in in
# the viewer's Wine prefix and writes the page's screenshot to $(BUILD)/demo.png
# (on the display of $$DISPLAY if there is one, else under Xvfb).
demo: deps build view-prefix web web-deps
	@standin/run-przhost.sh $(abspath $(VIEW_PREFIX)) $(abspath $(WIN32))/przhost.exe \
	  $(abspath samples/demo.html) --screenshot $(abspath $(BUILD))/demo.png --scroll 2:6
	@# The README's picture, rewritten only when its pixels change (a PNG holds its time of writing).
	@[ "$$(compare -metric AE $(BUILD)/demo.png samples/demo.png null: 2>&1)" = 0 ] || cp $(BUILD)/demo.png samples/demo.png
	@PRZ_WEB_DIR=$(abspath $(WEB)) node $(WEB_TESTS)/demo_picture.mjs $(abspath $(BUILD))/demo-web.png

# Everything: the native and Wine tests here, the sanitizer tree (asan) and the
# installer (package) before them; the viewer's prefix for przview's test.
test: deps build fonts wineprefix view-prefix web extension web-deps js-deps asan package
	@ctest --test-dir $(NATIVE) --output-on-failure -j$(JOBS)

# The native unit tests once more under AddressSanitizer and
# UndefinedBehaviorSanitizer, in a tree of their own. Tests labelled "wine",
# "fonts", "web", "rooms" or "package" exercise the DLL, the fonts, the web
# viewer, the tree or what is shipped, not native code, and stay out; so do
# those labelled "memory", which give the program less address space than
# the sanitizers' shadow memory takes.
ASAN     := $(BUILD)/asan
SANITIZE := -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer

.PHONY: asan
asan:
	@tools/install-deps.sh native convert
	@$(CMAKE_Q) -S . -B $(ASAN) -DPRZ_WERROR=$(WERROR) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_C_FLAGS="$(SANITIZE)" -DCMAKE_CXX_FLAGS="$(SANITIZE)"
	@cmake --build $(ASAN) -j$(JOBS)
	@ctest --test-dir $(ASAN) --output-on-failure -j$(JOBS) --label-exclude '^(wine|fonts|web|rooms|package|memory)$$'


# Each fuzz body under libFuzzer for FUZZ_SECONDS (clang, ASan, UBSan, the
# native build with the recording fake); fails on the first crash, leak or
# hang. The input that broke lands in tests/fuzz/inputs/<body>/, which
# `make test` replays; the corpus grown while fuzzing stays in the build tree.
FUZZ         := $(BUILD)/fuzz
FUZZ_SECONDS ?= 60
FUZZ_BODIES  := document host_calls
FUZZ_FLAGS_document := -max_len=32100

.PHONY: fuzz
fuzz:
	@tools/install-deps.sh clang libclang-rt-14-dev
	@$(CMAKE_Q) -S . -B $(FUZZ) -DPRZ_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
	  -DCMAKE_C_FLAGS="$(SANITIZE) -fsanitize=fuzzer-no-link" -DCMAKE_CXX_FLAGS="$(SANITIZE) -fsanitize=fuzzer-no-link"
	@cmake --build $(FUZZ) -j$(JOBS) --target $(FUZZ_BODIES:%=%_fuzz)
	@$(foreach body,$(FUZZ_BODIES),echo "fuzzing $(body) for $(FUZZ_SECONDS) s" && mkdir -p $(FUZZ)/corpus/$(body) && \
	  $(FUZZ)/tests/fuzz/$(body)_fuzz $(FUZZ_FLAGS_$(body)) -max_total_time=$(FUZZ_SECONDS) -timeout=10 \
	    -print_final_stats=1 -artifact_prefix=$(CURDIR)/tests/fuzz/inputs/$(body)/ \
	    $(abspath $(FUZZ))/corpus/$(body) $(CURDIR)/tests/fuzz/inputs/$(body) && ) true

# The setup program (NSIS) and the archive for installing by hand, both with
# the two DLLs and the offline reader, in $(BUILD)/dist; `make test` runs the
# setup under Wine.
.PHONY: package
package: win32 win64 fonts web
	@tools/install-deps.sh installer
	@packaging/windows-texts.sh $(DIST)/texts $(FONTS)
	@mkdir -p $(DIST)/parts
	@$(PYTHON) -m tools.identity --nsis $(DIST)/parts/identity.nsh
	@makensis -V2 -WX -DIDENTITY_FILE=$(abspath $(DIST))/parts/identity.nsh \
	  -DOUT_FILE=$(abspath $(DIST))/parts/uninstall.exe packaging/prz-uninstall.nsi
	@makensis -V2 -WX -DIDENTITY_FILE=$(abspath $(DIST))/parts/identity.nsh -DDLL32_FILE=$(abspath $(WIN32))/npprz32.dll -DDLL64_FILE=$(abspath $(WIN64))/npprz64.dll \
	  -DPRZREADER32_FILE=$(abspath $(WIN32))/przreader.exe -DPRZREADER64_FILE=$(abspath $(WIN64))/przreader.exe \
	  -DFONTS_DIR=$(abspath $(FONTS)) -DTEXTS_DIR=$(abspath $(DIST))/texts \
	  -DREADER_FILE=$(abspath $(WEB))/prz-reader.html -DUNINSTALLER_FILE=$(abspath $(DIST))/parts/uninstall.exe \
	  -DOUT_FILE=$(abspath $(DIST))/prz-plugin-setup.exe packaging/prz-plugin.nsi
	@packaging/make-zip.sh $(DIST)/prz-plugin.zip $(WIN32)/npprz32.dll $(WIN64)/npprz64.dll $(FONTS) $(WEB)/prz-reader.html
	@echo "made $(DIST)/prz-plugin-setup.exe and $(DIST)/prz-plugin.zip"

# What a packager takes, staged by `cmake --install` into $(STAGE): both
# DLLs, the faces with their licenses, the converter with its man page, the
# license (README.md, "Staging for packagers").
STAGE ?= $(BUILD)/stage

.PHONY: stage
stage: build fonts web
	@cmake --install $(NATIVE) --prefix $(abspath $(STAGE))


# The benchmarks, not part of `make test`: our paint and our engine against the
# floor and against FriBidi and HarfBuzz, all in one run, optimised, in a tree
# of their own. First callgrind counts instructions and branch mispredictions
# of every pass (repeatable, unlike times on a busy machine), then the timed
# run ends with the table of figures and ratios. Then the converter: decode
# and encode against iconv (timed, and counted under callgrind) and the
# Python converter it replaced, a batch of
# 10,000 documents on every core, web archive throughput.
BENCH := $(BUILD)/bench

.PHONY: bench
bench:
	@tools/install-deps.sh libbenchmark-dev libfribidi-dev libharfbuzz-dev fonts-farsiweb valgrind
	@$(CMAKE_Q) -S . -B $(BENCH) -DPRZ_BENCH=ON -DPRZ_WERROR=$(WERROR) -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS=-g
	@cmake --build $(BENCH) -j$(JOBS) --target prz-bench
	@rm -f $(BENCH)/callgrind.out*
	@echo "counting instructions and branches under callgrind"
	@valgrind --tool=callgrind --branch-sim=yes --collect-atstart=no --callgrind-out-file=$(BENCH)/callgrind.out \
	  $(BENCH)/bench/prz-bench --counts 2>$(BENCH)/callgrind.log
	@$(BENCH)/bench/prz-bench --callgrind-dir=$(BENCH)
	@cmake --build $(BENCH) -j$(JOBS) --target prz-convert-bench prz-convert
	@rm -rf $(BENCH)/convert-counts && mkdir $(BENCH)/convert-counts
	@echo "counting the converter's instructions under callgrind"
	@valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file=$(BENCH)/convert-counts/callgrind.out \
	  $(BENCH)/bench/prz-convert-bench --counts 2>$(BENCH)/convert-counts/callgrind.log
	@$(PYTHON) -m bench.convert_bench --bench $(BENCH)/bench/prz-convert-bench --convert $(BENCH)/convert/prz-convert \
	  --counts $(BENCH)/convert-counts

# The paint under Wine, not part of `make test` either: przhost's benchmark
# mode times paints of the same 31999-byte document in a real window (median
# over repeated InvalidateRect and UpdateWindow) and counts the plug-in's GDI
# calls in one, for each width in the tests' Wine prefix of that width with a
# session of its own; the two medians side by side at the end.
BENCH_WINE := $(abspath $(BUILD))/bench-wine

.PHONY: bench-wine
bench-wine: win32 win64 wineprefix
	@tests/wine/bench-wine.sh $(BENCH_WINE) $(abspath $(FONTS)) \
	  $(abspath $(PREFIX)) $(abspath $(WIN32))/przhost.exe $(abspath $(PREFIX64)) $(abspath $(WIN64))/przhost.exe

# The C++ formatted as .clang-format says, the Python as pyproject.toml says,
# the JavaScript as .prettierrc.json says (`make test` checks all three, and
# flake8's word on the Python and ESLint's on the JavaScript).
.PHONY: format
format: js-deps
	@tools/install-deps.sh clang-format black
	@tools/format.sh
	@black --quiet .
	@node_modules/.bin/prettier --write --log-level=warn '**/*.{js,mjs}'

# The web viewer's speed, not part of `make test` either: in headless
# chromium, the first drawing of the benchmarks' 31999-byte document from its
# bytes in the page, and a scroll frame; the offline reader's size with
# brotli and its first drawing cold from file://; a page without documents
# loaded with and without the extension; then the same document through the
# DLL under Wine (bench-wine) to compare.
.PHONY: bench-web
bench-web: web extension web-deps native
	@PRZ_WEB_DIR=$(abspath $(WEB)) node $(WEB_TESTS)/bench.mjs $(NATIVE)/tests/web/prz-benchmark-document
	@PRZ_WEB_DIR=$(abspath $(WEB)) node $(WEB_TESTS)/bench_surfaces.mjs $(NATIVE)/tests/web/prz-benchmark-document \
	  $(abspath $(EXTENSION))
	@$(MAKE) bench-wine

# Readability, not part of `make test` either: texts of mixed Persian and
# Latin shown by the plug-in under Wine and by headless Chromium with each
# face's source font, read back by Tesseract's Persian model; prints the
# error rates face by face (bench/readability/README.md).
.PHONY: readability
readability: build fonts
	@tools/install-deps.sh chromium tesseract-ocr tesseract-ocr-fas
	@$(PYTHON) -m bench.readability.readability --build $(abspath $(BUILD))

clean:
	rm -rf $(BUILD)
