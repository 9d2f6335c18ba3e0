// Writes the document format's facts as the engine holds them, as JSON, for
// the Python that needs them (the font generator and its tests) and the web
// viewer's script: the limits, every byte's class, the merged letter pairs,
// the glyph-form table, the window's frame, the layout's margins and the
// display parameters' defaults. engine/format.json is its output, kept in
// the tree so that the Python tools run without a build; `make test` checks
// that it is current (`make format-facts` writes it anew).
#include "engine/byte_classes.h"
#include "engine/engine.h"
#include "engine/frame.h"
#include "engine/internal/shaping_run.h"
#include "engine/page_layout.h"

#include <cstdio>

namespace {

// The class of a byte as a document reads it.
const char* byteClass(int b)
{
    if (b == 0) return "end";
    const uint8_t ending = prz::scan::byteTables.ending[b];
    if (ending & prz::scan::BreaksLine) return "lineBreak";
    if (ending & prz::scan::Consumed) return "separator";
    switch (prz::scan::byteTables.classAfter[b]) {
    case prz::WordClass::Persian: return "persian";
    case prz::WordClass::Digits: return "digit";
    default: return "latin";
    }
}

}  // namespace

int main()
{
    std::printf("{\n  \"about\": \"The document format as engine/ holds it; written by engine/format_facts_dump.cpp "
                "(make format-facts), do not edit.\",\n");
    std::printf("  \"maxDocumentBytes\": %d,\n  \"maxWordLength\": %d,\n", int(prz::MaxDocumentBytes),
                prz::MaxWordLength);
    std::printf("  \"byteClass\": [");
    for (int b = 0; b < 256; ++b) std::printf("%s\"%s\"", b % 8 ? ", " : b ? ",\n    " : "\n    ", byteClass(b));
    std::printf("\n  ],\n  \"merges\": [");
    bool first = true;
    for (const prz::shaping::MergeRule& rule : prz::shaping::mergeRules) {
        std::printf("%s\n    {\"first\": %d, \"second\": %d, \"result\": %d}", first ? "" : ",", rule.firstCode,
                    rule.secondCode, rule.result);
        first = false;
    }
    std::printf("\n  ],\n  \"frame\": {\"scrollStripWidth\": %d, \"buttonRowHeight\": %d, \"buttons\": [",
                int(prz::ScrollStripWidth), int(prz::ButtonRowHeight));
    first = true;
    for (const prz::ButtonPlace& button : prz::ButtonPlaces) {
        std::printf("%s{\"x\": %d, \"width\": %d}", first ? "" : ", ", int(button.x), int(button.width));
        first = false;
    }
    std::printf("], \"pageLines\": %d, \"scrollRange\": %d},\n", int(prz::PageLines), int(prz::ScrollRange));
    std::printf("  \"layout\": {\"firstLineY\": %d, \"rightSlack\": %d},\n", int(prz::FirstLineY),
                int(prz::RightSlack));
    std::printf("  \"display\": {\"defaultFontChoice\": %d, \"defaultFontSize\": %d, \"latinSizeLess\": %d},\n",
                prz::DefaultFontChoice, prz::DefaultFontSize, prz::LatinSizeLess);
    std::printf("  \"glyphForms\": [");
    for (int b = 0; b < 256; ++b) {
        const prz::GlyphForms& f = prz::GlyphFormTable[b];
        std::printf("%s\n    {\"initial\": %d, \"isolated\": %d, \"medial\": %d, \"final\": %d}", b ? "," : "",
                    f.initial, f.isolated, f.medial, f.final);
    }
    std::printf("\n  ]\n}\n");
    return 0;
}
