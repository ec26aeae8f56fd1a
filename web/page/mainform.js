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

/**
 * How a promise failed, once it has settled; undefined when it did not.
 * @param {Promise<unknown>} promise
 * @returns {Promise<{ failure: unknown } | undefined>}
 */
function failureOf(promise) {
  return promise.then(() => undefined, (failure) => ({ failure }));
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
    /** @type {MenuWindow | undefined} the windows the menu opens, handed over by app.js */
    this.Form2 = undefined;
    /** @type {MenuWindow | undefined} */
    this.AboutBox = undefined;
    /** @type {MenuWindow | undefined} */
    this.Form3 = undefined;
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
    this.Form2 = form2;
    this.AboutBox = aboutBox;
    this.Form3 = form3;
  }

  /**
   * A window the menu opens; one never handed over is a fault of the page's own.
   * @param {MenuWindow | undefined} form
   */
  static menuWindow(form) {
    if (!form) {
      throw new Error('the menu\'s windows were not handed to the main window');
    }
    return form;
  }

  /**
   * @param {Core} core
   * @param {(core: Core) => BestScoreStore} openStore
   */
  FormCreate(core, openStore) {
    this.core = core;
    this.store = openStore(core);
    // The boxes and the grid are where the layout starts them (make-page.py, startGeometry).
    this.Boxes = [this.Edit1, this.Edit2, this.Edit3, this.Edit4];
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
    // A win is recorded before "Bingo!" shows, where the desktop records it once the box is
    // closed: a page, unlike the desktop's modal box, can be reloaded or closed while the box
    // shows, and players close it once they have won. A write that failed is reported after the
    // box, as on the desktop, and the game stays as it was, so that Lock On! repeats the win.
    const unrecorded = answer === Answer.WON ? await failureOf(store.RecordWin()) : undefined;
    await ShowMessage(text);
    if (answer === Answer.DUPLICATE) {
      return;
    }
    if (answer === Answer.WON) {
      if (unrecorded) {
        // The key that closed the box is still being handled (Enter presses a button as its
        // keypress ends): a report shown now would be pressed by it too, and close unseen.
        await new Promise((next) => setTimeout(next));
        throw unrecorded.failure;
      }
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

  // Left and Right walk the ring Edit1 .. Edit4, Lock On! that the layout declares; while Lock On!
  // is disabled (after a win) the ring passes over it.

  /** @param {KeyboardEvent} key */
  Edit1KeyDown(key) {
    moveFocus(key, this.Edit1);
  }

  /** @param {KeyboardEvent} key */
  Edit2KeyDown(key) {
    moveFocus(key, this.Edit2);
  }

  /** @param {KeyboardEvent} key */
  Edit3KeyDown(key) {
    moveFocus(key, this.Edit3);
  }

  /** @param {KeyboardEvent} key */
  Edit4KeyDown(key) {
    moveFocus(key, this.Edit4);
  }

  /** @param {KeyboardEvent} key */
  Button1KeyDown(key) {
    moveFocus(key, this.Button1);
  }

  H1Click() {
    return TForm1.menuWindow(this.Form2).Show();
  }

  /** A page cannot close itself: the game ends, and the page says so and offers a new one. */
  Exit1Click() {
    this.end();
  }

  R1Click() {
    return TForm1.menuWindow(this.Form3).Show();
  }

  About1Click() {
    return TForm1.menuWindow(this.AboutBox).Show();
  }
}
