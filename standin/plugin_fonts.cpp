/*
 * Makes fonts the plug-in's way, finds the faces the device replaces, and records those a module
 * asks for. FaceRecorder points the module's import slot for CreateFontA at recordCreateFontA,
 * which notes the face and passes the call on. That function gets no object, so the recorder and
 * the real address lie in variables shared by the file.
 */
#include "standin/plugin_fonts.h"

#include "standin/benchmark.h"
#include "view/page_painter.h"

#include <algorithm>
#include <cctype>

namespace standin {
namespace {

FaceRecorder* recorder = nullptr;
decltype(&CreateFontA) realCreateFontA = nullptr;

HFONT WINAPI recordCreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                               DWORD underline, DWORD strikeOut, DWORD charSet, DWORD precision, DWORD clipPrecision,
                               DWORD quality, DWORD pitchAndFamily, LPCSTR face)
{
    // Compared with letter case, unlike sameName; a null face is passed on unrecorded.
    if (recorder && face && std::find(recorder->faces.begin(), recorder->faces.end(), face) == recorder->faces.end())
        recorder->faces.push_back(face);
    return realCreateFontA(height, width, escapement, orientation, weight, italic, underline, strikeOut, charSet,
                           precision, clipPrecision, quality, pitchAndFamily, face);
}

bool sameName(const std::string& a, const std::string& b)
{
    // The sizes are compared first, so that b is not read past its end; tolower needs values of
    // unsigned char.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

HFONT createPluginFont(int size, const std::string& face)
{
    return prz::createPageFont(-size, face.c_str());
}

std::vector<MissingFace> missingFaces(const std::vector<std::string>& faces)
{
    std::vector<MissingFace> missing;
    HDC dc = GetDC(nullptr);
    for (const std::string& face : faces) {
        HFONT font = createPluginFont(24, face);
        HGDIOBJ previous = SelectObject(dc, font);
        char given[LF_FACESIZE] = {};
        GetTextFaceA(dc, sizeof given, given);
        // A font must be out of the device context before it is deleted.
        SelectObject(dc, previous);
        DeleteObject(font);
        if (!sameName(face, given)) missing.push_back({face, given});
    }
    ReleaseDC(nullptr, dc);
    return missing;
}

FaceRecorder::FaceRecorder(HMODULE module) : slot(importSlot(module, "gdi32.dll", "CreateFontA"))
{
    // Without such an import nothing is redirected, and faces stays empty.
    if (!slot) return;
    recorder = this;
    realCreateFontA =
        reinterpret_cast<decltype(&CreateFontA)>(exchange(slot, reinterpret_cast<void*>(&recordCreateFontA)));
}

FaceRecorder::~FaceRecorder()
{
    if (!slot) return;
    // The slot belongs to the module, which must still be loaded here, so the recorder has to go
    // before the plug-in is unloaded.
    exchange(slot, reinterpret_cast<void*>(realCreateFontA));
    recorder = nullptr;
}

}  // namespace standin
