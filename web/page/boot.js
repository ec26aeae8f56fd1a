// The page's entry. The windows are drawn from the page itself; its scripts and the rules load
// only once that first frame is on the screen, so that even a slow network shows the game at
// once. A wait of more than a second shows its progress (a shorter one would only flash it), and
// a failure says what to do.

/** @param {string} id */
const element = (id) => /** @type {HTMLElement} */ (document.getElementById(id));

const loading = element('loading');
const shown = setTimeout(() => { loading.hidden = false; }, 1000);

requestAnimationFrame(() => setTimeout(() => {
  import('./app.js').then((app) => app.started).then(() => {
    clearTimeout(shown);
    loading.hidden = true;
  }, (failure) => {
    clearTimeout(shown);
    console.error(failure);
    loading.setAttribute('role', 'alert');
    element('loading-text').textContent =
      'クロミネを読み込めませんでした。ネットワークにつないで、ページを読み込み直してください。';
    element('loading-progress').hidden = true;
    loading.hidden = false;
  });
}));
