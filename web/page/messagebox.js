// The plain message box, the default error report, and the boundary of every event handler:
// the page's counterparts of the desktop program's gui/messagebox and gui/errorreport.

import { PlatformError } from './core.js';

/** @typedef {import('./core.js').Core} Core */

const box = /** @type {HTMLDialogElement} */ (document.getElementById('MessageBox'));
const boxText = /** @type {HTMLElement} */ (document.getElementById('MessageBox-text'));
const boxForm = /** @type {HTMLFormElement} */ (box.querySelector('form'));

/**
 * A modal box centred on the page, captioned with the application title, with one OK button;
 * Enter, Space or Escape closes it too. The focus goes to its button and comes back after.
 *
 * Its OK and caption buttons (the form's submit) and Escape (cancel) close it here, at once: the
 * focus is back and the handler that showed it goes on before the page takes another key or
 * click, as when the desktop's box returns. The browser's own close event comes a task later,
 * after a key pressed meanwhile, whose focus it would then undo.
 * @param {string} text
 * @param {boolean} error with the error icon
 * @returns {Promise<void>} settled once the player has closed it
 */
function showBox(text, error) {
  return new Promise((resolve) => {
    const returnTo = document.activeElement;
    box.classList.toggle('error', error);
    boxText.textContent = text;
    const detach = () => {
      boxForm.removeEventListener('submit', closing);
      box.removeEventListener('cancel', closing);
      box.removeEventListener('close', closedElsewhere);
    };
    const closed = () => {
      detach();
      if (box.open) {
        box.close();
      }
      if (returnTo instanceof HTMLElement && returnTo.isConnected) {
        returnTo.focus();
      }
      resolve();
    };
    /** @param {Event} event */
    const closing = (event) => {
      event.preventDefault();
      closed();
    };
    // Closed some other way: by the time this event comes, a quick key may have moved the focus
    // on from where the browser gave it back, and there it stays. The close of a box shown just
    // before this one (an error report right after "Bingo!") comes a task late too, when this
    // box is open: it is not this box's.
    const closedElsewhere = () => {
      if (box.open) {
        return;
      }
      const lost = document.activeElement === null || document.activeElement === document.body ||
        box.contains(document.activeElement);
      if (lost) {
        closed();
      } else {
        detach();
        resolve();
      }
    };
    boxForm.addEventListener('submit', closing);
    box.addEventListener('cancel', closing);
    box.addEventListener('close', closedElsewhere);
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
