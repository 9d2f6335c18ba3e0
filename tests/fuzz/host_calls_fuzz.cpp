// Fuzz body: arbitrary sequences of the browser's calls on up to three
// instances, through the real entry points and callback table, against the
// recording Win32 fake: NPP_New with arbitrary parameters (null arrays and
// entries, a count below the entries or negative), NPP_SetWindow with a new,
// the same, another, a shared or no window, streams with files of 0 to 40000
// bytes, missing files, folders, FIFOs and devices (/dev/zero, /dev/urandom,
// /proc/self/mem, a link to a device), window messages with every scroll
// code and command id, also through a procedure the browser found on a
// window earlier, printing in every mode, NPP_Destroy in any order, a host
// allocator that fails at arbitrary calls, the module started again with
// tables that fail NP_Initialize's checks or lack the memory services,
// NP_GetEntryPoints with tables it refuses, NP_Shutdown in the middle, and a
// viewer hand-off whose temporary file cannot be created or written whole. A
// message box may run further calls from inside its modal loop, as a real
// one dispatches messages.
//
// Right after NP_Shutdown no window keeps our procedure. When the browser has
// destroyed every instance and shut the module down, nothing may be left: no
// host block (but the saved data handed back, and what frees the module could
// not make while it had no free service), no font or pen, no open file, no
// listed instance; every window has its own procedure and exactly the controls
// its attachments made.
//
// Input: a program of operations, each an opcode byte and its operands
// (see run()); a short input reads as zeros.
#include "host/host_services.h"
#include "host/plugin_callbacks.h"
#include "tests/fake_win32/fake_win32.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/support/counting_allocator.h"
#include "view/view_instance.h"
#include "view/view_window_proc.h"
#include "view/window_attachment.h"

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using prz::fuzz::FuzzInput;
namespace fs = std::filesystem;

constexpr int Slots = 3;
constexpr size_t MaxWindows = 6;
constexpr uint32_t MaxFileBytes = 40000;
constexpr int ControlsPerAttachment = 4;  // three buttons and the scroll bar
// The viewer hand-off's temporary file: natively a plain name in the working folder.
const char TempFile[] = "c:\\Progra~1\\Vorand~1\\temp.prz";

// Saved data as a browser keeps it between two instances of a page.
NPSavedData* keptSaved = nullptr;

struct Browser {
    NPNetscapeFuncs table = {};          // the good one
    NPNetscapeFuncs otherTables[6] = {};  // tables NP_Initialize is also given
    NPPluginFuncs plugin = {};
    NPP_t slots[Slots] = {};
    bool live[Slots] = {};
    HWND given[Slots] = {};          // the window each instance holds, as far as the browser knows
    std::deque<NPWindow> records;    // every record handed over stays valid
    std::vector<HWND> windows;       // the browser's own windows
    std::map<HWND, size_t> controls;  // the controls the attachments made on each window
    std::map<HWND, WNDPROC> seen;     // the procedure the browser found on a window
    int files = 0;
    int depth = 0;                   // calls run from inside a message box
    int reentries = 0;               // calls the next message box runs
    bool blocksMayBeLost = false;    // the module ran without a free service
    FuzzInput* in = nullptr;
};

Browser* browser = nullptr;

NPP pickInstance(uint8_t b)
{
    const int slot = b % (Slots + 1);
    return slot == Slots ? nullptr : &browser->slots[slot];  // one choice in four: no instance at all
}

int slotOf(NPP instance) { return instance ? int(instance - browser->slots) : -1; }

bool hasRecord(NPP instance) { return instance && instance->pdata; }

// NPN_MemFree reaches the browser's free service: the table holds a non-null entry 10.
bool freeReachable()
{
    return hostFuncs && hostFuncs->size >= offsetof(NPNetscapeFuncs, memfree) + sizeof(void*) && hostFuncs->memfree;
}

