/* IDA* and A* against a second, plain reading of their rules: the reference
 * searches below are written from the rules alone (costs, heuristic, order
 * tables, bounds, pools, ties) with none of the library's code, and both
 * must give the same points on many random maps. The aimed cases after them
 * pin the rules that random maps seldom reach. */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

#include "COLLISN/Collision.h"
#include "PATH/Path.h"
#include "PATH/PathInternal.h"
#include "PATH/PathWorld.h"

namespace pathtest {
namespace {
/* ---- What both references share ----------------------------------------------- */

struct RefRequest {
    ROOM_STRUCT* hRoom;
    Square tStart;
    Square tTarget;
    // IDA* accepts a square whose heuristic is below twice this value: 1 admits just the target
    // (0), 2 also the squares one step from it (2 for a straight step, 3 for a diagonal one).
    // RefAStar does not read it.
    int32_t nGoalDist;
    // The bound at which IDA* stops starting further passes. It counts for PATH_TYPE_IDASTAR
    // alone, and a value below the start's heuristic is raised to that heuristic.
    int32_t nIdaDepth;
    int32_t ePathType;
};

// Empty points mean that there is no path. RefAStar fills in the points alone and leaves the three
// counters at zero.
struct RefResult {
    std::vector<Square> vPoints;
    /* IDA*: the passes run, the iterations of the last one and the most
     * nodes (with the root) any pass held. */
    int32_t nPasses = 0;
    int32_t nLastPassIterations = 0;
    int32_t nMostNodes = 0;
};

// Neighbouring entries differ by an eighth of a turn, so a turn is an addition modulo 8 and index
// + 4 is the opposite way: 0 is east, 1 south-east, 4 west. The order tables and RefCompass count
// on this numbering.
constexpr Square kRefDirs[8] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};

bool RefBlocked(ROOM_STRUCT* hRoom, int32_t nX, int32_t nY) {
    return CollisionTestPattern(hRoom, nX, nY, 0, COLLIDE_WALK) != 0;
}

// This is the exact cost over open floor with 2 for a straight and 3 for a diagonal step. For a
// delta of (5, 2), two diagonals and three straight steps cost 12, and so does 2 + 2 * 5. Walls
// can only make the real cost higher.
int32_t RefHeuristic(int32_t nX, int32_t nY, Square tTarget) {
    int32_t nA = std::abs(tTarget.nX - nX);
    int32_t nB = std::abs(tTarget.nY - nY);
    return std::min(nA, nB) + 2 * std::max(nA, nB);
}

// Holds for two neighbouring squares only: sharing a row or a column means a straight step,
// anything else counts as a single diagonal.
int32_t RefCost(int32_t nX1, int32_t nY1, int32_t nX2, int32_t nY2) { return nX1 == nX2 || nY1 == nY2 ? 2 : 3; }

/* The first compass direction of the delta cell from A toward B. */
int32_t RefCompass(int32_t nAX, int32_t nAY, Square tB) {
    int32_t nDX = tB.nX - nAX;
    int32_t nDY = tB.nY - nAY;
    auto sSquash = [](int32_t nValue) { return nValue < 0 ? -1 : (nValue & 1); };
    // A delta at least twice as long on one axis as on the other becomes the straight direction
    // along the long axis; the rest become diagonals. (5, 2) squashes to (5, 0) and gives 0, east,
    // while (3, 2) clamps to (2, 2) and gives 1, south-east.
    if (std::abs(nDX) >= 2 * std::abs(nDY)) {
        nDY = sSquash(nDY);
    }
    if (std::abs(nDY) >= 2 * std::abs(nDX)) {
        nDX = sSquash(nDX);
    }
    nDX = std::clamp(nDX, -2, 2);
    nDY = std::clamp(nDY, -2, 2);
    /* Rows dx -2 .. 2, columns dy -2 .. 2. */
    static constexpr int32_t anCompass[5][5] = {
        {5, 4, 4, 4, 3}, {6, 5, 4, 3, 2}, {6, 6, 6, 2, 2}, {6, 7, 0, 1, 2}, {7, 0, 0, 0, 1},
    };
    return anCompass[nDX + 2][nDY + 2];
}

/* Turning points of the chain from the end back to the start (the start
 * itself not included): a square whose step from its parent differs from
 * the last kept one's is kept, at most 78. */
template <typename NODE>
std::vector<Square> RefTurningPoints(const NODE* ptEnd, size_t nMin) {
    // Walking backward, the end is kept first and then each square where the direction changes.
    // For a chain from (10, 10) over (13, 10) to (15, 12) this collects (15, 12) and (13, 10),
    // which the return statement puts back into walking order.
    std::vector<Square> vBack;
    Square tLastStep{0, 0};
    for (const NODE* ptNode = ptEnd; ptNode && ptNode->ptParent && vBack.size() < MAXPATHLEN;
         ptNode = ptNode->ptParent) {
        Square tStep{ptNode->nX - ptNode->ptParent->nX, ptNode->nY - ptNode->ptParent->nY};
        if (vBack.empty() || !(tStep == tLastStep)) {
            vBack.push_back({ptNode->nX, ptNode->nY});
            tLastStep = tStep;
        }
    }
    // The loop stops at MAXPATHLEN points without knowing whether more would follow, so a full
    // list is refused as a whole and never cut short. The minimum differs by search: IDA* asks for
    // 2, so a single straight leg is no path for it, and A* for 1.
    if (vBack.size() < nMin || vBack.size() >= MAXPATHLEN) {
        return {};
    }
    return {vBack.rbegin(), vBack.rend()};
}

/* ---- IDA* ---------------------------------------------------------------------- */

constexpr int32_t kRefIdaOrder[8][8] = {
    {0, 1, 6, 3, 4, 5, 2, 7}, {0, 1, 6, 3, 1, 3, 6, 1}, {0, 1, 1, 1, 1, 1, 2, 7}, {1, 1, 1, 1, 1, 3, 6, 1},
    {6, 4, 3, 6, 1, 3, 2, 7}, {7, 7, 7, 7, 7, 5, 2, 7}, {0, 7, 7, 7, 7, 5, 2, 7}, {0, 7, 2, 5, 7, 5, 2, 7},
};

// nRow picks the row of kRefIdaOrder, nEntry the place in it, and nDir is the direction now being
// tried. nTries counts rejections and decides when the node is given up.
struct RefIdaNode {
    int32_t nF, nH, nG, nTries;
    int32_t nX, nY;
    int32_t nRow, nEntry, nDir;
    RefIdaNode* ptParent;
    RefIdaNode* ptChild;
};

// A depth-first search repeated with a growing bound on cost plus heuristic. Run sets up the root
// and raises the bound, Pass walks down and backs up along the parents. The grid lives as long as
// the object, so an object serves one request: a second Run would start with the costs of the
// first.
class RefIdaStar {
public:
    explicit RefIdaStar(const RefRequest& tRequest) : m_tRequest(tRequest) {
        /* One room, the target in it or in none: the room widened by 10. */
        const ROOM_COORDS_STRUCT& tCoords = tRequest.hRoom->tCoords;
        m_nBoxX = tCoords.nGameX - 10;
        m_nBoxY = tCoords.nGameY - 10;
        m_nBoxRight = tCoords.nGameX + tCoords.nSizeGameX + 10;
        m_nBoxBottom = tCoords.nGameY + tCoords.nSizeGameY + 10;
        // Six extra columns and rows, with Cell shifting by 3, leave a margin round the box. Pass
        // looks at neighbours of squares on the box's edge, which lie one square outside it, and
        // these must still have a cell.
        m_nStride = m_nBoxRight - m_nBoxX + 6;
        m_vGrid.assign(static_cast<size_t>(m_nStride) * static_cast<size_t>(m_nBoxBottom - m_nBoxY + 6), 0);
        // The pool gets its full size here and is never resized, because nodes hold raw pointers
        // to one another.
        m_vPool.resize(900);
    }

