// Draws the main window's history (StringGrid1): each guess and its marks, the marks also told in
// words to a screen reader.

/** @param {string} marks such as "○●●" @returns {string} such as "1 ヒット 2 グレイズ" */
function marksDescription(marks) {
  const count = (/** @type {string} */ mark) => [...marks].filter((m) => m === mark).length;
  return `${count('○')} ヒット ${count('●')} グレイズ`;
}

/**
 * Draws the rows into the grid. Tab skips the history, as on the desktop, until it holds more
 * rows than it shows: then it is a stop of Tab, so that the keys can scroll it.
 * @param {HTMLElement} grid the scrolling frame around the table
 * @param {Array<[string, string]>} rows each row's guess and marks
 */
export function drawHistory(grid, rows) {
  const body = /** @type {HTMLTableSectionElement} */ (grid.querySelector('tbody'));
  body.replaceChildren(...rows.map(([guess, marks], row) => {
    const tr = document.createElement('tr');
    const guessCell = tr.insertCell();
    const marksCell = tr.insertCell();
    guessCell.textContent = guess;
    marksCell.textContent = marks;
    if (guess !== '') {
      const words = document.createElement('span');
      words.id = `${grid.id}-words${row}`;
      words.hidden = true;
      words.textContent = marksDescription(marks);
      marksCell.append(words);
      marksCell.setAttribute('aria-describedby', words.id);
    }
    return tr;
  }));
  grid.tabIndex = grid.scrollHeight > grid.clientHeight ? 0 : -1;
}
