/*
 * Plays the browser's part of the NPAPI plug-in interface for a DLL and writes the calls with
 * their results to callLog when that is set. startPlugin comes first, because it fills the
 * function table through which the instance functions reach the plug-in. An instance then goes
 * through newInstance, setWindow and deliverFile to destroyInstance, and stopPlugin shuts the
 * plug-in down and unloads it. A Plugin holds what its instances share; an Instance keeps its own
 * handle, arguments and window record.
 */
#include "standin/browser.h"

#include "engine/engine.h"
#include "standin/local_file.h"
#include "tests/support/counting_allocator.h"
#include "tests/support/quoted.h"

#include <algorithm>
#include <cstdarg>
#include <cstdlib>
#include <set>

namespace standin {

std::FILE* callLog = nullptr;

void logCall(const char* format, ...)
{
    if (!callLog) return;
    va_list args;
    va_start(args, format);
    std::vfprintf(callLog, format, args);
    va_end(args);
    std::fputc('\n', callLog);
    // Flushed line by line, so that a crash in the plug-in loses nothing already logged. As most
    // lines carry a result they follow their call, and the last line then names the call before
    // the one that crashed.
    std::fflush(callLog);
}

namespace {

// What a stream pushes of its file: as much as the plug-in reads of a
// document, and a byte more.
constexpr size_t DeliveredBytes = size_t(prz::MaxDocumentBytes) + 1;

// GetProcAddress's result, as the function type the export has.
template <class F>
void findExport(HMODULE module, const char* name, F& function)
{
    // Goes through void (*)(), which compilers take as a generic function type, to avoid a warning
    // about unlike types. A missing export gives null.
    function = reinterpret_cast<F>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

}  // namespace

// Returns an empty string on success, otherwise the reason, with the module unloaded and cleared.
// All three exports are looked up before it gives up, so one message names every one that is
// missing.
std::string loadModule(Module& module, const std::string& path)
{
    module = Module{};
    module.handle = LoadLibraryA(path.c_str());
    if (!module.handle) return "cannot load " + path + " (error " + std::to_string(GetLastError()) + ")";
    findExport(module.handle, "NP_GetEntryPoints", module.getEntryPoints);
    findExport(module.handle, "NP_Initialize", module.initialize);
    findExport(module.handle, "NP_Shutdown", module.shutdown);
    std::string missing;
    if (!module.getEntryPoints) missing += " NP_GetEntryPoints";
    if (!module.initialize) missing += " NP_Initialize";
    if (!module.shutdown) missing += " NP_Shutdown";
    if (missing.empty()) return "";
    unloadModule(module);
    return path + " lacks the export(s)" + missing;
}

// Clearing the record drops the pointers into the unloaded DLL and makes a second call do nothing.
void unloadModule(Module& module)
{
    if (module.handle) FreeLibrary(module.handle);
    module = Module{};
}

// Both tables belong to `plugin` and so outlast this call. If either entry point reports an error
// the DLL is unloaded at once, without NP_Shutdown, and the message carries the error number.
std::string startPlugin(Plugin& plugin, const std::string& path)
{
    const std::string failed = loadModule(plugin.module, path);
    if (!failed.empty()) return failed;
    plugin.funcs = NPPluginFuncs{};
    // Tells the plug-in how large a table it may fill, so it must be set before the call.
    plugin.funcs.size = sizeof plugin.funcs;
    plugin.host = support::hostTable();
    NPError result = plugin.module.getEntryPoints(&plugin.funcs);
    logCall("NP_GetEntryPoints size=%u -> %d version=0x%04X", plugin.funcs.size, result, plugin.funcs.version);
    if (result == NPERR_NO_ERROR) {
        result = plugin.module.initialize(&plugin.host);
        logCall("NP_Initialize size=%u version=0x%04X -> %d", plugin.host.size, plugin.host.version, result);
        if (result == NPERR_NO_ERROR) return "";
        unloadModule(plugin.module);
        return "NP_Initialize failed with " + std::to_string(result);
    }
    unloadModule(plugin.module);
    return "NP_GetEntryPoints failed with " + std::to_string(result);
}

NPError stopPlugin(Plugin& plugin)
{
    // Nothing is loaded after a failed start or an earlier stop, so stopping again is no error.
    if (!plugin.module.handle) return NPERR_NO_ERROR;
    const NPError result = plugin.module.shutdown();
    logCall("NP_Shutdown -> %d", result);
    unloadModule(plugin.module);
    return result;
}

// The argument arrays given to NPP_New are pointers into the strings of instance.params, a copy
// the instance keeps. Changing those strings afterwards would leave instance.names and
// instance.values pointing at nothing valid. Clearing both lists first lets an Instance be used
// again.
NPError newInstance(Plugin& plugin, Instance& instance, const std::vector<Param>& params, uint16_t mode,
                    NPSavedData* saved, const std::string& type)
{
    static int created = 0;
    instance.number = ++created;
    instance.params = params;
    instance.names.clear();
    instance.values.clear();
    std::string listed;
    for (Param& p : instance.params) {
        instance.names.push_back(&p.name[0]);
        instance.values.push_back(&p.value[0]);
        listed += " " + support::quoted(p.name) + "=" + support::quoted(p.value);
    }
    // NPP_New takes a writable string, so it gets a copy rather than the caller's constant.
    std::string mimeType = type;
    const NPError result = plugin.funcs.newp(&mimeType[0], &instance.npp, mode, int16_t(instance.names.size()),
                                             instance.names.data(), instance.values.data(), saved);
    logCall("NPP_New instance=%d type=%s mode=%s argc=%d%s -> %d", instance.number, support::quoted(type).c_str(),
            mode == NP_FULL ? "NP_FULL" : mode == NP_EMBED ? "NP_EMBED" : "?", int(instance.names.size()),
            listed.c_str(), result);
    return result;
}

// The caller sets *saved to null beforehand, since it is read here even if the plug-in stores
// nothing; the log then shows -1. What the plug-in hands over is the caller's to release.
NPError destroyInstance(Plugin& plugin, Instance& instance, NPSavedData** saved)
{
    const NPError result = plugin.funcs.destroy(&instance.npp, saved);
    const NPSavedData* handed = saved ? *saved : nullptr;
    logCall("NPP_Destroy instance=%d -> %d saved=%ld", instance.number, result, handed ? long(handed->len) : -1L);
    return result;
}

NPError setWindow(Plugin& plugin, Instance& instance, HWND hwnd, int x, int y, int width, int height)
{
    NPWindow& w = instance.window;
    w.window = hwnd;
    w.x = x;
    w.y = y;
    w.width = uint32_t(width);
    w.height = uint32_t(height);
    // The order is top, left, bottom, right: x 10, y 20, width 100 and height 50 give 20, 10, 70,
    // 110.
    w.clipRect = NPRect{uint16_t(y), uint16_t(x), uint16_t(y + height), uint16_t(x + width)};
    w.type = 1;  // a window, not a drawable
    const NPError result = plugin.funcs.setwindow(&instance.npp, &w);
    logCall("NPP_SetWindow instance=%d hwnd=%p x=%d y=%d width=%d height=%d -> %d", instance.number,
            static_cast<void*>(hwnd), x, y, width, height, result);
    return result;
}

Delivery deliverFile(Plugin& plugin, Instance& instance, const std::string& path, const std::string& type)
{
    Delivery delivery;
    LocalFile file = readLocalFile(path, DeliveredBytes);
    if (file.state != LocalFile::State::Read) return delivery;
    std::string& bytes = file.head;
    delivery.read = true;

    std::string url = "file:///" + path;
    std::replace(url.begin(), url.end(), '\\', '/');
    NPStream stream{};
    stream.url = url.c_str();
    stream.end = uint32_t(bytes.size());
    std::string mimeType = type;
    delivery.opened = plugin.funcs.newstream(&instance.npp, &mimeType[0], &stream, false, &delivery.type);
    logCall("NPP_NewStream instance=%d type=%s url=%s end=%u -> %d stype=%u", instance.number,
            support::quoted(type).c_str(), support::quoted(url).c_str(), stream.end, delivery.opened, delivery.type);
    // A refused stream was never opened, so it gets no data and no NPP_DestroyStream.
    if (delivery.opened != NPERR_NO_ERROR) return delivery;

    // Browsers push the data for NP_ASFILE as well, in pieces the plug-in is ready for.
    const int32_t size = int32_t(bytes.size());
    while (delivery.pushed < size) {
        const int32_t ready = plugin.funcs.writeready(&instance.npp, &stream);
        // A plug-in that is not ready ends the pushing for good; there is no waiting and no second
        // try, so `pushed` can stay below the size.
        if (ready <= 0) break;
        // With 20000 bytes and a plug-in ready for more than that, the pieces are 8192, 8192 and
        // 3616.
        const int32_t piece = std::min<int32_t>({ready, size - delivery.pushed, 8192});
        const int32_t taken = plugin.funcs.write(&instance.npp, &stream, delivery.pushed, piece,
                                                 bytes.data() + delivery.pushed);
        logCall("NPP_Write instance=%d offset=%d len=%d ready=%d -> %d", instance.number, delivery.pushed, piece,
                ready, taken);
        if (taken <= 0) break;
        // A plug-in may claim more than it was given; counting at most the piece keeps the offset
        // within the data.
        delivery.pushed += std::min(taken, piece);
    }
    // The plug-in chose delivery.type in NPP_NewStream; only the two file modes are told the path,
    // after the data and before the stream closes.
    if (delivery.type == NP_ASFILE || delivery.type == NP_ASFILEONLY) {
        plugin.funcs.asfile(&instance.npp, &stream, path.c_str());
        logCall("NPP_StreamAsFile instance=%d fname=%s", instance.number, support::quoted(path).c_str());
    }
    delivery.closed = plugin.funcs.destroystream(&instance.npp, &stream, NPERR_NO_ERROR);
    logCall("NPP_DestroyStream instance=%d reason=0 -> %d", instance.number, delivery.closed);
    return delivery;
}

}  // namespace standin