    RefResult Run() {
        const Square tStart = m_tRequest.tStart;
        const int32_t nStartH = RefHeuristic(tStart.nX, tStart.nY, m_tRequest.tTarget);
        int32_t nBound = nStartH;
        // Other path types get a limit equal to the first bound, which the raised bound always
        // passes, so they run exactly one pass.
        int32_t nLimit = m_tRequest.ePathType == PATH_TYPE_IDASTAR ? std::max(m_tRequest.nIdaDepth, nStartH) : nStartH;
        RefResult tResult;
        for (;;) {
            // Each pass hands out the pool from the start again, but the grid keeps its walls and
            // costs from earlier passes.
            m_nUsed = 1;
            RefIdaNode& tRoot = m_vPool[0];
            // Starting at -3 in place of 0 gives the root three more rejections before it is
            // exhausted, so it tries all eight entries of row 0 where other nodes try five.
            tRoot = RefIdaNode{nStartH, nStartH, 0, -3, tStart.nX, tStart.nY, 0, 0, 0, nullptr, nullptr};
            tRoot.nDir = (RefCompass(tStart.nX, tStart.nY, m_tRequest.tTarget) + kRefIdaOrder[0][0]) & 7;
            ++tResult.nPasses;
            Outcome eOutcome = Pass(nBound, &tResult);
            tResult.nMostNodes = std::max(tResult.nMostNodes, m_nUsed);
            // The bound is raised before the limit is checked, so a limit equal to the next bound
            // already stops the search. The first pass runs whatever the limit is.
            nBound += 5;
            if (eOutcome == Outcome::Found) {
                tResult.vPoints = RefTurningPoints(m_ptFound, 2);
                return tResult;
            }
            // A full pool ends the whole search without points, while a pass that merely fails
            // leads to the next bound.
            if (eOutcome == Outcome::PoolFull || nBound >= nLimit) {
                return tResult;
            }
        }
    }

private:
    enum class Outcome { Found, Failed, PoolFull };

