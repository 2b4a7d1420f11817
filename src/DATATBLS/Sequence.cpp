/* The compiled-in sequences and the lookups of a unit's current sequence. */
#include "DATATBLS/Sequence.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "DATATBLS/DataTblsParts.h"
#include "Platform/Tovik.h"

namespace {

constexpr const char* sgszSourceFile = "DATATBLS\\Sequence";

/* The weapon-class index map: the entries of a player sequence stand for
 * hand to hand, 1ht, 2ht, 1hs, 2hs, bow, xbw and stf. */
constexpr SEQUENCE_WEAPON_CLASS_STRUCT sgtWeaponClassIndexes[NUM_WEAPON_CLASS_INDEXES] = {
    {0, 0}, {1, 3}, {2, 6}, {3, 2}, {4, 5}, {5, 1}, {6, 7}, {7, 4}, {8, 8}, {9, 9}, {10, 10}, {11, 11}};

/* The class whose every weapon plays entry 0. */
constexpr int32_t SEQUENCE_HAND_TO_HAND_CLASS = 4;

/* One sequence as written down: the entries it serves (player sequences:
 * weapon-class indexes; monster sequences: none), its frame count, its
 * frames as runs per mode and its events.
 *   frames: "mode:run run ...;mode:run ..." where a run is "a" (one frame),
 *           "a-b" (a up or down to b) or "a*k" (frame a k times);
 *   events: "position=code ..." with positions from 0. */
struct SEQUENCE_SCRIPT_STRUCT {
    int32_t nSequence;
    // Names are three letters long and parted by blanks, so a plain substring search can't match
    // across two of them. Monster scripts leave this empty.
    const char* szEntries; /* letters of the entries, see sgszEntryNames */
    // Only compared with the number of frames the runs expand to; the built sequence takes its
    // length from the list itself.
    int32_t nFrames;
    const char* szFrames;
    // Positions count through the whole sequence, across mode changes, and not within one mode.
    const char* szEvents;
};

/* The entry names in index order, and the entries that every weapon class
 * of a sequence shares. */
constexpr const char* sgszEntryNames[NUM_SEQUENCE_WEAPON_CLASSES] = {"hth", "1ht", "2ht", "1hs",
                                                                     "2hs", "bow", "xbw", "stf"};
constexpr const char* ALL = "hth 1ht 2ht 1hs 2hs bow xbw stf";
// Leaves out bow and xbw, so a sequence that has only this script keeps empty entries for those
// two.
constexpr const char* MELEE = "hth 1ht 2ht 1hs 2hs stf";

// Several scripts may share a sequence number when they serve different entries; for the same
// entry the later one would win. Each number here has a script that serves hth, which class 4
// depends on. Example: sequence 8 for 1ht expands to 4 + 2 + 2 + 6 + 4 + 4 = 22 frames, and its
// event at position 10 falls on frame 7.
constexpr SEQUENCE_SCRIPT_STRUCT sgtPlayerScripts[] = {
    {1, "hth", 13, "7:0-12", "8=1"},
    {1, "1ht", 12, "7:5-6 8-11 13;8:6 8-10 13", "1=3 3=1 7=3 9=1"},
    {1, "2ht", 14, "7:2 7 9-10 12-13 15;8:4 6 9-11 13 15", "1=3 3=1 8=3 10=1"},
    {2, "hth", 14, "7:0-13", "7=1"},
    {2, "1hs", 7, "8:0 2 4 7-8 10 13", "3=1"},
    {2, "2hs", 8, "7:0 2 4 6 8 10 13 15", "4=1"},
    {3, "hth", 14, "7:0-13", "7=1"},
    {3, "1hs", 16, "13:3-8 10;8:1-2 4 6-8 10-11 13", "11=1"},
    {4, MELEE, 15, "3:0-7;7:1 4-6 8 10 12", "0=1 1=1 2=1 3=1 4=1 5=1 6=1 7=1 10=3 11=1"},
    {5, "hth", 14, "7:0-13", "7=1"},
    {5, "1hs", 6, "8:5-8 10 12", "2=1"},
    {6, ALL, 15, "10:0-9 9-13", "10=1"},
    {7, "hth", 13, "7:0-12", "8=1"},
    {7, "bow", 13, "7:0-4 6-13", "5=1"},
    {7, "xbw", 20, "7:0-19", "11=1"},
    {8, "hth", 13, "7:0-12", "8=1"},
    {8, "1ht", 22, "7:0-3 3-4 4-5 5-10 10*4 11-14", "10=1"},
    {8, "2ht", 25, "7:0-6 6-7 7-8 8-11 11*4 12-17", "12=1"},
    {9, "hth", 13, "7:0-12", "8=1"},
    {9, "1ht", 16, "7:0-6;8:6;7:8;8:8;7:9;8:9;7:12;8:12;7:13-14", "13=1"},
    {9, "2ht", 16, "7:0-2;8:2;7:6;8:6;7:9;8:9;7:12;8:10;7:14;8:14;7:15-17;0:0", ""},
    {10, MELEE, 8, "7:0-3 3-6", "3=1 7=1"},
    {11, ALL, 17, "7:1-2 4 6-7 9 11 13-14;15:2 4-6 8-11", "5=1 13=1"},
    {12, ALL, 23, "10:0-9 9*4 10-9 9*3 10-13", "9=1"},
    {13, ALL, 15, "13:0-14", "5=1 11=1 14=1"},
    {14, "hth", 22, "13:0-14;7:5-11", "5=1 11=1 16=1"},
    {14, "1ht 1hs", 25, "13:0-14;7:6-15", "5=1 11=1 16=1"},
    {14, "2ht stf", 28, "13:0-14;7:6-18", "5=1 11=1 18=1"},
    {14, "2hs", 27, "13:0-14;7:6-17", "5=1 11=1 17=1"},
    {15, ALL, 12, "11:2-4 6-8;15:2 4-5 7-8 10", "5=1 9=1"},
};

// One script per number, as monsters have no weapon entries. In sequence 11 the runs give 3 + 3 +
// 2 + 3 + 3 = 14 frames, and position 6 is the first showing of frame 9.
constexpr SEQUENCE_SCRIPT_STRUCT sgtMonsterScripts[] = {
    {1, "", 14, "4:1-14", "7=1"},
    {2, "", 14, "2:0 2 4 6 8 10 12 14;5:3 7-11", "0=1 1=1 2=1 3=1 4=1 5=1 6=1 7=1 9=1"},
    {3, "", 10, "4:0-9", "5=1"},
    {4, "", 13, "4:2 4 6 8-9 15;5:4 6-7 9-10 12-13", "3=1 9=1"},
    {5, "", 16, "7:0-15", "13=2"},
    {6, "", 11, "0:10-0", ""},
    {7, "", 14, "0:0-13", "9=4"},
    {8, "", 17, "5:0-16", "12=2"},
    {9, "", 12, "8:0-11", "11=4"},
    {10, "", 12, "8:11-0", "11=1"},
    {11, "", 14, "8:11*3 10*3 9*2 10*3 11*3", "6=1"},
    {12, "", 18, "7:0-17", "4=2 5=2 6=2 7=2 8=2 9=2 10=2 11=2 12=2"},
    {13, "", 20, "4:0-19", "1=1 7=2 9=1 11=1"},
    {14, "", 8, "2:0-7", "7=4"},
    {15, "", 31, "8:0-30", "25=4"},
    {16, "", 20, "8:0-19", "15=4"},
    {17, "", 7, "4:0-6", "6=2"},
    {18, "", 5, "4:0-4", "0=4"},
    {19, "", 13, "8:12-0", "0=1 1=1 2=1 3=1 9=1 10=1 11=1 12=1"},
    {20, "", 21, "8:20-0", "0=1 1=1 2=1 3=1 18=1 19=1 20=1"},
    {21, "", 3, "8:0-2", ""},
    {22, "", 22, "15:0-21", "5=2 6=2 7=2 8=2 9=2 10=2 11=2 12=2 13=2 18=1"},
    {23, "", 18, "8:17-0", "9=1"},
    {24, "", 1, "8:0", "0=4"},
    {25, "", 8, "8:0-7", "7=4"},
    {26, "", 9, "4:0-8", "1=4"},
    {27, "", 17, "4:0-16", "9=4"},
};

/* The tables built from the scripts, once, on first use. */
struct SEQUENCE_TABLES_STRUCT {
    // Owns the frames; the entries below only point into these lists, so a list must not be
    // changed or dropped while the tables are in use.
    std::vector<std::vector<SEQUENCE_FRAME_STRUCT>> vLists; /* one per script; never resized after the build */
    // Entries that no script serves stay zeroed: no frames and length 0. Row 0 is such a row,
    // since the scripts start at 1.
    SEQUENCE_STRUCT atPlayer[NUM_PLAYER_SEQUENCES][NUM_SEQUENCE_WEAPON_CLASSES];
    SEQUENCE_STRUCT atMonster[NUM_MONSTER_SEQUENCES];
};

// Moves p to the first character after the number, so "5-6" yields 5 and leaves p on the dash.
// Text without a number yields 0 and leaves p in place, so the parsing loops depend on well-formed
// scripts.
int32_t sReadNumber(const char*& p) {
    char* pEnd = nullptr;
    const long nValue = std::strtol(p, &pEnd, 10);
    p = pEnd;
    return static_cast<int32_t>(nValue);
}

// Expands the runs into one flat list first and then sets events by position, because a position
// is only known once the frames of all modes are in line.
std::vector<SEQUENCE_FRAME_STRUCT> sBuildFrames(const SEQUENCE_SCRIPT_STRUCT& tScript) {
    std::vector<SEQUENCE_FRAME_STRUCT> vFrames;
    const char* p = tScript.szFrames;
    while (*p) {
        const int32_t nMode = sReadNumber(p);
        TOVIK_ASSERT(*p == ':');
        ++p;
        while (*p && *p != ';') {
            const int32_t nFirst = sReadNumber(p);
            int32_t nLast = nFirst;
            int32_t nRepeat = 1;
            if (*p == '-') {
                ++p;
                nLast = sReadNumber(p);
            } else if (*p == '*') {
                ++p;
                nRepeat = sReadNumber(p);
            }
            // A falling run such as "10-0" steps by -1 and gives 11 frames. A single frame has
            // equal ends and leaves the loop after one pass, as the end test comes after the push.
            const int32_t nStep = nLast >= nFirst ? 1 : -1;
            for (int32_t nFrame = nFirst;; nFrame += nStep) {
                for (int32_t k = 0; k < nRepeat; ++k) {
                    vFrames.push_back(SEQUENCE_FRAME_STRUCT{nMode, nFrame, 0, 0});
                }
                if (nFrame == nLast) {
                    break;
                }
            }
            // Without this, a blank before ';' or the end would start another run with nothing to
            // read.
            while (*p == ' ') {
                ++p;
            }
        }
        if (*p == ';') {
            ++p;
        }
    }
    for (const char* q = tScript.szEvents; *q;) {
        const int32_t nPosition = sReadNumber(q);
        TOVIK_ASSERT(*q == '=');
        ++q;
        const int32_t nEvent = sReadNumber(q);
        TOVIK_ASSERT(nPosition >= 0 && static_cast<size_t>(nPosition) < vFrames.size());
        // For 1ht in sequence 1, seven frames of mode 7 fill positions 0 to 6, so "7=3" marks
        // frame 6 of mode 8. Frames not named keep event 0.
        vFrames[static_cast<size_t>(nPosition)].nEvent = nEvent;
        while (*q == ' ') {
            ++q;
        }
    }
    /* the script's own count, as a check of the transcription */
    TOVIK_ASSERT(static_cast<int32_t>(vFrames.size()) == tScript.nFrames);
    return vFrames;
}

// Stores a pointer into the vector, so it must be given the list that vLists keeps and not a
// temporary one. Both numbers are the plain frame count.
SEQUENCE_STRUCT sMakeSequence(const std::vector<SEQUENCE_FRAME_STRUCT>& vFrames) {
    const int32_t nFrames = static_cast<int32_t>(vFrames.size());
    return SEQUENCE_STRUCT{vFrames.data(), nFrames, nFrames};
}

SEQUENCE_TABLES_STRUCT* sBuildTables() {
    SEQUENCE_TABLES_STRUCT* ptTables = new SEQUENCE_TABLES_STRUCT{};
    ptTables->vLists.reserve(std::size(sgtPlayerScripts) + std::size(sgtMonsterScripts));
    for (const SEQUENCE_SCRIPT_STRUCT& tScript : sgtPlayerScripts) {
        ptTables->vLists.push_back(sBuildFrames(tScript));
        const SEQUENCE_STRUCT tSequence = sMakeSequence(ptTables->vLists.back());
        for (int32_t nEntry = 0; nEntry < NUM_SEQUENCE_WEAPON_CLASSES; ++nEntry) {
            // One script can fill several entries, which then share a frame list: "1ht 1hs" sets
            // entries 1 and 3.
            if (std::strstr(tScript.szEntries, sgszEntryNames[nEntry])) {
                ptTables->atPlayer[tScript.nSequence][nEntry] = tSequence;
            }
        }
    }
    for (const SEQUENCE_SCRIPT_STRUCT& tScript : sgtMonsterScripts) {
        ptTables->vLists.push_back(sBuildFrames(tScript));
        ptTables->atMonster[tScript.nSequence] = sMakeSequence(ptTables->vLists.back());
    }
    return ptTables;
}

/* Built on first use and kept for the life of the process (the tables are
 * constant, and threads share them). */
const SEQUENCE_TABLES_STRUCT& sTables() {
    // Initialization of a local static runs once even when threads arrive together; the others
    // wait for the finished tables.
    static const SEQUENCE_TABLES_STRUCT* sptTables = sBuildTables();
    return *sptTables;
}

// Goes from the unit to its current skill, to the skill's sequence number and, for players, to the
// weapon entry. The result depends on the unit's present state, so a change of skill or weapon can
// change it between calls.
const SEQUENCE_STRUCT* sGetUnitSequence(UNIT_STRUCT* hUnit) {
    TOVIK_ASSERT(hUnit);
    struct SKILL_STRUCT* hSkill = DATATBLS_PART(UnitGetCurrentSkill)(hUnit);
    TOVIK_ASSERT(hSkill);
    const int32_t nIndex = DATATBLS_PART(SkillsGetSeqNum)(hUnit, hSkill);
    TOVIK_ASSERT(nIndex != 0);
    if (hUnit->eType == UNIT_PLAYER) {
        /* a number from data: past the table is refused, as 0 is */
        TOVIK_ASSERT_TEXT(nIndex > 0 && nIndex < NUM_PLAYER_SEQUENCES, "nIndex < NUM_PLAYER_SEQUENCES");
        int32_t nWeaponClass = 0;
        DATATBLS_PART(COMPOSITGetWeaponClass)(hUnit, hUnit->ptInventory, &nWeaponClass, -1, 1);
        const int32_t nWClassIndex = DataTablesGetSequenceWeaponClassIndex(nWeaponClass);
        TOVIK_ASSERT(nWClassIndex != -1);
        // This has to come before the limit check below, since weapon indexes 8 to 11 are valid
        // for this class but lie past the entries of a row. An unmapped weapon class has already
        // been refused.
        if (hUnit->nClass == SEQUENCE_HAND_TO_HAND_CLASS) {
            return &sTables().atPlayer[nIndex][0];
        }
        /* 8 to 11 are the weapon classes only class 4 wields */
        TOVIK_ASSERT(nWClassIndex < NUM_SEQUENCE_WEAPON_CLASSES);
        return &sTables().atPlayer[nIndex][nWClassIndex];
    }
    TOVIK_ASSERT_TEXT(hUnit->eType == UNIT_MONSTER, "UnitGetType ( hUnit ) == UNIT_MONSTER");
    TOVIK_ASSERT_TEXT(nIndex > 0 && nIndex < NUM_MONSTER_SEQUENCES, "nIndex < NUM_MONSTER_SEQUENCES");
    return &sTables().atMonster[nIndex];
}

const SEQUENCE_FRAME_STRUCT* sFrameAt(const SEQUENCE_FRAME_STRUCT* ptFrames, int32_t nPosition) {
    TOVIK_ASSERT(ptFrames);
    // Positions are 8.8 fixed point: 896 is 3.5 frames and picks frame entry 3. There is no upper
    // check, so the caller keeps the position below the sequence length.
    return &ptFrames[nPosition >> 8];
}

}  // namespace

