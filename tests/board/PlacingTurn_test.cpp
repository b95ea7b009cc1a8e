// The boards placed in the desktop's placing turn and not shown yet, as other boards see them.
#include "board/PlacingTurn.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Boards = std::vector<HWND>;

// A board of another process placed in the turn; the process lives until it is let go.
class OtherBoard {
  public:
    explicit OtherBoard(HWND board) {
        int fds[2];
        EXPECT_EQ(pipe(fds), 0);
        m_pid = fork();
        if (m_pid == 0) {
            close(fds[1]);
            board::PlacingTurn().AddPlacing(board);
            char c;
            while (read(fds[0], &c, 1) > 0) {
            }
            _exit(0);
        }
        close(fds[0]);
        m_release = fds[1];
    }
    void Die() {
        close(m_release);
        waitpid(m_pid, nullptr, 0);
    }

  private:
    pid_t m_pid;
    int m_release;
};

TEST(PlacingTurn, ABoardIsListedFromItsPlaceUntilItsShow) {
    EXPECT_EQ(board::BoardsBeingPlaced(), Boards{});
    {
        board::PlacingTurn turn;
        turn.AddPlacing(0x0101);
        turn.AddPlacing(0x0102);
        turn.AddPlacing(0x0101); // placed again: one line
    }
    EXPECT_EQ(board::BoardsBeingPlaced(), (Boards{0x0102, 0x0101}));
    board::PlacingTurn().RemovePlacing(0x0101);
    EXPECT_EQ(board::BoardsBeingPlaced(), Boards{0x0102});
    board::PlacingTurn().RemovePlacing(0x0102);
    EXPECT_EQ(board::BoardsBeingPlaced(), Boards{});
}

// A board that dies between its place and its show takes no place from the boards after it.
TEST(PlacingTurn, TheBoardsOfDeadProcessesCountNoMore) {
    OtherBoard alive(0x0201);
    OtherBoard dying(0x0202);
    for (int i = 0; i < 200 && board::BoardsBeingPlaced().size() < 2; ++i)
        usleep(10000);
    Boards both = board::BoardsBeingPlaced();
    std::sort(both.begin(), both.end());
    EXPECT_EQ(both, (Boards{0x0201, 0x0202}));
    dying.Die();
    EXPECT_EQ(board::BoardsBeingPlaced(), Boards{0x0201});
    board::PlacingTurn().AddPlacing(0x0203); // and its line goes with the next change
    EXPECT_EQ(board::BoardsBeingPlaced(), (Boards{0x0201, 0x0203}));
    alive.Die();
    EXPECT_EQ(board::BoardsBeingPlaced(), Boards{0x0203});
}

} // namespace