    int32_t& Cell(int32_t nX, int32_t nY) {
        return m_vGrid[static_cast<size_t>((nY + 3 - m_nBoxY) * m_nStride + (nX + 3 - m_nBoxX))];
    }

    /* One rejection; false when it exhausts the node. */
    static bool Reject(RefIdaNode* ptNode) {
        // The table entries are turns added to the current direction, not directions. Row 0 adds
        // 0, 1, 6, 3, 4 and so tries the offsets 0, 1, 7, 2 and 6. At the fifth rejection of an
        // ordinary node nothing is advanced, which also keeps the root's nEntry at 7 or below.
        if (ptNode->nTries < 4) {
            ++ptNode->nEntry;
            ptNode->nDir = (ptNode->nDir + kRefIdaOrder[ptNode->nRow][ptNode->nEntry]) & 7;
        }
        ++ptNode->nTries;
        return ptNode->nTries != 5;
    }

    Outcome Pass(int32_t nBound, RefResult* ptResult) {
        const Square tTarget = m_tRequest.tTarget;
        RefIdaNode* ptNode = &m_vPool[0];
        int32_t& nIterations = ptResult->nLastPassIterations;
        nIterations = 0;
        for (;;) {
            // With a goal distance of at least 1, a child on the target has already ended the pass
            // when it was made, so this test matters for a root that stands on the target.
            if (ptNode->nX == tTarget.nX && ptNode->nY == tTarget.nY) {
                m_ptFound = ptNode;
                return Outcome::Found;
            }
            if (++nIterations > 10000) {
                return Outcome::Failed;
            }
            // Leaving the box counts as success: the chain up to here becomes a partial path. The
            // right and bottom limits still belong to the box, so for a room from x 0 to 39 the
            // first square to end the pass has x 51, on the left side -11.
            if (ptNode->nX < m_nBoxX || ptNode->nX > m_nBoxRight || ptNode->nY < m_nBoxY || ptNode->nY > m_nBoxBottom) {
                m_ptFound = ptNode;
                return Outcome::Found;
            }
            int32_t nX = ptNode->nX + kRefDirs[ptNode->nDir].nX;
            int32_t nY = ptNode->nY + kRefDirs[ptNode->nDir].nY;
            int32_t& nCell = Cell(nX, nY);
            bool bAccepted = false;
            int32_t nG = ptNode->nG + RefCost(ptNode->nX, ptNode->nY, nX, nY);
            int32_t nH = RefHeuristic(nX, nY, tTarget);
            if (nCell == 0 && RefBlocked(m_tRequest.hRoom, nX, nY)) {
                // The value 1 marks a wall. The cheapest step costs 2, so no real cost can equal
                // it, and the comparison below then refuses the square in later visits without
                // another collision test.
                nCell = 1;
            } else if (nCell == 0 || nCell >= nG) {
                // The cost is stored even when the bound refuses the square. An equal cost is
                // accepted again, which the next pass needs: it walks the same squares at the same
                // costs, and a strict comparison would shut it out of them.
                nCell = nG;
                bAccepted = nG + nH <= nBound;
            }
            if (bAccepted) {
                // A node has one child slot, reused for each direction it tries, so the nodes in
                // use measure the deepest chain of the pass and not the number of squares visited.
                if (!ptNode->ptChild) {
                    if (m_nUsed == 900) {
                        return Outcome::PoolFull;
                    }
                    ptNode->ptChild = &m_vPool[static_cast<size_t>(m_nUsed++)];
                    ptNode->ptChild->ptChild = nullptr;
                }
                RefIdaNode* ptChild = ptNode->ptChild;
                ptChild->ptParent = ptNode;
                ptChild->nH = nH;
                ptChild->nG = nG;
                ptChild->nF = nG + nH;
                ptChild->nTries = 0;
                // The row is the target's direction relative to the step just taken: going east
                // (0) with the target to the south-east (1) gives row 1, whose first entry 0 keeps
                // going east.
                ptChild->nRow = (RefCompass(nX, nY, tTarget) - ptNode->nDir) & 7;
                ptChild->nEntry = 0;
                ptChild->nDir = (ptNode->nDir + kRefIdaOrder[ptChild->nRow][0]) & 7;
                ptChild->nX = nX;
                ptChild->nY = nY;
                if (nH < 2 * m_tRequest.nGoalDist) {
                    m_ptFound = ptChild;
                    return Outcome::Found;
                }
                ptNode = ptChild;
                continue;
            }
            // An exhausted node sends the search back to its parent, and the direction that led
            // down counts as a rejection there too. The pass fails once the root itself is
            // exhausted.
            while (!Reject(ptNode)) {
                if (!ptNode->ptParent) {
                    return Outcome::Failed;
                }
                ptNode = ptNode->ptParent;
            }
        }
    }