extern "C" {

// Null when the unit's weapon entry has no script; the frame readers below refuse such a pointer.
const SEQUENCE_FRAME_STRUCT* DataTablesGetUnitSequence(UNIT_STRUCT* hUnit) { return sGetUnitSequence(hUnit)->ptFrames; }

// In the same 8.8 units as a position: 13 frames give 3328, and 3327 still falls on the last one,
// entry 12.
int32_t DataTablesGetUnitSequenceLength(UNIT_STRUCT* hUnit) { return sGetUnitSequence(hUnit)->nFrames << 8; }

// The frame count without the shift, 13 for a 13-frame sequence.
int32_t DataTablesGetUnitSequenceValue(UNIT_STRUCT* hUnit) { return sGetUnitSequence(hUnit)->nValue; }

void DataTablesGetSequenceFrame(const SEQUENCE_FRAME_STRUCT* ptFrames, int32_t nPosition, int32_t* pnMode,
                                int32_t* pnFrame, int32_t* pnValue, int32_t* pnEvent) {
    const SEQUENCE_FRAME_STRUCT* ptFrame = sFrameAt(ptFrames, nPosition);
    *pnMode = ptFrame->nMode;
    *pnFrame = ptFrame->nFrame;
    *pnValue = ptFrame->nValue;
    *pnEvent = ptFrame->nEvent;
}

void DataTablesGetSequenceFrameEvent(const SEQUENCE_FRAME_STRUCT* ptFrames, int32_t nPosition, int32_t* pnEvent) {
    *pnEvent = sFrameAt(ptFrames, nPosition)->nEvent;
}

// Null only means a number out of range. A valid pair that no script serves returns a zeroed
// entry, so look at its ptFrames before reading frames.
const SEQUENCE_STRUCT* DataTablesGetPlayerSequence(int32_t nSequence, int32_t nEntry) {
    if (nSequence < 0 || nSequence >= NUM_PLAYER_SEQUENCES || nEntry < 0 || nEntry >= NUM_SEQUENCE_WEAPON_CLASSES) {
        return nullptr;
    }
    return &sTables().atPlayer[nSequence][nEntry];
}

const SEQUENCE_STRUCT* DataTablesGetMonsterSequence(int32_t nSequence) {
    // Number 0 passes here and gives the zeroed entry, whereas the lookup by unit refuses it.
    if (nSequence < 0 || nSequence >= NUM_MONSTER_SEQUENCES) {
        return nullptr;
    }
    return &sTables().atMonster[nSequence];
}

int32_t DataTablesGetSequenceWeaponClassIndex(int32_t nWeaponClass) {
    for (const SEQUENCE_WEAPON_CLASS_STRUCT& t : sgtWeaponClassIndexes) {
        if (t.nWeaponClass == nWeaponClass) {
            return t.nIndex;
        }
    }
    // Not an index: sGetUnitSequence tests for it before using the result to pick an entry.
    return -1;
}

}  // extern "C"
