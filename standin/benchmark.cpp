/*
 * Measures how long a plug-in takes to repaint its window and which GDI calls it makes meanwhile.
 * benchmarkMain starts the plug-in and makes a frame; runBenchmark opens an instance in it,
 * delivers the document and hands over to timePaints. There a CountingImports object diverts the
 * DLL's gdi32 imports to functions that count, time and pass on each call, and puts the real ones
 * back when it goes. The counters, the real function pointers and the last selected font are
 * shared by the whole file, since an import slot takes a plain function, so only one benchmark can
 * run at a time.
 */
#include "standin/benchmark.h"

#include "standin/benchmark_document.h"
#include "standin/counting_allocator.h"
#include "standin/page_window.h"
#include "standin/paths.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

namespace standin {

// Walks the headers of the loaded module, where every offset counts from its base address. An
// imported DLL has two parallel tables, names and slots, so the two pointers advance together and
// the slot beside the matching name is the answer. The DLL's name is compared without regard to
// case, the function's name exactly.
void** importSlot(HMODULE module, const char* dll, const char* function)
{
    auto* base = reinterpret_cast<unsigned char*>(module);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (imports.Size == 0) return nullptr;
    // The list of descriptors has no count; an entry whose Name is zero ends it.
    for (auto* d = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress); d->Name; ++d) {
        // The names survive only in the lookup table; the address table holds addresses once bound.
        if (lstrcmpiA(reinterpret_cast<const char*>(base + d->Name), dll) != 0 || !d->OriginalFirstThunk) continue;
        const auto* names = reinterpret_cast<const IMAGE_THUNK_DATA*>(base + d->OriginalFirstThunk);
        auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + d->FirstThunk);
        for (; names->u1.AddressOfData; ++names, ++slots) {
            // An import by ordinal holds a number where the others hold the offset of a name, so
            // following it would read unrelated memory.
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
            const auto* byName = reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            if (std::strcmp(reinterpret_cast<const char*>(byName->Name), function) == 0)
                return reinterpret_cast<void**>(&slots->u1.Function);
        }
    }
    return nullptr;
}

void* exchange(void** slot, void* value)
{
    DWORD was = 0;
    VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &was);
    void* held = *slot;
    *slot = value;
    // The call fails without a place for the old protection, so `was` is used for that too.
    VirtualProtect(slot, sizeof *slot, was, &was);
    return held;
}

namespace {

// What the stand-ins count, and the window height that bounds a drawn y.
PaintCalls counted;
// Set by timePaints before its first paint, for countTextOutA to compare with.
int windowHeight = 0;
int lastY = 0;
// The font the DLL last selected, and whether it is the Latin one ("Arial"),
// whose words stand on the Persian baseline, below their line's top.
HGDIOBJ selectedFont = nullptr;
HGDIOBJ knownFont = nullptr;
bool knownIsLatin = false;

// Remembers the answer for the last handle, so GDI is asked only when the font changes, not for
// every word. Before any font is selected both handles are null, and the answer is false.
bool isLatinFont(HGDIOBJ font)
{
    if (font != knownFont) {
        LOGFONTA logical{};
        knownIsLatin =
            GetObjectA(font, sizeof logical, &logical) == sizeof logical && lstrcmpiA(logical.lfFaceName, "Arial") == 0;
        knownFont = font;
    }
    return knownIsLatin;
}
LONGLONG ticksInCalls = 0;  // performance-counter ticks spent inside the counted calls

// Runs `call`, adding its time to ticksInCalls.
template <class Call>
auto timed(Call call)
{
    // Only the real call lies between the two readings; the counting around it does not enter
    // ticksInCalls, though it does enter the time of the whole paint.
    LARGE_INTEGER start, end;
    QueryPerformanceCounter(&start);
    const auto result = call();
    QueryPerformanceCounter(&end);
    ticksInCalls += end.QuadPart - start.QuadPart;
    return result;
}

decltype(&GetCharWidthA) realGetCharWidthA;
decltype(&GetTextMetricsA) realGetTextMetricsA;
decltype(&TextOutA) realTextOutA;
decltype(&SelectObject) realSelectObject;

BOOL WINAPI countGetCharWidthA(HDC dc, UINT first, UINT last, LPINT widths)
{
    ++counted.charWidths;
    return timed([&] { return realGetCharWidthA(dc, first, last, widths); });
}

BOOL WINAPI countGetTextMetricsA(HDC dc, LPTEXTMETRICA metrics)
{
    ++counted.textMetrics;
    return timed([&] { return realGetTextMetricsA(dc, metrics); });
}

// Words come line by line, so a new y of a word in the Persian font is a new
// line (a Latin word's top stands lower).
BOOL WINAPI countTextOutA(HDC dc, int x, int y, LPCSTR text, int length)
{
    if (!isLatinFont(selectedFont)) {
        // Words at y 0, 0, 24, 24 make two lines. The test for no lines yet is needed because
        // lastY is not cleared between paints: a first line at the y where the last paint ended
        // would otherwise go uncounted.
        if (counted.linesDrawn == 0 || y != lastY) ++counted.linesDrawn;
        lastY = y;
        if (y < 0 || y > windowHeight) ++counted.drawnOutside;
    }
    ++counted.textOuts;
    return timed([&] { return realTextOutA(dc, x, y, text, length); });
}

HGDIOBJ WINAPI countSelectObject(HDC dc, HGDIOBJ object)
{
    ++counted.selects;
    selectedFont = object;
    return timed([&] { return realSelectObject(dc, object); });
}

// One call to divert: its name in the import table, the function to put there, and where to keep
// the address of the real one.
struct Hook {
    const char* name;
    void* standIn;
    void** real;
};

template <class F>
Hook hook(const char* name, F standIn, F& real)
{
    return {name, reinterpret_cast<void*>(standIn), reinterpret_cast<void**>(&real)};
}

// The counting stand-ins in the DLL's import table of gdi32 for as long as
// this lives; `missing` names the calls the DLL does not import.
struct CountingImports {
    std::vector<std::pair<void**, void*>> replaced;  // slot, real function
    std::string missing;

