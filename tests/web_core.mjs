// The page's core from Node, through the page's own binding (core.js): the C interface of
// web/core/core.h answers as the desktop program does. The rules themselves are the C++ suites'.
//
// Usage: KUROMINE_SITE=<the built page's folder> node --test tests/web_core.mjs

import assert from 'node:assert/strict';
import { copyFileSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { pathToFileURL } from 'node:url';

const site = process.env.KUROMINE_SITE;
if (!site) {
  throw new Error('KUROMINE_SITE names no built page');
}

// The page's modules beside a package.json that says they are modules, as the page's server says.
const folder = mkdtempSync(join(tmpdir(), 'kuromine-core-'));
for (const file of ['core.js', 'core-enums.js', 'kuromine-core.js', 'kuromine-core.wasm']) {
  copyFileSync(join(site, file), join(folder, file));
}
writeFileSync(join(folder, 'package.json'), '{"type": "module"}');
const { loadCore, Answer, FileState, PlatformError, CoreFault } =
  await import(pathToFileURL(join(folder, 'core.js')).href);

/** @type {import('../web/page/core.js').Core} */
let core;
before(async () => {
  core = await loadCore({ wasmBinary: readFileSync(join(folder, 'kuromine-core.wasm')) });
  core.start();
});
after(() => rmSync(folder, { recursive: true }));

const bytes = (text) => new TextEncoder().encode(text);
const text = (data) => new TextDecoder().decode(data);
const marks = (guess, answer) => {
  const hits = [...guess].filter((d, i) => answer[i] === d).length;
  return [hits, [...guess].filter((d) => answer.includes(d)).length - hits];
};

// Every four different digits, narrowed down by each answer as a player would.
function playToWin() {
  let candidates = [];
  for (let n = 0; n < 10000; ++n) {
    const digits = String(n).padStart(4, '0');
    if (new Set(digits).size === 4) {
      candidates.push(digits);
    }
  }
  for (let count = 1; count <= 10; ++count) {
    const guess = candidates[0];
    const { answer, text: told } = core.lockOn([...guess]);
    if (answer === Answer.WON) {
      assert.equal(told, 'Bingo!');
      return { count, guess };
    }
    const found = told.match(/^(\d)Hit!(\d)Graze!$/);
    assert.ok(found, `Lock On! told ${JSON.stringify(told)}`);
    assert.equal(answer, Answer.SCORED);
    core.recordRow();
    const counts = [Number(found[1]), Number(found[2])];
    candidates = candidates.filter((c) => String(marks(guess, c)) === String(counts));
  }
  throw new Error('no win in ten guesses');
}

test('a scored guess goes into the history only when recorded, with its marks', () => {
  const { answer, text: told } = core.lockOn(['0', '1', '2', '3']);
  assert.ok(answer === Answer.SCORED || answer === Answer.WON);
  assert.deepEqual(core.history(), [['', '', '']], 'a row before it is recorded');
  core.recordRow();
  const [hits, grazes] = answer === Answer.WON ? [4, 0] : told.match(/\d/g).map(Number);
  assert.deepEqual(core.history(), [['0123', '○'.repeat(hits) + '●'.repeat(grazes),
    `${hits} ヒット ${grazes} グレイズ`]]);
  core.restart();
  assert.deepEqual(core.history(), [['', '', '']]);
});

test('the error report is worded by the core', () => {
  assert.equal(core.errorReport('\'a\' は整数ではありません'), '\'a\' は整数ではありません.');
  assert.equal(core.errorReport('done.'), 'done.');
  assert.equal(core.errorReport(''), '');
  assert.equal(core.errorReport(), '予期しないエラーが発生しました.');
});

test('a repeated digit is the game\'s own message, and counts nothing', () => {
  for (const boxes of [['1', '1', '2', '3'], ['7', 'a', '7', '2'], ['', '4', '', '2']]) {
    const { answer, text: told } = core.lockOn(boxes);
    assert.equal(answer, Answer.DUPLICATE);
    assert.equal(told, '数字が重複しています\r\nもう一度数字を書きなおしてください');
  }
  assert.deepEqual(core.history(), [['', '', '']]);
});

test('a box without a digit fails with the conversion\'s message, at the first such box', () => {
  for (const [boxes, message] of [
    [['1', 'a', '2', '3'], '\'a\' は整数ではありません'],
    [['x', '2', 'y', '3'], '\'x\' は整数ではありません'],
    [['1', '2', '', '3'], '\'\' は整数ではありません'],
    [['１', '2', '3', '4'], '\'１\' は整数ではありません'],
  ]) {
    assert.throws(() => core.lockOn(boxes), (e) => e instanceof PlatformError && e.message === message);
  }
  assert.deepEqual(core.history(), [['', '', '']]);
});

test('a win is written into the settings text, every other line kept', () => {
  const { count } = playToWin();
  const other = '; kept by hand\r\n[Other]\r\nScore=1\r\n[best]\r\nName=クロミネ\r\nScore=0x2710\r\n';
  const written = core.recordWin({ state: FileState.STORED, bytes: bytes(other) });
  assert.equal(text(written), other.replace('Score=0x2710', `Score=${count}`));
  assert.equal(core.readBestScore({ state: FileState.STORED, bytes: written }), count);

  // No file yet: one is made. A score as good as the kept one writes nothing.
  assert.equal(text(core.recordWin({ state: FileState.MISSING })), `[Best]\r\nScore=${count}\r\n`);
  assert.equal(core.recordWin({ state: FileState.STORED, bytes: written }), null);

  // A storage the browser refuses: the write fails, naming the file as the player knows it.
  assert.throws(() => core.recordWin({ state: FileState.REFUSED }),
    (e) => e instanceof PlatformError && e.message === 'kuromine.ini に書き込めません');
  assert.equal(core.readBestScore({ state: FileState.REFUSED }), 10000);

  assert.equal(text(core.clearBestScore({ state: FileState.STORED, bytes: written })),
    other.replace('Score=0x2710', 'Score=10000'));
});

test('the marks are the core\'s: a win\'s row, then its rotation\'s, in marks and in words', () => {
  core.restart();
  const { guess } = playToWin();
  core.recordRow();
  const rotated = guess.slice(1) + guess[0];
  assert.equal(core.lockOn([...rotated]).text, '0Hit!4Graze!');
  core.recordRow();
  assert.deepEqual(core.history().slice(-2), [
    [guess, '○○○○', '4 ヒット 0 グレイズ'],
    [rotated, '●●●●', '0 ヒット 4 グレイズ'],
  ]);
});

test('an exception inside the core other than the game\'s own failures ends only that call', () => {
  // A length the settings-file calls cannot take: the C++ string throws std::length_error,
  // which must not cross into JavaScript. The binding throws it as a fault of the page's own,
  // which the default error report shows as an unexpected error, not as a PlatformError.
  const beyond = { state: FileState.STORED, bytes: /** @type {any} */ ({ length: -1 }) };
  for (const operation of ['readBestScore', 'recordWin', 'clearBestScore']) {
    assert.throws(() => core[operation](beyond),
      (e) => e instanceof CoreFault && !(e instanceof PlatformError) && /basic_string/.test(e.message),
      operation);
  }

  // The C interface itself: the call returns 0 and keeps what ended it, until the next call.
  const m = core.module;
  assert.equal(m._kuromine_record_win(FileState.STORED, 0, -1), 0);
  assert.match(m.UTF8ToString(m._kuromine_fault()), /basic_string/);
  assert.equal(m._kuromine_read_best_score(FileState.MISSING, 0, 0), 10000);
  assert.equal(m.UTF8ToString(m._kuromine_fault()), '');

  // The game goes on.
  const { answer } = core.lockOn(['5', '6', '7', '8']);
  assert.ok(answer === Answer.SCORED || answer === Answer.WON);
});

test('a random source given to the module draws every answer in place of the clock', async () => {
  const digits = [3, 8, 6, 1, 0, 4, 7, 2];
  const ranges = [];
  const fixed = await loadCore({
    wasmBinary: readFileSync(join(folder, 'kuromine-core.wasm')),
    random: (range) => {
      ranges.push(range);
      return digits[(ranges.length - 1) % digits.length];
    },
  });
  fixed.start();
  assert.deepEqual(fixed.lockOn(['3', '8', '6', '1']), { answer: Answer.WON, text: 'Bingo!' });
  fixed.recordRow();
  fixed.restart();
  assert.deepEqual(fixed.lockOn(['3', '8', '6', '1']), { answer: Answer.SCORED, text: '0Hit!0Graze!' });
  assert.deepEqual(fixed.lockOn(['0', '4', '7', '2']), { answer: Answer.WON, text: 'Bingo!' });
  assert.deepEqual(ranges, Array(8).fill(10));
});
