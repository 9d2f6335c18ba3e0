// What a browser learns about the DLL before and while it loads it: the
// version resource, read back with Windows' own calls, and the PE export and
// import tables.
#include "tests/wine/check.h"
#include "tests/wine/harness.h"

#include "engine/identity.h"

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// The checks read one DLL, the one at harness::pluginPath, in three ways: its version resource
// through the version API, the same resource as raw bytes, and the tables of the image once it is
// loaded. Strings is the expectation that the first two share. versionQueries looks its entries up
// by path, where order and surplus entries do not show; versionResourceLayout has readNode build a
// tree of Node and compares that by position, so the order of Strings matters. The tests hand
// nothing on to one another: each opens the DLL for itself and lets go of it at its end.
struct StringEntry {
    const wchar_t* key;
    const wchar_t* value;
};

// Block "040904e4": the twelve keys in their order, with the product's identity.
const StringEntry Strings[] = {
    {L"CompanyName", L"" PRZ_VENDOR},
    {L"FileDescription", L"" PRZ_DESCRIPTION},
    {L"FileVersion", L"" PRZ_VERSION_STRING},
    {L"InternalName", L"" PRZ_PRODUCT_NAME},
    {L"LegalCopyright", L"" PRZ_COPYRIGHT},
    {L"LegalTrademarks", L"" PRZ_TRADEMARKS},
    {L"OriginalFilename", L"" PRZ_ORIGINAL_FILENAME},
    {L"ProductName", L"" PRZ_PRODUCT_NAME},
    {L"ProductVersion", L"" PRZ_VERSION_STRING},
    {L"MIMEType", L"" PRZ_MIME_TYPE},
    {L"FileExtents", L"" PRZ_EXTENSION},
    {L"FileOpenName", L"" PRZ_OPEN_DIALOG_LINE},
};

// Cuts each wide character to one byte, so only ASCII comes through unchanged.
std::string narrow(const std::wstring& text)
{
    return std::string(text.begin(), text.end());  // the values are ASCII
}

// Gives the whole version block, or an empty vector when it cannot be read; callers test for
// empty. With a size of 0 the second call is not made.
std::vector<BYTE> versionInfo()
{
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeA(harness::pluginPath.c_str(), &ignored);
    std::vector<BYTE> data(size);
    if (!CHECK(size != 0 && GetFileVersionInfoA(harness::pluginPath.c_str(), 0, size, data.data()),
               "GetFileVersionInfo, error " + std::to_string(GetLastError())))
        data.clear();
    return data;
}

