// The main window's keys and focus: the digit boxes as the desktop's are (a box entered from the
// keyboard or by the program selects its digit; one the focus comes back to from elsewhere keeps
// its selection as it was; a full-width digit typed is the digit, one pasted is taken as it is),
// and the ring that Left and Right walk. The page's counterpart of the desktop's gui/focus.

/**
 * Where the focus was before it moved: the window (or the menu bar) of the control that lost it,
 * or null when the page itself lost it. A box is entered only from within its own window; from
 * another window, a message box, the menu or outside the page, the focus comes back to it, as
 * the desktop's window gets its focus back.
 * @type {Element | null}
 */
let focusWasIn = null;
addEventListener('focusout', (event) => {
  const left = event.target;
  focusWasIn = left instanceof Element ? left.closest('[role="menubar"], .window') : null;
});
addEventListener('blur', (event) => {
  if (event.target === window) {
    focusWasIn = null;
  }
});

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
 * get there), the focus back from another window leaves the selection as it was; a Japanese
 * keyboard's full-width digit is the digit, as the desktop's boxes take no input method at all,
 * while a pasted text is taken as it is, as there.
 * @param {HTMLInputElement} box
 */
export function digitBox(box) {
  // The pointer whose press is focusing the box. Only that press's: a press into the box that
  // already has the focus focuses nothing, and must not pass for a click when the box is next
  // entered from the keyboard.
  let pointer = '';
  const released = () => { pointer = ''; };
  box.addEventListener('pointerdown', (event) => { pointer = event.pointerType; });
  for (const end of ['pointerup', 'pointercancel', 'blur']) {
    box.addEventListener(end, released);
  }
  box.addEventListener('focus', () => {
    const entered = focusWasIn === box.closest('.window');
    if (entered && pointer !== 'mouse' && pointer !== 'touch' && pointer !== 'pen') {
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
    const input = /** @type {InputEvent} */ (event);
    if (!input.isComposing && !/^insertFrom(Paste|Drop|Yank)/.test(input.inputType)) {
      halfWidth();
    }
  });
  box.addEventListener('compositionend', halfWidth);
}
