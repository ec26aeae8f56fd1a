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
 * Left and Right walk the ring the layout declares: `from`'s data-focus-left or data-focus-right
 * (make-page.py) is the id of the control that comes next; a disabled one is passed over, on in
 * the same direction. Every other key is left alone. The browser would move the caret for Left
 * and Right in the control that has the focus by then, and undo a box's selection: the focus's
 * move is the key's whole effect.
 * @param {KeyboardEvent} key
 * @param {HTMLElement} from
 */
export function moveFocus(key, from) {
  const side = { ArrowLeft: 'focusLeft', ArrowRight: 'focusRight' }[key.key];
  if (!side) {
    return;
  }
  key.preventDefault();
  /** @type {HTMLElement} */
  let next = from;
  // Around the ring once at most: where every other control is disabled the focus stays.
  for (let step = 0; step < 16; ++step) {
    const id = next.dataset[side] ?? '';
    const found = document.getElementById(id);
    if (!found) {
      throw new Error(`the layout's ring names no control ${id}`);
    }
    next = found;
    if (next === from) {
      return;
    }
    if (!next.matches(':disabled')) {
      SetFocus(next);
      return;
    }
  }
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