    // An import that is not found is added to `missing` and the rest are still diverted. The
    // caller must look at `missing`, since nothing is thrown.
    explicit CountingImports(HMODULE module)
    {
        const Hook hooks[] = {
            hook("GetCharWidthA", &countGetCharWidthA, realGetCharWidthA),
            hook("GetTextMetricsA", &countGetTextMetricsA, realGetTextMetricsA),
            hook("TextOutA", &countTextOutA, realTextOutA),
            hook("SelectObject", &countSelectObject, realSelectObject),
        };
        for (const Hook& h : hooks) {
            void** slot = importSlot(module, "gdi32.dll", h.name);
            if (!slot) {
                missing += std::string(missing.empty() ? "" : ", ") + h.name;
                continue;
            }
            *h.real = exchange(slot, h.standIn);
            replaced.emplace_back(slot, *h.real);
        }
    }
    // The slots lie inside the DLL, so this must run while it is loaded; the object lives only
    // within timePaints, before benchmarkMain stops the plug-in.
    ~CountingImports()
    {
        for (const auto& [slot, real] : replaced) exchange(slot, real);
    }
    CountingImports(const CountingImports&) = delete;
    CountingImports& operator=(const CountingImports&) = delete;
};

bool sameCalls(const PaintCalls& a, const PaintCalls& b)
{
    return a.charWidths == b.charWidths && a.textMetrics == b.textMetrics && a.textOuts == b.textOuts &&
           a.selects == b.selects && a.linesDrawn == b.linesDrawn && a.drawnOutside == b.drawnOutside;
}

// Sorts its own copy, so the caller's values keep their order. There must be at least one value.
// For 4, 1, 3, 2 the sorted middle pair is 2 and 3, giving 2.5.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

constexpr int UntimedPaints = 5;  // fonts realised, glyphs cached

// The paints of one instance that shows the document; its window is there.
void timePaints(Plugin& plugin, HWND window, int height, int paints, Benchmark& result)
{
    const CountingImports counting(plugin.module.handle);
    if (!counting.missing.empty()) {
        result.error = "the plug-in does not import " + counting.missing + " from gdi32.dll";
        return;
    }
    windowHeight = height;
    // As the plug-in asks for its own repaints: the whole window, background erased.
    const auto paint = [window] {
        // Cleared at the start of each paint, so that afterwards the counters hold that paint
        // alone.
        counted = PaintCalls{};
        ticksInCalls = 0;
        InvalidateRect(window, nullptr, TRUE);
        // Sends WM_PAINT straight to the window procedure instead of waiting for the message loop,
        // so the painting is over when this returns and the clock can be read.
        UpdateWindow(window);
    };
    for (int i = 0; i < UntimedPaints; ++i) paint();
    pumpMessages();

    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    // At a frequency of 10,000,000 ticks a second, 25,000 ticks are 2.5 ms.
    const auto ms = [&frequency](LONGLONG ticks) { return double(ticks) * 1000.0 / double(frequency.QuadPart); };
    std::vector<double> times, inCalls;
    result.steady = true;
    for (int i = 0; i < paints; ++i) {
        QueryPerformanceCounter(&start);
        paint();
        QueryPerformanceCounter(&end);
        times.push_back(ms(end.QuadPart - start.QuadPart));
        inCalls.push_back(ms(ticksInCalls));
        // The first timed paint is the pattern for the rest; once a paint differs from it,
        // `steady` stays false.
        if (i == 0) result.calls = counted;
        result.steady = result.steady && sameCalls(counted, result.calls);
        pumpMessages();  // what the system does between paints stays out of the time
    }
    result.paints = paints;
    result.medianMs = median(times);
    result.fastestMs = *std::min_element(times.begin(), times.end());
    result.slowestMs = *std::max_element(times.begin(), times.end());
    // A median of its own, so it need not come from the same paint as medianMs.
    result.medianInCallsMs = median(inCalls);
}

}  // namespace

