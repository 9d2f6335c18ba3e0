// przhost: a viewer host that behaves as a browser towards the plug-in. It
// shows the <embed> tags of an HTML page one below another, or a lone
// document as a full-page instance, through the plug-in DLL.
#include "convert/convert.h"
#include "engine/engine.h"
#include "engine/identity.h"
#include "reader/scroll_keys.h"
#include "standin/benchmark.h"
#include "standin/browser.h"
#include "standin/capture.h"
#include "standin/counting_allocator.h"
#include "standin/drawn_words.h"
#include "standin/local_file.h"
#include "standin/page.h"
#include "standin/page_window.h"
#include "standin/paths.h"
#include "standin/plugin_fonts.h"
#include "standin/registration.h"

#include <windows.h>
#include <windowsx.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

// A printf format: the largest --window; the plug-in's document limit twice;
// the limits of a page: its bytes in MiB, its embeds, an instance's
// parameters; the exit status of a page shown in part.
const char Usage[] = "usage: przhost [OPTIONS] PAGE.html | DOCUMENT.prz\n"
                     "       przhost --bench [--paints N] [--plugin DLL] [--window WxH] [DOCUMENT.prz]\n"
                     "       przhost --metrics FIRST:LAST FACE[,FACE...]\n"
                     "       przhost --version | --help\n"
                     "\n"
                     "Shows a page's <embed> and <object> tags of the plug-in's type one below\n"
                     "another, each at its width and height with all its attributes (and an\n"
                     "<object>'s <param>s after them) as parameters, or a lone document as a\n"
                     "full-page instance, through the plug-in DLL. The plug-in registers itself\n"
                     "as browsers read it: the MIMEType and FileExtents of its version resource.\n"
                     "A tag whose type, or its document's extension, the DLL does not claim is\n"
                     "left out with a warning (an <object>'s own tags show in its place, as in\n"
                     "browsers); a page with none it claims is refused. In the window, as in a\n"
                     "browser, a click gives an embed the focus; the arrow keys, Page Up and\n"
                     "Down, Home, End and Space scroll the embed with the focus (or under the\n"
                     "pointer), the wheel the one under the pointer (or with the focus). Close\n"
                     "the window to end.\n"
                     "\n"
                     "  --plugin DLL        the plug-in (default: " PRZ_PLUGIN_FILE " beside przhost.exe)\n"
                     "  --window WxH        the window's client size for a lone document, and what\n"
                     "                      a page's percentages refer to (default 800x600; each\n"
                     "                      1 to %d; --size is its older name). A lone\n"
                     "                      document's window, or with --screenshot a page's, of\n"
                     "                      a size the display cannot give is refused, with the\n"
                     "                      sizes it can\n"
                     "  --frame-size        print the size of the window, frame and all, that the\n"
                     "                      page or document would open (WxH) and end, having\n"
                     "                      shown nothing: what a display must hold for it\n"
                     "  --param NAME=VALUE  give every instance the parameter NAME=VALUE after its\n"
                     "                      tag's attributes (a lone document's full-page instance\n"
                     "                      too, which has none of its own); a later pcfont or\n"
                     "                      pcsize wins; may be given more than once\n"
                     "  --scroll [N:]LINES  once loaded, scroll embed N (from 1; every instance\n"
                     "                      without N) LINES lines down, as clicks on the scroll\n"
                     "                      bar's down arrow do, stopping at the document's end;\n"
                     "                      may be given more than once\n"
                     "  --screenshot FILE   once everything is painted, write the whole page as a\n"
                     "                      24-bit BMP to FILE and close\n"
                     "  --words FILE        once everything is painted, repaint every embed and\n"
                     "                      write each TextOutA call of the plug-in to FILE, one\n"
                     "                      line each (embed x y face height bytes), and close\n"
                     "  --metrics FIRST:LAST FACES  print the device's widths of 32..255 and text\n"
                     "                      metrics of each face (comma-separated) made as the\n"
                     "                      plug-in makes its fonts, at heights -FIRST..-LAST\n"
                     "  --run-advances FIRST:LAST FACES  the same for how far TextOutA's pen moves\n"
                     "                      past each glyph of 32..255 within a run\n"
                     "  --log FILE          write every call made into the plug-in to FILE, one\n"
                     "                      line each (\"-\": standard output)\n"
                     "  --bench             time paints of the document (default: the 31999-byte\n"
                     "                      document of the benchmarks) in a window of --window,\n"
                     "                      count the plug-in's GDI calls in a paint, print both\n"
                     "                      and end\n"
                     "  --paints N          the paints --bench times (default 200)\n"
                     "  --version           the product and its version\n"
                     "  --help              this text\n"
                     "\n"
                     "Embeds and objects without a width or height get 400 x 300. Warned about on standard\n"
                     "error, and shown all the same: a document over %d bytes (the plug-in\n"
                     "shows its first %d), one that looks like UTF-8 text or binary data\n"
                     "(prz-convert makes documents of UTF-8 text), a face the plug-in asks\n"
                     "for that the system lacks. Only files on disk are read, never a device, a\n"
                     "pipe or a folder; of a document no more than the plug-in reads. A page may\n"
                     "be up to %d MiB, and of its tags the first %d are shown, each with up to\n"
                     "%d attributes (--param's included).\n"
                     "\n"
                     "Exit status:\n"
                     "  0  every embed shown\n"
                     "  1  bad input: a page or document refused, missing, no file or\n"
                     "     unreadable, a page too big or an embed with too many attributes, a\n"
                     "     window size the display cannot give; or a failure: the plug-in\n"
                     "     cannot start, the --screenshot or --words file cannot be written\n"
                     "  2  wrong usage\n"
                     "  %d  shown in part: an embed not shown, because the DLL does not claim its\n"
                     "     type, its document is missing, no file or unreadable, its src names no\n"
                     "     local file, NPP_New refused it, or it is past the tags a page may have\n";

