/* chartemplate: the ready-made characters, sorted by level, and the index of
 * each level's first template. */
#include <cstddef>
#include <cstring>

#include "DATATBLS/CharTbls.h"
#include "DATATBLS/DataTblsCompile.h"
#include "DATATBLS/TableConstants.h"
#include "Excel/Excel.h"
#include "Platform/Tovik.h"

namespace {

constexpr const char* sgszSourceFile = "DATATBLS\\Arena";

using T = CHAR_TEMPLATE_STRUCT;

#define TEMPLATE_BYTE(szName, member) EXCEL_FIELD(szName, EXCEL_TYPE_BYTE, 0, T, member)

// The three item series share a start element and a step of one CHAR_ITEM_STRUCT, so the code,
// location and count columns of one item number land in the same element of atItems. The skills
// and their levels go to two separate arrays, 4 bytes a step.
constexpr auto sgtCharTemplateFields = ExcelFieldList(
    EXCEL_FIELD_STRING("Name", T, szName), EXCEL_FIELD_STRING("class", T, szClass), TEMPLATE_BYTE("level", bLevel),
    TEMPLATE_BYTE("act", bAct), TEMPLATE_BYTE("str", bStr), TEMPLATE_BYTE("dex", bDex), TEMPLATE_BYTE("int", bInt),
    TEMPLATE_BYTE("vit", bVit), TEMPLATE_BYTE("Mana", bMana), TEMPLATE_BYTE("Hitpoints", bHitpoints),
    TEMPLATE_BYTE("ManaRegenBonus", bManaRegenBonus), TEMPLATE_BYTE("Velocity", bVelocity),
    TEMPLATE_BYTE("AttackRate", bAttackRate), TEMPLATE_BYTE("OtherRate", bOtherRate),
    EXCEL_FIELD("RightSkill", EXCEL_TYPE_DWORD, 0, T, nRightSkill),
    ExcelNumberedFields<"Skill", 1, CHAR_TEMPLATE_SKILLS>(EXCEL_TYPE_DWORD, 0, offsetof(T, nSkill), 4),
    ExcelNumberedFields<"SkillLevel", 1, CHAR_TEMPLATE_SKILLS>(EXCEL_TYPE_DWORD, 0, offsetof(T, nSkillLevel), 4),
    ExcelNumberedFields<"item", 1, CHAR_TEMPLATE_ITEMS>(EXCEL_TYPE_CODE, 0, offsetof(T, atItems[0].dwCode),
                                                        sizeof(CHAR_ITEM_STRUCT)),
    ExcelNumberedFields<"item", 1, CHAR_TEMPLATE_ITEMS, "loc">(EXCEL_TYPE_BYTE, 0, offsetof(T, atItems[0].bLoc),
                                                               sizeof(CHAR_ITEM_STRUCT)),
    ExcelNumberedFields<"item", 1, CHAR_TEMPLATE_ITEMS, "count">(EXCEL_TYPE_BYTE, 0, offsetof(T, atItems[0].bCount),
                                                                 sizeof(CHAR_ITEM_STRUCT)));
// The 18 are two series of 9 skills, the 45 three series of 15 items, and the last 1 is the entry
// that ends the list, 79 in all.
static_assert(sgtCharTemplateFields.size() == 15 + 18 + 45 + 1, "15 columns, 18 skill columns, 45 item columns");
static_assert(ExcelFindUnsoundField(sgtCharTemplateFields.data(), sizeof(CHAR_TEMPLATE_STRUCT)) == -1);

CHAR_TEMPLATE_STRUCT* sgptCharTemplates;
int32_t sgnCharTemplates;
/* Entry L: the row of the first template of level L. */
int32_t sgnFirstTemplate[MAX_CHAR_TEMPLATE_LEVELS];

// The comparison is exact, case included. A code that matches none gives 0, the same number as the
// first class.
int32_t sClassFromCode(const char* szClass) {
    for (int32_t i = 0; i < NUM_CHAR_CLASSES; ++i) {
        if (std::strcmp(szClass, gszCharClassCodes[i]) == 0) {
            return i;
        }
    }
    return 0;
}

// nTemplate counts from 1 within the level: if level 10 starts at row 7, template 3 is row 7 + 3 -
// 1 = 9. Only the end of the whole table bounds it, so a larger number runs on into the rows of
// higher levels. A level without rows has index entry 0 and counts from the first row.
CHAR_TEMPLATE_STRUCT* sGetTemplate(int32_t nTemplate, int32_t nLevel) {
    TOVIK_ASSERT_TEXT(nTemplate > 0, "nTemplate > 0");
    TOVIK_ASSERT_TEXT(nLevel >= 0 && nLevel < MAX_CHAR_TEMPLATE_LEVELS,
                      "nLevel >= 0 && nLevel < MAX_CHAR_TEMPLATE_LEVELS");
    const int32_t nIndex = sgnFirstTemplate[nLevel] + nTemplate - 1;
    // The lower end needs no test, as the index entries are never negative and nTemplate is at
    // least 1.
    TOVIK_ASSERT_TEXT(nIndex < sgnCharTemplates, "nIndex < sgnCharTemplates");
    return &sgptCharTemplates[nIndex];
}

}  // namespace

