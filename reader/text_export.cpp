// The converter's decoding of the shown bytes, and where its text goes.
#include "reader/text_export.h"

#include "engine/identity.h"

#include <iterator>
#include <vector>

namespace reader {
namespace {

// Windows ends its messages with a full stop and a line break. They are cut off here because
// saveWithDialog puts its own full stop after the reason. A code without a message reads as "error
// 5", say.
std::wstring systemMessage(DWORD code)
{
    wchar_t text[512] = L"";
    // Without FORMAT_MESSAGE_IGNORE_INSERTS a message that holds %1 would ask for arguments, and
    // there are none to give.
    FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, text,
                   DWORD(std::size(text)), nullptr);
    std::wstring message = text;
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' || message.back() == L'.'))
        message.pop_back();
    return message.empty() ? L"error " + std::to_wstring(code) : message;
}

std::wstring utf16(const std::string& utf8)
{
    // UTF-16 never takes more units than UTF-8 takes bytes: three bytes become one unit, four
    // become two. The extra unit keeps the buffer size above zero, since zero would ask the
    // function for a length instead of a conversion.
    std::wstring text(utf8.size() + 1, L'\0');
    text.resize(size_t(MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), &text[0], int(text.size()))));
    return text;
}

// Whether the two paths name one file (by its volume and index, whatever
// the spelling); false when either cannot be opened.
bool sameFile(const std::wstring& a, const std::wstring& b)
{
    BY_HANDLE_FILE_INFORMATION infos[2] = {};
    const std::wstring* paths[] = {&a, &b};
    for (int i = 0; i < 2; ++i) {
        // No access rights are requested, as the file's information can be read without them, and
        // full sharing keeps other users of the file undisturbed. FILE_FLAG_BACKUP_SEMANTICS lets
        // a folder be opened too.
        const HANDLE file = CreateFileW(paths[i]->c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (file == INVALID_HANDLE_VALUE) return false;
        const bool known = GetFileInformationByHandle(file, &infos[i]) != FALSE;
        CloseHandle(file);
        if (!known) return false;
    }
    return infos[0].dwVolumeSerialNumber == infos[1].dwVolumeSerialNumber &&
           infos[0].nFileIndexHigh == infos[1].nFileIndexHigh && infos[0].nFileIndexLow == infos[1].nFileIndexLow;
}

}  // namespace

std::string documentUtf8(const Document& document)
{
    using namespace prz::convert;
    const size_t size = size_t(document.length);
    // The extra element keeps both buffers from being empty when the document has no bytes.
    std::vector<unsigned char> work(size + 1);
    std::vector<char32_t> text(size + 1);
    const Decoded decoded =
        decodeDocument(document.text, size, Unconvertible::Replace, work.data(), text.data(), nullptr);
    std::string utf8;
    unsigned char bytes[4];
    // writeUtf8 fills `bytes` and returns how many it used, which is the length appended; four is
    // the most a character takes in UTF-8.
    for (size_t i = 0; i < decoded.textLength; ++i)
        utf8.append(reinterpret_cast<char*>(bytes), writeUtf8(text[i], bytes));
    return utf8;
}

bool copyText(HWND owner, const Document& document)
{
    const std::wstring text = utf16(documentUtf8(document));
    // The clipboard wants a movable block, and CF_UNICODETEXT ends at a NUL, so one character more
    // than the text is allocated and copied.
    const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    if (!block) return false;
    auto* chars = static_cast<wchar_t*>(GlobalLock(block));
    std::copy(text.c_str(), text.c_str() + text.size() + 1, chars);
    GlobalUnlock(block);
    // The block is filled before the clipboard is opened, so running out of memory leaves the
    // clipboard's old contents alone.
    if (!OpenClipboard(owner)) {
        GlobalFree(block);
        return false;
    }
    EmptyClipboard();
    const bool placed = SetClipboardData(CF_UNICODETEXT, block) != nullptr;
    CloseClipboard();
    if (!placed) GlobalFree(block);  // the clipboard owns it once placed
    return placed;
}

bool saveUtf8(const Document& document, const std::wstring& path, std::wstring& error)
{
    // Checked before anything is created. A path that does not exist yet cannot be opened, so it
    // counts as a different file and the save goes on.
    if (sameFile(path, document.path)) {
        error = L"that is the document itself, which its text would replace";
        return false;
    }
    // Without a separator find_last_of gives npos, and npos + 1 is 0, so the folder is empty and
    // "." stands in. The new file must lie in the target's folder because the move below is not
    // allowed to copy between volumes.
    std::wstring folder = path.substr(0, path.find_last_of(L"\\/") + 1);
    if (folder.empty()) folder = L".";
    wchar_t temporary[MAX_PATH + 16] = L"";
    // With 0 as its number the function also creates the file, which reserves the name; the
    // CreateFileW below opens that file again.
    if (!GetTempFileNameW(folder.c_str(), L"prz", 0, temporary)) {
        error = systemMessage(GetLastError());
        return false;
    }
    const std::string text = documentUtf8(document);
    const HANDLE file =
        CreateFileW(temporary, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    // Flushed before the move, so that the old file is replaced only once the new contents have
    // been written out.
    const bool done = file != INVALID_HANDLE_VALUE &&
                      WriteFile(file, text.data(), DWORD(text.size()), &written, nullptr) && written == text.size() &&
                      FlushFileBuffers(file);
    // Taken at once, because the calls that clean up can overwrite the last error.
    DWORD failure = GetLastError();
    if (file != INVALID_HANDLE_VALUE && !CloseHandle(file) && done) failure = GetLastError();
    if (done && MoveFileExW(temporary, path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
    if (done) failure = GetLastError();
    // Reached by every failure after the temporary file was made, so none is left beside the
    // target.
    DeleteFileW(temporary);
    error = systemMessage(failure);
    return false;
}

void saveWithDialog(HWND owner, const Document& document)
{
    std::wstring name = document.path.empty() ? L"text" : document.path;
    const size_t dot = name.find_last_of(L'.'), slash = name.find_last_of(L"\\/");
    // A dot counts only after the last separator: "C:\v1.2\notes" keeps its folder name whole,
    // while "C:\docs\a.prz" loses ".prz".
    if (dot != std::wstring::npos && (slash == std::wstring::npos || dot > slash)) name.erase(dot);
    name += L".txt";
    wchar_t path[32768] = L"";
    // copy() writes no NUL; the zeroed array and the element held back supply it.
    name.copy(path, std::size(path) - 1);
    OPENFILENAMEW dialog = {};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = L"UTF-8 text (*.txt)\0*.txt\0All files\0*.*\0";
    dialog.lpstrFile = path;
    dialog.nMaxFile = DWORD(std::size(path));
    dialog.lpstrDefExt = L"txt";
    dialog.Flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST;
    // Cancelling the dialog ends here as well, without a message.
    if (!GetSaveFileNameW(&dialog)) return;
    std::wstring error;
    if (!saveUtf8(document, path, error))
        MessageBoxW(owner, (L"Cannot save " + std::wstring(path) + L":\n" + error + L".").c_str(), L"" PRZ_READER_NAME,
                    MB_OK | MB_ICONWARNING);
}

}  // namespace reader
