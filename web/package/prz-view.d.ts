// The types of the prz-view package: the <prz-view> element, its API and the
// functions the modules export (web/prz-view.js).

/** One word of a layout, where the plug-in places it. */
export interface PlacedWord {
    /** Left edge in the window, in pixels. */
    readonly x: number;
    /** Its line's top. */
    readonly y: number;
    /** Its own top (a Latin word stands lower, on the Persian baseline). */
    readonly top: number;
    readonly font: 'persian' | 'latin';
    /** The bytes drawn: glyph codes, or the text's own bytes for Latin and digit words. */
    readonly glyphs: Uint8Array;
    readonly width: number;
    readonly line: number;
    /** The document bytes [textStart, textEnd) the word came from. */
    readonly textStart: number;
    readonly textEnd: number;
}

/** A font as the plug-in's device measures it. */
export interface DeviceFont {
    readonly face: string;
    readonly px: number;
    readonly widths: Int32Array;
    /** How far GDI's TextOutA moves past each code within a run: the widths, but for some Latin glyphs at small sizes. */
    readonly runAdvances: Int32Array;
    /** Where GDI's hinting fits each glyph to its advance (those sizes), each glyph's horizontal scale; else null. */
    readonly glyphScales: Float64Array | null;
    readonly ascent: number;
    readonly descent: number;
    readonly height: number;
    readonly externalLeading: number;
}

/** A document laid out as the plug-in lays it out. */
export interface PageLayout {
    readonly words: PlacedWord[];
    readonly lineCount: number;
    readonly documentHeight: number;
    readonly lineStep: number;
    readonly latinDrop: number;
    readonly shownBytes: number;
    readonly persianFont: DeviceFont;
    readonly latinFont: DeviceFont;
}

export interface LayoutOptions {
    /** The face, as the "pcfont" parameter: 1 to 4 (default 1). */
    pcfont?: number | string;
    /** The size in pixels, as the "pcsize" parameter (default 24). */
    pcsize?: number | string;
    /** The window's width in pixels (default 400). */
    width?: number;
}

/** The layout of a document (its bytes; the first 31999 are shown). Runs in browsers and in Node. */
export function layoutDocument(bytes: Uint8Array | ArrayBuffer, options?: LayoutOptions): Promise<PageLayout>;

/** A document's bytes as Unicode text in reading order, as prz-convert --to-utf8 gives it. */
export function documentText(bytes: Uint8Array, start?: number, end?: number): string;

/**
 * Where the viewer takes its engine and faces from, before the first document
 * loads: bytes, or URLs; by default the files beside the modules.
 */
export function useResources(resources: {
    engine?: ArrayBuffer | Uint8Array | URL;
    face?: (file: string) => ArrayBuffer | Uint8Array | URL | undefined;
}): void;

/** The detail of a view's prz-load event: the document shown, and what the page is told about it. */
export interface PrzLoadDetail {
    readonly src: string;
    readonly warnings: string[];
}

/** The detail of a view's prz-error event: the document that cannot be shown, and why. */
export interface PrzErrorDetail {
    readonly src: string;
    readonly message: string;
}

export interface PrzViewEventMap extends HTMLElementEventMap {
    'prz-load': CustomEvent<PrzLoadDetail>;
    'prz-error': CustomEvent<PrzErrorDetail>;
}

/**
 * <prz-view src="poem.prz" width="600" height="400" pcfont="2" pcsize="28">:
 * a document drawn as the plug-in draws it, following its box.
 */
export class PrzView extends HTMLElement {
    /** The document's address, absolute ('' without one); setting it loads the document. Reflects the attribute. */
    src: string;
    /** The face, as the "pcfont" parameter. Reflects the attribute. */
    pcfont: string;
    /** The font size, as the "pcsize" parameter, read as the plug-in reads it. Reflects the attribute. */
    pcsize: string;
    /** The width and height as the attributes give them: pixels or a percentage. Reflect the attributes. */
    width: string;
    height: string;
    /** Settles after the first drawing of the document; rejects with a message when it cannot be shown. */
    readonly ready: Promise<PrzView>;
    /** Settles when the text layer holds the whole document. */
    readonly textReady: Promise<void>;
    /** The document as Unicode text in reading order. */
    readonly text: string;
    /** What the page is told about the document shown (also in the console). */
    readonly warnings: string[];
    /** The layout shown, or null before the first. */
    readonly page: PageLayout | null;
    /** Pixels scrolled down, held within the document; setting it scrolls there. */
    offset: number;
    /** Shows a document held in bytes (the first 31999 are shown, whatever they hold, with warnings when they are
     *  too long, UTF-8 text or binary data), named `name` for its downloads and warnings. */
    show(bytes: Uint8Array, name?: string): Promise<PrzView>;
    addEventListener<K extends keyof PrzViewEventMap>(type: K, listener: (this: PrzView, event: PrzViewEventMap[K]) => unknown,
                                                    options?: boolean | AddEventListenerOptions): void;
    addEventListener(type: string, listener: EventListenerOrEventListenerObject, options?: boolean | AddEventListenerOptions): void;
}

declare global {
    interface HTMLElementTagNameMap {
        'prz-view': PrzView;
    }
}
