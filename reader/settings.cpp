// The user's settings in the registry: two DWORDs and a multi-string.
#include "reader/settings.h"

#include "engine/engine.h"
#include "engine/identity.h"
#include "platform/win32.h"

#include <algorithm>
#include <iterator>

namespace reader {
namespace {

constexpr wchar_t SettingsKey[] = L"Software\\"
                                  L"" PRZ_PRODUCT_NAME L"\\"
                                  L"" PRZ_READER_NAME;

// True only for a REG_DWORD of exactly four bytes. A value of another type can still have
// overwritten `value` by then, so a caller must test the result before using it.
bool readNumber(HKEY key, const wchar_t* name, DWORD& value)
{
    DWORD size = sizeof value, type = 0;
    return RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) == ERROR_SUCCESS &&
           type == REG_DWORD && size == sizeof value;
}

// Reading opens the key only if it exists, so a user who never saved anything gets null and no
// empty key. Any other access creates the key where it is missing. The caller closes what it gets.
HKEY openKey(REGSAM access)
{
    HKEY key = nullptr;
    const LSTATUS status = access == KEY_READ ? RegOpenKeyExW(HKEY_CURRENT_USER, SettingsKey, 0, KEY_READ, &key)
                                              : RegCreateKeyExW(HKEY_CURRENT_USER, SettingsKey, 0, nullptr, 0, access,
                                                                nullptr, &key, nullptr);
    return status == ERROR_SUCCESS ? key : nullptr;
}

}  // namespace

Settings loadSettings()
{
    // The defaults go in first and each stored value replaces its own field, so a bad Size still
    // leaves a good Face in force.
    Settings settings = {prz::DefaultFontChoice, prz::DefaultFontSize};
    HKEY key = openKey(KEY_READ);
    if (!key) return settings;
    DWORD value = 0;
    // Compared as an unsigned number before the conversion: a stored 0xFFFFFFFF fails the upper
    // bound instead of turning into -1.
    if (readNumber(key, L"Face", value) && value >= 1 && value <= DWORD(prz::FaceCount))
        settings.fontChoice = int(value);
    if (readNumber(key, L"Size", value) &&
        std::find(std::begin(MenuSizes), std::end(MenuSizes), int(value)) != std::end(MenuSizes))
        settings.fontSize = int(value);
    RegCloseKey(key);
    return settings;
}

void saveSettings(const Settings& settings)
{
    HKEY key = openKey(KEY_WRITE);
    if (!key) return;
    const DWORD face = DWORD(settings.fontChoice), size = DWORD(settings.fontSize);
    RegSetValueExW(key, L"Face", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&face), sizeof face);
    RegSetValueExW(key, L"Size", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&size), sizeof size);
    RegCloseKey(key);
}

std::vector<std::wstring> recentFiles()
{
    std::vector<std::wstring> files;
    HKEY key = openKey(KEY_READ);
    if (!key) return files;
    DWORD type = 0, size = 0;
    if (RegQueryValueExW(key, L"Recent", nullptr, &type, nullptr, &size) == ERROR_SUCCESS && type == REG_MULTI_SZ) {
        // The extra character keeps a NUL at the end when the stored block lacks its own: 10 bytes
        // make room for 5 characters and that one.
        std::wstring block(size / sizeof(wchar_t) + 1, L'\0');
        if (RegQueryValueExW(key, L"Recent", nullptr, &type, reinterpret_cast<BYTE*>(&block[0]), &size) ==
            ERROR_SUCCESS)
            for (size_t at = 0; at < block.size() && block[at] && int(files.size()) < MostRecent;) {
                // For "a", NUL, "b", NUL, NUL the entries start at 0 and 2; at 4 the loop meets
                // the empty string that closes the list.
                const size_t end = block.find(L'\0', at);
                files.push_back(block.substr(at, end - at));
                at = end + 1;
            }
    }
    RegCloseKey(key);
    return files;
}

void rememberFile(const std::wstring& path)
{
    std::vector<std::wstring> files = recentFiles();
    // Paths that differ only in case count as one file, so the old entry goes and the spelling
    // used last takes the head.
    files.erase(std::remove_if(files.begin(), files.end(),
                               [&](const std::wstring& f) {
                                   return CompareStringOrdinal(f.c_str(), -1, path.c_str(), -1, TRUE) == CSTR_EQUAL;
                               }),
                files.end());
    files.insert(files.begin(), path);
    if (int(files.size()) > MostRecent) files.resize(MostRecent);
    std::wstring block;
    // Each path carries its own NUL and one more closes the list, as REG_MULTI_SZ requires: "a"
    // and "b" make five characters, 10 bytes.
    for (const std::wstring& f : files) block += f + L'\0';
    block += L'\0';
    HKEY key = openKey(KEY_WRITE);
    if (!key) return;
    RegSetValueExW(key, L"Recent", 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(block.data()),
                   DWORD(block.size() * sizeof(wchar_t)));
    RegCloseKey(key);
}

}  // namespace reader
