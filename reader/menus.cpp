// The menus as rows: each popup's items with their commands and shortcuts.
#include "reader/menus.h"

#include "engine/engine.h"
#include "reader/settings.h"

#include <cstring>
#include <iterator>

namespace reader {
namespace {

// Builds the menu bar and the accelerator table from constant tables, and refreshes the changing
// popups just before they show. createMenuBar turns each table entry into a menu row and leaves
// the recent files popup empty; preparePopup later fills that one and marks the current face and
// size. No menu handle is kept here: submenuOf finds a popup again by position, so rows must stand
// in the menu exactly as they do in their table. Faces, sizes and recent files get ids made of a
// base plus a number, which the handler of the command subtracts again.
struct Item {
    const wchar_t* text;  // null: a separator
    UINT command;         // 0: the popup named by `submenu`
    int submenu;
};

enum Submenu { NoSubmenu, RecentSubmenu, FaceSubmenu, SizeSubmenu };
// The values double as positions in the menu bar, so they must follow the order of Popups:
// ViewPopup is 2, and View is the bar's popup at position 2.
enum PopupIndex { FilePopup, EditPopup, ViewPopup, HelpPopup };

constexpr Item FileItems[] = {
    {L"&Open...\tCtrl+O", OpenCommand, NoSubmenu},
    {L"&New Window\tCtrl+N", NewWindowCommand, NoSubmenu},
    {L"&Recent Files", 0, RecentSubmenu},
    {nullptr, 0, NoSubmenu},
    {L"&Save as UTF-8...\tCtrl+S", SaveUtf8Command, NoSubmenu},
    {L"&Print...\tCtrl+P", PrintCommand, NoSubmenu},
    {nullptr, 0, NoSubmenu},
    {L"&Close\tCtrl+W", CloseCommand, NoSubmenu},
    {L"E&xit", ExitCommand, NoSubmenu},
};
constexpr Item EditItems[] = {
    {L"&Copy\tCtrl+C", CopyCommand, NoSubmenu},
    {L"Select &All\tCtrl+A", SelectAllCommand, NoSubmenu},
};
constexpr Item ViewItems[] = {
    {L"&Face", 0, FaceSubmenu},
    {L"&Size", 0, SizeSubmenu},
};
constexpr Item HelpItems[] = {
    {L"&About PRZ Reader", AboutCommand, NoSubmenu},
};

struct Popup {
    const wchar_t* title;
    const Item* items;
    size_t count;
};
const Popup Popups[] = {
    // in PopupIndex order
    {L"&File", FileItems, std::size(FileItems)},
    {L"&Edit", EditItems, std::size(EditItems)},
    {L"&View", ViewItems, std::size(ViewItems)},
    {L"&Help", HelpItems, std::size(HelpItems)},
};

// The key names after the tab in the item texts are only displayed; the keys work through these
// rows, so change both together. Copy has a second row, Ctrl+Insert, that its menu text does not
// mention.
constexpr ACCEL Shortcuts[] = {
    {FVIRTKEY | FCONTROL, 'O', OpenCommand},       {FVIRTKEY | FCONTROL, 'N', NewWindowCommand},
    {FVIRTKEY | FCONTROL, 'S', SaveUtf8Command},   {FVIRTKEY | FCONTROL, 'P', PrintCommand},
    {FVIRTKEY | FCONTROL, 'W', CloseCommand},      {FVIRTKEY | FCONTROL, 'C', CopyCommand},
    {FVIRTKEY | FCONTROL, VK_INSERT, CopyCommand}, {FVIRTKEY | FCONTROL, 'A', SelectAllCommand},
};

// The face and size popups name their items once they are made; the
// recent files one is filled as it opens.
HMENU createSubmenu(int submenu)
{
    HMENU menu = CreatePopupMenu();
    if (submenu == FaceSubmenu)
        for (int face = 1; face <= prz::FaceCount; ++face) {
            const char* name = prz::persianFaceName(face);
            // Face 2 gets the id 202 and a text starting with "&2", so its digit is the mnemonic.
            // Widening char by char is right for ASCII names.
            const std::wstring text = L"&" + std::to_wstring(face) + L" " + std::wstring(name, name + strlen(name));
            AppendMenuW(menu, MF_STRING, FaceCommand + UINT(face), text.c_str());
        }
    // Sizes count from 0, unlike faces: the first has the id 300, the third 302.
    if (submenu == SizeSubmenu)
        for (size_t i = 0; i < std::size(MenuSizes); ++i)
            AppendMenuW(menu, MF_STRING, SizeCommand + UINT(i), (std::to_wstring(MenuSizes[i]) + L" px").c_str());
    return menu;
}

// The submenu of a popup's row, as created.
HMENU submenuOf(HMENU menuBar, int popupIndex, int submenu)
{
    const Popup& popup = Popups[popupIndex];
    // Separators count as positions too, so the table index can be used directly: Recent Files is
    // entry 2 of FileItems and stands at position 2.
    for (size_t i = 0; i < popup.count; ++i)
        if (popup.items[i].submenu == submenu) return GetSubMenu(GetSubMenu(menuBar, popupIndex), int(i));
    return nullptr;
}

// A path as a menu item shows it: an ampersand is no mnemonic.
std::wstring menuText(const std::wstring& path)
{
    std::wstring text;
    // "R&D" becomes "R&&D", which the menu shows with a single ampersand.
    for (const wchar_t c : path) text += c == L'&' ? L"&&" : std::wstring(1, c);
    return text;
}

}  // namespace

HMENU createMenuBar()
{
    HMENU bar = CreateMenu();
    for (const Popup& popup : Popups) {
        HMENU menu = CreatePopupMenu();
        for (size_t i = 0; i < popup.count; ++i) {
            const Item& item = popup.items[i];
            // The null text must be tested first, since a separator's command is 0 as well and
            // would otherwise be taken for a popup.
            if (!item.text)
                AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
            else if (item.command)
                AppendMenuW(menu, MF_STRING, item.command, item.text);
            else
                AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(createSubmenu(item.submenu)), item.text);
        }
        // The bar now owns the popup, as the popup owns its submenus; a window destroys its menu
        // bar with all of them.
        AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(menu), popup.title);
    }
    return bar;
}

