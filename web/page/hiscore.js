// The high score window (TForm2): shows the kept best score, read each time the window opens,
// and clears it. The page's counterpart of the desktop's ui/hiscore.

import { runHandler } from './messagebox.js';
import { Close, Show } from './windows.js';

/** @typedef {import('./store.js').BestScoreStore} BestScoreStore */

export class TForm2 {
  /** @param {() => BestScoreStore} store the store, once the rules have loaded */
  constructor(store) {
    this.store = store;
    this.form = /** @type {HTMLDialogElement} */ (document.getElementById('Form2'));
    this.Button1 = /** @type {HTMLButtonElement} */ (document.getElementById('Form2-Button1'));
    this.Button2 = /** @type {HTMLButtonElement} */ (document.getElementById('Form2-Button2'));
    this.Label2 = /** @type {HTMLOutputElement} */ (document.getElementById('Form2-Label2'));
    this.Button1.addEventListener('click', () => runHandler(() => this.Button1Click()));
    this.Button2.addEventListener('click', () => this.Button2Click());
  }

  /** Shows the window, reading the score first when it was hidden; an open one comes forward. */
  async Show() {
    if (!this.form.open) {
      await this.FormShow();
    }
    Show(this.form);
  }

  async FormShow() {
    this.Label2.value = String(await this.store().ReadBestScore());
  }

  /** Clears the kept score; the number shown stays until the window is next opened. */
  Button1Click() {
    return this.store().ClearBestScore();
  }

  Button2Click() {
    Close(this.form);
  }
}
