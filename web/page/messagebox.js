// The plain message box, the default error report, and the boundary of every event handler:
// the page's counterparts of the desktop program's gui/messagebox and gui/errorreport.

import { PlatformError } from './core.js';

/** @typedef {import('./core.js').Core} Core */

const box = /** @type {HTMLDialogElement} */ (document.getElementById('MessageBox'));
const boxText = /** @type {HTMLElement} */ (document.getElementById('MessageBox-text'));

/**
 * A modal box centred on the page, captioned with the application title, with one OK button;
 * Enter, Space or Escape closes it too. The focus goes to its button and comes back after.
 * @param {string} text
 * @param {boolean} error with the error icon
 * @returns {Promise<void>} settled once the player has closed it
 */
function showBox(text, error) {
  return new Promise((resolve) => {
    const returnTo = document.activeElement;
    box.classList.toggle('error', error);
    boxText.textContent = text;
    box.addEventListener('close', () => {
      // The browser has given the focus back as the box closed; this event comes a moment
      // later, by when a quick player's key may have moved it on, where it stays.
      const lost = document.activeElement === null || document.activeElement === document.body ||
        box.contains(document.activeElement);
      if (lost && returnTo instanceof HTMLElement && returnTo.isConnected) {
        returnTo.focus();
      }
      resolve();
    }, { once: true });
    box.showModal();
  });
}

/**
 * The plain message box; "\r\n" in the text is a line break.
 * @param {string} text
 */
export function ShowMessage(text) {
  return showBox(text.replaceAll('\r\n', '\n'), false);
}

/** @type {Promise<Core | null>} the rules, which word the error report; null without them */
let wording = Promise.resolve(null);

/**
 * The rules that word the error report, still loading: a report waits for them.
 * @param {Promise<Core>} loadingCore
 */
export function wordReportsWith(loadingCore) {
  wording = loadingCore.catch(() => null);
}

/**
 * The default error report: the failure's message with the error icon, worded by the core (a
 * closing "."; for a failure of the page's own, the core's text for one). A failure before the
 * rules have loaded waits for them; where they cannot load, the page already says so and there
 * is no game to report on.
 * @param {unknown} failure
 */
export async function ShowException(failure) {
  if (!(failure instanceof PlatformError)) {
    console.error(failure); // a fault of the page's own
  }
  const core = await wording;
  if (core) {
    await showBox(core.errorReport(failure instanceof PlatformError ? failure.message : undefined),
      true);
  }
}

let pending = Promise.resolve();

/**
 * Runs one event handler's body after every one before it has finished, as the desktop's one
 * event loop does, so that a key pressed while a box is closing waits its turn. A failure
 * leaving the body is shown by the default error report and goes no further.
 * @param {() => unknown} body
 * @returns {Promise<void>}
 */
export function runHandler(body) {
  pending = pending.then(body).then(() => undefined, (failure) => ShowException(failure));
  return pending;
}
