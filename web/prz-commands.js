// The buttons row and the plug-in's commands: the first button offers the
// document itself (the standalone viewer opens it), "Export" saves its text
// as UTF-8, "About" shows the credit box.
import { BUTTONS } from './prz-frame.js';
import { IDENTITY } from './prz-identity.js';

export const CREDITS_HTML = '<dialog><b></b><p></p><form method="dialog"><button>OK</button></form></dialog>';

// The plug-in's buttons (the identity's list, by control id), at their places
// along `row` with their captions, each running its command of `commands`
// ({Viewer: run, ...}, by the command's name); one the viewer has no command
// for is shown disabled.
export function addButtons(row, commands) {
    IDENTITY.buttons.forEach(({ command, caption }, i) => {
        const [x, width] = BUTTONS[i];
        const button = row.ownerDocument.createElement('button');
        button.type = 'button';
        button.style.left = `${x}px`;
        button.style.width = `${width}px`;
        button.textContent = caption;
        if (commands[command]) button.addEventListener('click', commands[command]);
        else button.disabled = true;
        row.append(button);
    });
}

// The file name that `src` ends in, with its .prz extension changed to
// `extension` if one is given.
export function fileName(src, extension) {
    const last = (src ?? '').split(/[?#]/)[0].split('/').pop() || 'document.prz';
    return extension ? last.replace(/\.prz$/i, '') + extension : last;
}

// Offers `blob` as a download named `name`, through a link in `host`.
function save(host, blob, name) {
    const link = host.ownerDocument.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = name;
    link.style.display = 'none';
    host.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 60000);
}

export function offerDocument(host, bytes, name) {
    save(host, new Blob([bytes], { type: IDENTITY.mimeType }), name);
}

export function exportText(host, text, name) {
    save(host, new Blob([text], { type: 'text/plain;charset=utf-8' }), name);
}

// The credit box's lines in `dialog` (of CREDITS_HTML), shown.
export function showCredits(dialog) {
    dialog.querySelector('b').textContent = IDENTITY.creditCaption;
    dialog.querySelector('p').textContent = IDENTITY.creditLines.join('\n');
    if (!dialog.open) dialog.showModal();
}
