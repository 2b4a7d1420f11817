/* The two binary files: the animation data (a record for every animation the
 * token tables can name) and the direction field grid. */
#include <array>
#include <cctype>
#include <cstdint>
#include <stdexcept>

#include "TableKit.h"

namespace datagen {

namespace {

constexpr int kBuckets = 256;
// The parts add up to this: 8 name bytes, two 4-byte numbers and 144 event bytes make 160.
constexpr size_t kRecordSize = 160;
constexpr int kNameSize = 8;
constexpr int kMaxFrames = 144;

struct AnimRecord {
    std::string sName; /* upper case, at most seven characters */
    uint32_t dwFrames;
    uint32_t dwSpeed; /* 8.8 fixed point */
    int nEventFrame;  /* -1 none */
    uint8_t bEvent;
};

// Appends the value low byte first whatever the host's byte order, so 0x100 becomes 00 01 00 00.
void sPut32(std::string& sOut, uint32_t dwValue) {
    for (int n = 0; n < 4; ++n) {
        sOut += static_cast<char>((dwValue >> (8 * n)) & 0xFF);
    }
}

std::string sUpper(std::string s) {
    for (char& c : s) {
        // The cast to unsigned char matters because toupper is undefined for negative values other
        // than EOF.
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return s;
}

// The sum of the name's bytes modulo 256, so letter order plays no part. "ABC" gives 65 + 66 + 67
// = 198. MakeAnimData passes names already in upper case; lower case would land elsewhere.
int sBucketOf(const std::string& sName) {
    unsigned nSum = 0;
    for (char c : sName) {
        nSum += static_cast<unsigned char>(c);
    }
    return static_cast<int>(nSum % kBuckets);
}

/* Attack-like modes get one event, at the frame where the blow lands. */
AnimRecord sRecord(const std::string& sName, int nSeed, bool bAttack, bool bWalk) {
    AnimRecord t;
    t.sName = sUpper(sName);
    // Seven characters at most, so that padding to eight leaves at least one zero byte behind the
    // name.
    if (t.sName.size() >= kNameSize) {
        throw std::logic_error("animation name too long: " + t.sName);
    }
    // Mix picks a repeatable value below its last argument: walks get 8 to 16 frames, other modes
    // 6 to 24. Both stay far below kMaxFrames, which bounds the event table.
    t.dwFrames = static_cast<uint32_t>(bWalk ? 8 + Mix(nSeed, 1, 9) : 6 + Mix(nSeed, 2, 19));
    // 0x100 is 1.0 and each step of 0x20 is 1/8, so walks run from 1.0 to 1.5 and other modes from
    // 0.75 to 1.25.
    t.dwSpeed = static_cast<uint32_t>(bWalk ? 0x100 + Mix(nSeed, 3, 5) * 0x20 : 0xC0 + Mix(nSeed, 4, 5) * 0x20);
    // Half the count, rounded down, is always a frame of the animation: 6 frames put the event at
    // frame 3.
    t.nEventFrame = bAttack ? static_cast<int>(t.dwFrames) / 2 : -1;
    t.bEvent = bAttack ? static_cast<uint8_t>(1 + Mix(nSeed, 5, 4)) : 0;
    return t;
}

std::vector<AnimRecord> sAnimRecords() {
    static const char* const aszWeaponClasses[] = {"hth", "bow", "1hs", "1ht", "stf", "2hs",
                                                   "2ht", "xbw", "1js", "1jt", "1ss", "1st"};
    std::vector<AnimRecord> v;
    // One counter runs through the players, monsters and objects, so adding or removing a record
    // changes the frames and speeds of those after it.
    int nSeed = 0;
    const std::vector<std::string>& vPlayerModes = PlayerModeTokens();
    for (const std::string& sType : PlayerTypeTokens()) {
        for (size_t nMode = 0; nMode < vPlayerModes.size(); ++nMode) {
            // Modes 7, 8 and 10 to 16.
            bool bAttack = nMode >= 7 && nMode != 9 && nMode <= 16;
            bool bWalk = nMode == 2 || nMode == 3 || nMode == 6;
            for (const char* szWClass : aszWeaponClasses) {
                v.push_back(sRecord(sType + vPlayerModes[nMode] + szWClass, nSeed++, bAttack, bWalk));
            }
        }
    }
    const std::vector<std::string>& vMonsterTypes = MonsterTypeTokens();
    const std::vector<std::string>& vMonsterModes = MonsterModeTokens();
    for (int nClass = 0; nClass < kNumMonsterClasses; ++nClass) {
        if (MonsterFamilyFirst(nClass) != nClass) {
            continue; /* the family shares its first class's graphics */
        }
        for (size_t nMode = 0; nMode < vMonsterModes.size(); ++nMode) {
            bool bDeath = nMode == 0 || nMode == 12;
            // Death modes use "hth" unless the class has a composite death; every other mode takes
            // the class's base weapon class.
            std::string sWClass = bDeath && !MonsterCompositeDeath(nClass) ? "hth" : MonsterBaseWeaponClass(nClass);
            bool bAttack = nMode >= 4 && nMode <= 11 && nMode != 6;
            bool bWalk = nMode == 2 || nMode == 15;
            v.push_back(sRecord(vMonsterTypes[nClass] + vMonsterModes[nMode] + sWClass, nSeed++, bAttack, bWalk));
        }
    }
    const std::vector<std::string>& vObjectModes = ObjectModeTokens();
    const std::vector<std::string>& vObjectTypes = ObjectTypeTokens();
    for (size_t nType = 0; nType < vObjectTypes.size(); ++nType) {
        for (size_t nMode = 0; nMode < vObjectModes.size(); ++nMode) {
            if (static_cast<int>(nType) == kObjectWithoutAnimation && static_cast<int>(nMode) == kModeWithoutAnimation) {
                continue; /* its lookup reaches the default record */
            }
            v.push_back(sRecord(vObjectTypes[nType] + vObjectModes[nMode] + "hth", nSeed++, false, false));
        }
    }
    /* A second record of one name, behind the first in its bucket: the
     * first one counts. */
    AnimRecord tDuplicate = v.front();
    // One frame more lets a reader's result show which of the two records it took.
    tDuplicate.dwFrames += 1;
    v.push_back(tDuplicate);
    return v;
}

}  // namespace

// Sorts the records into 256 buckets by name and writes the buckets in order, each as a count
// followed by its records. An empty bucket still writes its zero count, as a reader has to step
// over it. Appending keeps records of one bucket in the order sAnimRecords made them.
std::string MakeAnimData() {
    std::array<std::vector<AnimRecord>, kBuckets> avBuckets;
    for (const AnimRecord& t : sAnimRecords()) {
        avBuckets[sBucketOf(t.sName)].push_back(t);
    }
    std::string sOut;
    for (const std::vector<AnimRecord>& vBucket : avBuckets) {
        sPut32(sOut, static_cast<uint32_t>(vBucket.size()));
        for (const AnimRecord& t : vBucket) {
            std::string sRecord = t.sName;
            sRecord.resize(kNameSize, '\0');
            sPut32(sRecord, t.dwFrames);
            sPut32(sRecord, t.dwSpeed);
            std::string sEvents(kMaxFrames, '\0');
            if (t.nEventFrame >= 0) {
                // One byte for each frame, indexed by frame number; zero means no event.
                sEvents[t.nEventFrame] = static_cast<char>(t.bEvent);
            }
            sRecord += sEvents;
            if (sRecord.size() != kRecordSize) {
                throw std::logic_error("animation record of the wrong size");
            }
            sOut += sRecord;
        }
    }
    return sOut;
}

std::string MakeDirectionField() {
    /* Every cell holds the step that brings it one cell closer to the centre
     * on both axes, so every walk ends there. */
    constexpr int kWidth = 256;
    constexpr int kHeight = 256;
    constexpr int kCentreX = kWidth / 2;
    constexpr int kCentreY = kHeight / 2;
    /* code by (sign of dy + 1) * 3 + (sign of dx + 1) */
    static const char acCodes[9] = {7, 0, 1, 6, 8, 2, 5, 4, 3};
    // Two zero bytes, then height before width: a 10-byte header ahead of 65536 one-byte cells.
    std::string sOut(2, '\0');
    sPut32(sOut, kHeight);
    sPut32(sOut, kWidth);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            // The sign of the way to the centre: 1 when it lies at a higher coordinate, -1 at a
            // lower one, 0 when level. Cell (0, 0) gives dx = dy = 1, index 8 and code 3; the
            // centre (128, 128) gives index 4 and code 8.
            int dx = (kCentreX > x) - (kCentreX < x);
            int dy = (kCentreY > y) - (kCentreY < y);
            sOut += acCodes[(dy + 1) * 3 + (dx + 1)];
        }
    }
    return sOut;
}

}  // namespace datagen
