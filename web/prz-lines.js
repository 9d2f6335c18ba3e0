// The band of a laid-out page's lines (prz-layout.js) that a window shows:
// the lines whose tops lie in [top, top + height], as the plug-in's paint
// takes them (firstLineFrom in engine/page_layout.h). The painter draws the
// band's lines, the text layer builds them first.
export class PageLines {
    // page: its lineStarts (where each line's words begin among the words,
    // and one entry more) and lineTops (each line's top, never decreasing).
    constructor({ lineStarts, lineTops }) {
        this.starts = lineStarts;
        this.tops = lineTops;
    }

    get count() {
        return this.tops.length;
    }

    // The top of line n in the document.
    top(n) {
        return this.tops[n];
    }

    // The band's lines [first, last): the first line at or below `top`,
    // found by halves, and the lines after it down to top + height.
    band(top, height) {
        const count = this.count;
        let first = 0,
            high = count;
        while (first < high) {
            const middle = (first + high) >> 1;
            if (this.tops[middle] < top) first = middle + 1;
            else high = middle;
        }
        let last = first;
        while (last < count && this.tops[last] <= top + height) ++last;
        return { first, last };
    }
}
