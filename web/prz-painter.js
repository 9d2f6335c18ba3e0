// The canvas painter: a window's band of the page drawn as the plug-in's
// paint draws it with GDI. The window white, the words black right of the
// scroll strip, each at its left edge and at its top less the scroll offset,
// standing on its font's ascent; Persian words and digits as glyph codes in
// the Persian face, Latin words as their own bytes in the Latin face. The
// faces are web fonts beside this module.
import { FACES, GLYPH_BASE, LATIN_FACE } from './prz-font-metrics.js';
import { SCROLL_STRIP_WIDTH as STRIP } from './prz-frame.js';
import { faceProblem } from './prz-diagnostics.js';
import { faceResource } from './prz-resources.js';

// The web fonts, each loaded once into the document, from where
// useResources says (by default the fonts folder beside the modules).
const loadedFaces = new Map();
export function loadFace(face) {
    if (!loadedFaces.has(face)) {
        const source = faceResource(FACES[face].file);
        const font = new FontFace(`PRZ ${face}`, source instanceof URL ? `url(${JSON.stringify(source.href)})` : source);
        document.fonts.add(font);
        loadedFaces.set(face, font.load().catch((error) => { throw faceProblem(source, error); }));
    }
    return loadedFaces.get(face);
}

const glyphText = (glyphs, base) => String.fromCharCode(...Array.from(glyphs, (g) => base + g));

export class CanvasPainter {
    #canvas;
    #ratio;
    #width;
    #height;
    #persianCss;
    #latinCss;

    constructor(canvas) {
        this.#canvas = canvas;
    }

    // The canvas for a window of width x height pixels, at the device's
    // pixels, and the page's two fonts.
    prepare(page, width, height) {
        const ratio = window.devicePixelRatio || 1;
        this.#canvas.width = Math.round(width * ratio);
        this.#canvas.height = Math.round(height * ratio);
        this.#canvas.style.width = `${width}px`;
        this.#canvas.style.height = `${height}px`;
        this.#ratio = ratio;
        this.#width = width;
        this.#height = height;
        this.#persianCss = `${page.persianFont.px}px "PRZ ${page.persianFont.face}"`;
        this.#latinCss = `${page.latinFont.px}px "PRZ ${LATIN_FACE}"`;
    }

    // Clears the window and draws the words of the page's lines
    // [band.first, band.last) (PageLines), the page scrolled `offset` pixels
    // up; without a page it only clears.
    paint(page, lines, band, offset) {
        const ctx = this.#canvas.getContext('2d');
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
        const { words } = page;
        let font = null;
        for (let i = lines.starts[band.first], end = lines.starts[band.last]; i < end; ++i) {
            const word = words[i];
            if (word.glyphLength === 0) continue;
            const latin = word.font === 'latin';
            word.draw ??= glyphText(word.glyphs, latin ? 0 : GLYPH_BASE);
            if (font !== word.font) {
                ctx.font = latin ? this.#latinCss : this.#persianCss;
                font = word.font;
            }
            const ascent = latin ? page.latinFont.ascent : page.persianFont.ascent;
            ctx.fillText(word.draw, word.x, word.top - offset + ascent);
        }
        ctx.restore();
    }
}
