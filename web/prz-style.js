// The element's look, in its shadow root where a page's CSS cannot reach
// it: the plug-in's window (the buttons row on top, the scroll bar's strip
// down the left, the white page), the canvas under a transparent text layer
// (in "PRZ Blank", a font of empty glyphs: prz-painter.js); the document as
// plain text where the engine cannot run; for printing, the text layer
// alone in the view's face (--prz-face; the web faces map text to their
// glyphs), Latin runs in the Latin face at its size, digits words left to
// right, each line as laid out. One constructed style sheet for every view,
// so that a Content-Security-Policy without 'unsafe-inline' styles allows
// it. The host's size comes from its width and height attributes
// (--prz-width, --prz-height) unless the page's CSS gives it another.
import { LATIN_FACE } from './prz-font-metrics.js';
import { BUTTON_ROW_HEIGHT as ROW, RIGHT_SLACK, SCROLL_STRIP_WIDTH as STRIP } from './prz-frame.js';

export const STYLE = `
:host { display: inline-block; position: relative; overflow: hidden; vertical-align: bottom;
  width: var(--prz-width, 300px); height: var(--prz-height, 150px);
  background: #fff; color: #000; contain: strict; forced-color-adjust: none; }
.prz-canvas { position: absolute; left: 0; top: 0; width: 100%; height: 100%; pointer-events: none; }
.prz-scroll { position: absolute; left: ${STRIP}px; top: 0; bottom: 0; right: 0; overflow-x: hidden;
  overflow-y: scroll; scrollbar-width: none; touch-action: pan-y pinch-zoom; }
.prz-scroll:focus { outline: none; }
.prz-scroll:focus-visible { outline: 2px solid #0060df; outline-offset: -2px; }
.prz-scroll::-webkit-scrollbar { display: none; }
.prz-layer { position: relative; height: var(--prz-layer-height, 0);
  color: transparent; user-select: text; -webkit-user-select: text; font-family: "PRZ Blank"; }
.prz-chunk { position: absolute; left: 0; right: ${RIGHT_SLACK}px; font-size: var(--prz-px);
  line-height: var(--prz-step); white-space: pre; }
.prz-chunk::selection { background: rgba(0, 96, 255, 0.3); color: transparent; }
.prz-buttons { position: absolute; left: 0; top: 0; height: ${ROW}px; }
.prz-buttons button { position: absolute; top: 0; height: ${ROW}px; margin: 0; padding: 0;
  font: 12px sans-serif; color: #000; background: #d4d0c8; border: 1px solid; border-radius: 0;
  border-color: #fff #404040 #404040 #fff; box-shadow: inset -1px -1px #808080; }
.prz-buttons button:active { border-color: #404040 #fff #fff #404040; box-shadow: inset 1px 1px #808080; }
.prz-buttons button:focus-visible { outline: 2px solid #0060df; outline-offset: -3px; }
.prz-bar { position: absolute; left: 0; top: 0; bottom: 0; width: ${STRIP}px; background: #eae8e4;
  touch-action: none; user-select: none; -webkit-user-select: none; }
.prz-bar > div { position: absolute; left: 0; width: ${STRIP}px; height: ${STRIP}px; box-sizing: border-box;
  background: #d4d0c8; border: 1px solid; border-color: #fff #404040 #404040 #fff; }
.prz-bar .prz-up { top: 0; }
.prz-bar .prz-down { bottom: 0; }
.prz-bar .prz-thumb { top: ${STRIP}px; }
.prz-bar .prz-up::after, .prz-bar .prz-down::after { content: ""; position: absolute; left: 5px;
  border: 4px solid transparent; }
.prz-bar .prz-up::after { top: 3px; border-bottom: 4px solid #000; }
.prz-bar .prz-down::after { top: 7px; border-top: 4px solid #000; }
.prz-message { position: absolute; left: ${STRIP + 10}px; right: 10px; top: ${2 * ROW}px;
  font: 14px sans-serif; color: #a00000; white-space: pre-wrap; }
.prz-message:empty, .prz-fallback { display: none; }
dialog { font: 13px sans-serif; white-space: pre-line; }
.plain .prz-canvas, .plain .prz-bar, .plain .prz-buttons { display: none; }
.plain .prz-scroll { left: 0; top: ${ROW}px; }
.plain .prz-layer { height: auto; padding: 0 10px; color: #000; font: var(--prz-px) sans-serif; white-space: pre-wrap; }
.plain .prz-message { position: absolute; top: 0; height: ${ROW}px; left: 10px; font-size: 12px; color: #000;
  overflow: hidden; white-space: nowrap; text-overflow: ellipsis; }
.fallback > :not(.prz-fallback) { display: none; }
.fallback > .prz-fallback { display: contents; }
@media print {
  :host { display: block; height: auto !important; overflow: visible; contain: none; }
  .prz-canvas, .prz-buttons, .prz-bar, dialog { display: none; }
  .prz-scroll { position: static; overflow: visible; }
  .prz-layer { height: auto; color: #000; font-family: var(--prz-face, sans-serif); }
  .prz-chunk { position: static; overflow: visible; }
  .prz-latin { font: var(--prz-latin-px) / 0 "PRZ ${LATIN_FACE}"; }
  .prz-digits { unicode-bidi: isolate; direction: ltr; }
}`;

let sheet = null;

// The style sheet, made once, adopted by a view's shadow root.
export function adoptStyle(root) {
    sheet ??= new CSSStyleSheet();
    if (sheet.cssRules.length === 0) sheet.replaceSync(STYLE);
    root.adoptedStyleSheets = [sheet];
}