// NPP_New with a mix of the embed tag's parameters, well formed or not: the
// arrays or their entries may be null, and the count may be below the
// entries or negative. Behind the counted entries stand two that must never
// be read.
void newInstance(FuzzInput& in)
{
    static const char* const names[] = {"pcfont", "pcsize", "PCFONT", "pcfontsize", "pcsiz", "src", "type", ""};
    static const char* const values[] = {"1", "2", "3", "4", "0", "-1", "30", "2", "abc", "",
                                         " 12x", "99999999999", "-2147483649", "65536", "+7", "0x10"};
    static char uncountedName[] = "pcfont", uncountedSize[] = "pcsize", uncountedValue[] = "77";
    NPP instance = pickInstance(in.byte());
    const int slot = slotOf(instance);
    const uint16_t mode = in.byte() % 4;
    const int entries = in.byte() % 6;
    std::vector<char*> argn, argv;
    for (int i = 0; i < entries; ++i) {
        const uint8_t name = in.byte() % (std::size(names) + 1), value = in.byte() % (std::size(values) + 1);
        argn.push_back(name < std::size(names) ? const_cast<char*>(names[name]) : nullptr);
        argv.push_back(value < std::size(values) ? const_cast<char*>(values[value]) : nullptr);
    }
    int argc = entries;
    const uint8_t count = in.byte();
    if (count % 4 == 1) argc = entries > 0 ? count / 4 % entries : 0;  // fewer
    if (count % 4 == 2) argc = -1 - count / 4 % 3;                      // negative
    argn.insert(argn.end(), {uncountedName, uncountedSize});
    argv.insert(argv.end(), {uncountedValue, uncountedValue});
    const uint8_t arrays = in.byte() % 4;  // 1: no names, 2: no values, 3: neither
    if (slot >= 0 && browser->live[slot]) return;  // a browser creates each instance once
    NPSavedData* saved = nullptr;
    if (in.byte() & 1) std::swap(saved, keptSaved);
    static char mimeType[] = "plugin/prz";
    const NPError result = browser->plugin.newp(mimeType, instance, mode, int16_t(argc), arrays & 1 ? nullptr : argn.data(),
                                                arrays & 2 ? nullptr : argv.data(), saved);
    if (!instance) {
        FUZZ_CHECK(result == NPERR_INVALID_INSTANCE_ERROR);
        support::releaseSaved(saved);
        return;
    }
    FUZZ_CHECK(result == NPERR_NO_ERROR || result == NPERR_OUT_OF_MEMORY_ERROR);
    FUZZ_CHECK((result == NPERR_NO_ERROR) == (instance->pdata != nullptr));
    if (result == NPERR_NO_ERROR) {
        const prz::ViewInstance* view = static_cast<prz::ViewInstance*>(instance->pdata);
        FUZZ_CHECK(view->fontChoice != 77 && view->fontSize != 77);  // nothing behind the count was read
    }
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

// A window the browser has just made, or, once it has made MaxWindows, one
// of them.
HWND newWindow(uint8_t pick)
{
    if (browser->windows.size() < MaxWindows) {
        browser->windows.push_back(fake::createWindow("w" + std::to_string(browser->windows.size())));
        return browser->windows.back();
    }
    return browser->windows[pick % browser->windows.size()];
}

// A new window, the same one, another one (perhaps one that another instance
// holds: a browser out of contract), a record without a window, or no
// record at all.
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
    const uint8_t pick = in.byte();
    HWND window = nullptr;
    if (choice == 0) window = newWindow(pick);
    if (choice == 1 && slot >= 0) window = browser->given[slot];
    if (choice == 2 && !browser->windows.empty()) window = browser->windows[pick % browser->windows.size()];
    r.window = window;
    NPWindow* record = nullptr;
    if (choice != 4) {
        browser->records.push_back(r);
        record = &browser->records.back();
    }
    const bool attaches = hasRecord(instance) && window && window != browser->given[slot];
    const NPError result = browser->plugin.setwindow(instance, record);
    FUZZ_CHECK(result == (hasRecord(instance) ? NPERR_NO_ERROR : NPERR_INVALID_INSTANCE_ERROR));
    if (!hasRecord(instance)) return;
    browser->given[slot] = window;
    if (attaches) browser->controls[window] += ControlsPerAttachment;
}

// Devices a page may name as its document, as they are or through a link;
// only /proc/self/mem is a file on disk to the system, and reading it fails.
const char* const Devices[] = {"/dev/zero", "/dev/urandom", "/proc/self/mem", "device-link.prz"};
const char DeviceLinkTarget[] = "/dev/zero";

