// A stand-in for the standalone viewer, installed by the buttons test as
// VORANDEL.EXE. It records beside itself the arguments it was given
// (viewer-args.txt: one per line) and the bytes of the file its first
// argument names, as they were while it ran (viewer-saw.prz), up to 64 KiB:
// a document is at most 31999 bytes, and a device never ends.
#include <windows.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    char self[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, self, MAX_PATH);
    std::string folder(self, length < MAX_PATH ? length : 0);
    folder.erase(folder.find_last_of('\\') + 1);

    if (std::FILE* args = std::fopen((folder + "viewer-args.txt").c_str(), "wb")) {
        for (int i = 1; i < argc; ++i) std::fprintf(args, "%s\n", argv[i]);
        std::fclose(args);
    }
    if (argc < 2) return 1;
    std::FILE* in = std::fopen(argv[1], "rb");
    if (!in) return 1;
    std::FILE* out = std::fopen((folder + "viewer-saw.prz").c_str(), "wb");
    char buffer[4096];
    size_t got, copied = 0;
    while (out && copied < 0x10000 && (got = std::fread(buffer, 1, sizeof buffer, in)) > 0)
        copied += std::fwrite(buffer, 1, got, out);
    if (out) std::fclose(out);
    std::fclose(in);
    return 0;
}
