// The plain message box, the default error report, and the boundary of every event handler:
// the page's counterparts of the desktop program's gui/messagebox and gui/errorreport.

import { PlatformError } from './core.js';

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
      if (returnTo instanceof HTMLElement && returnTo.isConnected) {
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

/**
 * The default error report: the failure's message with the error icon, and a closing "." when
 * the message ends in a character after "." (as the Japanese ones do).
 * @param {unknown} failure
 */
export function ShowException(failure) {
  let message = '予期しないエラーが発生しました';
  if (failure instanceof PlatformError) {
    message = failure.message;
  } else {
    console.error(failure); // a fault of the page's own
  }
  if (message !== '' && message.slice(-1) > '.') {
    message += '.';
  }
  return showBox(message, true);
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