extern "C" {

void DataTablesLoadCharTemplates(void* pBuffer, uint32_t dwSize) {
    uint32_t nRows = 0;
    void* pTable = DataTablesCompileTable(sgtCharTemplateFields.data(), static_cast<char*>(pBuffer), dwSize, &nRows,
                                          static_cast<int32_t>(sizeof(CHAR_TEMPLATE_STRUCT)));
    CHAR_TEMPLATE_STRUCT* ptTemplates = static_cast<CHAR_TEMPLATE_STRUCT*>(pTable);
    const int32_t nCount = static_cast<int32_t>(nRows);
    // Resolves the class text to its number once, so that the class getter only reads a field.
    for (int32_t i = 0; i < nCount; ++i) {
        ptTemplates[i].nClass = sClassFromCode(ptTemplates[i].szClass);
    }
    std::memset(sgnFirstTemplate, 0, sizeof(sgnFirstTemplate));
    int32_t nMaxLevel = 0;
    // Records the row where each new level begins: levels 1, 1, 5, 5, 9 set entry 1 to 0, entry 5
    // to 2 and entry 9 to 4. Rows of level 0 never exceed the starting maximum, but they come
    // first in a sorted table, so the cleared entry 0 is already right for them.
    for (int32_t i = 0; i < nCount; ++i) {
        const int32_t nLevel = ptTemplates[i].bLevel;
        /* the index has an entry per level below 64 only */
        TOVIK_ASSERT_TEXT(nLevel < MAX_CHAR_TEMPLATE_LEVELS, "nLevel < MAX_CHAR_TEMPLATE_LEVELS");
        // The rows must come in rising order of level, equal levels side by side, or one start row
        // per level could not describe them.
        TOVIK_ASSERT_TEXT(nLevel >= nMaxLevel, "nLevel >= nMaxLevel");
        if (nLevel > nMaxLevel) {
            sgnFirstTemplate[nLevel] = i;
            nMaxLevel = nLevel;
        }
    }
    // The table is made visible to the getters only after every row has passed the checks.
    sgptCharTemplates = ptTemplates;
    sgnCharTemplates = nCount;
}

// With the count back at 0, sGetTemplate stops at its row assertion instead of reaching the freed
// rows.
void DataTablesFreeCharTemplates(void) {
    DataTablesFreeTable(sgptCharTemplates);
    sgptCharTemplates = nullptr;
    sgnCharTemplates = 0;
    std::memset(sgnFirstTemplate, 0, sizeof(sgnFirstTemplate));
}

int32_t DataTablesGetCharTemplateCount(void) { return sgnCharTemplates; }

CHAR_TEMPLATE_STRUCT* DataTablesGetCharTemplate(int32_t nTemplate, int32_t nLevel) {
    return sGetTemplate(nTemplate, nLevel);
}

int32_t DataTablesGetCharTemplateClass(int32_t nTemplate, int32_t nLevel) {
    return sGetTemplate(nTemplate, nLevel)->nClass;
}

}  // extern "C"

const EXCEL_FIELD_STRUCT* DataTablesGetCharTemplateFields() { return sgtCharTemplateFields.data(); }
