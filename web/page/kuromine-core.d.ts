// The module that emscripten writes for core.cpp (kuromine-core.js and .wasm): the C interface
// of core.h, and the memory helpers core.js uses. Pointers are numbers into HEAPU8.

export interface CoreModule {
  HEAPU8: Uint8Array;
  _malloc(size: number): number;
  _free(pointer: number): void;
  UTF8ToString(pointer: number): string;
  stringToUTF8(text: string, pointer: number, size: number): void;
  lengthBytesUTF8(text: string): number;

  _kuromine_start(): void;
  _kuromine_lock_on(box1: number, box2: number, box3: number, box4: number): number;
  _kuromine_text(): number;
  _kuromine_record_row(): void;
  _kuromine_restart(): void;
  _kuromine_history_rows(): number;
  _kuromine_history_cell(column: number, row: number): number;
  _kuromine_history_words(row: number): number;
  _kuromine_error_report(message: number): number;
  _kuromine_read_best_score(file: number, bytes: number, length: number): number;
  _kuromine_record_win(file: number, bytes: number, length: number): number;
  _kuromine_clear_best_score(file: number, bytes: number, length: number): number;
  _kuromine_settings(): number;
  _kuromine_settings_length(): number;
  _kuromine_fault(): number;
}

export default function createCore(options?: {
  wasmBinary?: Uint8Array;
  random?: (range: number) => number;
}): Promise<CoreModule>;