constexpr int Margin = 8;      // around the page and between embeds
constexpr int MaxSize = 8192;  // of --window, each way
// What a page may ask for: more bytes than a page is refused; embeds past
// MaxEmbeds are not shown (a thousand instances take some 5000 windows and
// 2000 fonts, well within what Windows and Wine give a process); an instance
// gets at most MaxParams parameters (NPP_New counts them in 16 bits).
constexpr int MaxPageMiB = 16;
constexpr size_t MaxPageBytes = size_t(MaxPageMiB) << 20;
constexpr size_t MaxEmbeds = 1000;
constexpr size_t MaxParams = 1000;
// The exit status of a page not shown whole. 3 is left to the C runtime,
// which ends an aborted program with it.
constexpr int ShownInPart = 4;
constexpr int DefaultWidth = 400;
constexpr int DefaultHeight = 300;

// The scroll bar's codes by value, as the call log names them.
const char* const ScrollCodes[] = {"SB_LINEUP",     "SB_LINEDOWN", "SB_PAGEUP", "SB_PAGEDOWN", "SB_THUMBPOSITION",
                                   "SB_THUMBTRACK", "SB_TOP",      "SB_BOTTOM", "SB_ENDSCROLL"};

struct Scroll {
    int embed;  // from 1; 0 for every instance
    int lines;
};

struct Options {
    std::string document;
    std::string plugin;
    int width = 800;
    int height = 600;
    std::vector<standin::Param> params;  // after each tag's own
    std::vector<Scroll> scrolls;
    std::string screenshot;
    std::string words;
    std::string log;
    std::vector<std::string> metricsFaces;
    int metricsFirst = 0, metricsLast = -1;
    bool runAdvances = false;  // --run-advances rather than --metrics
    bool bench = false;
    bool frameSize = false;
    int paints = 200;
};

void printUsage(std::FILE* out)
{
    std::fprintf(out, Usage, MaxSize, int(prz::MaxDocumentBytes), int(prz::MaxDocumentBytes), MaxPageMiB,
                 int(MaxEmbeds), int(MaxParams), ShownInPart);
}

int refuse(const std::string& why)
{
    std::fprintf(stderr, "przhost: %s\n", why.c_str());
    return 1;
}

