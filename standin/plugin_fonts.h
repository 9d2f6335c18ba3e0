// Fonts as the plug-in makes them in NPP_New, and whether the device has the
// faces it asks for. A face the device lacks is replaced by another, which
// draws the display faces' glyph codes as that face's own letters.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace standin {

// A font of `face` at `size` pixels (height -size), made as NPP_New makes it
// (prz::createPageFont).
HFONT createPluginFont(int size, const std::string& face);

// Of `faces`, those for which the device gives another face (GetTextFaceA
// of such a font, letter case aside), each with the face it gives instead.
struct MissingFace {
    std::string asked, given;
};
std::vector<MissingFace> missingFaces(const std::vector<std::string>& faces);

// The faces the DLL at `module` asks for through CreateFontA while the
// recorder lives, each once, in the order first asked; one recorder at a time.
struct FaceRecorder {
    std::vector<std::string> faces;

    explicit FaceRecorder(HMODULE module);
    ~FaceRecorder();
    FaceRecorder(const FaceRecorder&) = delete;
    FaceRecorder& operator=(const FaceRecorder&) = delete;

private:
    void** slot;
};

}  // namespace standin
