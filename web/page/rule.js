// The rules window (TForm3): the game explained in fixed text, at its designed size (its
// layout); a text longer than the page scrolls inside the window. The page's counterpart of the
// desktop's ui/rule.

import { Show } from './windows.js';

export class TForm3 {
  constructor() {
    this.form = /** @type {HTMLDialogElement} */ (document.getElementById('Form3'));
  }

  async Show() {
    Show(this.form);
  }
}
