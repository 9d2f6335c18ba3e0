// Fuzz body: arbitrary sequences of the browser's calls on up to three
// instances, through the real entry points and callback table, against the
// recording Win32 fake: NPP_New with arbitrary parameters, NPP_SetWindow
// with a new, the same, another or no window, streams with files of 0 to
// 40000 bytes, window messages with every scroll code and command id,
// printing in every mode, NPP_Destroy in any order, and a host allocator
// that fails at arbitrary calls. A message box may run further calls from
// inside its modal loop, as a real one dispatches messages.
//
// When the browser has destroyed every instance and shut the module down,
// nothing may be left: no host block (but the saved data handed back), no
// font or pen, no listed instance, and every window has its own procedure.
//
// Input: a program of operations, each an opcode byte and its operands
// (see run()); a short input reads as zeros.
#include "host/host_services.h"
#include "tests/fake_win32/fake_win32.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/support/counting_allocator.h"
#include "view/view_instance.h"
#include "view/view_window_proc.h"

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using prz::fuzz::FuzzInput;

constexpr int Slots = 3;
constexpr size_t MaxWindows = 6;
constexpr uint32_t MaxFileBytes = 40000;

// Saved data as a browser keeps it between two instances of a page.
NPSavedData* keptSaved = nullptr;

struct Browser {
    NPNetscapeFuncs table = {};
    NPPluginFuncs plugin = {};
    NPP_t slots[Slots] = {};
    bool live[Slots] = {};
    HWND given[Slots] = {};          // the window each instance was last given
    std::deque<NPWindow> records;    // every record handed over stays valid
    std::vector<HWND> windows;       // the browser's own windows
    int files = 0;
    int depth = 0;                   // calls run from inside a message box
    int reentries = 0;               // calls the next message box runs
    FuzzInput* in = nullptr;
};

Browser* browser = nullptr;

NPP pickInstance(uint8_t b)
{
    const int slot = b % (Slots + 1);
    return slot == Slots ? nullptr : &browser->slots[slot];  // one choice in four: no instance at all
}

int slotOf(NPP instance) { return instance ? int(instance - browser->slots) : -1; }

bool heldByOther(HWND window, int slot)
{
    for (int s = 0; s < Slots; ++s)
        if (s != slot && browser->live[s] && browser->given[s] == window) return true;
    return false;
}

// NPP_New with a mix of the embed tag's parameters, well formed or not.
void newInstance(FuzzInput& in)
{
    static const char* const names[] = {"pcfont", "pcsize", "PCFONT", "pcfontsize", "pcsiz", "src", "type", ""};
    static const char* const values[] = {"1", "2", "3", "4", "0", "-1", "30", "2", "abc", "",
                                         " 12x", "99999999999", "-2147483649", "65536", "+7", "0x10"};
    NPP instance = pickInstance(in.byte());
    const int slot = slotOf(instance);
    const uint16_t mode = in.byte() % 4;
    const int argc = in.byte() % 6;
    std::vector<char*> argn, argv;
    for (int i = 0; i < argc; ++i) {
        argn.push_back(const_cast<char*>(names[in.byte() % std::size(names)]));
        argv.push_back(const_cast<char*>(values[in.byte() % std::size(values)]));
    }
    if (slot >= 0 && browser->live[slot]) return;  // a browser creates each instance once
    NPSavedData* saved = nullptr;
    if (in.byte() & 1) std::swap(saved, keptSaved);
    static char mimeType[] = "plugin/prz";
    const NPError result = browser->plugin.newp(mimeType, instance, mode, int16_t(argc), argn.data(), argv.data(), saved);
    if (!instance) {
        FUZZ_CHECK(result == NPERR_INVALID_INSTANCE_ERROR);
        support::releaseSaved(saved);
        return;
    }
    FUZZ_CHECK(result == NPERR_NO_ERROR || result == NPERR_OUT_OF_MEMORY_ERROR);
    FUZZ_CHECK((result == NPERR_NO_ERROR) == (instance->pdata != nullptr));
    browser->live[slot] = true;
    browser->given[slot] = nullptr;
    if (result != NPERR_NO_ERROR) support::releaseSaved(saved);  // an instance that never was keeps nothing
}

void destroyInstance(NPP instance, bool keepSaved)
{
    const int slot = slotOf(instance);
    NPSavedData* saved = nullptr;
    const NPError result = browser->plugin.destroy(instance, keepSaved ? &saved : nullptr);
    FUZZ_CHECK(result == (instance ? NPERR_NO_ERROR : NPERR_INVALID_INSTANCE_ERROR));
    if (slot >= 0) {
        FUZZ_CHECK(instance->pdata == nullptr);
        browser->live[slot] = false;
        browser->given[slot] = nullptr;
    }
    if (saved && !keptSaved) keptSaved = saved;
    else support::releaseSaved(saved);
}