    RefRequest m_tRequest;
    int32_t m_nBoxX, m_nBoxY, m_nBoxRight, m_nBoxBottom, m_nStride;
    std::vector<int32_t> m_vGrid;
    std::vector<RefIdaNode> m_vPool;
    int32_t m_nUsed = 0;
    RefIdaNode* m_ptFound = nullptr;
};

/* ---- A* ------------------------------------------------------------------------ */

struct RefAStarNode {
    int32_t nX, nY, nF, nH, nG;
    RefAStarNode* ptParent;
    std::vector<RefAStarNode*> vChildren;
    enum { OPEN, CLOSED } eState;
};

// Expands the open node at the front until the target is closed, the open list is empty or the
// pool runs out. The result leads to the best closed node, so an unreachable target or a full pool
// still gives a partial path, unlike in IDA*.
RefResult RefAStar(const RefRequest& tRequest) {
    const Square tTarget = tRequest.tTarget;
    // A deque, since emplace_back leaves the addresses of its elements valid and the open list,
    // parents and children all point into it.
    std::deque<RefAStarNode> dqPool;
    std::vector<RefAStarNode*> vOpen; /* ascending f; a node whose f falls stays where it is */
    auto sFind = [&dqPool](int32_t nX, int32_t nY) -> RefAStarNode* {
        for (RefAStarNode& tNode : dqPool) {
            if (tNode.nX == nX && tNode.nY == nY) {
                return &tNode;
            }
        }
        return nullptr;
    };
    auto sAdd = [&](int32_t nX, int32_t nY, int32_t nG, RefAStarNode* ptParent) -> RefAStarNode* {
        if (dqPool.size() == 200) {
            return nullptr;
        }
        int32_t nH = RefHeuristic(nX, nY, tTarget);
        RefAStarNode* ptNode =
            &dqPool.emplace_back(RefAStarNode{nX, nY, nG + nH, nH, nG, ptParent, {}, RefAStarNode::OPEN});
        /* Before the first of equal or greater f: the newest first among equals. */
        auto itAt =
            std::find_if(vOpen.begin(), vOpen.end(), [&](RefAStarNode* ptIn) { return ptIn->nF >= ptNode->nF; });
        vOpen.insert(itAt, ptNode);
        if (ptParent && ptParent->vChildren.size() < 8) {
            ptParent->vChildren.push_back(ptNode);
        }
        return ptNode;
    };
    sAdd(tRequest.tStart.nX, tRequest.tStart.nY, 0, nullptr);

    // Diagonals come before straight steps. As a new node goes in front of its equals, the later
    // of two neighbours with equal f is expanded first, so changing this order changes the path
    // among ways of equal cost.
    static constexpr Square atNeighbours[8] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}, {-1, 0}, {0, -1}, {1, 0}, {0, 1}};
    RefAStarNode* ptBest = nullptr;
    bool bPoolOut = false;
    while (!vOpen.empty() && !bPoolOut) {
        RefAStarNode* ptNode = vOpen.front();
        vOpen.erase(vOpen.begin());
        ptNode->eState = RefAStarNode::CLOSED;
        // The nearest square wins. At equal heuristic a later node must cost more than 5 above the
        // present best: 34 replaces 28 but not 29.
        if (!ptBest || ptNode->nH < ptBest->nH || (ptNode->nH == ptBest->nH && ptNode->nG > ptBest->nG + 5)) {
            ptBest = ptNode;
        }
        if (ptNode->nH == 0) {
            break;
        }
        for (const Square& tStep : atNeighbours) {
            int32_t nX = ptNode->nX + tStep.nX;
            int32_t nY = ptNode->nY + tStep.nY;
            if (RefBlocked(tRequest.hRoom, nX, nY)) {
                continue;
            }
            int32_t nG = ptNode->nG + RefCost(ptNode->nX, ptNode->nY, nX, nY);
            RefAStarNode* ptKnown = sFind(nX, nY);
            if (!ptKnown) {
                if (!sAdd(nX, nY, nG, ptNode)) {
                    bPoolOut = true;
                    break;
                }
                continue;
            }
            // A square that is already known is recorded as a child even if this way is no
            // cheaper, so that a later fall in this node's cost can reach it.
            if (ptNode->vChildren.size() < 8) {
                ptNode->vChildren.push_back(ptKnown);
            }
            if (nG >= ptKnown->nG) {
                continue;
            }
            ptKnown->ptParent = ptNode;
            ptKnown->nG = nG;
            ptKnown->nF = ptKnown->nH + nG;
            if (ptKnown->eState == RefAStarNode::CLOSED) {
                // A closed node is not opened again. Its lower cost is handed down through the
                // recorded children instead. A child is pushed only when its cost really falls,
                // which ends the walk although nodes may list each other as children.
                std::vector<RefAStarNode*> vStack{ptKnown};
                while (!vStack.empty()) {
                    RefAStarNode* ptFrom = vStack.back();
                    vStack.pop_back();
                    for (RefAStarNode* ptChild : ptFrom->vChildren) {
                        int32_t nChildG = ptFrom->nG + RefCost(ptFrom->nX, ptFrom->nY, ptChild->nX, ptChild->nY);
                        if (nChildG < ptChild->nG) {
                            ptChild->ptParent = ptFrom;
                            ptChild->nG = nChildG;
                            ptChild->nF = ptChild->nH + nChildG;
                            vStack.push_back(ptChild);
                        }
                    }
                }
            }
        }
    }
    RefResult tResult;
    tResult.vPoints = RefTurningPoints(ptBest, 1);
    return tResult;
}

