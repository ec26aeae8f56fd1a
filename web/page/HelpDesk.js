// The version window (TAboutBox): the program's name, icon and version; OK closes it. The
// page's counterpart of the desktop's ui/HelpDesk.

import { Close, Show } from './windows.js';

export class TAboutBox {
  constructor() {
    this.form = /** @type {HTMLDialogElement} */ (document.getElementById('AboutBox'));
    this.OKButton = /** @type {HTMLButtonElement} */ (document.getElementById('AboutBox-OKButton'));
    this.OKButton.addEventListener('click', () => this.OKButtonClick());
  }

  async Show() {
    Show(this.form);
  }

  OKButtonClick() {
    Close(this.form);
  }
}
