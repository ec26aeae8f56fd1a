// The game's rules: the C++ core that the desktop program is built on, compiled to WebAssembly
// (kuromine-core.wasm, its C interface in core.h), behind a JavaScript interface. Every text the
// player is told of a guess comes from here, as on the desktop.

import { KuromineAnswer, KuromineFile, KuromineWrite } from './core-enums.js';
import createCore from './kuromine-core.js';

/** A failure of the kind the default error report shows: a box that holds no digit, a settings
 * file that cannot be written. Its message is the core's own. */
export class PlatformError extends Error {}

/** An exception inside the core that is none of the failures the game reports (core.h,
 * kuromine_fault): a fault of the page's own, which the default error report shows as an
 * unexpected error. Its message is the C++ exception's. */
export class CoreFault extends Error {}

/** What Lock On! answers (core.h, KuromineAnswer). */
export const Answer = KuromineAnswer;

/** The settings file as the browser's storage holds it (core.h, KuromineFile). */
export const FileState = KuromineFile;

/**
 * The settings file handed to an operation on the best score: nothing stored yet, the bytes
 * stored, or a storage the browser refuses.
 * @typedef {{ state: number, bytes?: Uint8Array }} SettingsFile
 */

/** One game, and the best-score store's rules, in the module. */
export class Core {
  /** @param {import('./kuromine-core.js').CoreModule} module */
  constructor(module) {
    this.module = module;
  }

  /** The first game: seeds the random source from the clock, once, and draws the answer. */
  start() {
    this.#checked(this.module._kuromine_start());
  }

  /**
   * Lock On! with the four boxes' texts: the answer and what the player is told. A box that
   * holds no digit throws the core's PlatformError.
   * @param {string[]} boxes
   * @returns {{ answer: number, text: string }}
   */
  lockOn(boxes) {
    const m = this.module;
    const texts = boxes.map((box) => this.#allocateText(box));
    try {
      const answer = this.#checked(m._kuromine_lock_on(texts[0], texts[1], texts[2], texts[3]));
      const text = m.UTF8ToString(this.#checked(m._kuromine_text()));
      if (answer === Answer.FAILED) {
        throw new PlatformError(text);
      }
      return { answer, text };
    } finally {
      texts.forEach((text) => m._free(text));
    }
  }

  /** Writes the last scored guess and its marks into the history, and counts the try. */
  recordRow() {
    this.#checked(this.module._kuromine_record_row());
  }

  /** Restart!: the history emptied to one empty row, a new answer. */
  restart() {
    this.#checked(this.module._kuromine_restart());
  }

  /**
   * The history's rows: the guess, its marks ("○" per hit, then "●" per graze) and the marks in
   * words for a screen reader ("1 ヒット 2 グレイズ"; empty for a row without a guess).
   * @returns {Array<[string, string, string]>}
   */
  history() {
    const m = this.module;
    const rows = [];
    for (let row = 0; row < this.#checked(m._kuromine_history_rows()); ++row) {
      rows.push(/** @type {[string, string, string]} */ ([
        m.UTF8ToString(this.#checked(m._kuromine_history_cell(0, row))),
        m.UTF8ToString(this.#checked(m._kuromine_history_cell(1, row))),
        m.UTF8ToString(this.#checked(m._kuromine_history_words(row))),
      ]));
    }
    return rows;
  }

  /**
   * The default error report's text: a failure's message with its closing ".", or, with none,
   * the text for a failure of the page's own.
   * @param {string} [message]
   * @returns {string}
   */
  errorReport(message) {
    const m = this.module;
    if (message === undefined) {
      return m.UTF8ToString(m._kuromine_error_report(0));
    }
    const text = this.#allocateText(message);
    try {
      return m.UTF8ToString(m._kuromine_error_report(text));
    } finally {
      m._free(text);
    }
  }

  /**
   * The best score kept in the settings file; 10000 when there is none.
   * @param {SettingsFile} file
   * @returns {number}
   */
  readBestScore(file) {
    return this.#onFile(file, (state, bytes, length) =>
      this.module._kuromine_read_best_score(state, bytes, length));
  }

  /**
   * Offers the won game's score to the settings file: the bytes to store when it beats the
   * score kept, or null. Throws PlatformError when the file cannot be written.
   * @param {SettingsFile} file
   * @returns {Uint8Array | null}
   */
  recordWin(file) {
    return this.#written(this.#onFile(file, (state, bytes, length) =>
      this.module._kuromine_record_win(state, bytes, length)));
  }

  /**
   * The settings file with 10000, no score, written into it. Throws as recordWin.
   * @param {SettingsFile} file
   * @returns {Uint8Array | null}
   */
  clearBestScore(file) {
    return this.#written(this.#onFile(file, (state, bytes, length) =>
      this.module._kuromine_clear_best_score(state, bytes, length)));
  }

  /**
   * @param {SettingsFile} file
   * @param {(state: number, bytes: number, length: number) => number} operation
   * @returns {number}
   */
  #onFile(file, operation) {
    const m = this.module;
    const bytes = file.bytes ?? new Uint8Array();
    const pointer = m._malloc(Math.max(bytes.length, 1));
    try {
      m.HEAPU8.set(bytes, pointer);
      return this.#checked(operation(file.state, pointer, bytes.length));
    } finally {
      m._free(pointer);
    }
  }

  /**
   * @param {number} result
   * @returns {Uint8Array | null}
   */
  #written(result) {
    const m = this.module;
    if (result === KuromineAnswer.FAILED) {
      throw new PlatformError(m.UTF8ToString(this.#checked(m._kuromine_text())));
    }
    if (result !== KuromineWrite.WRITTEN) {
      return null;
    }
    const start = this.#checked(m._kuromine_settings());
    return m.HEAPU8.slice(start, start + this.#checked(m._kuromine_settings_length()));
  }

  /**
   * What a call of the C interface returned, once it is clear that no exception ended it; one
   * that did is thrown as a CoreFault.
   * @template T
   * @param {T} result
   * @returns {T}
   */
  #checked(result) {
    const m = this.module;
    const fault = m.UTF8ToString(m._kuromine_fault());
    if (fault !== '') {
      throw new CoreFault(fault);
    }
    return result;
  }

  /**
   * @param {string} text
   * @returns {number} the text, UTF-8 with a NUL, in the module's memory (to be freed)
   */
  #allocateText(text) {
    const m = this.module;
    const size = m.lengthBytesUTF8(text) + 1;
    const pointer = m._malloc(size);
    m.stringToUTF8(text, pointer, size);
    return pointer;
  }
}

/**
 * Loads the module. `wasmBinary`: the module's bytes, where there is no fetch (Node). `random`:
 * where the answers come from in place of the generator seeded from the clock, as the desktop's
 * TForm1 takes a random source: called with 10, it answers a whole number from 0 to 9. Only a
 * test gives one, for fixed answers; without it (the page as it is served) the clock decides.
 * @param {{ wasmBinary?: Uint8Array, random?: (range: number) => number }} [options]
 * @returns {Promise<Core>}
 */
export async function loadCore(options = {}) {
  return new Core(await createCore(options));
}