/* ---- The library's searches ------------------------------------------------------ */

class SearchReferenceTest : public testing::Test {
protected:
    PathWorld m_tWorld;
    // The unit is given no room and so stands in no collision map, where it could block the
    // search. The initialiser uses m_tWorld, which must stay declared before it.
    PATH_STRUCT* m_ptPath = PathWorld::Path(m_tWorld.AddMover(UNIT_MONSTER, kSmallMonster, 1, 1, nullptr));

    std::vector<Square> Library(bool bIdaStar, const RefRequest& tRequest) {
        PATHINFO_STRUCT tInfo{};
        tInfo.tStartCoord = PathMakeCoord(tRequest.tStart.nX, tRequest.tStart.nY);
        tInfo.tTargetCoord = PathMakeCoord(tRequest.tTarget.nX, tRequest.tTarget.nY);
        tInfo.hRoomStart = tRequest.hRoom;
        tInfo.hRoomTarget = DungeonFindRoomGame(tRequest.hRoom, tRequest.tTarget.nX, tRequest.tTarget.nY);
        tInfo.bGoalDist = static_cast<uint8_t>(tRequest.nGoalDist);
        tInfo.nDistMax = 77;
        tInfo.bIdaDepth = static_cast<uint8_t>(tRequest.nIdaDepth);
        tInfo.ePathType = tRequest.ePathType;
        tInfo.dwCollisionMask = COLLIDE_WALK;
        tInfo.ptPath = m_ptPath;
        // Points receives nothing but the path, so the count returned by the search has to be
        // stored in it first.
        m_ptPath->nNumPoints = bIdaStar ? PathIdaStar(&tInfo) : PathAStar(&tInfo);
        return Points(m_ptPath);
    }

