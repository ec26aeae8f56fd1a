// The game window (TForm1): four digit boxes, the history, Lock On! and Restart!, and the menu
// that opens the other windows; the game's flow through its handlers. The page's counterpart of
// the desktop's ui/mainform; the rules are the core's, the keys and focus focus.js's, the drawing
// of the history history.js's.

import { Answer } from './core.js';
import { digitBox, moveFocus } from './focus.js';
import { drawHistory } from './history.js';
import { menuBar } from './menu.js';
import { ShowMessage, runHandler } from './messagebox.js';
import { setEnabled } from './windows.js';

/** @typedef {import('./core.js').Core} Core */
/** @typedef {import('./store.js').BestScoreStore} BestScoreStore */
/** @typedef {{ Show(): Promise<void> }} MenuWindow */

/** @param {string} id */
function control(id) {
  const found = document.getElementById(`Form1-${id}`);
  if (!found) {
    throw new Error(`the page has no Form1-${id}`);
  }
  return found;
}

export class TForm1 {
  /**
   * @param {Promise<Core>} loadingCore the rules, still loading
   * @param {(core: Core) => BestScoreStore} openStore
   * @param {() => void} end what ending the program does in a page
   */
  constructor(loadingCore, openStore, end) {
    this.window = control('client').closest('.window');
    this.Edit1 = /** @type {HTMLInputElement} */ (control('Edit1'));
    this.Edit2 = /** @type {HTMLInputElement} */ (control('Edit2'));
    this.Edit3 = /** @type {HTMLInputElement} */ (control('Edit3'));
    this.Edit4 = /** @type {HTMLInputElement} */ (control('Edit4'));
    this.StringGrid1 = control('StringGrid1');
    this.Button1 = /** @type {HTMLButtonElement} */ (control('Button1'));
    this.Button2 = /** @type {HTMLButtonElement} */ (control('Button2'));
    /** @type {HTMLInputElement[]} */
    this.Boxes = [];
    /** @type {MenuWindow[]} the high score, version and rules windows */
    this.menuWindows = [];
    this.end = end;
    /** @type {Core | undefined} */
    this.core = undefined;
    /** @type {BestScoreStore | undefined} */
    this.store = undefined;

    for (const box of [this.Edit1, this.Edit2, this.Edit3, this.Edit4]) {
      digitBox(box);
    }
    this.Edit1.addEventListener('keydown', (key) => this.Edit1KeyDown(key));
    this.Edit2.addEventListener('keydown', (key) => this.Edit2KeyDown(key));
    this.Edit3.addEventListener('keydown', (key) => this.Edit3KeyDown(key));
    this.Edit4.addEventListener('keydown', (key) => this.Edit4KeyDown(key));
    this.Button1.addEventListener('keydown', (key) => this.Button1KeyDown(key));
    this.Button1.addEventListener('click', () => runHandler(() => this.Button1Click()));
    this.Button2.addEventListener('click', () => runHandler(() => this.Button2Click()));
    menuBar(control('MainMenu1'), {
      'Form1-H1': () => runHandler(() => this.H1Click()),
      'Form1-Exit1': () => runHandler(() => this.Exit1Click()),
      'Form1-R1': () => runHandler(() => this.R1Click()),
      'Form1-About1': () => runHandler(() => this.About1Click()),
    });
    this.window?.querySelector('.caption .close')?.addEventListener(
      'click', () => runHandler(() => this.Exit1Click()));

    // The player may type at once (the page starts with the focus in Edit1, the window marked
    // busy); the game begins when the rules have loaded. Where they cannot, the page says so
    // (boot.js) and the window stays busy.
    runHandler(async () => {
      const core = await loadingCore.catch(() => null);
      if (core) {
        this.FormCreate(core, openStore);
      }
    });
  }

  /**
   * The windows the menu opens.
   * @param {MenuWindow} form2
   * @param {MenuWindow} aboutBox
   * @param {MenuWindow} form3
   */
  setMenuWindows(form2, aboutBox, form3) {
    this.menuWindows = [form2, aboutBox, form3];
  }

  /**
   * @param {Core} core
   * @param {(core: Core) => BestScoreStore} openStore
   */
  FormCreate(core, openStore) {
    this.core = core;
    this.store = openStore(core);
    this.Boxes = [this.Edit1, this.Edit2, this.Edit3, this.Edit4];
    const lefts = [6, 46, 86, 126];
    this.Boxes.forEach((box, i) => {
      box.style.left = `calc(${lefts[i]} * var(--u))`;
      box.style.top = 'calc(10 * var(--u))';
      box.style.width = 'calc(28 * var(--u))';
      box.style.height = 'calc(32 * var(--u))';
    });
    core.start(); // TryCount 1, the generator seeded once, the first answer
    this.window?.removeAttribute('aria-busy');
  }

  /** The rules and the best-score store, once FormCreate has run. */
  get game() {
    if (!this.core || !this.store) {
      throw new Error('the game has not begun');
    }
    return { core: this.core, store: this.store };
  }

  async Button1Click() {
    const { core, store } = this.game;
    const { answer, text } = core.lockOn(this.Boxes.map((box) => box.value));
    await ShowMessage(text);
    if (answer === Answer.DUPLICATE) {
      return;
    }
    if (answer === Answer.WON) {
      await store.RecordWin();
      setEnabled(this.Button2, true);
      setEnabled(this.Button1, false);
    }
    core.recordRow();
    this.showHistory();
  }

  Button2Click() {
    this.game.core.restart();
    this.showHistory();
    setEnabled(this.Button1, true);
    setEnabled(this.Button2, false);
  }

  /** Draws the history as the core holds it. */
  showHistory() {
    drawHistory(this.StringGrid1, this.game.core.history());
  }

  /** @param {KeyboardEvent} key */
  Edit1KeyDown(key) {
    // While Lock On! is disabled (after a win) the ring skips it.
    moveFocus(key, this.Button1.disabled ? this.Edit4 : this.Button1, this.Edit2);
  }

  /** @param {KeyboardEvent} key */
  Edit2KeyDown(key) {
    moveFocus(key, this.Edit1, this.Edit3);
  }

  /** @param {KeyboardEvent} key */
  Edit3KeyDown(key) {
    moveFocus(key, this.Edit2, this.Edit4);
  }

  /** @param {KeyboardEvent} key */
  Edit4KeyDown(key) {
    moveFocus(key, this.Edit3, this.Button1.disabled ? this.Edit1 : this.Button1);
  }

  /** @param {KeyboardEvent} key */
  Button1KeyDown(key) {
    moveFocus(key, this.Edit4, this.Edit1);
  }

  H1Click() {
    return this.menuWindows[0]?.Show();
  }

  /** A page cannot close itself: the game ends, and the page says so and offers a new one. */
  Exit1Click() {
    this.end();
  }

  R1Click() {
    return this.menuWindows[2]?.Show();
  }

  About1Click() {
    return this.menuWindows[1]?.Show();
  }
}
