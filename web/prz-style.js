// The element's look: the plug-in's window (the buttons row on top, the
// scroll bar's strip down the left, the white page), the canvas under a
// transparent text layer, and for printing the text alone, in reading order.
import { BUTTON_ROW_HEIGHT as ROW, SCROLL_STRIP_WIDTH as STRIP } from './prz-frame.js';

export const STYLE = `
prz-view { display: inline-block; position: relative; overflow: hidden; vertical-align: bottom;
  background: #fff; color: #000; contain: strict; }
prz-view .prz-canvas { position: absolute; left: 0; top: 0; pointer-events: none; }
prz-view .prz-scroll { position: absolute; left: ${STRIP}px; top: 0; bottom: 0; right: 0; overflow-x: hidden;
  overflow-y: scroll; scrollbar-width: none; outline: none; touch-action: pan-y pinch-zoom; }
prz-view .prz-scroll::-webkit-scrollbar { display: none; }
prz-view .prz-layer { position: relative; color: transparent; user-select: text; -webkit-user-select: text; }
prz-view .prz-line { position: absolute; left: 0; white-space: pre; direction: rtl; unicode-bidi: isolate;
  content-visibility: auto; }
prz-view .prz-word { display: inline-block; overflow: hidden; vertical-align: top; font-family: sans-serif; }
prz-view .prz-word::selection, prz-view .prz-word *::selection { background: rgba(0, 96, 255, 0.3); color: transparent; }
prz-view .prz-buttons { position: absolute; left: 0; top: 0; height: ${ROW}px; }
prz-view .prz-buttons button { position: absolute; top: 0; height: ${ROW}px; margin: 0; padding: 0;
  font: 12px sans-serif; color: #000; background: #d4d0c8; border: 1px solid; border-radius: 0;
  border-color: #fff #404040 #404040 #fff; box-shadow: inset -1px -1px #808080; }
prz-view .prz-buttons button:active { border-color: #404040 #fff #fff #404040; box-shadow: inset 1px 1px #808080; }
prz-view .prz-bar { position: absolute; left: 0; top: 0; bottom: 0; width: ${STRIP}px; background: #eae8e4;
  touch-action: none; user-select: none; -webkit-user-select: none; }
prz-view .prz-bar > div { position: absolute; left: 0; width: ${STRIP}px; height: ${STRIP}px; box-sizing: border-box;
  background: #d4d0c8; border: 1px solid; border-color: #fff #404040 #404040 #fff; }
prz-view .prz-bar .prz-up { top: 0; }
prz-view .prz-bar .prz-down { bottom: 0; }
prz-view .prz-bar .prz-up::after, prz-view .prz-bar .prz-down::after { content: ""; position: absolute; left: 5px;
  border: 4px solid transparent; }
prz-view .prz-bar .prz-up::after { top: 3px; border-bottom: 4px solid #000; }
prz-view .prz-bar .prz-down::after { top: 7px; border-top: 4px solid #000; }
prz-view .prz-message { position: absolute; left: ${STRIP + 10}px; right: 10px; top: ${2 * ROW}px;
  font: 14px sans-serif; color: #a00000; white-space: pre-wrap; }
prz-view dialog { font: 13px sans-serif; white-space: pre-line; }
@media print {
  prz-view { display: block; height: auto !important; overflow: visible; contain: none; }
  prz-view .prz-canvas, prz-view .prz-buttons, prz-view .prz-bar, prz-view dialog { display: none; }
  prz-view .prz-scroll { position: static; overflow: visible; }
  prz-view .prz-layer { height: auto !important; color: #000; }
  prz-view .prz-line { position: static; white-space: pre-wrap; content-visibility: visible; text-align: right; }
  prz-view .prz-word { display: inline; overflow: visible; }
}`;

// The style sheet, once in `doc`.
export function addStyle(doc) {
    if (doc.getElementById('prz-view-style')) return;
    const style = doc.createElement('style');
    style.id = 'prz-view-style';
    style.textContent = STYLE;
    doc.head.append(style);
}