    static std::string Describe(const RefRequest& tRequest) {
        return (testing::Message() << "(" << tRequest.tStart.nX << ", " << tRequest.tStart.nY << ") to ("
                                   << tRequest.tTarget.nX << ", " << tRequest.tTarget.nY << "), goal "
                                   << tRequest.nGoalDist << ", depth " << tRequest.nIdaDepth << ", type "
                                   << tRequest.ePathType)
            .GetString();
    }
};

TEST_F(SearchReferenceTest, BothSearchesMatchTheReferenceOnRandomMaps) {
    // A fixed seed and unsigned arithmetic, which wraps by definition, give the same sequence in
    // each run, so a failing map number can be reproduced.
    uint32_t dwState = 20261227;
    auto sNext = [&dwState](uint32_t nMod) {
        dwState = dwState * 1103515245u + 12345u;
        return static_cast<int32_t>((dwState >> 16) % nMod);
    };
    int32_t nIdaFound = 0;
    int32_t nIdaMorePasses = 0;
    int32_t nAStarFound = 0;
    for (int32_t nMap = 0; nMap < 100; ++nMap) {
        PathWorld tWorld;
        ROOM_STRUCT* hRoom = tWorld.AddRoom(0, 0, 6, 6);
        /* From open floors to mazes, with walls in short runs. */
        int32_t nRuns = 20 + sNext(200);
        for (int32_t ii = 0; ii < nRuns; ++ii) {
            int32_t nX = sNext(30);
            int32_t nY = sNext(30);
            bool bAcross = sNext(2) != 0;
            for (int32_t nLen = 1 + sNext(6); nLen > 0; --nLen) {
                PathWorld::Paint(hRoom, nX, nY, COLLIDE_WALK);
                (bAcross ? nX : nY) += 1;
            }
        }
        for (int32_t nRequest = 0; nRequest < 4; ++nRequest) {
            // Braces evaluate their elements from left to right, which fixes the order of the
            // random draws. 1 + sNext(4) / 3 is 2 for one draw in four and otherwise 1. The path
            // type changes the IDA* limit only: both searches run for each request.
            RefRequest tRequest{hRoom, {sNext(30), sNext(30)}, {sNext(30), sNext(30)}, 1 + sNext(4) / 3,
                                sNext(120), sNext(4) == 0 ? PATH_TYPE_ASTAR : PATH_TYPE_IDASTAR};
            // The target may remain a wall, which tests the failing and partial results too.
            // Clearing comes before both searches, so they see the same map.
            CollisionClearMask(hRoom, tRequest.tStart.nX, tRequest.tStart.nY, COLLIDE_WALK);
            if (tRequest.tStart == tRequest.tTarget) {
                continue;
            }
            SCOPED_TRACE(testing::Message() << "map " << nMap << ": " << Describe(tRequest));
            RefResult tIda = RefIdaStar(tRequest).Run();
            ASSERT_EQ(Library(true, tRequest), tIda.vPoints) << "IDA*";
            nIdaFound += !tIda.vPoints.empty();
            nIdaMorePasses += !tIda.vPoints.empty() && tIda.nPasses > 1;
            RefResult tAStar = RefAStar(tRequest);
            ASSERT_EQ(Library(false, tRequest), tAStar.vPoints) << "A*";
            // A* nearly always returns something, so only paths that end on the target are counted
            // here.
            nAStarFound += !tAStar.vPoints.empty() && tAStar.vPoints.back() == tRequest.tTarget;
        }
    }
    /* The maps reach the rules they are here for. */
    EXPECT_GT(nIdaFound, 100);
    EXPECT_GT(nIdaMorePasses, 40);
    EXPECT_GT(nAStarFound, 150);
}

