// The canvas painter: a window's band of the page drawn as the plug-in's
// paint draws it with GDI. The window white, the words black right of the
// scroll strip, each at its left edge and at its top less the scroll offset,
// standing on its font's ascent; Persian words and digits as glyph codes in
// the Persian face, Latin words as their own bytes in the Latin face. Every
// glyph stands where GDI places it within its word's run, at the
// whole-pixel advances TextOutA moves by (a font's runAdvances), not where
// the font's fractional advances would, and as wide as GDI's hinting makes
// it where that fits glyphs to those advances (glyphScales). The faces are
// web fonts, from where prz-resources.js says.
import { BLANK_FILE, FACES, GLYPH_BASE, LATIN_FACE } from './prz-font-metrics.js';
import { SCROLL_STRIP_WIDTH as STRIP } from './prz-frame.js';
import { faceProblem } from './prz-diagnostics.js';
import { faceResource } from './prz-resources.js';

// The web fonts, each loaded once into the document, from where
// useResources says (by default the fonts folder beside the modules).
const loadedFonts = new Map();
function loadFont(family, file) {
    if (!loadedFonts.has(family)) {
        const source = faceResource(file);
        const font = new FontFace(family, source instanceof URL ? `url(${JSON.stringify(source.href)})` : source);
        document.fonts.add(font);
        loadedFonts.set(
            family,
            font.load().catch((error) => {
                throw faceProblem(source, error);
            }),
        );
    }
    return loadedFonts.get(family);
}

// A face by its name, as the painter draws with it.
export const loadFace = (face) => loadFont(`PRZ ${face}`, FACES[face].file);

// The text layer's font of empty glyphs (its style sheet names it).
export const loadBlank = () => loadFont('PRZ Blank', BLANK_FILE);

// The glyphs as one-character strings, by code and font (Latin words draw
// their own bytes, the Persian font glyph codes above GLYPH_BASE).
const GLYPHS = {
    latin: Array.from({ length: 256 }, (_, code) => String.fromCharCode(code)),
    persian: Array.from({ length: 256 }, (_, code) => String.fromCharCode(GLYPH_BASE + code)),
};

// Whether a canvas of this many device pixels draws at all: past a
// browser's limit it stays blank without a word. Sizes that every current
// browser draws are taken as they are; larger ones are tried.
function canvasDraws(canvas) {
    if (canvas.width <= 4096 && canvas.height <= 4096) return true;
    const ctx = canvas.getContext('2d');
    if (!ctx) return false;
    try {
        ctx.fillStyle = '#000';
        ctx.fillRect(canvas.width - 1, canvas.height - 1, 1, 1);
        return ctx.getImageData(canvas.width - 1, canvas.height - 1, 1, 1).data[3] === 255;
    } catch {
        return false;
    }
}

export class CanvasPainter {
    #canvas;
    #ratio;
    #width;
    #height;
    #draws; // whether the canvas, at that size, draws

    constructor(canvas) {
        this.#canvas = canvas;
    }

    // The canvas for a window of width x height pixels at the device's
    // pixels now (after a zoom, a new ratio makes a new backing store).
    // False when the browser cannot draw a canvas that large.
    prepare(width, height) {
        const ratio = window.devicePixelRatio || 1;
        if (ratio === this.#ratio && width === this.#width && height === this.#height) return this.#draws;
        this.#canvas.width = Math.round(width * ratio);
        this.#canvas.height = Math.round(height * ratio);
        this.#ratio = ratio;
        this.#width = width;
        this.#height = height;
        this.#draws = canvasDraws(this.#canvas);
        return this.#draws;
    }

    // Gives up the canvas's backing store (a view far from the viewport
    // keeps none); the next prepare makes it anew.
    release() {
        this.#canvas.width = 0;
        this.#canvas.height = 0;
        this.#width = undefined;
        this.#draws = false;
    }

    // Clears the window and draws the words of the page's lines
    // [band.first, band.last) (PageLines), the page scrolled `offset` pixels
    // up; without a page it only clears. A canvas that cannot draw at its
    // size (prepare) is left alone.
    paint(page, lines, band, offset) {
        const ctx = this.#draws ? this.#canvas.getContext('2d') : null;
        if (!ctx) return;
        ctx.setTransform(this.#ratio, 0, 0, this.#ratio, 0, 0);
        ctx.fillStyle = '#fff';
        ctx.fillRect(0, 0, this.#width, this.#height);
        if (!page) return;
        ctx.save();
        ctx.beginPath();
        ctx.rect(STRIP, 0, this.#width - STRIP, this.#height);
        ctx.clip();
        ctx.fillStyle = '#000';
        ctx.textBaseline = 'alphabetic';
        if ('fontKerning' in ctx) ctx.fontKerning = 'none';
        const fonts = {
            persian: { css: `${page.persianFont.px}px "PRZ ${page.persianFont.face}"`, metrics: page.persianFont },
            latin: { css: `${page.latinFont.px}px "PRZ ${LATIN_FACE}"`, metrics: page.latinFont },
        };
        const { table, field, glyphPool } = page;
        let shown = null;
        for (let i = lines.starts[band.first], end = lines.starts[band.last]; i < end; ++i) {
            const f = i * field.sizeof;
            const length = table[f + field.glyphLength];
            if (length === 0) continue;
            const font = table[f + field.font] === 1 ? 'latin' : 'persian';
            if (shown !== font) {
                ctx.font = fonts[font].css;
                shown = font;
            }
            const { runAdvances, glyphScales, ascent } = fonts[font].metrics;
            const glyphs = GLYPHS[font];
            const y = table[f + field.top] - offset + ascent;
            for (let g = table[f + field.glyphStart], x = table[f + field.x], last = g + length; g < last; ++g) {
                const code = glyphPool[g];
                if (glyphScales) {
                    ctx.setTransform(this.#ratio * glyphScales[code], 0, 0, this.#ratio, this.#ratio * x, 0);
                    ctx.fillText(glyphs[code], 0, y);
                } else {
                    ctx.fillText(glyphs[code], x, y);
                }
                x += runAdvances[code];
            }
            if (glyphScales) ctx.setTransform(this.#ratio, 0, 0, this.#ratio, 0, 0);
        }
        ctx.restore();
    }
}
