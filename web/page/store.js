// The best score, kept as the settings file kuromine.ini in the browser's storage for the page's
// origin (IndexedDB: database "kuromine", object store "files", the file's bytes under its name).
// The core reads and writes those bytes by the desktop program's own rules; this module only
// fetches and stores them.
//
// Each operation reads, decides and writes in one readwrite transaction: IndexedDB runs no two of
// them on the same store at once, in any tab, so two tabs that win together keep the better
// score. Where the browser refuses storage, the file is unreadable: it reads as no score, and a
// write fails as a folder that refuses it does on the desktop.

import { FileState } from './core.js';

const DATABASE = 'kuromine';
const FILES = 'files';
const FILE_NAME = 'kuromine.ini';

/** @typedef {import('./core.js').Core} Core */
/** @typedef {import('./core.js').SettingsFile} SettingsFile */

/** @returns {Promise<IDBDatabase | null>} the database, or null where the browser refuses it */
function openDatabase() {
  return new Promise((resolve) => {
    /** @type {IDBOpenDBRequest} */
    let request;
    try {
      request = indexedDB.open(DATABASE, 1);
    } catch {
      resolve(null); // no IndexedDB at all, or a security error
      return;
    }
    request.onupgradeneeded = () => request.result.createObjectStore(FILES);
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => resolve(null);
  });
}

/** @param {unknown} value @returns {SettingsFile} the file as the storage gave it */
function settingsFile(value) {
  if (value === undefined) {
    return { state: FileState.MISSING };
  }
  if (value instanceof ArrayBuffer) {
    return { state: FileState.STORED, bytes: new Uint8Array(value) };
  }
  // A view that another script of the origin stored (a Uint16Array, say) is read as its bytes,
  // not element by element, which would keep only the low byte of each.
  if (ArrayBuffer.isView(value)) {
    return {
      state: FileState.STORED,
      bytes: new Uint8Array(value.buffer, value.byteOffset, value.byteLength),
    };
  }
  return { state: FileState.REFUSED }; // something that is no file
}

/**
 * Runs `operation` on the settings file as the storage holds it, and stores the bytes it returns.
 * @template T
 * @param {(file: SettingsFile) => { value: T, bytes?: Uint8Array | null }} operation
 * @returns {Promise<T>}
 */
async function onSettingsFile(operation) {
  const database = await openDatabase();
  if (!database) {
    return operation({ state: FileState.REFUSED }).value;
  }
  try {
    return await new Promise((resolve, reject) => {
      /** @type {{ value: T, bytes?: Uint8Array | null } | undefined} */
      let result;
      /** @type {unknown} */
      let failure;
      const transaction = database.transaction(FILES, 'readwrite');
      const files = transaction.objectStore(FILES);
      const read = files.get(FILE_NAME);
      read.onsuccess = () => {
        try {
          result = operation(settingsFile(read.result));
          if (result.bytes) {
            files.put(result.bytes.buffer, FILE_NAME);
          }
        } catch (error) {
          failure = error;
          transaction.abort();
        }
      };
      transaction.oncomplete = () => resolve(/** @type {T} */ (result?.value));
      transaction.onabort = () => {
        if (failure) {
          reject(failure);
        } else {
          // The storage did not take the bytes: the operation meets a file it cannot write,
          // and the core says so.
          try {
            resolve(operation({ state: FileState.REFUSED }).value);
          } catch (error) {
            reject(error);
          }
        }
      };
    });
  } finally {
    database.close();
  }
}

/** The best-score store: read, record a win, clear. */
export class BestScoreStore {
  /** @param {Core} core */
  constructor(core) {
    this.core = core;
  }

  /** @returns {Promise<number>} the kept score, or 10000 */
  ReadBestScore() {
    return onSettingsFile((file) => ({ value: this.core.readBestScore(file) }));
  }

  /**
   * Offers the won game's score; writes it when it beats the kept one.
   * @returns {Promise<void>} rejected with PlatformError when it cannot be written
   */
  RecordWin() {
    return onSettingsFile((file) => ({ value: undefined, bytes: this.core.recordWin(file) }));
  }

  /** @returns {Promise<void>} rejected with PlatformError when it cannot be written */
  ClearBestScore() {
    return onSettingsFile((file) => ({ value: undefined, bytes: this.core.clearBestScore(file) }));
  }
}
