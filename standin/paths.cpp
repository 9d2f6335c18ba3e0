/*
 * Converts text between UTF-8 and UTF-16, and finds a spelling of a path that the ANSI code page
 * can hold.
 */
#include "standin/paths.h"

#include <windows.h>

#include <shellapi.h>

namespace standin {

std::wstring widen(const std::string& utf8)
{
    if (utf8.empty()) return L"";
    // UTF-16 needs no more units than UTF-8 has bytes (a four-byte letter takes two), so one call
    // suffices.
    std::wstring wide(utf8.size(), L'\0');
    wide.resize(size_t(MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), &wide[0], int(wide.size()))));
    return wide;
}

std::string utf8(const std::wstring& text)
{
    if (text.empty()) return "";
    // A unit takes at most three bytes, and a surrogate pair four for its two.
    std::string bytes(text.size() * 3, '\0');
    bytes.resize(size_t(WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), &bytes[0], int(bytes.size()),
                                            nullptr, nullptr)));
    return bytes;
}

namespace {

// The ANSI code page's bytes for the text; false when a letter has none.
bool toAnsi(const std::wstring& text, std::string& ansi)
{
    BOOL lost = FALSE;
    ansi.assign(text.size() * 2 + 1, '\0');
    const int length =
        WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.c_str(), -1, &ansi[0], int(ansi.size()), nullptr, &lost);
    if (length <= 0 || lost) return false;
    // The length counts the terminating zero, as -1 was passed: "abc" gives 4.
    ansi.resize(size_t(length - 1));
    return true;
}

}  // namespace

std::string ansiPath(const std::string& utf8Path)
{
    const std::wstring wide = widen(utf8Path);
    std::string ansi;
    if (toAnsi(wide, ansi)) return ansi;
    std::wstring shortPath(32768, L'\0');
    const DWORD length = GetShortPathNameW(wide.c_str(), &shortPath[0], DWORD(shortPath.size()));
    // 0 is a failure, such as a missing file; a length beyond the buffer is the size needed.
    if (length == 0 || length >= shortPath.size()) return "";
    shortPath.resize(length);
    return toAnsi(shortPath, ansi) ? ansi : "";
}

std::vector<std::string> utf8Arguments()
{
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> list;
    for (int i = 0; arguments && i < count; ++i) list.push_back(utf8(arguments[i]));
    if (arguments) LocalFree(arguments);
    return list;
}

}  // namespace standin
