// Console start until the windows exist: finds the board through the driver library.
#include <cstdio>

#include "acquisition/Board.h"

int main() {
    quenlo::Board board(quenlo::TrivDrv(), quenlo::SystemClock());
    if (!board.Discover()) return 1;
    board.IdleBoard();
    std::printf("DQ-7300 found at index %d\n", quenlo::CardNum);
    return 0;
}
