// Files dropped on a page, for the viewer page and the reader: those dropped
// anywhere on it go to `open` (a FileList); the body is of class "dragging"
// while files are held over it.
export function acceptDrops(open) {
    addEventListener('dragover', (event) => {
        event.preventDefault();
        document.body.classList.add('dragging');
    });
    addEventListener('dragleave', () => document.body.classList.remove('dragging'));
    addEventListener('drop', (event) => {
        event.preventDefault();
        document.body.classList.remove('dragging');
        if (event.dataTransfer.files.length > 0) open(event.dataTransfer.files);
    });
}
