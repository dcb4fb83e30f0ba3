// Free-style computer opponent: incremental line patterns and threat classes
// on a bordered grid, a forced-threat test and a negamax alpha-beta search
// with a single-slot transposition table.
//
// A search runs on whatever thread the owner calls it from; meanwhile other
// threads may only set the stop flag.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

class GomokuAI {
public:
    // The 15x15 board and a border of four off-board points on every side:
    // 17 KB of cells, small enough to stay in the first cache level.
    static constexpr int kGridSize = 15 + 2 * 4;
    static constexpr int kBorder = 4;
    static constexpr int kStackSize = 1024;
    static constexpr uint32_t kTableCapacity = 1437500;
    static constexpr int kClasses = 9;

    enum CellState { kPlayer0 = 0, kPlayer1 = 1, kEmpty = 2, kOffBoard = 3 };

    struct Cell {
        uint8_t state;
        uint8_t nearCount;
        uint8_t farCount;
        uint8_t cls[2]; // threat class 0..8 per player
        uint8_t pattern[4][2]; // neighbour bits per direction and player
        uint8_t code[4][2]; // line code 0..9 per direction and player
        uint8_t order[4]; // move-ordering values of both players per direction (empty cells)
        uint16_t orderSum; // their sum: scoreCell without the near bonus
        uint32_t classKeys; // class table index per player (12 bits each): the four codes, 3 bits each with 0..3 merged
    };

    struct TableEntry {
        uint32_t key1;
        uint32_t key2;
        int16_t score;
        int16_t depth;
        uint8_t bestX;
        uint8_t bestY;
    };

    struct MoveRecord {
        uint8_t x; // grid coordinates
        uint8_t y;
        int score;
    };

    struct Box {
        uint8_t minX, minY, maxX, maxY;
    };

    GomokuAI();
    ~GomokuAI();
    GomokuAI(const GomokuAI&) = delete;
    GomokuAI& operator=(const GomokuAI&) = delete;

    void init();
    // Returns the player (0 or 1) who just moved.
    int placeStone(int x, int y);
    void makeMove(int gx, int gy);
    void undoMove();
    // Board point of the chosen move; (255, 255) when no move is possible.
    // depth > 0 searches to that depth, depth <= 0 deepens against the clock.
    void search(int& x, int& y, int depth);
    void growTable(uint32_t requested);

    // 0 searches freely; the owner sets 1 to end a search, the clock sets 2.
    void setStopFlag(int value) { _stopFlag.store(value, std::memory_order_relaxed); }
    int getStopFlag() const { return _stopFlag.load(std::memory_order_relaxed); }
    // Clock of the clock-limited search: a move may use min(turn, left / 7) - 30 ms.
    void setTimeLimits(int turnLimitMs, int timeLeftMs)
    {
        _turnLimitMs = turnLimitMs;
        _timeLeftMs = timeLeftMs;
    }

    // A budget of engine moves per search instead of the clock (0: none), so
    // that tests and tools get the same answers on any machine. A fixed-depth
    // search cut short by it answers the best move found so far.
    void setNodeLimit(int64_t nodes) { _nodeLimit = nodes; }
    // Engine moves made by the whole last search, every iteration included.
    int64_t searchNodes() const { return _movesMade - _searchMovesBase; }

    // State inspection (tests, tools).
    const Cell& cellAt(int gx, int gy) const { return _grid[gridIndex(gx, gy)]; }
    static int gridIndex(int gx, int gy) { return gy * kGridSize + gx; }
    int classCount(int player, int cls) const { return _classCount[player][cls]; }
    int moveCount() const { return _moveCount; }
    int sideToMove() const { return _side; }
    Box boundingBox() const { return _box; }
    uint32_t tableSlot() const { return _slot; }
    uint32_t tableKey1() const { return _key1; }
    uint32_t tableKey2() const { return _key2; }
    uint32_t tableUsed() const { return _used; }
    int nodeCount() const { return _nodeCount; }

    // Shared tables, exposed for tests.
    static int lineCode(uint8_t own, uint8_t opponent);
    static int orderingValue(uint8_t own, uint8_t opponent);
    static int stoneValue(uint8_t own, uint8_t opponent);
    static int stoneTupleCount();
    static int classifyCell(const int codes[4]);

    // Patterns, codes, classes, class counters, near/far counts and keys
    // recomputed from the stones alone; true when the incremental state matches.
    bool matchesFullRecompute() const;

    // Steps of the search, open to tests.
    int checkThreats();
    int evaluate() const;

private:
    // Empty cells near stones scoring above 1, best first, in scan order
    // among equals: what a node orders its moves from. A rank holds the
    // score and the place (see candidateRank).
    struct Candidates {
        int count;
        uint32_t ranks[15 * 15];
    };
    static constexpr int kMaxPly = 64;

