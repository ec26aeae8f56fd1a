#include "game/bestscore.h"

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

void BestScoreStore::RecordWin(int score)
{
    TIniFile IniFile(m_fileName);
    BestScore = IniFile.ReadInteger(kSection, kKey, kNoBestScore);
    if (score < BestScore)
        IniFile.WriteInteger(kSection, kKey, score);
}

void BestScoreStore::ClearBestScore()
{
    TIniFile IniFile(m_fileName);
    IniFile.WriteInteger(kSection, kKey, kNoBestScore);
}

} // namespace kuromine
