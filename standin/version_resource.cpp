// readRegistration: the version resource read with Windows' own calls, as
// browsers read it, without loading the DLL.
#include "standin/paths.h"
#include "standin/registration.h"

#include <windows.h>

#include <cstdio>

namespace standin {
namespace {

std::string entry(const std::vector<BYTE>& data, const std::string& block, const char* key)
{
    char* value = nullptr;
    UINT length = 0;
    const std::string path = "\\StringFileInfo\\" + block + "\\" + key;
    if (!VerQueryValueA(data.data(), path.c_str(), reinterpret_cast<void**>(&value), &length) || !value) return "";
    return std::string(value, strnlen(value, length));
}

}  // namespace

std::string readRegistration(const std::string& dllPath, Registration& registration)
{
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(widen(dllPath).c_str(), &ignored);
    if (size == 0) return dllPath + " has no version resource";
    std::vector<BYTE> data(size);
    if (!GetFileVersionInfoW(widen(dllPath).c_str(), 0, size, data.data()))
        return "cannot read the version resource of " + dllPath;

    // The string table of the first translation; U.S. English, code page 1252 if none is listed.
    std::string block = "040904e4";
    WORD* translation = nullptr;
    UINT length = 0;
    if (VerQueryValueA(data.data(), "\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation), &length) &&
        translation && length >= 4) {
        char name[16];
        std::snprintf(name, sizeof name, "%04x%04x", translation[0], translation[1]);
        block = name;
    }
    const std::string mimeType = entry(data, block, "MIMEType");
    if (mimeType.empty()) return dllPath + " registers no MIME type (no MIMEType in block " + block + ")";
    registration = parseRegistration(mimeType, entry(data, block, "FileExtents"));
    registration.openName = entry(data, block, "FileOpenName");
    return "";
}

}  // namespace standin