    // parent: the candidates of the node one move up (nullptr at the root).
    int alphaBeta(int depth, bool root, int alpha, int beta, uint16_t& bestMove, const Candidates* parent);
    int generateMoves(MoveRecord* moves, const Candidates* parent, Candidates& own);
    void scanCandidates(Candidates& out) const;
    void deriveCandidates(const Candidates& parent, Candidates& out) const;
    static int appendCandidates(MoveRecord* moves, int count, const Candidates& own, int tableX, int tableY);
    int freshCandidates(uint32_t fresh[33]) const;
    bool tableMove(int& x, int& y) const;
    // The moves of a depth-1 node, merged one at a time (see startLazyMoves).
    struct LazyMoves {
        const uint32_t* kept;
        int keptLeft;
        uint32_t fresh[33]; // taken ones set to 0
        int freshCount;
        int freshNext; // the best left, fresh[freshCount] (0) when none
        int mx, my;
        bool tablePending;
        unsigned tablePlace;
        MoveRecord move;
    };
    void startLazyMoves(const Candidates& parent, LazyMoves& lazy) const;
    static bool nextLazyMove(LazyMoves& lazy);
    static void nextFresh(LazyMoves& lazy);
    int collectBoxMoves(MoveRecord* moves, int minScore, bool threatsOnly);
    static int scoreCell(const Cell& cell);
    template <typename Visit>
    static void forEachChangedCell(int index, Visit visit);
    void storeEntry(uint32_t slot, uint32_t key1, uint32_t key2, int score, int depth, uint16_t bestMove);
    // Leaves: the class counters and stone totals a move would leave, read
    // without making it (see leafScore).
    struct LeafProbe {
        int classCount[2][kClasses];
        int stoneTotal[2];
    };
    void probeNeighbour(const Cell& cell, int direction, unsigned mask, LeafProbe& probe) const;
    void probeMove(int index, LeafProbe& probe) const;
    static int threatsOf(const int mine[kClasses], const int theirs[kClasses]);
    bool leafScore(int gx, int gy, int beta, int best, int& score);
    int threatsAfter(int gx, int gy);
    // The clock or node budget, checked as each node starts.
    void tickClock();
    // Codes, code keys and ordering value of an empty cell in one direction
    // from its pattern bytes.
    static void refreshDirection(Cell& cell, int direction);
    // Flips the player's bit of the cell at index in the patterns of the eight
    // cells around it along the direction, and what hangs on those patterns.
    void updateLine(int index, int direction, int player);
    void updateNeighbour(Cell& cell, int direction, unsigned mask);
    int stoneValueOf(const Cell& cell) const;
    static void buildTables();
    bool firstCellOfClass(int player, int cls, int& gx, int& gy) const;
    bool onlyCellOfClass(int player, int cls, int& gx, int& gy) const;
    bool budgetSpent() const;
    // The empty board point of the best ordering score, false on a full board.
    bool fallbackMove(int& x, int& y) const;
    void endClockStop();
    int64_t elapsedMs() const;
    int timeBudgetMs() const;

    std::atomic<int> _stopFlag{0};
    Cell _grid[kGridSize * kGridSize];
    int _width = 15;
    int _height = 15;
    int _moveCount = 0;
    int _side = 0;
    int _other = 1;
    int _classCount[2][kClasses];
    // What a move changes, saved when it is made: taking it back is a copy,
    // not a second round of line updates.
    struct SavedState {
        int classCount[2][kClasses];
        int stoneTotal[2];
        Cell cells[33];
    };
    std::unique_ptr<SavedState[]> _saved;
    // Candidates of the nodes on the search path, by ply from the root.
    std::unique_ptr<Candidates[]> _candidates;
    int _searchRootCount = 0;
    // Sum of the stone values of each player's stones: the static evaluation.
    int _stoneTotal[2] = {0, 0};
    uint16_t _moveStack[kStackSize];
    int _cellStack[kStackSize];
    uint16_t _boxMinStack[kStackSize];
    uint16_t _boxMaxStack[kStackSize];
    Box _box;
    uint32_t _used = 0;
    uint32_t _capacity = 0;
    uint32_t _slot = 0;
    uint32_t _key1 = 0;
    uint32_t _key2 = 0;
    std::unique_ptr<TableEntry[]> _table;
    // The slot numbers modulo _used, so that a move's slot is an add and a
    // compare rather than a division: (slot + slotNumber) % _used.
    uint32_t _slotStep[2048];
    uint32_t nextSlot(uint32_t slot, int i) const
    {
        const uint32_t next = slot + _slotStep[i];
        return next >= _used ? next - _used : next;
    }
    // Starts fetching the table entry of the position after the side to move plays (gx, gy).
    void prefetchEntry(int gx, int gy) const
    {
        if (_used > 0) __builtin_prefetch(&_table[nextSlot(_slot, _side * 1024 + gy * 32 + gx)]);
    }
    int _nodeCount = 0;
    int64_t _searchStart = 0;
    int _turnLimitMs = 1000;
    int _timeLeftMs = 1000000000;
    // Clock check spacing; kept per engine so that engines do not disturb each other.
    int _nodeCountdown = 0;
    int64_t _nodeLimit = 0;
    int64_t _movesMade = 0;
    int64_t _searchMovesBase = 0;
};
