// The windows over the page (a form each), as the desktop's window manager gives them: shown
// without being modal where they were designed to open, brought forward when shown again or
// clicked, dragged by the caption, closed by its button (or Escape), the focus handed back to
// the main window.

let topmost = 1;

/** @type {Element | null} the main window's control that had the focus last */
let lastInMain = null;

/** @param {HTMLElement} form */
function raise(form) {
  form.style.zIndex = String(++topmost);
}

/**
 * A window's scale: how many page pixels one design pixel takes.
 * @param {Element} form
 */
function scale(form) {
  return parseFloat(getComputedStyle(form).getPropertyValue('--u')) || 1;
}

/**
 * The controls of a window that Tab reaches, in order.
 * @param {Element} form
 * @returns {HTMLElement[]}
 */
function tabStops(form) {
  return [...form.querySelectorAll('.client input, .client button, .client [tabindex="0"]')]
    .filter((c) => c instanceof HTMLElement && !c.matches(':disabled'))
    .map((c) => /** @type {HTMLElement} */ (c));
}

/**
 * A window's client area scrolls when the page is too small for it; only then is it a stop of
 * Tab, for the keys to scroll it.
 * @param {Element} form
 */
function updateScroller(form) {
  const scroller = /** @type {HTMLElement} */ (form.querySelector('.scroller'));
  const scrolls = scroller.scrollHeight > scroller.clientHeight ||
    scroller.scrollWidth > scroller.clientWidth;
  scroller.tabIndex = scrolls ? 0 : -1;
}

/**
 * Opens `form` where it was designed to open, relative to the main window, or centred;
 * always on the page.
 * @param {HTMLDialogElement} form
 * @param {HTMLElement} main
 */
function place(form, main) {
  const u = scale(form);
  const width = form.offsetWidth;
  const height = form.offsetHeight;
  let left = (innerWidth - width) / 2;
  let top = (innerHeight - height) / 2;
  if (!('centred' in form.dataset)) {
    const at = main.getBoundingClientRect();
    left = at.left + (Number(form.dataset.left) - Number(main.dataset.left)) * u;
    top = at.top + (Number(form.dataset.top) - Number(main.dataset.top)) * u;
  }
  const margin = 8;
  form.style.left = `${Math.max(margin, Math.min(left, innerWidth - width - margin))}px`;
  form.style.top = `${Math.max(margin, Math.min(top, innerHeight - height - margin))}px`;
}

/**
 * Shows a window without making it modal, or brings it forward when it is already open; the
 * focus goes to its first control (to its client area when it has none, so that its text
 * scrolls with the keys).
 * @param {HTMLDialogElement} form
 */
export function Show(form) {
  const main = /** @type {HTMLElement} */ (document.getElementById('Form1'));
  if (!form.open) {
    form.show();
    place(form, main);
    updateScroller(form);
  }
  raise(form);
  const first = tabStops(form)[0];
  const scroller = /** @type {HTMLElement} */ (form.querySelector('.scroller'));
  (first ?? scroller).focus();
}

/**
 * Closes a window, which only hides it; the main window has the focus again, on the control that
 * had it last.
 * @param {HTMLDialogElement} form
 */
export function Close(form) {
  form.close();
  const control = lastInMain;
  if (control instanceof HTMLElement && control.isConnected && !control.matches(':disabled')) {
    control.focus();
  }
}

/**
 * Enables or disables a control. A control that loses its focus so hands it on to the next one
 * Tab would reach, as the desktop does.
 * @param {HTMLButtonElement} control
 * @param {boolean} enabled
 */
export function setEnabled(control, enabled) {
  const hadFocus = document.activeElement === control;
  const form = /** @type {Element} */ (control.closest('.window'));
  const stops = hadFocus ? tabStops(form) : [];
  control.disabled = !enabled;
  if (hadFocus && !enabled) {
    const after = stops.indexOf(control);
    const next = [...stops.slice(after + 1), ...stops.slice(0, after)]
      .find((c) => !c.matches(':disabled'));
    next?.focus();
  }
}

/**
 * The frame's behaviour for every window over the page: raised when clicked, dragged by the
 * caption, closed by the caption's button or by Escape; the main window gets the focus back.
 * @param {HTMLDialogElement[]} forms
 * @param {HTMLElement} main
 */
export function frameWindows(forms, main) {
  lastInMain = main.contains(document.activeElement) ? document.activeElement : null;
  main.addEventListener('focusin', (event) => {
    lastInMain = /** @type {Element} */ (event.target);
  });

  addEventListener('resize', () => forms.filter((form) => form.open).forEach(updateScroller));
  for (const form of forms) {
    const caption = /** @type {HTMLElement} */ (form.querySelector('.caption'));
    form.addEventListener('pointerdown', () => raise(form));
    form.addEventListener('focusin', () => raise(form));
    form.addEventListener('keydown', (event) => {
      if (event.key === 'Escape') {
        event.preventDefault();
        Close(form);
      } else if (event.key === 'Enter' && !(event.target instanceof HTMLButtonElement)) {
        // The default button (the version window's OK) takes Enter wherever the focus is.
        /** @type {HTMLButtonElement | null} */ (form.querySelector('[data-default]'))?.click();
      }
    });
    form.querySelector('.close')?.addEventListener('click', () => Close(form));

    caption.addEventListener('pointerdown', (event) => {
      const onButton = event.target instanceof Element && event.target.closest('button');
      if (event.button !== 0 || onButton) {
        return;
      }
      const from = { x: event.clientX - form.offsetLeft, y: event.clientY - form.offsetTop };
      caption.setPointerCapture(event.pointerId);
      /** @param {PointerEvent} move */
      const drag = (move) => {
        // The caption stays on the page.
        const x = Math.max(0, Math.min(move.clientX, innerWidth)) - from.x;
        const y = Math.max(0, Math.min(move.clientY, innerHeight)) - from.y;
        form.style.left = `${x}px`;
        form.style.top = `${y}px`;
      };
      caption.addEventListener('pointermove', drag);
      caption.addEventListener('lostpointercapture', () => {
        caption.removeEventListener('pointermove', drag);
      }, { once: true });
    });
  }
}
