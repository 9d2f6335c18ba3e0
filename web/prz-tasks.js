// The views of a page share their work out in tasks of their own, so that
// a page of a hundred documents never holds the main thread for long: each
// task runs queued jobs for a few milliseconds, drawings before text layers,
// and posts the next.
export const DRAW = 0;
export const FILL = 1;

const SLICE_MS = 8;
const queues = [[], []]; // by priority
let posted = false;

// MessageChannel's tasks, unlike timers', are not held back when they nest.
const channel = typeof MessageChannel === 'undefined' ? null : new MessageChannel();
if (channel) {
    channel.port1.onmessage = () => run();
    channel.port1.unref?.(); // in Node (the npm package's layoutDocument), a port would keep the process alive
}

function post() {
    if (posted) return;
    posted = true;
    if (channel) channel.port2.postMessage(0);
    else setTimeout(run, 0);
}

// Runs queued jobs until none is left or `ms` have passed; says whether any is left.
function runFor(ms) {
    const start = performance.now();
    for (;;) {
        const job = queues[DRAW].shift() ?? queues[FILL].shift();
        if (!job) return false;
        job();
        if (performance.now() - start >= ms) return true;
    }
}

function run() {
    posted = false;
    if (runFor(SLICE_MS)) post();
}

// A print lays the page out as it stands: every text layer is filled first.
globalThis.addEventListener?.('beforeprint', () => runFor(Infinity));

// Runs job() in a later task, after the jobs queued before it at its
// priority (DRAW or FILL) and after every DRAW job.
export function schedule(priority, job) {
    queues[priority].push(job);
    post();
}