// The way browsers read the registration: VerQueryValue on the whole block.
void versionQueries()
{
    // VerQueryValue returns pointers into this block, not copies, so the vector must stay alive
    // and unchanged while fixed, translation and value are in use.
    std::vector<BYTE> data = versionInfo();
    if (data.empty()) return;

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    if (CHECK(VerQueryValueA(data.data(), "\\", reinterpret_cast<void**>(&fixed), &length), "fixed part")) {
        CHECK_EQ(sizeof(VS_FIXEDFILEINFO), length, "fixed part size");
        const struct {
            const char* field;
            DWORD expected, actual;
        } fields[] = {
            {"signature", 0xFEEF04BD, fixed->dwSignature},
            {"structure version 1.0", 0x00010000, fixed->dwStrucVersion},
            {"file version 1.0 (high)", 0x00010000, fixed->dwFileVersionMS},
            {"file version .0.1 (low)", 0x00000001, fixed->dwFileVersionLS},
            {"product version 1.0 (high)", 0x00010000, fixed->dwProductVersionMS},
            {"product version .0.1 (low)", 0x00000001, fixed->dwProductVersionLS},
            {"flags mask", 0x3F, fixed->dwFileFlagsMask},
            {"flags: debug build", 0x1, fixed->dwFileFlags},
            {"operating system: 32-bit Windows", 0x4, fixed->dwFileOS},
            {"file type: DLL", 0x2, fixed->dwFileType},
            {"file subtype", 0, fixed->dwFileSubtype},
            {"file date (high)", 0, fixed->dwFileDateMS},
            {"file date (low)", 0, fixed->dwFileDateLS},
        };
        for (const auto& f : fields) CHECK_EQ(f.expected, f.actual, f.field);
    }

    // The value is an array of WORD pairs, language then code page, so 4 bytes are exactly one
    // pair. Written as hex digits the pair 0409, 04E4 is the name of the string block queried
    // below, 040904e4.
    WORD* translation = nullptr;
    if (CHECK(
            VerQueryValueA(data.data(), "\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation), &length),
            "Translation")) {
        CHECK_EQ(4u, length, "Translation size: one entry");
        // The check above only reports a wrong size; this test is what keeps the two reads inside
        // the value.
        if (length >= 4) {
            CHECK_EQ(0x0409, translation[0], "Translation language");
            CHECK_EQ(0x04E4, translation[1], "Translation code page");
        }
    }

    // A lookup by key succeeds wherever the string stands in the block, and reading the value as a
    // C string stops at its first NUL. Order, count and closing NULs are therefore left to
    // checkStringTable.
    for (const StringEntry& s : Strings) {
        const std::string path = "\\StringFileInfo\\040904e4\\" + narrow(s.key);
        char* value = nullptr;
        if (CHECK(VerQueryValueA(data.data(), path.c_str(), reinterpret_cast<void**>(&value), &length), path))
            CHECK_EQ(narrow(s.value), std::string(value), path);
    }
}

// One node of the version-information tree, as the format lays it out.
struct Node {
    // Kept without its closing NUL.
    std::wstring key;
    // 1 means text; readNode takes the length of any other type as bytes.
    WORD type = 0;
    WORD valueLength = 0;  // characters for text, bytes for binary values
    // Points into the resource itself, so it is good only while the module that holds the resource
    // stays loaded.
    const BYTE* value = nullptr;
    std::vector<Node> children;
};

// Rounds up to a multiple of 4: 30 becomes 32, and 32 stays 32. Offsets count from the start of
// the resource, as the format's padding does.
size_t alignToDword(size_t offset)
{
    return (offset + 3) & ~size_t(3);
}

// Reads the node at `offset` (from the start of the resource); false when it
// does not fit inside `end`.
bool readNode(const BYTE* base, size_t offset, size_t end, Node& node)
{
    // A node opens with three WORDs, its total length, its value's length and its type: 6 bytes
    // that must fit before any is read.
    if (offset + 6 > end) return false;
    const WORD* header = reinterpret_cast<const WORD*>(base + offset);
    const size_t nodeEnd = offset + header[0];
    // The lower bound also keeps the loop over children moving: a child that was accepted is at
    // least 6 bytes long, so a length of 0 cannot hold it in place.
    if (header[0] < 6 || nodeEnd > end) return false;
    node.valueLength = header[1];
    node.type = header[2];
    size_t at = offset + 6;
    // The key has no stored length, so it is read up to its NUL, and a key that reaches the node's
    // end without one fails the node.
    for (;; at += 2) {
        if (at + 2 > nodeEnd) return false;
        const wchar_t c = *reinterpret_cast<const wchar_t*>(base + at);
        if (c == 0) break;
        node.key += c;
    }
    // Skips the NUL and the padding. For "Translation" in a node at offset 0, 11 characters take
    // bytes 6 to 27, the NUL ends at 30, and the value starts at 32.
    at = alignToDword(at + 2);
    // Text is counted in characters of two bytes: a valueLength of 4 is 8 bytes for text and 4 for
    // binary data.
    const size_t valueBytes = node.type == 1 ? node.valueLength * 2u : node.valueLength;
    if (at + valueBytes > nodeEnd) return false;
    node.value = base + at;
    at = alignToDword(at + valueBytes);
    // What remains of the node after its value is children, each bounded by this node's end rather
    // than the resource's. One bad child fails the whole tree, and the node is then left partly
    // filled.
    while (at < nodeEnd) {
        Node child;
        if (!readNode(base, at, nodeEnd, child)) return false;
        // The child's length is read again because readNode does not return it. It leaves out the
        // padding after the child, which the alignment below adds.
        const WORD childLength = *reinterpret_cast<const WORD*>(base + at);
        node.children.push_back(child);
        at = alignToDword(at + childLength);
    }
    return true;
}

// Compares by index, so a string out of its place fails even when its key and value are right.
void checkStringTable(const Node& stringFileInfo)
{
    // Returning here keeps children[0] from being read in an empty list.
    if (!CHECK_EQ(1u, stringFileInfo.children.size(), "one string table")) return;
    const Node& table = stringFileInfo.children[0];
    CHECK_EQ(std::wstring(L"040904e4"), table.key, "string table block");
    CHECK_EQ(std::size(Strings), table.children.size(), "number of strings");
    // Bounded by both lists: a missing string shows in the count above and not as a read past the
    // end.
    for (size_t i = 0; i < std::size(Strings) && i < table.children.size(); ++i) {
        const Node& entry = table.children[i];
        const std::string what = "string " + narrow(Strings[i].key);
        CHECK_EQ(std::wstring(Strings[i].key), entry.key, what + ": key in its place");
        CHECK_EQ(1, entry.type, what + ": text");
        // Built from the stored length, not up to a NUL, so that NULs count: "abc" must be stored
        // as 4 characters, and a second NUL would make it 5 and fail.
        const std::wstring value(reinterpret_cast<const wchar_t*>(entry.value), entry.valueLength);
        CHECK_EQ(std::wstring(Strings[i].value) + L'\0', value, what + ": value and one NUL");
    }
}

void checkTranslation(const Node& varFileInfo)
{
    if (!CHECK_EQ(1u, varFileInfo.children.size(), "one VarFileInfo entry")) return;
    const Node& translation = varFileInfo.children[0];
    CHECK_EQ(std::wstring(L"Translation"), translation.key, "VarFileInfo entry");
    // Both reads below need these 4 bytes.
    if (!CHECK_EQ(4, translation.valueLength, "one language and code page")) return;
    const WORD* pair = reinterpret_cast<const WORD*>(translation.value);
    CHECK_EQ(0x0409, pair[0], "Translation language");
    CHECK_EQ(0x04E4, pair[1], "Translation code page");
}

// The raw resource: exactly the twelve strings in their order, each with its
// NUL, and one Translation entry.
void versionResourceLayout()
{
    // As a data file the DLL is mapped without running its code or loading its imports, which is
    // enough for reading resources.
    HMODULE data = LoadLibraryExA(harness::pluginPath.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!CHECK(data != nullptr, "LoadLibraryEx as data file")) return;
    // 0x0814 is the language the resource is filed under, apart from the 0x0409 named inside it.
    HRSRC found = FindResourceExA(data, reinterpret_cast<LPCSTR>(RT_VERSION), MAKEINTRESOURCEA(1), 0x0814);
    Node root;
    // The parse runs only on a resource that was found. It starts at offset 0 of the resource, the
    // point alignToDword counts from.
    if (CHECK(found != nullptr, "version resource 1 in language 0x0814") &&
        CHECK(readNode(static_cast<const BYTE*>(LockResource(LoadResource(data, found))), 0,
                       SizeofResource(data, found), root),
              "resource parses")) {
        CHECK_EQ(std::wstring(L"VS_VERSION_INFO"), root.key, "root key");
        CHECK_EQ(sizeof(VS_FIXEDFILEINFO), root.valueLength, "root value: the fixed part");
        // Joining the keys checks names, order and number in one comparison, and its success makes
        // children[0] and children[1] valid.
        std::wstring blocks;
        for (const Node& child : root.children) blocks += child.key + L";";
        if (CHECK_EQ(std::wstring(L"StringFileInfo;VarFileInfo;"), blocks, "blocks in order")) {
            checkStringTable(root.children[0]);
            checkTranslation(root.children[1]);
        }
    }
    // Comes last because the tree's value pointers lead into this mapping.
    FreeLibrary(data);
}

// A resource identified by a number arrives as that number in the pointer argument, so the cast
// recovers it. Returning TRUE goes on to the next one; stopping early would hide extra resources.
BOOL CALLBACK collectType(HMODULE, LPSTR type, LONG_PTR list)
{
    reinterpret_cast<std::vector<ULONG_PTR>*>(list)->push_back(reinterpret_cast<ULONG_PTR>(type));
    return TRUE;
}

BOOL CALLBACK collectName(HMODULE, LPCSTR, LPSTR name, LONG_PTR list)
{
    reinterpret_cast<std::vector<ULONG_PTR>*>(list)->push_back(reinterpret_cast<ULONG_PTR>(name));
    return TRUE;
}

// Called once for each language of the one type and name asked for.
BOOL CALLBACK collectLanguage(HMODULE, LPCSTR, LPCSTR, WORD language, LONG_PTR list)
{
    reinterpret_cast<std::vector<ULONG_PTR>*>(list)->push_back(language);
    return TRUE;
}

// Turns a list into one string, so a single comparison covers count, order and values: {1, 2}
// gives "0x1 0x2" and an empty list gives "".
std::string hexList(const std::vector<ULONG_PTR>& values)
{
    std::string text;
    char item[16];
    for (ULONG_PTR v : values) {
        std::snprintf(item, sizeof item, "%s0x%lX", text.empty() ? "" : " ", static_cast<unsigned long>(v));
        text += item;
    }
    return text;
}

// The version resource is the library's only resource: name 1, language 0x0814.
void onlyTheVersionResource()
{
    HMODULE data = LoadLibraryExA(harness::pluginPath.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!CHECK(data != nullptr, "LoadLibraryEx as data file")) return;
    std::vector<ULONG_PTR> types, names, languages;
    // The results of the enumerations are not looked at: one that fails leaves its list empty, and
    // the comparison below then fails.
    EnumResourceTypesA(data, collectType, reinterpret_cast<LONG_PTR>(&types));
    EnumResourceNamesA(data, reinterpret_cast<LPCSTR>(RT_VERSION), collectName, reinterpret_cast<LONG_PTR>(&names));
    EnumResourceLanguagesA(data, reinterpret_cast<LPCSTR>(RT_VERSION), MAKEINTRESOURCEA(1), collectLanguage,
                           reinterpret_cast<LONG_PTR>(&languages));
    CHECK_EQ(std::string("0x10"), hexList(types), "resource types: RT_VERSION only");
    CHECK_EQ(std::string("0x1"), hexList(names), "version resource names");
    CHECK_EQ(std::string("0x814"), hexList(languages), "version resource languages");
    FreeLibrary(data);
}

// The headers as the program's own width reads them: a program loads only
// DLLs of its width.
const IMAGE_NT_HEADERS* ntHeaders(HMODULE module)
{
    // A loaded module's handle is its base address, where the DOS header lies; e_lfanew there is
    // the offset of the NT headers. This does not hold for a handle from LOAD_LIBRARY_AS_DATAFILE.
    const BYTE* base = reinterpret_cast<const BYTE*>(module);
    return reinterpret_cast<const IMAGE_NT_HEADERS*>(base + reinterpret_cast<const IMAGE_DOS_HEADER*>(base)->e_lfanew);
}

#ifdef _WIN64
// Chosen by the width this test is built for, the same switch that selects the layout of
// IMAGE_NT_HEADERS.
constexpr WORD Machine = IMAGE_FILE_MACHINE_AMD64, OptionalHeaderMagic = IMAGE_NT_OPTIONAL_HDR64_MAGIC;
constexpr const char* Code = "x86-64 code in a PE32+ image";
#else
constexpr WORD Machine = IMAGE_FILE_MACHINE_I386, OptionalHeaderMagic = IMAGE_NT_OPTIONAL_HDR32_MAGIC;
constexpr const char* Code = "32-bit x86 code in a PE32 image";
#endif

// Three undecorated names with ordinals 1, 2, 3 and nothing else; by ordinal
// GetProcAddress finds what it finds by name.
void exportsByNameAndOrdinal()
{
    standin::Module module;
    if (!harness::loadModule(module)) return;
    const BYTE* base = reinterpret_cast<const BYTE*>(module.handle);
    const IMAGE_NT_HEADERS* nt = ntHeaders(module.handle);
    CHECK_EQ(Machine, nt->FileHeader.Machine, Code);
    CHECK_EQ(OptionalHeaderMagic, nt->OptionalHeader.Magic, Code);
    CHECK(nt->FileHeader.Characteristics & IMAGE_FILE_DLL, "a DLL");

    const IMAGE_DATA_DIRECTORY& entry = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    // The directory gives addresses relative to the image base. They can simply be added to it
    // because the loader has put each section at its virtual address.
    const auto* exports = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + entry.VirtualAddress);
    CHECK_EQ(1u, exports->Base, "first ordinal");
    CHECK_EQ(3u, exports->NumberOfFunctions, "exported functions");
    CHECK_EQ(3u, exports->NumberOfNames, "exported names");

    // In alphabetical order, since the export name table is sorted by name and the loop below
    // compares by index.
    const struct {
        const char* name;
        WORD ordinal;
        const void* byName;
    } expected[] = {
        {"NP_GetEntryPoints", 1, standin::address(module.getEntryPoints)},
        {"NP_Initialize", 2, standin::address(module.initialize)},
        {"NP_Shutdown", 3, standin::address(module.shutdown)},
    };
    const DWORD* names = reinterpret_cast<const DWORD*>(base + exports->AddressOfNames);
    const WORD* ordinals = reinterpret_cast<const WORD*>(base + exports->AddressOfNameOrdinals);
    // Names and ordinals are parallel arrays. An entry of the second is an index from 0 into the
    // function table, so Base is added to get the ordinal: index 0 with Base 1 is ordinal 1.
    for (DWORD i = 0; i < exports->NumberOfNames && i < 3; ++i) {
        CHECK_EQ(expected[i].name, reinterpret_cast<const char*>(base + names[i]), "export name");
        CHECK_EQ(expected[i].ordinal, ordinals[i] + exports->Base, std::string("ordinal of ") + expected[i].name);
    }
    for (const auto& e : expected) {
        FARPROC byOrdinal = GetProcAddress(module.handle, MAKEINTRESOURCEA(e.ordinal));
        CHECK_EQ(e.byName, standin::address(byOrdinal),
                 std::string("ordinal ") + std::to_string(e.ordinal) + " is " + e.name);
    }
    // With Base 1 and three functions the ordinals end at 3, so 4 is the first that must not
    // resolve.
    CHECK(GetProcAddress(module.handle, MAKEINTRESOURCEA(4)) == nullptr, "no ordinal 4");
    // Only now, since nt, exports and the name tables all point into the image.
    standin::unloadModule(module);
}