Benchmark runBenchmark(Plugin& plugin, HWND frame, const std::string& path, int width, int height, int paints)
{
    Benchmark result;
    // median and min_element need at least one time to work on.
    if (paints < 1) {
        result.error = "no paints to time";
        return result;
    }
    HWND window = createPluginWindow(frame, 0, 0, width, height);
    if (!window) {
        result.error = "cannot create the window";
        return result;
    }
    Instance instance;
    if (newInstance(plugin, instance, {}, NP_FULL) != NPERR_NO_ERROR) {
        result.error = "NPP_New refused the instance";
        DestroyWindow(window);
        return result;
    }
    setWindow(plugin, instance, window, 0, 0, width, height);
    if (deliverFile(plugin, instance, path).read)
        timePaints(plugin, window, height, paints, result);
    else
        result.error = "cannot read " + path;
    // The instance goes before its window, and what the plug-in saved is released here, as no
    // later instance takes it.
    NPSavedData* saved = nullptr;
    destroyInstance(plugin, instance, &saved);
    standin::releaseSaved(saved);
    DestroyWindow(window);
    pumpMessages();
    return result;
}

int benchmarkMain(const std::string& pluginPath, const std::string& document, int width, int height, int paints)
{
    std::string path = document;
    std::string name = document;
    if (document.empty()) {
        char folder[MAX_PATH] = "";
        GetTempPathA(MAX_PATH, folder);
        path = std::string(folder) + "przhost-bench.prz";
        name = "the benchmark document";
        const std::string bytes = standin::benchmarkDocument();
        std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
    }
    // Opened at its end, so the position is the size. The figure serves only the printed line and
    // the rate.
    const long long bytes = static_cast<long long>(
        std::ifstream(std::filesystem::path(widen(path)), std::ios::binary | std::ios::ate).tellg());

    Plugin plugin;
    if (const std::string failed = startPlugin(plugin, pluginPath); !failed.empty()) {
        std::fprintf(stderr, "przhost: %s\n", failed.c_str());
        return 1;
    }
    HWND frame = createFrame("przhost benchmark", width, height);
    Benchmark b;
    if (frame)
        b = runBenchmark(plugin, frame, path, width, height, paints);
    else
        b.error = "cannot create the window";
    destroyFrame(frame);
    stopPlugin(plugin);
    if (document.empty()) DeleteFileA(path.c_str());
    if (!b.error.empty()) {
        std::fprintf(stderr, "przhost: benchmark: %s\n", b.error.c_str());
        return 1;
    }
    const PaintCalls& c = b.calls;
    std::printf("przhost: benchmark: %s (%lld bytes) in a window of %d x %d, %d paints\n", name.c_str(), bytes, width,
                height, b.paints);
    // Bytes divided by a thousand times the milliseconds give millions of bytes a second: 31999
    // bytes in 2 ms are 31999 / 2000, about 16.0 MB/s.
    std::printf("  time per paint: median %.3f ms (fastest %.3f, slowest %.3f), %.1f MB/s of document;\n"
                "  of it inside the counted GDI calls: median %.3f ms\n",
                b.medianMs, b.fastestMs, b.slowestMs, double(bytes) / (b.medianMs * 1000.0), b.medianInCallsMs);
    std::printf("  GDI calls per paint: GetCharWidthA %d, GetTextMetricsA %d, TextOutA %d (on %d lines, %d outside "
                "the window), SelectObject %d%s\n",
                c.charWidths, c.textMetrics, c.textOuts, c.linesDrawn, c.drawnOutside, c.selects,
                b.steady ? "" : "; the calls differed between paints");
    return 0;
}

}  // namespace standin
