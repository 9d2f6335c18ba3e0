// What PRZ Reader remembers for each user, under
// HKEY_CURRENT_USER\Software\PRZ Plugin\PRZ Reader: the face and size a new
// window shows documents in, and the files opened last.
#pragma once

#include <string>
#include <vector>

namespace reader {

// The font sizes the View menu offers, in pixels ("pcsize").
constexpr int MenuSizes[] = {16, 20, 24, 28, 32, 40, 48, 64};
// The most files the recent list holds.
constexpr int MostRecent = 8;

struct Settings {
    int fontChoice;  // "pcfont": 1 to the number of faces
    int fontSize;    // "pcsize": one of MenuSizes
};

// The user's, or the plug-in's defaults where none (or none that is valid) is stored.
Settings loadSettings();
void saveSettings(const Settings& settings);

// The recent files, the most recent first.
std::vector<std::wstring> recentFiles();
// Puts `path` at the head of the list (once), keeping MostRecent at most.
void rememberFile(const std::wstring& path);

}  // namespace reader
