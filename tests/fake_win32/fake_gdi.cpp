// GDI: fonts measured by face name, pens, device contexts with what is
// selected into them, and the accounting that catches leaks and objects
// deleted while still selected.
#include "tests/fake_win32/fake_state.h"

#include <string>

using namespace fake;
using std::to_string;

namespace fake {
namespace {

// Handles come from the counter that windows and device contexts also use, so one value names a
// single thing across those tables. The entry stays in the table after deletion, which is how
// later misuse of the handle can be recognised.
HGDIOBJ addObject(const ObjectInfo& info)
{
    const uintptr_t handle = newHandle();
    state().objects[handle] = info;
    return reinterpret_cast<HGDIOBJ>(handle);
}

// Goes from the device context to its font to that font's face. A face no test has configured is
// created here with the default measures, so null means an unknown device context or font handle,
// not an unknown face name.
const Face* selectedFace(HDC dc)
{
    const DeviceContext* d = findDC(dc);
    const ObjectInfo* font = d ? findObject(d->font) : nullptr;
    return font ? &face(font->face) : nullptr;
}

}  // namespace

void setCharWidths(const std::string& name, int width)
{
    for (int& w : face(name).widths) w = width;
}

void setCharWidth(const std::string& name, unsigned char code, int width)
{
    face(name).widths[code] = width;
}

void setTextMetrics(const std::string& name, LONG height, LONG externalLeading, LONG ascent)
{
    face(name).metrics.tmHeight = height;
    face(name).metrics.tmExternalLeading = externalLeading;
    face(name).metrics.tmAscent = ascent;
}

void failMetrics()
{
    state().failMetrics = true;
}

HDC createDC(const std::string& label)
{
    const uintptr_t handle = newHandle();
    // Initialised by position: label, font, pen, map mode, in the order DeviceContext declares
    // them.
    state().dcs[handle] = {label, stockFont(), stockPen(), MM_TEXT};
    return reinterpret_cast<HDC>(handle);
}

HGDIOBJ selectedFont(HDC dc)
{
    const DeviceContext* d = findDC(dc);
    return d ? d->font : nullptr;
}

HGDIOBJ selectedPen(HDC dc)
{
    const DeviceContext* d = findDC(dc);
    return d ? d->pen : nullptr;
}

HGDIOBJ stockFont()
{
    return reinterpret_cast<HGDIOBJ>(state().stockFont);
}
HGDIOBJ stockPen()
{
    return reinterpret_cast<HGDIOBJ>(state().stockPen);
}
const ObjectInfo* object(HGDIOBJ handle)
{
    return findObject(handle);
}

int liveObjects()
{
    int live = 0;
    // Deleted objects keep their entries and the two stock objects live in the same table, so both
    // kinds are skipped. Right after a reset the table holds two entries and the count is 0.
    for (const auto& [handle, info] : state().objects)
        if (!info.deleted && handle != state().stockFont && handle != state().stockPen) ++live;
    return live;
}

const std::vector<std::string>& faults()
{
    return state().faults;
}
const std::vector<TextOut>& textOuts()
{
    return state().textOuts;
}

}  // namespace fake

HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                  DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                  DWORD pitchAndFamily, LPCSTR faceName)
{
    record(CallCreateFontA, none, [&] {
        return join(to_string(height), to_string(width), to_string(escapement), to_string(orientation),
                    to_string(weight), to_string(italic), to_string(underline), to_string(strikeOut),
                    to_string(charSet), to_string(outPrecision), to_string(clipPrecision), to_string(quality),
                    to_string(pitchAndFamily), quoted(faceName));
    });
    ObjectInfo font = {};
    font.isFont = true;
    // A null face name becomes the empty name for measuring, while the record above still shows it
    // as null.
    font.face = faceName ? faceName : "";
    // The height keeps its sign, so face "Arial" at height -20 is labelled "Arial/-20".
    font.label = font.face + "/" + to_string(height);
    font.height = height;
    font.weight = weight;
    font.charSet = charSet;
    font.outPrecision = outPrecision;
    font.pitchAndFamily = pitchAndFamily;
    return static_cast<HFONT>(addObject(font));
}

