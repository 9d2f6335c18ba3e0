// The lines of a laid-out page (prz-layout.js) and the band of them that a
// window shows: the lines whose tops lie in [top, top + height], as the
// plug-in's paint takes them (firstLineFrom in engine/page_layout.h). The
// painter draws the band's lines, the text layer builds them first.
export class PageLines {
    // words: the page's words in layout order, each with its line's top (y)
    // and index (line).
    constructor(words) {
        this.words = words;
        // Where each line's words begin among the words, and one entry more:
        // where the last line's end.
        this.starts = [];
        words.forEach((word, i) => { if (i === 0 || word.line !== words[i - 1].line) this.starts.push(i); });
        this.starts.push(words.length);
    }

    get count() { return this.starts.length - 1; }

    // The top of line n in the document.
    top(n) { return this.words[this.starts[n]].y; }

    // The band's lines [first, last): the first line at or below `top`,
    // found by halves, and the lines after it down to top + height.
    band(top, height) {
        const count = this.count;
        let first = 0, high = count;
        while (first < high) {
            const middle = (first + high) >> 1;
            if (this.top(middle) < top) first = middle + 1;
            else high = middle;
        }
        let last = first;
        while (last < count && this.top(last) <= top + height) ++last;
        return { first, last };
    }
}