/* ---- IDA* rules that random maps seldom reach ---------------------------------------- */

TEST_F(SearchReferenceTest, IdaStarsRootAlsoTriesTheWayAwayFromTheTarget) {
    /* The only way out of the start is north-west, straight away from the
     * target in the south-east: the last of the root's eight directions. */
    ROOM_STRUCT* hRoom = m_tWorld.AddRoom(0, 0, 8, 8);
    PathWorld::PaintMap(hRoom, 19, 19,
                        {
                            ".##",
                            "#S#",
                            "###",
                        });
    // The heuristic is 24. The step to (19, 19) costs 3 and leaves 27, so its sum of 30 is above
    // the bounds 24 and 29 of the first two passes; the depth of 80 leaves room for the later
    // ones.
    RefRequest tRequest{hRoom, {20, 20}, {28, 28}, 1, 80, PATH_TYPE_IDASTAR};
    std::vector<Square> vPoints = Library(true, tRequest);
    ASSERT_FALSE(vPoints.empty());
    EXPECT_EQ(vPoints.front(), (Square{19, 19}));
    EXPECT_EQ(vPoints.back(), (Square{28, 28}));
    EXPECT_EQ(vPoints, RefIdaStar(tRequest).Run().vPoints);
}

TEST_F(SearchReferenceTest, IdaStarRunsNoPassWhoseBoundReachesTheLimit) {
    /* Around a wall of 13 squares between start and target (heuristic 4)
     * the tenth pass, bound 49, is the first to find the way. A limit of 49
     * stops before it; 50 runs it. */
    ROOM_STRUCT* hRoom = m_tWorld.AddRoom(0, 0, 16, 16);
    // The wall covers y 34 to 46. The cheapest way round costs 15 + 15 = 30, which bound 34 would
    // already admit, so the pass that succeeds depends on the order of tries and the kept grid as
    // well as on cost.
    PathWorld::PaintRect(hRoom, 40, 34, 1, 13, COLLIDE_WALK);
    for (int32_t nDepth : {49, 50}) {
        SCOPED_TRACE(nDepth);
        RefRequest tRequest{hRoom, {39, 40}, {41, 40}, 1, nDepth, PATH_TYPE_IDASTAR};
        RefResult tReference = RefIdaStar(tRequest).Run();
        std::vector<Square> vPoints = Library(true, tRequest);
        EXPECT_EQ(vPoints, tReference.vPoints);
        if (nDepth == 49) {
            EXPECT_TRUE(vPoints.empty());
            EXPECT_EQ(tReference.nPasses, 9);
        } else {
            ASSERT_FALSE(vPoints.empty());
            EXPECT_EQ(vPoints.back(), (Square{41, 40}));
            EXPECT_EQ(tReference.nPasses, 10);
        }
    }
}

