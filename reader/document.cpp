// Reading a document file: at most what a document can hold, in binary.
#include "reader/document.h"

#include "platform/win32.h"

#include <vector>

namespace reader {
namespace {

// The system allocates the text and stores its address through the cast pointer, so it is copied
// into the string before LocalFree. A code without a message yields its number, such as "error
// 1234".
std::wstring systemMessage(DWORD code)
{
    wchar_t* text = nullptr;
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring message = length ? std::wstring(text, length) : L"error " + std::to_wstring(code);
    if (text) LocalFree(text);
    // System messages end in a full stop and a line break; stripping them lets the caller put the
    // text inside a line of its own.
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' || message.back() == L'.'))
        message.pop_back();
    return message;
}

}  // namespace

// The bytes go to a local buffer first, and `document` is not touched until the last failure exit
// is passed. That order keeps the old document whole when a read breaks off.
bool loadDocument(const std::wstring& path, Document& document, std::wstring& error)
{
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        error = systemMessage(GetLastError());
        return false;
    }
    BY_HANDLE_FILE_INFORMATION info = {};
    if (GetFileType(file) != FILE_TYPE_DISK || !GetFileInformationByHandle(file, &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        CloseHandle(file);
        error = L"not a file";
        return false;
    }
    std::vector<unsigned char> bytes(prz::MaxDocumentBytes);
    DWORD stored = 0, got = 0;
    bool failed = false;
    // One read may deliver less than was asked for, so the loop goes on until the buffer is full
    // or a read yields 0 bytes. A longer file is simply cut at the buffer's size.
    while (stored < bytes.size()) {
        if (!ReadFile(file, bytes.data() + stored, DWORD(bytes.size() - stored), &got, nullptr)) {
            failed = true;
            break;
        }
        if (got == 0) break;
        stored += got;
    }
    // Fetched before CloseHandle, which could overwrite the error code. It means something only
    // when `failed` is set.
    const DWORD readError = GetLastError();
    CloseHandle(file);
    if (failed) {
        error = systemMessage(readError);
        return false;
    }
    document.path = path;
    std::copy(bytes.begin(), bytes.begin() + stored, document.text);
    // `stored` is at most MaxDocumentBytes, and the text array has one byte more, so the NUL fits
    // even after a full read.
    document.text[stored] = 0;
    document.length = int32_t(stored);
    // Widened before the shift, or the high half would be lost: high 1 and low 0 make 4294967296.
    document.fileSize = uint64_t(info.nFileSizeHigh) << 32 | info.nFileSizeLow;
    document.contents = prz::convert::contentsOf(document.text, size_t(stored)).kind;
    return true;
}

std::wstring fileName(const std::wstring& path)
{
    // Either kind of slash counts, whichever comes last. A path that ends in one gives an empty
    // name.
    const size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

std::wstring describeDocument(const Document& document)
{
    if (document.path.empty()) return L"";
    std::wstring line = fileName(document.path);
    // A file of exactly MaxDocumentBytes is complete and gets no warning. This remark and one
    // about the contents can both appear.
    if (document.fileSize > uint64_t(prz::MaxDocumentBytes))
        line += L" \x2014 too long: only its first " + std::to_wstring(prz::MaxDocumentBytes) + L" of " +
                std::to_wstring(document.fileSize) + L" bytes are shown";
    if (document.contents == prz::convert::ContentKind::Utf8Text)
        line += L" \x2014 this looks like UTF-8 text, not a PRZ document";
    if (document.contents == prz::convert::ContentKind::Binary)
        line += L" \x2014 this looks like binary data, not a text document (the text ends at a NUL byte)";
    return line;
}

}  // namespace reader
