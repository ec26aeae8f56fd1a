// Draws the main window's history (StringGrid1): each guess and its marks, the marks also told in
// words to a screen reader, as the core words them.

/**
 * Draws the rows into the grid. Tab skips the history, as on the desktop, until it holds more
 * rows than it shows: then it is a stop of Tab, so that the keys can scroll it.
 * @param {HTMLElement} grid the scrolling frame around the table
 * @param {Array<[string, string, string]>} rows each row's guess, marks and marks in words
 */
export function drawHistory(grid, rows) {
  const body = /** @type {HTMLTableSectionElement} */ (grid.querySelector('tbody'));
  body.replaceChildren(...rows.map(([guess, marks, inWords], row) => {
    const tr = document.createElement('tr');
    const guessCell = tr.insertCell();
    const marksCell = tr.insertCell();
    guessCell.textContent = guess;
    marksCell.textContent = marks;
    if (inWords !== '') {
      const words = document.createElement('span');
      words.id = `${grid.id}-words${row}`;
      words.hidden = true;
      words.textContent = inWords;
      marksCell.append(words);
      marksCell.setAttribute('aria-describedby', words.id);
    }
    return tr;
  }));
  grid.tabIndex = grid.scrollHeight > grid.clientHeight ? 0 : -1;
}
