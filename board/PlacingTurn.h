// The desktop's placing turn of the boards, and the boards placed in it that are not shown yet.
#pragma once

#include "win16/types.h"

#include <vector>

namespace board {

// Boards due together start at once; each must see the others where they stand, so they find
// their places one at a time on the desktop. A board placed in its turn is listed as placing
// until its show is written down: the show, the display's slow part, then needs no turn.
class PlacingTurn {
  public:
    PlacingTurn(); // waits for the turn
    ~PlacingTurn();
    PlacingTurn(const PlacingTurn&) = delete;
    PlacingTurn& operator=(const PlacingTurn&) = delete;

    void AddPlacing(HWND board);
    void RemovePlacing(HWND board);

  private:
    int m_fd;
};

// The boards placed but not yet shown, of processes still alive; asked in the turn.
std::vector<HWND> BoardsBeingPlaced();

} // namespace board