// A window the browser has just made; once it has made MaxWindows, one of
// them that no other instance holds.
HWND newWindow(int slot)
{
    if (browser->windows.size() < MaxWindows) {
        browser->windows.push_back(fake::createWindow("w" + std::to_string(browser->windows.size())));
        return browser->windows.back();
    }
    for (HWND window : browser->windows)
        if (!heldByOther(window, slot)) return window;
    return nullptr;
}

// A new window, the same one, another one no other instance holds, a record
// without a window, or no record at all.
void setWindow(FuzzInput& in)
{
    NPP instance = pickInstance(in.byte());
    const int slot = slotOf(instance);
    const uint8_t choice = in.byte() % 5;
    NPWindow r = {};
    r.x = int16_t(in.u16());
    r.y = int16_t(in.u16());
    r.width = in.u16();
    r.height = in.u16();
    r.type = 1;
    HWND window = nullptr;
    if (choice == 0) window = newWindow(slot);
    if (choice == 1 && slot >= 0) window = browser->given[slot];
    if (choice == 2 && !browser->windows.empty()) {
        window = browser->windows[in.byte() % browser->windows.size()];
        if (heldByOther(window, slot)) window = nullptr;
    }
    r.window = window;
    NPWindow* record = nullptr;
    if (choice != 4) {
        browser->records.push_back(r);
        record = &browser->records.back();
    }
    const NPError result = browser->plugin.setwindow(instance, record);
    const bool hasRecord = instance && instance->pdata;
    FUZZ_CHECK(result == (hasRecord ? NPERR_NO_ERROR : NPERR_INVALID_INSTANCE_ERROR));
    if (hasRecord) browser->given[slot] = window;
}

// A local file of 0 to 40000 bytes: document bytes with separators, line
// breaks and the odd NUL, or a path that names nothing, or none.
void streamAsFile(FuzzInput& in)
{
    NPP instance = pickInstance(in.byte());
    const uint8_t choice = in.byte() % 4;
    const uint32_t size = in.u16() % (MaxFileBytes + 1);
    uint32_t seed = in.u16() * 2654435761u + 1;
    std::string path;
    if (choice == 1) path = "missing.prz";
    if (choice >= 2) {
        static const unsigned char bytes[] = {0xC8, 0xC7, 0xE4, 0xE7, 0xC1, 0xD3, 0xA0, 0xA0, 0x0D, 0x0A,
                                              'a',  '1',  ' ',  0xB1, 0x09, 0x00};
        std::string content(size, '\0');
        for (char& c : content) {
            seed ^= seed << 13, seed ^= seed >> 17, seed ^= seed << 5;
            c = char(bytes[seed % (choice == 2 ? std::size(bytes) - 1 : std::size(bytes))]);  // NULs only in the last kind
        }
        path = "stream" + std::to_string(browser->files++ % 4) + ".prz";
        std::FILE* file = std::fopen(path.c_str(), "wb");
        FUZZ_CHECK(file);
        std::fwrite(content.data(), 1, content.size(), file);
        std::fclose(file);
    }
    NPStream stream = {};
    uint16_t stype = NP_NORMAL;
    static char mimeType[] = "plugin/prz";
    const NPError opened = browser->plugin.newstream(instance, mimeType, &stream, 0, &stype);
    const bool hasRecord = instance && instance->pdata;
    FUZZ_CHECK(opened == (hasRecord ? NPERR_NO_ERROR : NPERR_INVALID_INSTANCE_ERROR));
    FUZZ_CHECK(!hasRecord || stype == NP_ASFILE);
    std::vector<char> pushed(in.byte() * 97);
    FUZZ_CHECK(browser->plugin.writeready(instance, &stream) > 0);
    FUZZ_CHECK(browser->plugin.write(instance, &stream, 0, int32_t(pushed.size()), pushed.data()) ==
               int32_t(pushed.size()));
    browser->plugin.asfile(instance, &stream, choice == 0 ? nullptr : path.c_str());
    if (hasRecord) {
        const prz::ViewInstance* view = static_cast<prz::ViewInstance*>(instance->pdata);
        FUZZ_CHECK(view->textLength >= 0 && view->textLength <= prz::MaxDocumentBytes);
        FUZZ_CHECK(view->text[view->textLength] == 0);
        FUZZ_CHECK(choice >= 2 || view->textLength == 0);
    }
    browser->plugin.destroystream(instance, &stream, NPError(in.byte() % 4));
}

