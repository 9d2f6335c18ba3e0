// A font's metrics in whole pixels as the plug-in's device gives them: GDI
// (Wine's, over FreeType) for a font created with height -px, so a em of px
// pixels. The units come from the font generator (prz-font-metrics.js); the
// arithmetic is GDI's, in integers:
//   - an advance is scaled in FreeType's 26.6 fixed point with a 16.16 scale
//     and rounded to a whole pixel (GetCharWidthA);
//   - the ascent and descent are the Windows ascent and descent scaled in
//     16.16 and rounded (tmAscent, tmDescent; tmHeight is their sum);
//   - the external leading is the hhea line gap less what the Windows cell
//     adds over the hhea one, scaled the same way, never below 0;
//   - within a run TextOutA moves its pen past a glyph by its advance as
//     GDI renders it: the width, but for some glyphs of the Latin face at
//     the small ems that GDI draws one bit a pixel, hinted in full, whose
//     advances GDI gave once (prz-latin-advances.js); the hinting fits each
//     glyph's outline to its advance there.
// tests/web/plugin_match.test.mjs holds this against GDI under Wine.
import { FACES, FIRST_MEASURED, LATIN_FACE } from './prz-font-metrics.js';
import { FIRST_RUN_CODE, LATIN_RUN_ADVANCES } from './prz-latin-advances.js';

const ONE = 0x10000;

// a * b / 2^16, rounded, for a and b >= 0, exact in doubles (FreeType's FT_MulFix).
function mulFix(a, b) {
    return Math.floor((a * b + 0x8000) / ONE);
}

// How far TextOutA's pen moves past each code 0..255 of `face` at an em of
// px pixels within a run, given its widths (`runAdvances`); and where GDI
// hints the glyphs in full, fitting each outline to its hinted advance, the
// horizontal scale that does the same to each glyph (`glyphScales`, null
// elsewhere).
function inRun(face, px, widths) {
    const runAdvances = widths.slice();
    const given = face === LATIN_FACE && LATIN_RUN_ADVANCES[px];
    if (!given) return { runAdvances, glyphScales: null };
    runAdvances.set(given.split(' ').map(Number), FIRST_RUN_CODE);
    const { advances, unitsPerEm } = FACES[face];
    const glyphScales = new Float64Array(256).fill(1);
    advances.forEach((advance, i) => {
        const code = FIRST_MEASURED + i;
        if (advance > 0) glyphScales[code] = (runAdvances[code] * unitsPerEm) / (advance * px);
    });
    return { runAdvances, glyphScales };
}

// The widths of the codes 0..255 (the control codes 0..31 as wide as the
// blank, as the engine completes them), how one TextOutA draws them in a run
// (inRun) and the text metrics of `face` (a name of prz-font-metrics.js) at
// an em of px pixels (px >= 0).
export function deviceFont(face, px) {
    const f = FACES[face];
    const upm = f.unitsPerEm;
    const xScale = Math.floor((px * 64 * ONE + Math.floor(upm / 2)) / upm); // 26.6 pixels per unit, in 16.16
    const widths = new Int32Array(256);
    f.advances.forEach((advance, i) => {
        widths[FIRST_MEASURED + i] = Math.floor((mulFix(advance, xScale) + 32) / 64);
    });
    widths.fill(widths[FIRST_MEASURED], 0, FIRST_MEASURED);
    const emScale = Math.floor((px * ONE + Math.floor(upm / 2)) / upm); // pixels per unit, in 16.16
    const scaled = (units) => (units < 0 ? -mulFix(-units, emScale) : mulFix(units, emScale));
    const ascent = scaled(f.winAscent);
    const descent = scaled(f.winDescent);
    const cellGap = f.winAscent + f.winDescent - (f.hheaAscent - f.hheaDescent);
    const externalLeading = Math.max(0, scaled(f.hheaLineGap - cellGap));
    return {
        face,
        px,
        widths,
        ...inRun(face, px, widths),
        ascent,
        descent,
        height: ascent + descent,
        externalLeading,
    };
}

// a * b / c rounded to the nearest, halves away from 0, for a, b >= 0 and c > 0 (as MulDiv).
const mulDiv = (a, b, c) => Math.floor((2 * a * b + c) / (2 * c));

// The em in pixels of a font of `face` created with `height` as GDI reads
// it: a negative height is the em itself; a positive one is the cell (the
// Windows ascent and descent), the em the largest whose cell fits, rounded
// as GDI rounds it; 0 is a cell of 16.
export function emPixels(face, height) {
    if (height < 0) return -height;
    const f = FACES[face];
    const cell = f.winAscent + f.winDescent;
    const wanted = height || 16;
    const em = mulDiv(f.unitsPerEm, wanted, cell);
    return em > 1 && mulDiv(cell, em, f.unitsPerEm) > wanted ? em - 1 : em;
}
