// A directory of the test's own, removed with everything in it at the end.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

// Creates a directory with a unique name under the system's temporary path and deletes the whole
// tree in the destructor. Copying is disabled because two owners would remove the same directory.
struct TempDir {
    std::filesystem::path root;

    TempDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "prz-view-XXXXXX").string();
        // mkdtemp replaces the X characters in place, hence the writable string.
        root = mkdtemp(pattern.data());
    }
    ~TempDir() { std::filesystem::remove_all(root); }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::string path(const std::string& name) const { return (root / name).string(); }

    std::string write(const std::string& name, const std::string& bytes) const
    {
        // The unnamed stream is closed at the end of this statement, so the bytes are written out
        // before the path is returned.
        std::ofstream(path(name), std::ios::binary) << bytes;
        return path(name);
    }

    std::string read(const std::string& name) const
    {
        std::ifstream in(path(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};
