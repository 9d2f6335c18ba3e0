// The browser's window gets its own procedure back in the real subclass
// chain, also from a browser out of contract: one window handed to two
// instances, destroyed in either order, and NP_Shutdown with instances still
// alive. Afterwards the library is unloaded and the window still takes
// messages: a procedure left in the unloaded library would crash here.
#include "tests/wine/check.h"
#include "tests/wine/harness.h"

#include <windows.h>

#include <string>

namespace {

using harness::procedureOf;
using standin::address;

constexpr int Width = 400;
constexpr int Height = 300;

// The window as the browser sees it: whose procedure it has, and a message
// the plug-in does not consume reaching the browser's procedure once.
void checkWindow(const standin::Plugin& plugin, HWND window, bool held, const std::string& when)
{
    if (held) {
        CHECK(harness::insidePlugin(plugin, procedureOf(window)), when + ": the plug-in's procedure");
    } else {
        CHECK_EQ(address(&harness::recordingProc), address(procedureOf(window)), when + ": the browser's procedure");
    }
    harness::received.clear();
    CHECK_EQ(harness::Answer, SendMessageA(window, harness::AnsweredMessage, 1, 2), when + ": the browser's answer");
    CHECK_EQ(1, harness::timesReached(harness::AnsweredMessage), when + ": reached the browser's procedure once");
}

// After the library is gone: messages, a click on a control the plug-in
// made and a paint all end in the browser's procedure.
void checkAfterUnload(HWND window, const std::string& when)
{
    harness::received.clear();
    CHECK_EQ(harness::Answer, SendMessageA(window, harness::AnsweredMessage, 3, 4), when + ": a message");
    HWND button = FindWindowExA(window, nullptr, "Button", nullptr);
    SendMessageA(button, BM_CLICK, 0, 0);
    InvalidateRect(window, nullptr, TRUE);
    UpdateWindow(window);
    CHECK(harness::timesReached(WM_COMMAND) > 0, when + ": the click's WM_COMMAND reached the browser");
    CHECK(harness::timesReached(WM_PAINT) > 0, when + ": the paint reached the browser");
}

void sharedWindow()
{
    for (const bool firstGoesFirst : {true, false}) {
        const std::string order = firstGoesFirst ? "first destroyed first" : "second destroyed first";
        standin::Plugin plugin;
        if (!harness::startPlugin(plugin)) return;
        harness::Page page(Width, Height);
        harness::useRecordingProc(page.window);
        standin::Instance first, second;
        CHECK_EQ(NPERR_NO_ERROR, standin::newInstance(plugin, first), order + ": NPP_New");
        CHECK_EQ(NPERR_NO_ERROR, standin::newInstance(plugin, second), order + ": NPP_New");
        standin::setWindow(plugin, first, page.window, 0, 0, Width, Height);
        standin::setWindow(plugin, second, page.window, 0, 0, Width, Height);
        checkWindow(plugin, page.window, true, order + ", shared");

        harness::endInstance(plugin, firstGoesFirst ? first : second);
        checkWindow(plugin, page.window, true, order + ", one instance left");
        harness::endInstance(plugin, firstGoesFirst ? second : first);
        checkWindow(plugin, page.window, false, order + ", none left");

        harness::stopPlugin(plugin);
        checkAfterUnload(page.window, order + ", library unloaded");
    }
}

// NP_Shutdown while one instance has a window of its own and two share
// another: both windows get their procedures back; nothing of the
// instances is released, and the library then goes.
void shutdownWithInstancesAlive()
{
    standin::Plugin plugin;
    if (!harness::startPlugin(plugin)) return;
    harness::Page own(Width, Height), shared(Width, Height);
    harness::useRecordingProc(own.window);
    harness::useRecordingProc(shared.window);
    standin::Instance alone, sharing[2];
    standin::newInstance(plugin, alone);
    standin::setWindow(plugin, alone, own.window, 0, 0, Width, Height);
    for (standin::Instance& instance : sharing) {
        standin::newInstance(plugin, instance);
        standin::setWindow(plugin, instance, shared.window, 0, 0, Width, Height);
    }
    standin::deliverFile(plugin, alone, harness::writeTempFile("prz-give-back.prz", "\xD3\xE4\xC7\xE5"));
    const int blocks = standin::allocatorCounts().live;

    CHECK_EQ(NPERR_NO_ERROR, plugin.module.shutdown(), "NP_Shutdown");
    checkWindow(plugin, own.window, false, "after NP_Shutdown, the instance's own window");
    checkWindow(plugin, shared.window, false, "after NP_Shutdown, the shared window");
    CHECK_EQ(blocks, standin::allocatorCounts().live, "NP_Shutdown releases no block of a live instance");

    standin::unloadModule(plugin.module);
    checkAfterUnload(own.window, "library unloaded, the instance's own window");
    checkAfterUnload(shared.window, "library unloaded, the shared window");

    // Loaded again, the plug-in takes the same window over afresh.
    standin::Plugin again;
    if (!harness::startPlugin(again)) return;
    {
        standin::Instance instance;
        standin::newInstance(again, instance);
        standin::setWindow(again, instance, own.window, 0, 0, Width, Height);
        checkWindow(again, own.window, true, "loaded again");
        harness::endInstance(again, instance);
        checkWindow(again, own.window, false, "loaded again, destroyed");
    }
    harness::stopPlugin(again);
}

}  // namespace

int main(int argc, char** argv)
{
    return harness::main(argc, argv,
                         {
                             {"a window shared by two instances", sharedWindow},
                             {"NP_Shutdown with instances alive", shutdownWithInstancesAlive},
                         });
}
