// Starts the game (boot.js loads it after the first frame): creates the four windows in the
// desktop program's order (the game window, the high score, the version and the rules windows),
// loads the rules meanwhile, and keeps the page's files for play without a network (sw.js).

import { loadCore } from './core.js';
import { TAboutBox } from './HelpDesk.js';
import { TForm2 } from './hiscore.js';
import { TForm1 } from './mainform.js';
import { wordReportsWith } from './messagebox.js';
import { TForm3 } from './rule.js';
import { BestScoreStore } from './store.js';
import { frameWindows } from './windows.js';

/** @param {string} id */
const element = (id) => /** @type {HTMLElement} */ (document.getElementById(id));

// A test's fixed answers: its copy of the page sets kuromineRandom in a script of the same origin
// before this module runs (tests/web_cases.py). The page as served has none: the clock decides.
const given = /** @type {{ kuromineRandom?: unknown }} */ (globalThis).kuromineRandom;
const loadingCore = loadCore(typeof given === 'function' ? { random: (range) => given(range) } : {});
wordReportsWith(loadingCore);

/** Settled once the rules have loaded: the game can begin (or fails, and cannot). */
export const started = loadingCore.then(() => undefined);

/** @type {BestScoreStore | undefined} */
let store;
const theStore = () => {
  if (!store) {
    throw new Error('the rules have not loaded');
  }
  return store;
};

/** A page cannot close itself: ending the game hides its windows and offers a new one. */
function end() {
  for (const dialog of document.querySelectorAll('dialog')) {
    dialog.close();
  }
  element('Form1').hidden = true;
  element('ended').hidden = false;
  element('ended-again').focus();
}
element('ended-again').addEventListener('click', () => location.reload());

const Form1 = new TForm1(loadingCore, (core) => (store = new BestScoreStore(core)), end);
const Form2 = new TForm2(theStore);
const AboutBox = new TAboutBox();
const Form3 = new TForm3();
Form1.setMenuWindows(Form2, AboutBox, Form3);
frameWindows([Form2.form, AboutBox.form, Form3.form], element('Form1'));

if ('serviceWorker' in navigator) {
  navigator.serviceWorker.register('sw.js').catch((failure) => {
    console.warn('kuromine: this page will not play offline:', failure);
  });
}