// The runtimes are linked in: every DLL the plug-in imports is a system DLL.
void importsSystemDllsOnly()
{
    standin::Module module;
    if (!harness::loadModule(module)) return;
    const BYTE* base = reinterpret_cast<const BYTE*>(module.handle);
    const IMAGE_DATA_DIRECTORY& entry =
        ntHeaders(module.handle)->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    // Without a table the address would be 0, and the loop below would read the image's own
    // headers as import descriptors.
    if (!CHECK(entry.VirtualAddress != 0, "an import table")) {
        standin::unloadModule(module);
        return;
    }
    char system[MAX_PATH];
    GetSystemDirectoryA(system, MAX_PATH);
    // The array carries no count; a descriptor whose Name is 0 ends it.
    for (auto* d = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + entry.VirtualAddress); d->Name; ++d) {
        const std::string name = reinterpret_cast<const char*>(base + d->Name);
        // A system DLL here means a file of that name in the system directory.
        const std::string path = std::string(system) + "\\" + name;
        CHECK(GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES, "imported " + name + " is a system DLL");
    }
    standin::unloadModule(module);
}

}  // namespace

// The result of harness::main becomes the exit status.
int main(int argc, char** argv)
{
    return harness::main(argc, argv,
                         {
                             {"version resource read as browsers read it", versionQueries},
                             {"version resource layout", versionResourceLayout},
                             {"the version resource is the only resource", onlyTheVersionResource},
                             {"exports by name and ordinal", exportsByNameAndOrdinal},
                             {"imports system DLLs only", importsSystemDllsOnly},
                         });
}
