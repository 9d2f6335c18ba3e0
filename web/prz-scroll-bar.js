// The plug-in's scroll bar in the strip down the left. Its position is the
// scroll offset as a whole percentage of the document's height; its arrows
// step a line and its track a page, repeating while held; dragging its thumb
// sets the position in whole percent, as the plug-in's bar does.
import { PAGE_LINES, SCROLL_RANGE as RANGE, SCROLL_STRIP_WIDTH as STRIP } from './prz-frame.js';

export const SCROLL_BAR_HTML = `<div class="prz-bar" role="scrollbar" aria-label="Position in the document" \
aria-orientation="vertical" aria-valuemin="0" aria-valuemax="${RANGE}" aria-valuenow="0"><div class="prz-up"></div><div class="prz-thumb"></div><div class="prz-down"></div></div>`;

export class ScrollBar {
    #bar;
    #height; // the window's
    #dragging; // where the thumb was taken, below its top

    // bar: the element of SCROLL_BAR_HTML; scroll: what it scrolls, as
    // { step(lines), toPosition(position) }.
    constructor(bar, scroll) {
        this.#bar = bar;
        let repeat = null;
        const stop = () => {
            clearTimeout(repeat);
            clearInterval(repeat);
            repeat = null;
        };
        const held = (action) => {
            action();
            repeat = setTimeout(() => {
                repeat = setInterval(action, 50);
            }, 400);
        };
        bar.addEventListener('pointerdown', (event) => {
            event.preventDefault();
            const [up, thumb, down] = bar.children;
            const y = event.clientY - bar.getBoundingClientRect().top;
            bar.setPointerCapture(event.pointerId);
            if (event.target === up) held(() => scroll.step(-1));
            else if (event.target === down) held(() => scroll.step(1));
            else if (event.target === thumb) this.#dragging = y - thumb.offsetTop;
            else held(() => scroll.step(y < thumb.offsetTop ? -PAGE_LINES : PAGE_LINES));
        });
        bar.addEventListener('pointermove', (event) => {
            if (this.#dragging === undefined) return;
            const y = event.clientY - bar.getBoundingClientRect().top - this.#dragging - STRIP;
            const track = Math.max(1, this.#height - 3 * STRIP);
            scroll.toPosition(Math.max(0, Math.min(RANGE, Math.round((y * RANGE) / track))));
        });
        const release = () => {
            stop();
            this.#dragging = undefined;
        };
        bar.addEventListener('pointerup', release);
        bar.addEventListener('pointercancel', release);
    }

    // Shows the position of `offset` in a document `documentHeight` pixels
    // high, in a window `height` pixels high.
    update(offset, documentHeight, height) {
        const position = documentHeight === 0 ? 0 : Math.trunc((offset * RANGE) / documentHeight);
        const track = height - 3 * STRIP;
        this.#height = height;
        this.#bar.children[1].style.top = `${STRIP + Math.round((track * position) / RANGE)}px`;
        this.#bar.setAttribute('aria-valuenow', String(position));
    }
}

// The offset of a bar position in a document `documentHeight` pixels high.
export function positionOffset(position, documentHeight) {
    return Math.trunc((position / RANGE) * documentHeight);
}