int usageError(const std::string& why)
{
    std::fprintf(stderr, "przhost: %s (see --help)\n", why.c_str());
    return 2;
}

void warn(const std::string& what)
{
    std::fprintf(stderr, "przhost: warning: %s\n", what.c_str());
}

bool parseSize(const std::string& text, int& width, int& height)
{
    int w = 0, h = 0;
    char end = 0;
    if (std::sscanf(text.c_str(), "%dx%d%c", &w, &h, &end) != 2 || w < 1 || h < 1 || w > MaxSize || h > MaxSize)
        return false;
    width = w;
    height = h;
    return true;
}

bool parseScroll(const std::string& text, Scroll& scroll)
{
    int embed = 0, lines = 0;
    char end = 0;
    if (std::sscanf(text.c_str(), "%d:%d%c", &embed, &lines, &end) == 2 && embed >= 1 && lines >= 0) {
        scroll = {embed, lines};
        return true;
    }
    if (std::sscanf(text.c_str(), "%d%c", &lines, &end) == 1 && lines >= 0) {
        scroll = {0, lines};
        return true;
    }
    return false;
}

// 0 to go on, else the exit status.
int parseOptions(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--help" || arg == "-h") {
            printUsage(stdout);
            return -1;
        } else if (arg == "--version") {
            std::printf("przhost (" PRZ_PRODUCT_NAME ") " PRZ_VERSION_STRING "\n");
            return -1;
        } else if (arg == "--plugin" && hasValue) {
            options.plugin = argv[++i];
        } else if ((arg == "--window" || arg == "--size") && hasValue) {
            if (!parseSize(argv[++i], options.width, options.height))
                return usageError("--window wants WxH, each from 1 to " + std::to_string(MaxSize) + ", as 800x600");
        } else if (arg == "--frame-size") {
            options.frameSize = true;
        } else if (arg == "--param" && hasValue) {
            const std::string param = argv[++i];
            const size_t equals = param.find('=');
            if (equals == 0 || equals == std::string::npos) return usageError("--param wants NAME=VALUE, as pcfont=2");
            options.params.push_back({param.substr(0, equals), param.substr(equals + 1)});
        } else if (arg == "--scroll" && hasValue) {
            Scroll scroll{};
            if (!parseScroll(argv[++i], scroll)) return usageError("--scroll wants LINES or N:LINES, as 2:5");
            options.scrolls.push_back(scroll);
        } else if (arg == "--screenshot" && hasValue) {
            options.screenshot = argv[++i];
        } else if (arg == "--words" && hasValue) {
            options.words = argv[++i];
        } else if ((arg == "--metrics" || arg == "--run-advances") && i + 2 < argc) {
            char end = 0;
            if (std::sscanf(argv[++i], "%d:%d%c", &options.metricsFirst, &options.metricsLast, &end) != 2)
                return usageError(arg + " wants FIRST:LAST, as 5:100, and faces");
            options.runAdvances = arg == "--run-advances";
            for (std::string faces = argv[++i]; !faces.empty();) {
                const size_t comma = std::min(faces.find(','), faces.size());
                options.metricsFaces.push_back(faces.substr(0, comma));
                faces.erase(0, comma + 1);
            }
        } else if (arg == "--log" && hasValue) {
            options.log = argv[++i];
        } else if (arg == "--bench") {
            options.bench = true;
        } else if (arg == "--paints" && hasValue) {
            char end = 0;
            if (std::sscanf(argv[++i], "%d%c", &options.paints, &end) != 1 || options.paints < 1)
                return usageError("--paints wants a number of paints, as 200");
        } else if (arg.compare(0, 2, "--") == 0) {
            return usageError("unknown option or missing value: " + arg);
        } else if (!options.document.empty()) {
            return usageError("one page or document only");
        } else {
            options.document = arg;
        }
    }
    if (options.document.empty() && !options.bench && options.metricsFaces.empty()) {
        printUsage(stderr);
        return 2;
    }
    return 0;
}