HACCEL createShortcuts()
{
    return CreateAcceleratorTableW(const_cast<ACCEL*>(Shortcuts), int(std::size(Shortcuts)));
}

void preparePopup(HMENU menuBar, HMENU popup, const std::vector<std::wstring>& recent, int fontChoice, int fontSize)
{
    // Opening either File or Recent Files rebuilds the list, so files opened since the last time
    // appear.
    if (HMENU files = submenuOf(menuBar, FilePopup, RecentSubmenu);
        popup == files || popup == GetSubMenu(menuBar, FilePopup)) {
        while (GetMenuItemCount(files) > 0) DeleteMenu(files, 0, MF_BYPOSITION);
        // The number shown is one more than the index in the id: the first file reads "&1" and has
        // the id 400.
        for (size_t i = 0; i < recent.size(); ++i)
            AppendMenuW(files, MF_STRING, RecentCommand + UINT(i),
                        (L"&" + std::to_wstring(i + 1) + L" " + menuText(recent[i])).c_str());
        // A disabled row with id 0 keeps the popup from being empty and can issue no command.
        if (recent.empty()) AppendMenuW(files, MF_STRING | MF_GRAYED, 0, L"(none)");
    }
    const HMENU faces = submenuOf(menuBar, ViewPopup, FaceSubmenu), sizes = submenuOf(menuBar, ViewPopup, SizeSubmenu);
    // Marks the chosen face and clears the others in the id range in one call.
    CheckMenuRadioItem(faces, FaceCommand + 1, FaceCommand + UINT(prz::FaceCount), FaceCommand + UINT(fontChoice),
                       MF_BYCOMMAND);
    // Each size is set or cleared on its own, so a font size not in MenuSizes leaves none checked.
    for (size_t i = 0; i < std::size(MenuSizes); ++i)
        CheckMenuItem(sizes, SizeCommand + UINT(i),
                      MF_BYCOMMAND | (MenuSizes[i] == fontSize ? MF_CHECKED : MF_UNCHECKED));
}

}  // namespace reader