// A window message as the system or a control would send it; to a window of
// the browser's, or to a child control.
void message(FuzzInput& in)
{
    static const UINT messages[] = {WM_PAINT, WM_VSCROLL, WM_VSCROLL, WM_VSCROLL, WM_COMMAND, WM_COMMAND,
                                    WM_SETFOCUS, WM_PALETTECHANGED, WM_ERASEBKGND, 0x0001, 0x0200};
    if (browser->windows.empty()) return;
    HWND window = browser->windows[in.byte() % browser->windows.size()];
    const std::vector<HWND> children = fake::children(window);
    const uint8_t child = in.byte();
    if (!children.empty() && child < 32) window = children[child % children.size()];
    const UINT msg = messages[in.byte() % std::size(messages)];
    const WPARAM low = msg == WM_VSCROLL ? in.byte() % 10 : msg == WM_COMMAND ? in.byte() % 4 : in.u16();
    const WPARAM high = in.byte() % 128;  // the thumb position, or the notification code
    fake::sendMessage(window, msg, low | high << 16, LPARAM(in.u16()));
}

void print(FuzzInput& in)
{
    NPP instance = pickInstance(in.byte());
    NPPrint record = {};
    record.mode = in.byte() % 4;
    if (record.mode == NP_FULL) {
        record.print.fullPrint.pluginPrinted = true;
    } else {
        NPWindow& area = record.print.embedPrint.window;
        area.x = int32_t(in.u32());
        area.y = int32_t(in.u32());
        area.width = in.u32();
        area.height = in.u32();
        area.type = in.byte() % 4;
        record.print.embedPrint.platformPrint = fake::createDC("printer");
    }
    const bool none = in.byte() % 8 == 0;
    browser->plugin.print(instance, none ? nullptr : &record);
    if (!none && instance && record.mode == NP_FULL) FUZZ_CHECK(!record.print.fullPrint.pluginPrinted);
}

void run(FuzzInput& in, int operations);

// Inside a message box's modal loop: the calls the program armed for it.
void inMessageBox()
{
    if (browser->depth > 0 || browser->reentries == 0) return;
    const int operations = browser->reentries;
    browser->reentries = 0;
    ++browser->depth;
    run(*browser->in, operations);
    --browser->depth;
}

// Runs `operations` operations, or the whole program for -1.
void run(FuzzInput& in, int operations)
{
    for (; in.size > 0 && operations != 0; --operations) {
        switch (in.byte() % 10) {
        case 0: newInstance(in); break;
        case 1: {
            NPP instance = pickInstance(in.byte());
            destroyInstance(instance, in.byte() & 1);
            break;
        }
        case 2: setWindow(in); break;
        case 3: streamAsFile(in); break;
        case 4:
        case 5: message(in); break;
        case 6: print(in); break;
        case 7: support::refuseAllocations(in.byte()); break;
        case 8: browser->reentries = 1 + in.byte() % 3; break;
        case 9: {  // the system repaints a window
            if (browser->windows.empty()) break;
            const HWND window = browser->windows[in.byte() % browser->windows.size()];
            InvalidateRect(window, nullptr, TRUE);
            UpdateWindow(window);
            break;
        }
        }
    }
}

// Every file the plug-in or we write goes into a folder of our own, removed
// at exit: the stream files and the viewer hand-off's temporary file.
char scratchFolder[] = "/tmp/prz-host-calls-XXXXXX";

void removeScratchFolder() { std::filesystem::remove_all(scratchFolder); }

void enterScratchFolder()
{
    static bool entered = false;
    if (entered) return;
    FUZZ_CHECK(mkdtemp(scratchFolder) && chdir(scratchFolder) == 0);
    std::atexit(removeScratchFolder);
    entered = true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    enterScratchFolder();
    fake::reset();
    fake::setRecording(false);
    support::refuseAllocations(0);
    Browser b;
    FuzzInput in = {data, size};
    browser = &b;
    b.in = &in;
    b.table = support::hostTable();
    b.plugin.size = sizeof b.plugin;
    FUZZ_CHECK(NP_GetEntryPoints(&b.plugin) == NPERR_NO_ERROR);
    FUZZ_CHECK(NP_Initialize(&b.table) == NPERR_NO_ERROR);
    fake::onMessageBox(inMessageBox);

    run(in, -1);

    support::refuseAllocations(0);
    for (int slot = 0; slot < Slots; ++slot)
        if (b.live[slot]) destroyInstance(&b.slots[slot], true);
    support::releaseSaved(keptSaved);
    keptSaved = nullptr;
    FUZZ_CHECK(NP_Shutdown() == NPERR_NO_ERROR && hostFuncs == nullptr);

    FUZZ_CHECK(prz::instanceList == nullptr);
    FUZZ_CHECK(support::allocatorCounts().live == 0);
    FUZZ_CHECK(support::allocatorCounts().foreignFrees == 0);  // only our own blocks, each once
    FUZZ_CHECK(fake::liveObjects() == 0);
    FUZZ_CHECK(fake::faults().empty());
    for (HWND window : b.windows) FUZZ_CHECK(fake::window(window)->proc == fake::browserProc);
    browser = nullptr;
    return 0;
}
