// The plain message box, the default error report, and the boundary of every event handler:
// the page's counterparts of the desktop program's gui/messagebox and gui/errorreport.

import { PlatformError } from './core.js';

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
    const closed = () => {
      boxForm.removeEventListener('submit', closing);
      box.removeEventListener('cancel', closing);
      box.removeEventListener('close', closed);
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
    boxForm.addEventListener('submit', closing);
    box.addEventListener('cancel', closing);
    box.addEventListener('close', closed); // closed some other way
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
