// The main window's menu bar, by mouse and by keys as on Windows: Alt with a menu's access key
// (Alt+M, Alt+H) or F10 enters it; Left and Right go from menu to menu, Up and Down from item to
// item, Enter, Space or an item's access key chooses, Escape goes back a step. The menu bar is
// also one stop of Tab, before the window's controls. Choosing an item gives the focus back to
// where it was, then runs the item's command.

/**
 * @param {HTMLElement} bar the menu bar (role "menubar")
 * @param {Record<string, () => void>} commands by item id
 */
export function menuBar(bar, commands) {
  /** @type {HTMLButtonElement[]} */
  const openers = [...bar.querySelectorAll('button[aria-haspopup]')]
    .map((o) => /** @type {HTMLButtonElement} */ (o));
  /** @param {HTMLButtonElement} opener @returns {HTMLElement} its menu */
  const menuOf = (opener) =>
    /** @type {HTMLElement} */ (document.getElementById(opener.getAttribute('aria-controls') ?? ''));
  /** @param {HTMLButtonElement} opener @returns {HTMLButtonElement[]} its menu's items */
  const itemsOf = (opener) => [...menuOf(opener).querySelectorAll('button')]
    .map((i) => /** @type {HTMLButtonElement} */ (i));
  /** @type {HTMLElement | null} where the focus was before the menu bar took it */
  let returnTo = null;

  const openIndex = () => openers.findIndex((o) => o.getAttribute('aria-expanded') === 'true');

  /** @param {HTMLButtonElement} opener the one the menu bar's Tab stop stays on */
  const setTabStop = (opener) => openers.forEach((o) => { o.tabIndex = o === opener ? 0 : -1; });

  const closeMenus = () => {
    for (const opener of openers) {
      opener.setAttribute('aria-expanded', 'false');
      menuOf(opener).hidden = true;
    }
  };

  /**
   * @param {number} index
   * @param {'first' | 'last' | null} focus the item to focus, or the opener itself
   */
  const open = (index, focus) => {
    closeMenus();
    const opener = openers[(index + openers.length) % openers.length];
    opener.setAttribute('aria-expanded', 'true');
    menuOf(opener).hidden = false;
    setTabStop(opener);
    const items = itemsOf(opener);
    (focus === 'first' ? items[0] : focus === 'last' ? items[items.length - 1] : opener).focus();
  };

  const leave = () => {
    closeMenus();
    const target = returnTo && returnTo.isConnected && !returnTo.matches(':disabled')
      ? returnTo : document.getElementById('Form1-Edit1');
    returnTo = null;
    target?.focus();
  };

  /** @param {HTMLButtonElement} item */
  const choose = (item) => {
    leave();
    commands[item.id]?.();
  };

  bar.addEventListener('focusin', (event) => {
    const from = event.relatedTarget;
    if (!returnTo && from instanceof HTMLElement && !bar.contains(from)) {
      returnTo = from;
    }
  });
  bar.addEventListener('focusout', (event) => {
    if (!(event.relatedTarget instanceof Node && bar.contains(event.relatedTarget))) {
      closeMenus();
      if (!(event.relatedTarget instanceof Node)) {
        return; // the page lost the focus; it comes back to the menu bar
      }
      returnTo = null;
    }
  });

  openers.forEach((opener, index) => {
    opener.addEventListener('click', () => {
      if (opener.getAttribute('aria-expanded') === 'true') {
        closeMenus();
      } else {
        open(index, null);
      }
    });
    // With one menu open, the mouse over another opens that one.
    opener.addEventListener('pointerenter', () => {
      if (openIndex() >= 0 && openIndex() !== index) {
        open(index, null);
      }
    });
    opener.addEventListener('keydown', (event) => {
      const wasOpen = openIndex() >= 0;
      if (event.key === 'ArrowRight' || event.key === 'ArrowLeft') {
        const next = index + (event.key === 'ArrowRight' ? 1 : -1);
        if (wasOpen) {
          open(next, 'first');
        } else {
          const target = openers[(next + openers.length) % openers.length];
          setTabStop(target);
          target.focus();
        }
      } else if (event.key === 'ArrowDown' || event.key === 'Enter' || event.key === ' ') {
        open(index, 'first');
      } else if (event.key === 'ArrowUp') {
        open(index, 'last');
      } else if (event.key === 'Escape') {
        if (wasOpen) {
          closeMenus();
        } else {
          leave();
        }
      } else {
        const other = openers.findIndex((o) => o.dataset.key === event.key.toLowerCase());
        if (other < 0 || event.ctrlKey || event.metaKey) {
          return;
        }
        open(other, 'first');
      }
      event.preventDefault();
    });

    const items = itemsOf(opener);
    items.forEach((item, at) => {
      item.addEventListener('click', () => choose(item));
      // The mouse moved over an item takes it; one that merely finds itself under an opening menu
      // does not.
      item.addEventListener('pointermove', (event) => {
        if ((event.movementX || event.movementY) && document.activeElement !== item) {
          item.focus();
        }
      });
      item.addEventListener('keydown', (event) => {
        if (event.key === 'ArrowDown' || event.key === 'ArrowUp') {
          const step = event.key === 'ArrowDown' ? 1 : -1;
          items[(at + step + items.length) % items.length].focus();
        } else if (event.key === 'Home' || event.key === 'End') {
          items[event.key === 'Home' ? 0 : items.length - 1].focus();
        } else if (event.key === 'ArrowRight' || event.key === 'ArrowLeft') {
          open(index + (event.key === 'ArrowRight' ? 1 : -1), 'first');
        } else if (event.key === 'Escape') {
          closeMenus();
          opener.focus();
        } else if (event.key === 'Tab') {
          closeMenus();
          return; // and on to the next control
        } else if (event.key === 'Enter' || event.key === ' ') {
          choose(item);
        } else {
          const chosen = items.find((i) => i.dataset.key === event.key.toLowerCase());
          if (!chosen || event.ctrlKey || event.metaKey || event.altKey) {
            return;
          }
          choose(chosen);
        }
        event.preventDefault();
      });
    });
  });

  // Alt with a menu's access key, or F10, from anywhere on the page but a modal box.
  document.addEventListener('keydown', (event) => {
    if (document.querySelector('dialog:modal') || bar.closest('[hidden]')) {
      return;
    }
    if (event.key === 'F10' && !event.altKey && !event.ctrlKey && !event.shiftKey) {
      event.preventDefault();
      openers[0].focus();
      return;
    }
    if (!event.altKey || event.ctrlKey || event.metaKey) {
      return;
    }
    const index = openers.findIndex((o) => o.dataset.key === event.key.toLowerCase());
    if (index >= 0) {
      event.preventDefault();
      open(index, 'first');
    }
  });

  // A click anywhere else closes an open menu.
  document.addEventListener('pointerdown', (event) => {
    if (!(event.target instanceof Node && bar.contains(event.target))) {
      closeMenus();
    }
  });
}