// A local file of 0 to 40000 bytes: document bytes with separators, line
// breaks and the odd NUL; or a path that names nothing, a folder, a FIFO
// without a writer, a device, or none.
void streamAsFile(FuzzInput& in)
{
    enum { NoPath, Missing, Folder, Fifo, Document, DocumentWithNuls, Device, Kinds };
    NPP instance = pickInstance(in.byte());
    const uint8_t choice = in.byte() % Kinds;
    const uint32_t size = in.u16() % (MaxFileBytes + 1);
    uint32_t seed = in.u16() * 2654435761u + 1;
    const bool document = choice == Document || choice == DocumentWithNuls;
    std::string path;
    if (choice == Missing) path = "missing.prz";
    if (choice == Device) {
        path = Devices[size % std::size(Devices)];
        if (path == "device-link.prz") {
            std::error_code ignored;
            fs::remove(path, ignored);
            fs::create_symlink(DeviceLinkTarget, path);
        }
    }
    if (choice == Folder) {
        path = "folder.prz";
        fs::create_directory(path);
    }
    if (choice == Fifo) {
        path = "fifo.prz";
        FUZZ_CHECK(mkfifo(path.c_str(), 0600) == 0 || errno == EEXIST);
    }
    if (document) {
        static const unsigned char bytes[] = {0xC8, 0xC7, 0xE4, 0xE7, 0xC1, 0xD3, 0xA0, 0xA0, 0x0D, 0x0A,
                                              'a',  '1',  ' ',  0xB1, 0x09, 0x00};
        std::string content(size, '\0');
        for (char& c : content) {
            seed ^= seed << 13, seed ^= seed >> 17, seed ^= seed << 5;
            c = char(bytes[seed % (choice == Document ? std::size(bytes) - 1 : std::size(bytes))]);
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
    FUZZ_CHECK(opened == (hasRecord(instance) ? NPERR_NO_ERROR : NPERR_INVALID_INSTANCE_ERROR));
    FUZZ_CHECK(!hasRecord(instance) || stype == NP_ASFILE);
    std::vector<char> pushed(in.byte() * 97);
    FUZZ_CHECK(browser->plugin.writeready(instance, &stream) > 0);
    FUZZ_CHECK(browser->plugin.write(instance, &stream, 0, int32_t(pushed.size()), pushed.data()) ==
               int32_t(pushed.size()));
    const size_t reads = fake::callCount("ReadFile");
    browser->plugin.asfile(instance, &stream, choice == NoPath ? nullptr : path.c_str());
    const bool onDisk = document || path == "/proc/self/mem";
    FUZZ_CHECK(onDisk || fake::callCount("ReadFile") == reads);  // only a file on disk is read
    if (hasRecord(instance)) {
        const prz::ViewInstance* view = static_cast<prz::ViewInstance*>(instance->pdata);
        FUZZ_CHECK(view->textLength >= 0 && view->textLength <= prz::MaxDocumentBytes);
        FUZZ_CHECK(view->text[view->textLength] == 0);
        FUZZ_CHECK(document || view->textLength == 0);
        FUZZ_CHECK(view->scrollOffset == 0);
    }
    FUZZ_CHECK(fake::openFiles() == 0);
    browser->plugin.destroystream(instance, &stream, NPError(in.byte() % 4));
}

// What the hand-off finds where its temporary file goes: room, a full disk
// (a link to /dev/full), or a folder in the way.
void prepareTempFile(FuzzInput& in)
{
    fs::remove_all(TempFile);
    const uint8_t choice = in.byte() % 3;
    if (choice == 1) fs::create_symlink("/dev/full", TempFile);
    if (choice == 2) fs::create_directory(TempFile);
}

// A click on the viewer button that reaches an instance and runs no further
// calls: the viewer runs on the whole document, or, when the file could not
// be created or written whole, the error box shows, nothing runs and no
// partial file stays.
void checkHandOff(const prz::ViewInstance* answering, const std::function<void()>& click)
{
    std::error_code error;
    const fs::file_status before = fs::symlink_status(TempFile, error);
    const size_t boxes = fake::callCount("MessageBoxA"), runs = fake::callCount("system");
    const int32_t length = answering->textLength;
    click();
    const bool diskFull = fs::is_symlink(before) && length > 0;  // an empty document needs no room
    const bool room = !fs::is_directory(before) && !diskFull;
    FUZZ_CHECK(fake::callCount("MessageBoxA") == boxes + (room ? 0 : 1));
    FUZZ_CHECK(fake::callCount("system") == runs + (room ? 1 : 0));
    if (room && !fs::is_symlink(before)) FUZZ_CHECK(fs::file_size(TempFile) == uintmax_t(length));
    if (diskFull) FUZZ_CHECK(!fs::exists(fs::symlink_status(TempFile, error)));
}

// A window message as the system or a control would send it; to a window of
// the browser's, or to a child control. Or the browser remembers the
// procedure a window has now, as a browser that subclasses over us does, and
// later hands a message to the remembered one, whether or not an instance
// still holds the window.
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
    const LPARAM lParam = LPARAM(in.u16());
    const uint8_t route = in.byte() % 4;  // 2: remember the procedure, 3: through the remembered one
    if (route == 2) {
        if (const fake::WindowInfo* info = fake::window(window)) browser->seen[window] = info->proc;
        return;
    }
    const auto remembered = browser->seen.find(window);
    const bool throughRemembered = route == 3 && remembered != browser->seen.end();
    const auto send = [&] {
        if (throughRemembered)
            CallWindowProcA(remembered->second, window, msg, low | high << 16, lParam);
        else
            fake::sendMessage(window, msg, low | high << 16, lParam);
    };
    const fake::WindowInfo* info = fake::window(window);
    const WNDPROC receiver = throughRemembered ? remembered->second : info ? info->proc : nullptr;
    const prz::ViewInstance* answering = prz::findInstanceByWindow(window);
    if (msg == WM_COMMAND && low == 0 && answering && receiver == prz::viewWindowProc && browser->reentries == 0)
        checkHandOff(answering, send);
    else
        send();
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

// NP_Initialize again, with the good table, none, or one that fails its
// checks or lacks the memory services (kept all the same, as the module
// keeps it).
void initialize(FuzzInput& in)
{
    const uint8_t choice = in.byte() % (std::size(browser->otherTables) + 2);
    if (choice == 0) {
        NPNetscapeFuncs* const before = hostFuncs;
        FUZZ_CHECK(NP_Initialize(nullptr) == NPERR_INVALID_FUNCTABLE_ERROR && hostFuncs == before);
        return;
    }
    NPNetscapeFuncs* table = choice == 1 ? &browser->table : &browser->otherTables[choice - 2];
    const NPError result = NP_Initialize(table);
    FUZZ_CHECK(hostFuncs == table);
    const NPError expected = (table->version >> 8) > 0                  ? NPERR_INCOMPATIBLE_VERSION_ERROR
                             : table->size < sizeof(NPNetscapeFuncs) ? NPERR_INVALID_FUNCTABLE_ERROR
                                                                      : NPERR_NO_ERROR;
    FUZZ_CHECK(result == expected);
}

// NP_GetEntryPoints with no table, one it refuses (nothing written) or one
// it fills.
void getEntryPoints(FuzzInput& in)
{
    const uint8_t choice = in.byte() % 3;
    if (choice == 0) {
        FUZZ_CHECK(NP_GetEntryPoints(nullptr) == NPERR_INVALID_FUNCTABLE_ERROR);
        return;
    }
    NPPluginFuncs table;
    std::memset(&table, 0xA5, sizeof table);
    table.size = choice == 1 ? uint16_t(in.byte() % sizeof table) : uint16_t(sizeof table);
    const NPPluginFuncs before = table;
    const NPError result = NP_GetEntryPoints(&table);
    if (choice == 1) {
        FUZZ_CHECK(result == NPERR_INVALID_FUNCTABLE_ERROR && std::memcmp(&table, &before, sizeof table) == 0);
    } else {
        FUZZ_CHECK(result == NPERR_NO_ERROR && table.newp == browser->plugin.newp && !table.event);
    }
}

// NP_Shutdown with whatever instances are alive: no window may keep our
// procedure, and the instances stay without a window.
void shutdown()
{
    FUZZ_CHECK(NP_Shutdown() == NPERR_NO_ERROR && hostFuncs == nullptr);
    for (HWND window : browser->windows) FUZZ_CHECK(fake::window(window)->proc == fake::browserProc);
    for (HWND& given : browser->given) given = nullptr;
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
        if (!freeReachable()) browser->blocksMayBeLost = true;
        switch (in.byte() % 15) {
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
        case 10: initialize(in); break;
        case 11: getEntryPoints(in); break;
        case 12: shutdown(); break;
        case 13: prepareTempFile(in); break;
        case 14: message(in); break;
        }
    }
}

// The tables besides the good one: major version 1, one byte short, entry
// 10 or entries 9 and 10 cut off, no free service, no services at all.
void makeOtherTables(Browser& b)
{
    for (NPNetscapeFuncs& table : b.otherTables) table = b.table;
    b.otherTables[0].version = 0x0100;
    b.otherTables[1].size = uint16_t(sizeof(NPNetscapeFuncs) - 1);
    b.otherTables[2].size = uint16_t(offsetof(NPNetscapeFuncs, memfree) + sizeof(void*) - 1);
    b.otherTables[3].size = uint16_t(offsetof(NPNetscapeFuncs, memalloc) + sizeof(void*) - 1);
    b.otherTables[4].memfree = nullptr;
    b.otherTables[5].memalloc = nullptr;
    b.otherTables[5].memfree = nullptr;
}

// Every file the plug-in or we write goes into a folder of our own, emptied
// before each input and removed at exit: the stream files and the viewer
// hand-off's temporary file. Each input runs inside it, and libFuzzer works
// in the folder it was started in between inputs.
char scratchFolder[] = "/tmp/prz-host-calls-XXXXXX";

void removeScratchFolder() { fs::remove_all(scratchFolder); }

struct InScratchFolder {
    fs::path started;

    InScratchFolder() : started(fs::current_path())
    {
        static bool made = false;
        if (!made) {
            FUZZ_CHECK(mkdtemp(scratchFolder));
            std::atexit(removeScratchFolder);
            made = true;
        }
        for (const fs::directory_entry& entry : fs::directory_iterator(scratchFolder)) fs::remove_all(entry.path());
        FUZZ_CHECK(chdir(scratchFolder) == 0);
    }
    ~InScratchFolder() { fs::current_path(started); }
};

}  // namespace

