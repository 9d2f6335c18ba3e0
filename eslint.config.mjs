// ESLint's checks of the tree's JavaScript (make test's rooms.js_lint): the
// recommended rules, with each folder's globals: the web viewer's modules
// run in pages, the extension's in browsers' extension pages and content
// scripts, the tests and their tools in Node (some of their functions run in
// the pages they drive, the extension's among them).
import js from '@eslint/js';
import globals from 'globals';

export default [
    { ignores: ['build/', '**/node_modules/'] },
    js.configs.recommended,
    { files: ['web/**/*.js'], languageOptions: { globals: globals.browser } },
    { files: ['web/prz-load.js'], languageOptions: { sourceType: 'script' } },
    { files: ['extension/**/*.js'], languageOptions: { globals: { ...globals.browser, ...globals.webextensions } } },
    {
        files: ['tests/web/**/*.{js,mjs}'],
        languageOptions: { globals: { ...globals.node, ...globals.browser, ...globals.webextensions } },
    },
];
