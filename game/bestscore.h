#pragma once

#include <string>

namespace kuromine {

// The value stored when no game has been won yet, and what a clear writes.
inline constexpr int kNoBestScore = 10000;

// The best score (fewest guesses of any won game), kept as key Score of section [Best] in the
// settings file. Each operation opens the file anew and closes it before returning.
class BestScoreStore {
public:
    explicit BestScoreStore(std::string fileName);

    // The stored value, or kNoBestScore; never fails.
    [[nodiscard]] int ReadBestScore() const;

    // Reads the stored value into bestScore() and writes `score` only if it is lower, reading
    // and deciding again under the lock that all copies of the program share (FileLock).
    // Throws PlatformError "<file> に書き込めません" when that write or the lock fails.
    void RecordWin(int score);

    // Writes kNoBestScore whatever is stored; throws as RecordWin.
    void ClearBestScore();

    // The value read by the last RecordWin (under the lock when it came to a write).
    int bestScore() const { return BestScore; }

private:
    std::string m_fileName;
    int BestScore = kNoBestScore;
};

} // namespace kuromine