std::string fullPath(const std::string& path)
{
    wchar_t full[32768];
    const DWORD length = GetFullPathNameW(standin::widen(path).c_str(), DWORD(std::size(full)), full, nullptr);
    return length > 0 && length < std::size(full) ? standin::utf8(std::wstring(full, length)) : path;
}

std::string folderOf(const std::string& path)
{
    const size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

std::string besideThisProgram(const char* name)
{
    wchar_t self[32768];
    const DWORD length = GetModuleFileNameW(nullptr, self, DWORD(std::size(self)));
    return folderOf(standin::utf8(std::wstring(self, length < std::size(self) ? length : 0))) + "\\" + name;
}

// Warns, naming the document as `what`, when the plug-in will not show it as
// its author meant. Reads what the plug-in reads of it, and a byte more.
standin::LocalFile checkDocument(const std::string& path, const std::string& what)
{
    const standin::LocalFile file = standin::readLocalFile(path, size_t(prz::MaxDocumentBytes) + 1);
    if (file.state != standin::LocalFile::State::Read) return file;
    if (file.size > uint64_t(prz::MaxDocumentBytes))
        warn(what + " is " + std::to_string(file.size) + " bytes long: the plug-in shows its first " +
             std::to_string(prz::MaxDocumentBytes) + " only");
    switch (prz::convert::contentsOf(reinterpret_cast<const unsigned char*>(file.head.data()), file.head.size()).kind) {
    case prz::convert::ContentKind::Utf8Text:
        warn(what + " looks like UTF-8 text, not a document in the plug-in's encoding: convert it with " +
             "prz-convert");
        break;
    case prz::convert::ContentKind::Binary:
        warn(what + " looks like binary data (a NUL, where the plug-in's text ends, or many control bytes), " +
             "not a text document: write the text as UTF-8 and convert it with prz-convert");
        break;
    case prz::convert::ContentKind::Document: break;
    }
    return file;
}

// One <embed> (or the lone document) as the host shows it.
struct Embed {
    std::string where;  // how messages name it
    std::string type;   // the MIME type it is handed to the plug-in as
    std::vector<standin::Param> params;
    std::string file;    // the document, a local path; empty: none
    std::string noFile;  // why a src names no local file
    RECT box{};          // in the frame's client area
    HWND window = nullptr;
    standin::Instance instance;
    bool created = false;  // NPP_New succeeded
};

// More parameters than an instance may have: the refusal, else empty.
std::string tooManyParams(const Embed& embed)
{
    if (embed.params.size() <= MaxParams) return "";
    return embed.where + " has " + std::to_string(embed.params.size()) +
           " attributes with the --param's; an instance gets at most " + std::to_string(MaxParams);
}

// The MIME type the tag's document is handed to the plug-in as: its type
// attribute, else what its source's extension is registered for; empty, with
// why in `why`, when the plug-in claims neither.
std::string claimedType(const standin::EmbedTag& tag, const standin::Registration& plugin,
                        const std::string& pluginName, std::string& why)
{
    const std::string* type = standin::attribute(tag, "type");
    const std::string* src = standin::source(tag);
    const std::string claims = " (it claims " + standin::describe(plugin) + ")";
    if (type && !type->empty()) {
        if (standin::claimsType(plugin, *type)) return *type;
        why = "has type \"" + *type + "\", which " + pluginName + " does not claim" + claims;
    } else if (src && !src->empty()) {
        const std::string extension = standin::sourceExtension(*src);
        const std::string claimed = standin::typeForExtension(plugin, extension);
        if (!claimed.empty()) return claimed;
        why = "names \"" + *src + "\", whose extension " +
              (extension.empty() ? std::string("(none)") : "." + extension) + " " + pluginName + " does not claim" +
              claims;
    } else {
        why = "has neither a type nor a src";
    }
    return "";
}

// The embeds of a page, one below another, as a browser shows its tags: an
// <embed> or <object> the plug-in claims is an instance; one it does not is
// warned about and left out (`skipped` counts them), except an <object> that
// holds tags, which a browser shows instead. A page with none to show, or a
// tag with too many attributes, is refused, in `error`.
std::vector<std::unique_ptr<Embed>> pageEmbeds(const std::string& pagePath, const standin::Page& page,
                                               const standin::Registration& plugin, const std::string& pluginName,
                                               const Options& options, int& skipped, std::string& error)
{
    std::vector<std::unique_ptr<Embed>> embeds;
    int y = Margin;
    const std::function<void(const std::vector<standin::EmbedTag>&)> take = [&](const auto& tags) {
        for (const standin::EmbedTag& tag : tags) {
            if (!error.empty()) return;
            const std::string where = pagePath + ":" + std::to_string(tag.line) + ": " + standin::tagName(tag);
            std::string why;
            auto embed = std::make_unique<Embed>();
            embed->type = claimedType(tag, plugin, pluginName, why);
            if (embed->type.empty()) {
                if (tag.object && !tag.fallback.empty()) {
                    take(tag.fallback);
                } else {
                    warn(where + " " + why + "; not shown");
                    ++skipped;
                }
                continue;
            }
            embed->where = where;
            const std::string* src = standin::source(tag);
            if (src && !src->empty()) embed->file = standin::localPath(folderOf(pagePath), *src, embed->noFile);
            embed->params = tag.attributes;
            embed->params.insert(embed->params.end(), options.params.begin(), options.params.end());
            error = tooManyParams(*embed);
            const int width = standin::lengthValue(standin::attribute(tag, "width"), options.width, DefaultWidth);
            const int height = standin::lengthValue(standin::attribute(tag, "height"), options.height, DefaultHeight);
            embed->box = RECT{Margin, y, Margin + width, y + height};
            y += height + Margin;
            embeds.push_back(std::move(embed));
        }
    };
    take(page.embeds);
    if (!error.empty()) return {};
    if (embeds.empty())
        error = pagePath + (page.embeds.empty() ? std::string(" has no <embed> or <object> tag")
                                                : " has no <embed> or <object> that " + pluginName + " shows");
    return embeds;
}

// The window, its instances and the plug-in, as one page view.
struct Host {
    standin::Plugin plugin;
    std::vector<std::unique_ptr<Embed>> embeds;
    uint16_t mode = NP_EMBED;
    HWND frame = nullptr;
    bool open = false;   // instances not yet destroyed
    int wheelDelta = 0;  // turns of the wheel short of a notch

    // Each embed in turn, its document looked at as its instance is made;
    // true when every one was shown, else each that was not is warned about.
    bool show()
    {
        open = true;
        bool all = true;
        for (auto& e : embeds) all = showEmbed(*e) && all;
        return all;
    }

    bool showEmbed(Embed& e)
    {
        // A page's document is looked at as its instance is made; a lone one
        // was, before the window opened.
        const std::string unread = e.file.empty() || mode == NP_FULL
                                       ? ""
                                       : standin::whyNotRead(checkDocument(e.file, e.where + ": " + e.file));
        e.created = standin::newInstance(plugin, e.instance, e.params, mode, nullptr, e.type) == NPERR_NO_ERROR;
        const std::string instance = "instance " + std::to_string(e.instance.number);
        if (!e.created) return fails("NPP_New refused " + instance);
        const RECT& b = e.box;
        e.window = standin::createPluginWindow(frame, b.left, b.top, b.right - b.left, b.bottom - b.top);
        if (!e.window) return fails("cannot create a window for " + instance);
        if (standin::setWindow(plugin, e.instance, e.window, b.left, b.top, b.right - b.left, b.bottom - b.top) !=
            NPERR_NO_ERROR)
            return fails("NPP_SetWindow refused " + instance);
        if (!e.noFile.empty()) return fails(e.where + ": " + e.noFile + "; " + instance + " gets no document");
        if (e.file.empty()) return true;
        if (!unread.empty()) return fails(e.file + " " + unread + "; " + instance + " gets no document");
        const standin::Delivery delivery = standin::deliverFile(plugin, e.instance, e.file, e.type);
        if (!delivery.read) return fails("cannot read " + e.file + "; " + instance + " gets no document");
        if (delivery.opened != NPERR_NO_ERROR) return fails("NPP_NewStream refused the document of " + instance);
        return true;
    }

    static bool fails(const std::string& what)
    {
        warn(what);
        return false;
    }

    // A full-page instance follows the window's size.
    void resized(int width, int height)
    {
        if (mode != NP_FULL || !open) return;
        for (auto& e : embeds) {
            if (!e->window) continue;
            e->box = RECT{0, 0, width, height};
            MoveWindow(e->window, 0, 0, width, height, TRUE);
            standin::setWindow(plugin, e->instance, e->window, 0, 0, width, height);
        }
    }

    // The scroll bar's messages to an embed, `times` times, then the end of
    // the scroll, as the bar sends them for its arrows. The bar holds a
    // whole percentage of the document's height, so on a long document a
    // step may leave it where it was; only at its end is the document at its
    // end. Stops there when `toTheEnd`.
    int sendScroll(Embed& e, int code, int times, bool toTheEnd)
    {
        HWND bar = FindWindowExA(e.window, nullptr, "ScrollBar", nullptr);
        int sent = 0;
        while (sent < times) {
            SendMessageA(e.window, WM_VSCROLL, MAKEWPARAM(code, 0), reinterpret_cast<LPARAM>(bar));
            SendMessageA(e.window, WM_VSCROLL, MAKEWPARAM(SB_ENDSCROLL, 0), reinterpret_cast<LPARAM>(bar));
            ++sent;
            SCROLLINFO position{sizeof position, SIF_POS | SIF_RANGE, 0, 0, 0, 0, 0};
            if (toTheEnd && GetScrollInfo(bar, SB_CTL, &position) && position.nPos >= position.nMax) break;
        }
        if (sent > 0)
            standin::logCall("WM_VSCROLL instance=%d %s times=%d", e.instance.number, ScrollCodes[code], sent);
        return sent;
    }

    // As the user would: the scroll bar's down arrow, clicked `lines` times
    // or until the bar stands at its end.
    void scroll(const Scroll& s)
    {
        for (size_t i = 0; i < embeds.size(); ++i) {
            Embed& e = *embeds[i];
            if ((s.embed != 0 && s.embed != int(i + 1)) || !e.window) continue;
            sendScroll(e, SB_LINEDOWN, s.lines, true);
            standin::pumpMessages();
        }
    }

    // The embed whose window is `window` or holds it; null if none.
    Embed* embedOf(HWND window)
    {
        for (; window; window = GetParent(window))
            for (auto& e : embeds)
                if (e->window && e->window == window) return e.get();
        return nullptr;
    }

    // The keys and the wheel as a browser's page scrolls the plug-in under
    // them: a click gives an embed the focus; a scrolling key goes to the
    // embed with the focus, else to the one under the pointer; the wheel to
    // the embed under the pointer, else to the one with the focus. Each
    // becomes the scroll bar's messages. True for a message taken here.
    bool routeInput(MSG& msg)
    {
        if (msg.message == WM_LBUTTONDOWN) {
            if (Embed* e = embedOf(msg.hwnd); e && GetFocus() != e->window && !IsChild(e->window, GetFocus()))
                SetFocus(e->window);
            return false;
        }
        if (msg.message == WM_KEYDOWN) {
            const int code = reader::scrollCodeOfKey(UINT(msg.wParam), GetKeyState(VK_SHIFT) < 0);
            POINT pointer{};
            GetCursorPos(&pointer);
            Embed* e = code < 0 ? nullptr : embedOf(msg.hwnd);
            if (code >= 0 && !e) e = embedOf(WindowFromPoint(pointer));
            return e && sendScroll(*e, code, 1, false) > 0;
        }
        if (msg.message == WM_MOUSEWHEEL) {
            const POINT pointer{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
            Embed* e = embedOf(WindowFromPoint(pointer));
            if (!e) e = embedOf(GetFocus());
            if (!e) return false;
            wheelDelta += GET_WHEEL_DELTA_WPARAM(msg.wParam);
            const int lines = reader::wheelNotchLines();
            for (; std::abs(wheelDelta) >= WHEEL_DELTA; wheelDelta -= wheelDelta > 0 ? WHEEL_DELTA : -WHEEL_DELTA) {
                const bool down = wheelDelta < 0;
                if (lines == 0)
                    sendScroll(*e, down ? SB_PAGEDOWN : SB_PAGEUP, 1, false);
                else
                    sendScroll(*e, down ? SB_LINEDOWN : SB_LINEUP, lines, false);
            }
            return true;
        }
        return false;
    }

    // A browser's order: every instance destroyed while its window still
    // exists; the windows go afterwards.
    void close()
    {
        if (!open) return;
        open = false;
        for (auto& e : embeds) {
            if (!e->created) continue;
            NPSavedData* saved = nullptr;
            standin::destroyInstance(plugin, e->instance, &saved);
            standin::releaseSaved(saved);
        }
    }
};

}  // namespace

int main()
{
    // Paths and messages are UTF-8, whatever letters a file's name has; a
    // console shows them as such.
    SetConsoleOutputCP(CP_UTF8);
    std::vector<std::string> arguments = standin::utf8Arguments();
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(&argument[0]);
    Options options;
    if (const int status = parseOptions(int(argv.size()), argv.data(), options)) return status < 0 ? 0 : status;

    if (!options.metricsFaces.empty())
        return standin::drawn::metricsMain(options.metricsFaces, options.metricsFirst, options.metricsLast,
                                           options.runAdvances);
    const std::string pluginPath =
        fullPath(options.plugin.empty() ? besideThisProgram(PRZ_PLUGIN_FILE) : options.plugin);
    if (options.bench)
        return standin::benchmarkMain(pluginPath, options.document.empty() ? "" : fullPath(options.document),
                                      options.width, options.height, options.paints);
    const std::string pluginName = pluginPath.substr(pluginPath.find_last_of("\\/") + 1);
    standin::Registration registration;
    if (const std::string failed = standin::readRegistration(pluginPath, registration); !failed.empty())
        return refuse(failed);

    if (!options.log.empty()) {
        standin::callLog = options.log == "-" ? stdout : _wfopen(standin::widen(options.log).c_str(), L"w");
        if (!standin::callLog) return refuse("cannot write " + options.log);
    }

    Host host;
    const std::string document = fullPath(options.document);
    const std::string extension = standin::sourceExtension(document);
    std::string title = document.substr(document.find_last_of("\\/") + 1);
    int width = options.width, height = options.height;
    bool allEmbeds = true;  // the page has no embeds past those shown
    if (extension == "html" || extension == "htm") {
        const standin::LocalFile html = standin::readLocalFile(document, MaxPageBytes + 1);
        if (html.state != standin::LocalFile::State::Read) return refuse(document + " " + standin::whyNotRead(html));
        if (html.size > MaxPageBytes)
            return refuse(document + " is " + std::to_string(html.size) + " bytes long; przhost reads pages of up to " +
                          std::to_string(MaxPageMiB) + " MiB");
        const standin::Page page = standin::parsePage(html.head, MaxEmbeds);
        std::string error;
        int skipped = 0;
        host.embeds = pageEmbeds(document, page, registration, pluginName, options, skipped, error);
        if (host.embeds.empty()) return refuse(error);
        allEmbeds = skipped == 0;
        if (page.moreEmbeds) {
            warn(document + " has more than " + std::to_string(MaxEmbeds) + " <embed> and <object> tags; przhost " +
                 "reads the first " + std::to_string(MaxEmbeds) + " only");
            allEmbeds = false;
        }
        if (!page.title.empty()) title = page.title;
        width = height = 0;
        for (const auto& e : host.embeds) {
            width = std::max<int>(width, e->box.right + Margin);
            height = std::max<int>(height, e->box.bottom + Margin);
        }
    } else {
        auto embed = std::make_unique<Embed>();
        embed->type = standin::typeForExtension(registration, extension);
        if (embed->type.empty())
            return refuse(options.document + ": " + pluginName + " does not claim the extension " +
                          (extension.empty() ? std::string("(none)") : "." + extension) + " (it claims " +
                          standin::describe(registration) + "); give a document of that type or an HTML page");
        const standin::LocalFile file = checkDocument(document, document);
        if (file.state != standin::LocalFile::State::Read)
            return refuse("the document " + document + " " + standin::whyNotRead(file));
        embed->where = document;
        embed->file = document;
        embed->params = options.params;
        if (const std::string error = tooManyParams(*embed); !error.empty()) return usageError(error);
        embed->box = RECT{0, 0, width, height};
        host.embeds.push_back(std::move(embed));
        host.mode = NP_FULL;
    }
    if (options.frameSize) {
        const SIZE outer = standin::frameSize(width, height);
        std::printf("%ldx%ld\n", long(outer.cx), long(outer.cy));
        return allEmbeds ? 0 : ShownInPart;
    }

    standin::FrameHooks hooks;
    hooks.closing = [&host] { host.close(); };
    hooks.resized = [&host](int w, int h) { host.resized(w, h); };
    host.frame = standin::createFrame(title + " - przhost", width, height, &hooks);
    if (!host.frame) return refuse("cannot create the window");
    // The display holds windows to its limits: what the instance is given
    // and what the screenshot holds must be the size asked for.
    RECT client{};
    GetClientRect(host.frame, &client);
    if ((host.mode == NP_FULL || !options.screenshot.empty()) && (client.right != width || client.bottom != height)) {
        const standin::ClientLimits limits = standin::frameClientLimits();
        const auto size = [](long w, long h) { return std::to_string(w) + "x" + std::to_string(h); };
        standin::destroyFrame(host.frame);
        return refuse("a window of " + size(width, height) +
                      (host.mode == NP_FULL ? " (--window)" : " (the page with its embeds)") +
                      " does not fit this display, which gives " + size(client.right, client.bottom) + "; it takes " +
                      size(limits.smallest.cx, limits.smallest.cy) + " to " +
                      size(limits.largest.cx, limits.largest.cy));
    }

    if (const std::string failed = standin::startPlugin(host.plugin, pluginPath); !failed.empty())
        return refuse(failed);
    {
        const standin::FaceRecorder asked(host.plugin.module.handle);
        allEmbeds = host.show() && allEmbeds;
        for (const standin::MissingFace& face : standin::missingFaces(asked.faces))
            warn("the face " + face.asked + " is not installed (the system gives " + face.given +
                 " instead): the text in it shows as other letters; install the plug-in's fonts (make fonts " +
                 "makes them)");
    }
    for (const Scroll& s : options.scrolls) {
        if (s.embed > int(host.embeds.size())) warn("--scroll " + std::to_string(s.embed) + ": no such embed");
        host.scroll(s);
    }

    int status = 0;
    if (!options.words.empty()) {
        std::vector<HWND> windows;
        for (const auto& e : host.embeds) windows.push_back(e->window);
        if (!standin::drawn::writeWords(options.words,
                                        standin::drawn::paintedWords(host.plugin.module.handle, windows)))
            status = refuse("cannot write " + options.words);
        if (options.screenshot.empty()) PostMessageA(host.frame, WM_CLOSE, 0, 0);
    }
    if (!options.screenshot.empty()) {
        const standin::Picture picture = standin::captureClient(host.frame);
        if (standin::writeBmp(options.screenshot, picture)) {
            std::printf("przhost: wrote %s (%d x %d)\n", options.screenshot.c_str(), picture.width, picture.height);
        } else {
            status = refuse("cannot write " + options.screenshot);
        }
        std::fflush(stdout);
        PostMessageA(host.frame, WM_CLOSE, 0, 0);
    }
    standin::serveMessages([&host](MSG& msg) { return host.routeInput(msg); });
    host.close();  // if the loop ended some other way
    standin::stopPlugin(host.plugin);
    if (standin::callLog && standin::callLog != stdout) std::fclose(standin::callLog);
    return status == 0 && !allEmbeds ? ShownInPart : status;
}
