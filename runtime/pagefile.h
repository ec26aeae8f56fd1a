#pragma once

#include <string>

namespace kuromine {

// The settings file in the browser. The page keeps its bytes in the browser's storage, which
// answers only asynchronously: it hands them over before each operation on the file and takes
// them back after, so that every operation reads what the storage holds.

enum class PageFileState {
    Missing, // nothing stored yet
    Stored,  // the bytes given
    Refused, // the browser refuses storage: the file reads as unreadable and cannot be written
};

// Makes the file what the storage holds, for the next operation; forgets any earlier write.
void OpenPageFile(PageFileState state, std::string bytes = {});

// Whether an operation since OpenPageFile replaced the file, and the bytes it holds now.
[[nodiscard]] bool PageFileWritten();
[[nodiscard]] const std::string &PageFileBytes();

} // namespace kuromine
