// Native stand-in for <windows.h>: just the types, constants and functions
// the product calls, with the Win32 names and meanings. Declarations only;
// the recording fake under tests/fake_win32 defines the functions.
#pragma once

#include <cstdint>

#define WINAPI
#define CALLBACK
#define APIENTRY

// LONG and DWORD are spelled with fixed-width types because long may be 8 bytes on a native 64-bit
// build, while Win32 keeps both at 4. The message parameters and LONG_PTR follow the pointer size
// instead.
typedef int BOOL;
typedef unsigned char BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef unsigned int UINT;
typedef int32_t LONG;
typedef intptr_t LONG_PTR;  // wide enough for a pointer, as on Windows
typedef uintptr_t WPARAM;
typedef intptr_t LPARAM;
typedef intptr_t LRESULT;
typedef uint32_t COLORREF;
typedef void* LPVOID;
typedef const char* LPCSTR;
typedef char* LPSTR;

// Each handle points to its own incomplete struct, so passing an HDC where an HWND belongs fails
// to compile. HGDIOBJ is a plain void pointer: fonts and pens convert to it silently, but what
// SelectObject returns needs a cast to become an HFONT or HPEN again.
struct HWND__;
struct HDC__;
struct HFONT__;
struct HPEN__;
struct HMENU__;
struct HINSTANCE__;
typedef HWND__* HWND;
typedef HDC__* HDC;
typedef HFONT__* HFONT;
typedef HPEN__* HPEN;
typedef HMENU__* HMENU;
typedef HINSTANCE__* HINSTANCE;
typedef void* HGDIOBJ;
typedef void* HANDLE;
struct SECURITY_ATTRIBUTES;
struct OVERLAPPED;
typedef SECURITY_ATTRIBUTES* LPSECURITY_ATTRIBUTES;
typedef OVERLAPPED* LPOVERLAPPED;

typedef LRESULT(CALLBACK* WNDPROC)(HWND, UINT, WPARAM, LPARAM);

// The order is left, top, right, bottom, whereas NPRect in npapi.h starts with top; copy between
// the two by field name. The right and bottom edges lie just outside the area.
struct RECT {
    LONG left, top, right, bottom;
};
typedef RECT* LPRECT;

struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
    BOOL fRestore;
    BOOL fIncUpdate;
    BYTE rgbReserved[32];
};

// tmHeight is ascent plus descent; tmExternalLeading is not part of it and has to be added where
// lines should stand apart.
struct TEXTMETRICA {
    LONG tmHeight, tmAscent, tmDescent, tmInternalLeading, tmExternalLeading;
    LONG tmAveCharWidth, tmMaxCharWidth, tmWeight, tmOverhang;
    LONG tmDigitizedAspectX, tmDigitizedAspectY;
    BYTE tmFirstChar, tmLastChar, tmDefaultChar, tmBreakChar;
    BYTE tmItalic, tmUnderlined, tmStruckOut, tmPitchAndFamily, tmCharSet;
};

struct LOGBRUSH {
    UINT lbStyle;
    COLORREF lbColor;
    uintptr_t lbHatch;
};

#define TRUE 1
#define FALSE 0

// Red sits in the lowest byte: RGB(0x12, 0x34, 0x56) gives 0x00563412. Each byte is widened before
// its shift.
constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b)
{
    return COLORREF(r) | COLORREF(g) << 8 | COLORREF(b) << 16;
}
constexpr WORD LOWORD(uintptr_t v)
{
    return WORD(v & 0xFFFF);
}
// The mask after the shift drops bits 32 and up of a 64-bit WPARAM. For 0x00050004 HIWORD gives 5
// and LOWORD 4. Both results are unsigned, so a negative 16-bit value must be cast back to a
// signed type.
constexpr WORD HIWORD(uintptr_t v)
{
    return WORD((v >> 16) & 0xFFFF);
}

// Messages
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_ERASEBKGND = 0x0014;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_VSCROLL = 0x0115;
constexpr UINT WM_PALETTECHANGED = 0x0311;