// libFuzzer writes a crashing input while the input runs, in the scratch
// folder: a relative artifact path, and the default (the folder it was
// started in), is made absolute first.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static std::vector<std::string> args;
    static std::vector<char*> pointers;
    const std::string started = fs::current_path().string() + "/";
    bool artifactPath = false;
    for (int i = 0; i < *argc; ++i) {
        std::string arg = (*argv)[i];
        for (const std::string flag : {"-artifact_prefix=", "-exact_artifact_path="}) {
            if (arg.compare(0, flag.size(), flag) != 0) continue;
            artifactPath = true;
            if (arg[flag.size()] != '/') arg = flag + started + arg.substr(flag.size());
        }
        args.push_back(arg);
    }
    if (!artifactPath) args.push_back("-artifact_prefix=" + started);
    for (std::string& arg : args) pointers.push_back(arg.data());
    pointers.push_back(nullptr);
    *argc = int(args.size());
    *argv = pointers.data();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const InScratchFolder scratch;
    fake::reset();
    fake::setRecording(false);
    support::refuseAllocations(0);
    Browser b;
    FuzzInput in = {data, size};
    browser = &b;
    b.in = &in;
    b.table = support::hostTable();
    makeOtherTables(b);
    b.plugin.size = sizeof b.plugin;
    FUZZ_CHECK(NP_GetEntryPoints(&b.plugin) == NPERR_NO_ERROR);
    FUZZ_CHECK(NP_Initialize(&b.table) == NPERR_NO_ERROR);
    fake::onMessageBox(inMessageBox);

    run(in, -1);

    // The browser starts the module again, if need be, and ends every instance.
    support::refuseAllocations(0);
    FUZZ_CHECK(NP_Initialize(&b.table) == NPERR_NO_ERROR);
    for (int slot = 0; slot < Slots; ++slot)
        if (b.live[slot]) destroyInstance(&b.slots[slot], true);
    support::releaseSaved(keptSaved);
    keptSaved = nullptr;
    FUZZ_CHECK(NP_Shutdown() == NPERR_NO_ERROR && hostFuncs == nullptr);

    FUZZ_CHECK(prz::instanceList == nullptr);
    FUZZ_CHECK(b.blocksMayBeLost || support::allocatorCounts().live == 0);
    FUZZ_CHECK(support::allocatorCounts().foreignFrees == 0);  // only our own blocks, each once
    FUZZ_CHECK(fake::liveObjects() == 0);
    FUZZ_CHECK(fake::openFiles() == 0);
    FUZZ_CHECK(fake::faults().empty());
    for (HWND window : b.windows) {
        FUZZ_CHECK(fake::window(window)->proc == fake::browserProc);
        FUZZ_CHECK(fake::children(window).size() == b.controls[window]);
    }
    browser = nullptr;
    support::releaseAllBlocks();  // what frees the module could not make
    return 0;
}
