// The game's settings-file operations as a program of their own, for the fault tests that need
// another process: another user, another folder for the program, a private full disk, or a
// second copy of the game writing at the same time. Prints what the player would learn.
//
//   settingsprobe [--place=beside|per-user] <command>
//       the settings file where the portable program or an installed copy keeps it; without
//       the option, where this build keeps it. The commands:
//   settingsprobe path                      the settings file's path
//   settingsprobe read [file]               "score N"
//   settingsprobe win <score> [file]        "best N", then "ok" or "error: <message>"
//   settingsprobe clear [file]              "ok" or "error: <message>"
//   settingsprobe race <file> <rounds> <first score>
//       rounds of a clear and a win (scores first .. first + 96, in turn), as a player who keeps
//       winning and clearing; "last N": the value this copy wrote last; "refused K": how many
//       writes were refused, then the last refusal as "error: <message>"
//   settingsprobe duel <file> <score>
//       "ready", then a win of <score> for each line read from its input, each answered by
//       "ok" or "error: <message>", until the input ends: two of them, woken by the same
//       caller, win at the same instant
//   settingsprobe crash <file>
//       takes the settings file's lock and ends at once, as a copy that crashes there: the
//       lock file stays behind

#include "game/bestscore.h"
#include "runtime/error.h"
#include "runtime/filebytes.h"
#include "runtime/programpath.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <string>

using namespace kuromine;

namespace {

SettingsPlace place = BuildSettingsPlace();

BestScoreStore storeFor(const QStringList &args, int fileArg)
{
    return BestScoreStore(args.size() > fileArg ? args[fileArg].toStdString()
                                                : SettingsFileName(place));
}

int usage()
{
    std::fputs("usage: settingsprobe [--place=beside|per-user] path | read [file] | "
               "win <score> [file] | clear [file] | race <file> <rounds> <first score> | "
               "duel <file> <score> | crash <file>\n",
               stderr);
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QStringList args = QCoreApplication::arguments();
    if (args.value(1).startsWith("--place=")) {
        const QString given = args.takeAt(1).mid(8);
        if (given != "beside" && given != "per-user")
            return usage();
        place = given == "beside" ? SettingsPlace::BesideProgram : SettingsPlace::PerUser;
    }
    const QString command = args.value(1);

    try {
        if (command == "path") {
            std::printf("%s\n", SettingsFileName(place).c_str());
        } else if (command == "read") {
            std::printf("score %d\n", storeFor(args, 2).ReadBestScore());
        } else if (command == "win" && args.size() >= 3) {
            BestScoreStore store = storeFor(args, 3);
            try {
                store.RecordWin(args[2].toInt());
                std::printf("best %d\nok\n", store.bestScore());
            } catch (const PlatformError &error) {
                std::printf("best %d\nerror: %s\n", store.bestScore(), error.message().c_str());
            }
        } else if (command == "clear") {
            BestScoreStore store = storeFor(args, 2);
            try {
                store.ClearBestScore();
                std::printf("ok\n");
            } catch (const PlatformError &error) {
                std::printf("error: %s\n", error.message().c_str());
            }
        } else if (command == "race" && args.size() == 5) {
            BestScoreStore store(args[2].toStdString());
            const int rounds = args[3].toInt();
            const int first = args[4].toInt();
            int last = 0;
            int refusals = 0;
            std::string refusal;
            // A refused write is what the player would see in a box; the game goes on.
            const auto attempt = [&](const auto &write) {
                try {
                    write();
                    return true;
                } catch (const PlatformError &error) {
                    ++refusals;
                    refusal = error.message();
                    return false;
                }
            };
            for (int round = 0; round < rounds; ++round) {
                if (attempt([&] { store.ClearBestScore(); }))
                    last = kNoBestScore;
                const int score = first + round % 97;
                // Written only when lower than what it read.
                if (attempt([&] { store.RecordWin(score); }) && score < store.bestScore())
                    last = score;
            }
            std::printf("last %d\nrefused %d\n", last, refusals);
            if (refusals > 0)
                std::printf("error: %s\n", refusal.c_str());
        } else if (command == "duel" && args.size() == 4) {
            BestScoreStore store(args[2].toStdString());
            const int score = args[3].toInt();
            std::printf("ready\n");
            std::fflush(stdout);
            char line[64];
            while (std::fgets(line, sizeof line, stdin)) {
                try {
                    store.RecordWin(score);
                    std::printf("ok\n");
                } catch (const PlatformError &error) {
                    std::printf("error: %s\n", error.message().c_str());
                }
                std::fflush(stdout);
            }
        } else if (command == "crash" && args.size() == 3) {
            const FileLock lock(args[2].toStdString());
            std::fflush(stdout);
            std::_Exit(0); // no destructor runs: the lock is never given back
        } else {
            return usage();
        }
    } catch (const std::exception &error) {
        std::printf("failed: %s\n", error.what());
        return 1;
    }
    return 0;
}