// Scroll bars
constexpr int SB_CTL = 2;
constexpr int SB_LINEUP = 0;
constexpr int SB_LINEDOWN = 1;
constexpr int SB_PAGEUP = 2;
constexpr int SB_PAGEDOWN = 3;
// Of the scroll codes, which arrive in the low word of WM_VSCROLL's wParam, just the two thumb
// codes bring a position in the high word. It has 16 bits, so positions above 65535 do not fit.
constexpr int SB_THUMBPOSITION = 4;
constexpr int SB_THUMBTRACK = 5;
constexpr int SB_TOP = 6;
constexpr int SB_BOTTOM = 7;
constexpr int SB_ENDSCROLL = 8;

// Windows
constexpr int GWLP_WNDPROC = -4;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_TABSTOP = 0x00010000;
constexpr DWORD SBS_VERT = 0x0001;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_NOACTIVATE = 0x0010;
constexpr UINT MB_OK = 0x0000;
constexpr UINT MB_ICONINFORMATION = 0x0040;

// Fonts, pens, mapping
constexpr int FW_NORMAL = 400;
constexpr DWORD DEFAULT_CHARSET = 1;
constexpr DWORD OUT_TT_PRECIS = 4;
constexpr DWORD CLIP_DEFAULT_PRECIS = 0;
constexpr DWORD DEFAULT_QUALITY = 0;
constexpr DWORD VARIABLE_PITCH = 2;
constexpr int MM_TEXT = 1;
constexpr DWORD PS_SOLID = 0;
// PS_COSMETIC and PS_SOLID are both 0, so combining them changes no bits. A cosmetic pen must have
// width 1.
constexpr DWORD PS_COSMETIC = 0x00000000;
constexpr UINT BS_SOLID = 0;

// Files
#define INVALID_HANDLE_VALUE (reinterpret_cast<HANDLE>(LONG_PTR(-1)))
constexpr DWORD GENERIC_READ = 0x80000000;
constexpr DWORD FILE_SHARE_READ = 0x00000001;
constexpr DWORD FILE_SHARE_WRITE = 0x00000002;
constexpr DWORD OPEN_EXISTING = 3;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x00000080;
constexpr DWORD FILE_TYPE_DISK = 1;

// USER
LONG_PTR SetWindowLongPtrA(HWND window, int index, LONG_PTR value);
// A procedure replaced through SetWindowLongPtrA has to be called through this function, since the
// value handed back may be a special handle and not a plain function address.
LRESULT CallWindowProcA(WNDPROC proc, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
BOOL SetScrollRange(HWND window, int bar, int minPos, int maxPos, BOOL redraw);
int SetScrollPos(HWND window, int bar, int pos, BOOL redraw);
BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase);
BOOL UpdateWindow(HWND window);
// BeginPaint validates the update region, and each call needs its EndPaint. A WM_PAINT handler
// that skips the pair gets the message again and again.
HDC BeginPaint(HWND window, PAINTSTRUCT* paint);
BOOL EndPaint(HWND window, const PAINTSTRUCT* paint);
HWND SetFocus(HWND window);
int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);

// Files (KERNEL)
HANDLE CreateFileA(LPCSTR name, DWORD access, DWORD shareMode, LPSECURITY_ATTRIBUTES security, DWORD disposition,
                   DWORD flags, HANDLE templateFile);
DWORD GetFileType(HANDLE file);
// Success with 0 bytes read means the end of the file, so callers must look at the count as well
// as the result.
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD toRead, DWORD* read, LPOVERLAPPED overlapped);
BOOL CloseHandle(HANDLE object);

// GDI
HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                  DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                  DWORD pitchAndFamily, LPCSTR face);
// Returns the object selected before. Put that one back before deleting your own, as DeleteObject
// must not be given an object still selected into a device context.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
BOOL DeleteObject(HGDIOBJ object);
int SetMapMode(HDC dc, int mode);
// Writes last - first + 1 widths, both ends included: 0 to 255 needs room for 256 ints.
BOOL GetCharWidthA(HDC dc, UINT first, UINT last, int* widths);
BOOL GetTextMetricsA(HDC dc, TEXTMETRICA* metrics);
BOOL TextOutA(HDC dc, int x, int y, LPCSTR text, int length);
HPEN ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* brush, DWORD styleCount, const DWORD* styles);
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
