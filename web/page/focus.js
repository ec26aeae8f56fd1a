// The main window's keys and focus: the digit boxes as the desktop's are (a box entered from the
// keyboard or by the program selects its digit; a full-width digit typed is the digit), and the
// ring that Left and Right walk. The page's counterpart of the desktop's gui/focus.

/**
 * Moves the input focus, as the desktop's SetFocus does; a digit box entered so selects its
 * digit, for the next one typed to replace it.
 * @param {HTMLElement} target
 */
export function SetFocus(target) {
  target.focus();
}

/**
 * Left and Right walk the ring Edit1 .. Edit4, Lock On!; every other key is left alone. The
 * browser would move the caret for Left and Right in the control that has the focus by then, and
 * undo a box's selection: the focus's move is the key's whole effect.
 * @param {KeyboardEvent} key
 * @param {HTMLElement} left
 * @param {HTMLElement} right
 */
export function moveFocus(key, left, right) {
  if (key.key !== 'ArrowLeft' && key.key !== 'ArrowRight') {
    return;
  }
  key.preventDefault();
  SetFocus(key.key === 'ArrowLeft' ? left : right);
}

/**
 * Gives a digit box the desktop's behaviour: entered from the keyboard or by the program it
 * selects its digit, a click places the caret (a tap selects too: a phone has no arrow keys to
 * get there); a Japanese keyboard's full-width digit is the digit, as the desktop's boxes take
 * no input method at all.
 * @param {HTMLInputElement} box
 */
export function digitBox(box) {
  let pointer = '';
  box.addEventListener('pointerdown', (event) => { pointer = event.pointerType; });
  box.addEventListener('focus', () => {
    if (pointer !== 'mouse' && pointer !== 'touch' && pointer !== 'pen') {
      box.select();
    }
    pointer = '';
  });
  box.addEventListener('click', (event) => {
    if (event.pointerType === 'touch' || event.pointerType === 'pen') {
      box.select();
    }
  });
  const halfWidth = () => {
    box.value = box.value.replace(/[０-９]/g, (d) => String(d.charCodeAt(0) - 0xff10));
  };
  box.addEventListener('input', (event) => {
    if (!(/** @type {InputEvent} */ (event).isComposing)) {
      halfWidth();
    }
  });
  box.addEventListener('compositionend', halfWidth);
}
