#pragma once

// The game's rules for the page: a small C interface over the same C++ core as the desktop
// program's (game/, runtime/), compiled to WebAssembly. The page's JavaScript calls it through
// core.js. The page plays one game at a time, as the program's main window does.
//
// Texts are UTF-8 and end with a NUL; a text returned stays valid until the next call. The
// settings file's bytes are given and returned with their length, as they may hold NULs (a
// UTF-16 file).
//
// No exception leaves a call (it would cross into JavaScript, undefined behaviour). The failures
// the game reports itself (a box with no digit, a file that cannot be written) are the calls'
// own results below; any other exception ends the call, which then returns 0 or an empty text,
// and is kept as its fault (kuromine_fault()) for the page's default error report.

#ifdef __cplusplus
extern "C" {
#endif

// What Lock On! answers; kuromine_text() holds what the player is told.
enum KuromineAnswer {
    KUROMINE_SCORED = 0,    // the counts, such as "1Hit!2Graze!"
    KUROMINE_WON = 1,       // "Bingo!": the win is to be recorded, then the row
    KUROMINE_DUPLICATE = 2, // two boxes hold the same text: the game's own message
    KUROMINE_FAILED = 3,    // a box holds no digit: the failure, for the error report
};

// The settings file as the browser's storage holds it, given to each operation on it.
enum KuromineFile {
    KUROMINE_FILE_MISSING = 0, // nothing stored yet
    KUROMINE_FILE_STORED = 1,  // the bytes given
    KUROMINE_FILE_REFUSED = 2, // the browser refuses storage: reads as unreadable, never written
};

// What an operation that writes did to the settings file.
enum KuromineWrite {
    KUROMINE_UNCHANGED = 0, // nothing to write (the stored score is as good)
    KUROMINE_WRITTEN = 1,   // new bytes to store: kuromine_settings()
    // KUROMINE_FAILED (3): the write was refused; kuromine_text() says so, naming the file
};

// The first game: seeds the random source from the clock, once, and draws the answer. A module
// loaded with a random source of its own (core.js, loadCore's `random`: a test's fixed answers)
// draws every answer from that instead, as the desktop's TForm1 does from the one it is given.
void kuromine_start(void);

// Lock On! with the four boxes' texts, position 0 first: scores the guess (KuromineAnswer).
// Nothing is counted yet: a scored guess goes into the history with kuromine_record_row().
int kuromine_lock_on(const char *box1, const char *box2, const char *box3, const char *box4);

// The text of the last answer or failure.
const char *kuromine_text(void);

// Writes the last scored guess and its marks into the next row of the history; counts the try.
void kuromine_record_row(void);

// Restart!: empties the history to one empty row and starts a new game (no new seed).
void kuromine_restart(void);

// The history: its row count (1 before the first guess) and the text of a cell (column 0 the
// guess, column 1 its marks, "○" per hit then "●" per graze).
int kuromine_history_rows(void);
const char *kuromine_history_cell(int column, int row);

// A row's marks as a screen reader tells them, such as "1 ヒット 2 グレイズ"; empty for a row
// that holds no guess.
const char *kuromine_history_words(int row);

// The default error report's text: `message` (a failure's, from kuromine_text()) with a closing
// "." where it ends in a character after "."; for NULL, the text for a failure of the page's own.
const char *kuromine_error_report(const char *message);

// The best score kept in the settings file (`file`: KuromineFile, with `length` bytes); 10000
// when none is kept or it cannot be read.
int kuromine_read_best_score(int file, const char *bytes, int length);

// Offers the won game's score (its try count) to the settings file; writes it only when it
// beats the score kept (KuromineWrite).
int kuromine_record_win(int file, const char *bytes, int length);

// Writes 10000, "no score", into the settings file (KuromineWrite).
int kuromine_clear_best_score(int file, const char *bytes, int length);

// The settings file's bytes after KUROMINE_WRITTEN, to store.
const char *kuromine_settings(void);
int kuromine_settings_length(void);

// What ended the last call, any call above, by an exception other than the failures it reports
// itself (such as "basic_string", a length the call cannot take); an empty text when nothing
// did. Asked after every call.
const char *kuromine_fault(void);

#ifdef __cplusplus
}
#endif
