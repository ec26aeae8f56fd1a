#include "game/bestscore.h"

#include "runtime/filebytes.h"
#include "runtime/inifile.h"

namespace kuromine {

namespace {

constexpr char kSection[] = "Best";
constexpr char kKey[] = "Score";

} // namespace

BestScoreStore::BestScoreStore(std::string fileName) : m_fileName(std::move(fileName)) {}

int BestScoreStore::ReadBestScore() const
{
    const TIniFile IniFile(m_fileName);
    return IniFile.ReadInteger(kSection, kKey, kNoBestScore);
}

// Decided once without the lock: a score that is no better writes nothing and needs no lock,
// so a player whose folder may not be written hears nothing of it. A better one is decided
// again under the lock, on what the file holds then: another copy may have written a better
// score since.
void BestScoreStore::RecordWin(int score)
{
    BestScore = ReadBestScore();
    if (score >= BestScore)
        return;
    const FileLock lock(m_fileName);
    TIniFile IniFile(m_fileName);
    BestScore = IniFile.ReadInteger(kSection, kKey, kNoBestScore);
    if (score < BestScore)
        IniFile.WriteInteger(kSection, kKey, score);
}

// The write rewrites the file's other lines as read: under the lock, so that it cannot put back
// what it read over another copy's write.
void BestScoreStore::ClearBestScore()
{
    const FileLock lock(m_fileName);
    TIniFile IniFile(m_fileName);
    IniFile.WriteInteger(kSection, kKey, kNoBestScore);
}

} // namespace kuromine
