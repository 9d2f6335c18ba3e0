// przhost's check of the faces: the faces the plug-in asks GDI for, as its
// recorder sees them (the pcfont face and the Latin face), are each
// installed in the tests' prefix, and a face the system lacks is told, with
// the face the system gives instead.
#include "engine/identity.h"
#include "standin/plugin_fonts.h"
#include "tests/wine/check.h"
#include "tests/wine/harness.h"

#include <cctype>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::string joined(const std::vector<std::string>& names)
{
    std::string all;
    for (const std::string& name : names) all += (all.empty() ? "" : ",") + name;
    return all;
}

void facesAsked()
{
    standin::Plugin plugin;
    if (!harness::startPlugin(plugin)) return;
    // Each face by its pcfont; the first with none given.
    for (size_t n = 0; n < std::size(harness::Faces); ++n) {
        const std::string pcfont = n == 0 ? "" : std::to_string(n + 1);
        std::vector<std::string> asked;
        {
            const standin::FaceRecorder recorder(plugin.module.handle);
            const harness::OpenInstance open(plugin, 200, 100,
                                             n == 0 ? std::vector<standin::Param>{}
                                                    : std::vector<standin::Param>{{"pcfont", pcfont}});
            asked = recorder.faces;
        }
        const std::string what = "pcfont " + (n == 0 ? std::string("(none)") : pcfont);
        CHECK_EQ(std::string(harness::Faces[n]) + "," PRZ_LATIN_FACE, joined(asked),
                 what + ": the faces NPP_New asks for");
        CHECK_EQ(0u, standin::missingFaces(asked).size(), what + ": all of them installed");
    }
    harness::stopPlugin(plugin);
}

void faceNotInstalled()
{
    std::string otherCase = harness::Faces[1];
    for (char& c : otherCase) c = char(std::toupper(static_cast<unsigned char>(c)));
    const std::vector<standin::MissingFace> missing =
        standin::missingFaces({harness::Faces[0], "No Such Face", PRZ_LATIN_FACE, otherCase});
    if (!CHECK_EQ(1u, missing.size(), "one face missing; the case of a name does not count")) return;
    CHECK_EQ(std::string("No Such Face"), missing[0].asked, "the face asked for");
    CHECK(!missing[0].given.empty() && missing[0].given != missing[0].asked,
          "the face given instead: " + missing[0].given);
}

}  // namespace

int main(int argc, char** argv)
{
    return harness::main(argc, argv,
                         {
                             {"the faces the plug-in asks for", facesAsked},
                             {"a face not installed", faceNotInstalled},
                         });
}
