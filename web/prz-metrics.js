// A font's metrics in whole pixels as the plug-in's device gives them: GDI
// (Wine's, over FreeType) for a font created with height -px, so a em of px
// pixels. The units come from the font generator (prz-font-metrics.js); the
// arithmetic is GDI's, in integers:
//   - an advance is scaled in FreeType's 26.6 fixed point with a 16.16 scale
//     and rounded to a whole pixel (GetCharWidthA);
//   - the ascent and descent are the Windows ascent and descent scaled in
//     16.16 and rounded (tmAscent, tmDescent; tmHeight is their sum);
//   - the external leading is the hhea line gap less what the Windows cell
//     adds over the hhea one, scaled the same way, never below 0.
// tests/web/gdi_metrics.test.mjs holds this against GDI under Wine.
import { FACES, FIRST_MEASURED } from './prz-font-metrics.js';

const ONE = 0x10000;

// a * b / 2^16, rounded, for a and b >= 0, exact in doubles (FreeType's FT_MulFix).
function mulFix(a, b) {
    return Math.floor((a * b + 0x8000) / ONE);
}

// The widths of the codes 32..255 (entries 0..31 stay 0) and the text metrics
// of `face` (a name of prz-font-metrics.js) at an em of px pixels (px >= 1).
export function deviceFont(face, px) {
    const f = FACES[face];
    const upm = f.unitsPerEm;
    const xScale = Math.floor((px * 64 * ONE + Math.floor(upm / 2)) / upm);  // 26.6 pixels per unit, in 16.16
    const widths = new Int32Array(256);
    f.advances.forEach((advance, i) => {
        widths[FIRST_MEASURED + i] = Math.floor((mulFix(advance, xScale) + 32) / 64);
    });
    const emScale = Math.floor((px * ONE + Math.floor(upm / 2)) / upm);  // pixels per unit, in 16.16
    const scaled = (units) => (units < 0 ? -mulFix(-units, emScale) : mulFix(units, emScale));
    const ascent = scaled(f.winAscent);
    const descent = scaled(f.winDescent);
    const cellGap = f.winAscent + f.winDescent - (f.hheaAscent - f.hheaDescent);
    const externalLeading = Math.max(0, scaled(f.hheaLineGap - cellGap));
    return { face, px, widths, ascent, descent, height: ascent + descent, externalLeading };
}