TEST_F(SearchReferenceTest, IdaStarsPoolHoldsNineHundredNodesWithTheRoot) {
    /* A pass holds one node a step deep: 898 steps east and one diagonal
     * take the root and 899 nodes; one square further the pool is full and
     * the whole search fails. */
    ROOM_STRUCT* hRoom = m_tWorld.AddRoom(0, 0, 185, 1);
    const struct {
        int32_t nTargetX;
        std::vector<Square> vPoints;
    } atCases[] = {
        {904, {{903, 2}, {904, 3}}},
        {905, {}},
    };
    for (const auto& tCase : atCases) {
        SCOPED_TRACE(tCase.nTargetX);
        // The target lies one row lower because a purely straight way would be a single point and
        // no path. Depth 0 allows one pass, and for x 904 its bound 1 + 2 * 899 = 1799 is exactly
        // the cost of the way, 898 * 2 + 3.
        RefRequest tRequest{hRoom, {5, 2}, {tCase.nTargetX, 3}, 1, 0, PATH_TYPE_IDASTAR};
        EXPECT_EQ(Library(true, tRequest), tCase.vPoints);
        RefResult tReference = RefIdaStar(tRequest).Run();
        EXPECT_EQ(tReference.vPoints, tCase.vPoints);
        EXPECT_EQ(tReference.nMostNodes, 900);
    }
}

TEST_F(SearchReferenceTest, AnIdaStarPassGoesOnForTenThousandIterations) {
    /* Around a wall of 35 squares the pass that finds the way needs more
     * than 9000 of its 10000 iterations. */
    ROOM_STRUCT* hRoom = m_tWorld.AddRoom(0, 0, 16, 16);
    PathWorld::PaintRect(hRoom, 40, 23, 1, 35, COLLIDE_WALK);
    // The request stores the depth in a uint8_t, so 255 is the largest limit there is.
    RefRequest tRequest{hRoom, {31, 40}, {49, 40}, 1, 255, PATH_TYPE_IDASTAR};
    RefResult tReference = RefIdaStar(tRequest).Run();
    ASSERT_FALSE(tReference.vPoints.empty());
    // The range shows that the case lies close under the limit: a library that gave up noticeably
    // earlier would find no path here.
    EXPECT_GT(tReference.nLastPassIterations, 9000);
    EXPECT_LE(tReference.nLastPassIterations, 10000);
    EXPECT_EQ(Library(true, tRequest), tReference.vPoints);
}

/* ---- A* ties ------------------------------------------------------------------------ */

TEST_F(SearchReferenceTest, AStarBreaksTiesByNeighbourOrderAndNewestFirst) {
    /* A wall straight across the way, as long on either side: the ways
     * round it cost the same, and only the order of the neighbours and of
     * equal costs in the open list chooses one. */
    ROOM_STRUCT* hRoom = m_tWorld.AddRoom(0, 0, 8, 8);
    // The walls lie evenly about the line from start to target. The first expected way costs 6 + 2
    // + 3 + 3 + 2 + 6 = 22, as does its mirror image through (17, 24).
    PathWorld::PaintRect(hRoom, 17, 17, 1, 7, COLLIDE_WALK);
    PathWorld::PaintRect(hRoom, 23, 27, 7, 1, COLLIDE_WALK);
    const struct {
        Square tStart;
        Square tTarget;
        std::vector<Square> vPoints;
    } atCases[] = {
        {{20, 20}, {14, 20}, {{18, 18}, {18, 17}, {17, 16}, {16, 17}, {16, 18}, {14, 20}}},
        {{14, 20}, {20, 20}, {{16, 18}, {16, 17}, {17, 16}, {18, 17}, {18, 18}, {20, 20}}},
        {{26, 24}, {26, 30}, {{24, 26}, {23, 26}, {22, 27}, {23, 28}, {24, 28}, {26, 30}}},
        {{26, 30}, {26, 24}, {{24, 28}, {23, 28}, {22, 27}, {23, 26}, {24, 26}, {26, 24}}},
    };
    for (const auto& tCase : atCases) {
        RefRequest tRequest{hRoom, tCase.tStart, tCase.tTarget, 1, 0, PATH_TYPE_ASTAR};
        SCOPED_TRACE(Describe(tRequest));
        EXPECT_EQ(Library(false, tRequest), tCase.vPoints);
        EXPECT_EQ(RefAStar(tRequest).vPoints, tCase.vPoints);
    }
}

}  // namespace
}  // namespace pathtest
