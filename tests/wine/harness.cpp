#include "tests/wine/harness.h"

#include <cstdio>
#include <fstream>
#include <iterator>

namespace harness {

std::string pluginPath;
const char* const missing = "(no such file)";

int main(int argc, char** argv, std::initializer_list<check::Case> cases)
{
    if (argc < 2) {
        std::printf("usage: %s PLUGIN.DLL\n", argv[0]);
        return 2;
    }
    pluginPath = argv[1];
    return check::run(cases);
}

bool loadModule(standin::Module& module)
{
    const std::string failed = standin::loadModule(module, pluginPath);
    return CHECK_EQ(std::string(), failed, "module loaded with its exports");
}

bool startPlugin(standin::Plugin& plugin)
{
    const std::string failed = standin::startPlugin(plugin, pluginPath);
    return CHECK_EQ(std::string(), failed, "plug-in started");
}

void stopPlugin(standin::Plugin& plugin)
{
    CHECK_EQ(NPERR_NO_ERROR, standin::stopPlugin(plugin), "NP_Shutdown");
}

int lineStep(const char* face, int size)
{
    HDC dc = GetDC(nullptr);
    HFONT font = CreateFontA(-size, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_TT_PRECIS,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, VARIABLE_PITCH, face);
    HGDIOBJ previous = SelectObject(dc, font);
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    SelectObject(dc, previous);
    DeleteObject(font);
    ReleaseDC(nullptr, dc);
    return metrics.tmHeight + metrics.tmExternalLeading;
}

void endInstance(standin::Plugin& plugin, standin::Instance& instance)
{
    NPSavedData* saved = nullptr;
    CHECK_EQ(NPERR_NO_ERROR, standin::destroyInstance(plugin, instance, &saved), "NPP_Destroy");
    support::releaseSaved(saved);
}

Page::Page(int width, int height, int x, int y) : x(x), y(y), width(width), height(height)
{
    frame = standin::createFrame("test page", x + width, y + height);
    window = standin::createPluginWindow(frame, x, y, width, height);
    CHECK(frame && window, "page windows created");
    standin::pumpMessages();
}

Page::~Page()
{
    standin::destroyFrame(frame);
}

OpenInstance::OpenInstance(standin::Plugin& plugin, int width, int height, const std::vector<standin::Param>& params)
    : plugin(plugin), page(width, height)
{
    CHECK_EQ(NPERR_NO_ERROR, standin::newInstance(plugin, instance, params), "NPP_New");
    CHECK_EQ(NPERR_NO_ERROR, standin::setWindow(plugin, instance, page.window, 0, 0, width, height), "NPP_SetWindow");
}

OpenInstance::~OpenInstance()
{
    endInstance(plugin, instance);
}

void OpenInstance::deliver(const std::string& name, const std::string& bytes)
{
    standin::deliverFile(plugin, instance, writeTempFile(name, bytes));
}

std::string writeTempFile(const std::string& name, const std::string& bytes)
{
    char folder[MAX_PATH];
    GetTempPathA(MAX_PATH, folder);
    const std::string path = std::string(folder) + name;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), std::streamsize(bytes.size()));
    CHECK(file.good(), "wrote " + path);
    return path;
}

std::string readFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) return missing;
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

namespace {

Box* watched = nullptr;

std::string windowText(HWND window)
{
    char text[2048] = "";
    GetWindowTextA(window, text, sizeof text);
    return text;
}

BOOL CALLBACK countVisibleButton(HWND child, LPARAM counts)
{
    char name[32] = "";
    GetClassNameA(child, name, sizeof name);
    if (lstrcmpiA(name, "Button") == 0 && IsWindowVisible(child)) {
        auto* c = reinterpret_cast<int*>(counts);
        ++c[0];
        if (GetDlgCtrlID(child) == IDOK) ++c[1];
    }
    return TRUE;
}

// The message box's own controls: its text (id 0xFFFF) and icon (id 0x440).
constexpr int BoxTextId = 0xFFFF;
constexpr int BoxIconId = 0x0440;

void CALLBACK lookForBox(HWND, UINT, UINT_PTR, DWORD)
{
    if (!watched || watched->seen) return;
    HWND box = nullptr;
    while ((box = FindWindowExA(nullptr, box, "#32770", nullptr)))
        if (GetWindowThreadProcessId(box, nullptr) == GetCurrentThreadId()) break;
    if (!box) return;
    watched->seen = true;
    watched->caption = windowText(box);
    watched->text = windowText(GetDlgItem(box, BoxTextId));
    watched->owner = GetWindow(box, GW_OWNER);
    int buttons[2] = {0, 0};
    EnumChildWindows(box, countVisibleButton, reinterpret_cast<LPARAM>(buttons));
    watched->okOnly = buttons[0] == 1 && buttons[1] == 1;
    const HICON icon = reinterpret_cast<HICON>(SendDlgItemMessageA(box, BoxIconId, STM_GETICON, 0, 0));
    watched->informationIcon = icon && icon == LoadIcon(nullptr, IDI_INFORMATION);
    PostMessageA(box, WM_COMMAND, IDOK, 0);
}

}  // namespace

Box closeBoxDuring(const std::function<void()>& action)
{
    Box box;
    watched = &box;
    const UINT_PTR timer = SetTimer(nullptr, 0, 50, lookForBox);
    action();
    KillTimer(nullptr, timer);
    watched = nullptr;
    return box;
}

int differingPixels(const standin::Picture& a, const standin::Picture& b, const RECT& area)
{
    if (a.width != b.width || a.height != b.height) return -1;
    int count = 0;
    for (int y = area.top; y < area.bottom && y < a.height; ++y)
        for (int x = area.left; x < area.right && x < a.width; ++x) count += a.at(x, y) != b.at(x, y);
    return count;
}

int pixelsOtherThan(const standin::Picture& picture, uint32_t colour, const RECT& area)
{
    int count = 0;
    for (int y = area.top; y < area.bottom && y < picture.height; ++y)
        for (int x = area.left; x < area.right && x < picture.width; ++x) count += picture.at(x, y) != colour;
    return count;
}

}  // namespace harness
