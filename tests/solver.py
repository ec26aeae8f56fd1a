"""The player the tests play as: each guess is the first number of four different digits that
agrees with every answer so far. Against any answer that wins in at most nine guesses, 5.6 on
average; `python3 solver.py` plays it against each of the 5040 answers to show so."""

import itertools
import re
import sys

ANSWER = re.compile(r"(\d)Hit!(\d)Graze!")
NUMBERS = ["".join(p) for p in itertools.permutations("0123456789", 4)]


class Unsolved(Exception):
    """The game said what no game of four different digits says."""


def marks(guess, answer):
    """(hits, grazes): the digits of guess in their place in answer, and those elsewhere in it."""
    hits = sum(g == a for g, a in zip(guess, answer))
    return hits, len(set(guess) & set(answer)) - hits


def play_to_win(lock_on, most=10):
    """Plays one game: lock_on(guess) enters the guess and returns what the game answered
    ("Bingo!" or "<h>Hit!<g>Graze!"). Returns the count of guesses and the answer. Raises
    Unsolved on any other answer, when no number agrees with every answer, or with no win in
    `most` guesses."""
    candidates = NUMBERS
    for count in range(1, most + 1):
        guess = candidates[0]
        told = lock_on(guess)
        if told == "Bingo!":
            return count, guess
        found = ANSWER.fullmatch(told)
        if not found:
            raise Unsolved(f"after {guess} the game said {told!r}")
        heard = (int(found[1]), int(found[2]))
        candidates = [c for c in candidates if marks(guess, c) == heard]
        if not candidates:
            raise Unsolved(f"no number agrees with every answer; the last: {told!r} for {guess}")
    raise Unsolved(f"no win in {most} guesses")


def main():
    counts = []
    for answer in NUMBERS:
        def game(guess):
            return "Bingo!" if guess == answer else "{}Hit!{}Graze!".format(*marks(guess, answer))

        count, won = play_to_win(game)
        if won != answer:
            sys.exit(f"FAIL: {won} taken for the answer {answer}")
        counts.append(count)
    print(f"won against all {len(counts)} answers in at most {max(counts)} guesses, "
          f"{sum(counts) / len(counts):.2f} on average")


if __name__ == "__main__":
    main()
