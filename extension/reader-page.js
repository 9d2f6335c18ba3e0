// The reader page (reader.html, the reader of web/reader): a navigation to
// a document comes here with its address after the '#' (background.js), and
// opens in the popup's face and size.
import { startReader } from './web/reader/prz-reader.js';
import { loadSettings } from './settings.js';

const { face, size } = await loadSettings();
startReader({ face, size, source: location.hash.length > 1 ? location.hash.slice(1) : null });