HPEN ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* brush, DWORD styleCount, const DWORD* styles)
{
    record(CallExtCreatePen, none, [&] {
        return join(hex(style), to_string(width),
                    brush ? join(to_string(brush->lbStyle), hex(brush->lbColor), to_string(brush->lbHatch)) : "null",
                    to_string(styleCount), styles ? "styles" : "null");
    });
    // The call is already recorded and counted at this point, so a refused pen still shows up in
    // the sequence but uses up no pen number.
    if (!brush) return nullptr;
    ObjectInfo pen = {};
    // The counter is raised before use, so the first pen after a reset is "pen1". isFont stays
    // false, and that is what sends the object to the pen slot in SelectObject.
    pen.label = "pen" + to_string(++state().pens);
    pen.penStyle = style;
    pen.penWidth = width;
    pen.brush = *brush;
    return static_cast<HPEN>(addObject(pen));
}

// Returns the object of the same kind that was selected before.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object)
{
    record(
        CallSelectObject, [&] { return label(dc); }, [&] { return label(object); });
    DeviceContext* d = findDC(dc);
    ObjectInfo* o = findObject(object);
    if (!d || !o) return nullptr;
    // A deleted object is still found, so its label can be reported. The device context keeps what
    // it had selected.
    if (o->deleted) {
        state().faults.push_back("selected after deletion: " + o->label + " into " + d->label);
        return nullptr;
    }
    // The slot is a reference into the device context, so the old handle has to be copied before
    // the assignment overwrites it. Callers put that handle back to restore the selection.
    HGDIOBJ& slot = o->isFont ? d->font : d->pen;
    const HGDIOBJ previous = slot;
    slot = object;
    return previous;
}

BOOL DeleteObject(HGDIOBJ object)
{
    record(CallDeleteObject, none, [&] { return label(object); });
    ObjectInfo* o = findObject(object);
    if (!o) return FALSE;
    if (o->deleted) {
        state().faults.push_back("deleted twice: " + o->label);
        return FALSE;
    }
    // Looks through the contexts of windows as well as those from createDC, and adds one fault for
    // each context still holding the object. The deletion then goes ahead and reports success, so
    // a test sees this misuse through faults(), not through the result.
    for (const auto& [handle, d] : state().dcs)
        if (d.font == object || d.pen == object)
            state().faults.push_back("deleted while selected: " + o->label + " in " + d.label);
    // Marked, not erased: a second deletion or a later selection must still find the entry to be
    // reported by label.
    o->deleted = true;
    return TRUE;
}

int SetMapMode(HDC dc, int mode)
{
    record(
        CallSetMapMode, [&] { return label(dc); }, [&] { return to_string(mode); });
    DeviceContext* d = findDC(dc);
    if (!d) return 0;
    // The mode is stored and handed back to the next caller; TextOutA records its coordinates
    // unscaled whatever the mode is.
    const int previous = d->mapMode;
    d->mapMode = mode;
    return previous;
}

BOOL GetCharWidthA(HDC dc, UINT first, UINT last, int* widths)
{
    record(
        CallGetCharWidthA, [&] { return label(dc); }, [&] { return join(to_string(first), to_string(last)); });
    const Face* f = selectedFace(dc);
    // Both ends of the range are inclusive, and the limit of 255 keeps the lookup within the
    // face's 256 entries. Codes 65 to 67 fill widths[0] to widths[2], so the caller's array needs
    // last - first + 1 places. On failure nothing is written.
    if (!f || state().failMetrics || first > last || last > 255) return FALSE;
    for (UINT c = first; c <= last; ++c) widths[c - first] = f->widths[c];
    return TRUE;
}

BOOL GetTextMetricsA(HDC dc, TEXTMETRICA* metrics)
{
    record(
        CallGetTextMetricsA, [&] { return label(dc); }, none);
    const Face* f = selectedFace(dc);
    if (!f || state().failMetrics) return FALSE;
    *metrics = f->metrics;
    return TRUE;
}

BOOL TextOutA(HDC dc, int x, int y, LPCSTR text, int length)
{
    record(
        CallTextOutA, [&] { return label(dc); },
        [&] { return join(to_string(x), to_string(y), quoted(text, length), to_string(length)); });
    if (!findDC(dc)) return FALSE;
    // The font handle is taken now because the caller may select another one right after drawing.
    // The text is copied by length, so it needs no terminating NUL and may contain one.
    if (state().recording) state().textOuts.push_back({dc, selectedFont(dc), x, y, std::string(text, length)});
    return TRUE;
}

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom)
{
    record(
        CallRectangle, [&] { return label(dc); },
        [&] { return join(to_string(left), to_string(top), to_string(right), to_string(bottom)); });
    return findDC(dc) ? TRUE : FALSE;
}
