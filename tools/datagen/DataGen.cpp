/*
 * Builds text tables from columns, each a name paired with a function that turns a row number into
 * cell text. The factories capture their arguments by value, so a cell function stays valid after
 * its maker returns. Add and AddRange append columns, whose order is the order in the output.
 * RenderTable then calls the functions row by row, left to right.
 */
#include "DataGen.h"

#include <cstdio>

namespace datagen {

CellFunction Constant(std::string sValue) {
    return [sValue](int) { return sValue; };
}

CellFunction Number(int nValue) {
    return [nValue](int) { return std::to_string(nValue); };
}

CellFunction RowNumber(int nOffset) {
    return [nOffset](int nRow) { return std::to_string(nRow + nOffset); };
}

CellFunction RowModulo(int nModulo, int nOffset) {
    // Row 7 with modulo 3 and offset 1 gives 2. The modulo must not be 0.
    return [nModulo, nOffset](int nRow) { return std::to_string(nRow % nModulo + nOffset); };
}

CellFunction Text(std::string sPrefix) {
    return [sPrefix](int nRow) { return sPrefix + std::to_string(nRow); };
}

CellFunction Empty() {
    return [](int) { return std::string(); };
}

void Add(Table& tTable, std::string sName, CellFunction fnCell) {
    tTable.vColumns.push_back(Column{std::move(sName), std::move(fnCell)});
}

void AddRange(Table& tTable, const std::string& sPattern, int nFirst, int nLast, CellFunction fnCell) {
    for (int n = nFirst; n <= nLast; ++n) {
        std::string sName = sPattern;
        // Replaces only the first "%d"; a pattern without one gives every column the same name.
        size_t nAt = sName.find("%d");
        if (nAt != std::string::npos) {
            sName.replace(nAt, 2, std::to_string(n));
        }
        Add(tTable, sName, fnCell);
    }
}

std::string RenderTable(const Table& tTable) {
    std::string sOut;
    for (size_t i = 0; i < tTable.vColumns.size(); ++i) {
        if (i) {
            sOut += '\t';
        }
        sOut += tTable.vColumns[i].sName;
    }
    sOut += "\r\n";
    auto fnRow = [&](int nRow) {
        for (size_t i = 0; i < tTable.vColumns.size(); ++i) {
            if (i) {
                sOut += '\t';
            }
            sOut += tTable.vColumns[i].fnCell(nRow);
        }
        sOut += "\r\n";
    };
    for (int nRow = 0; nRow < tTable.nRows; ++nRow) {
        fnRow(nRow);
    }
    if (tTable.nRowsAfterExpansion > 0) {
        for (size_t i = 0; i < tTable.vColumns.size(); ++i) {
            if (i) {
                sOut += '\t';
            }
            // The other cells stay empty but keep their tabs, so the row has as many columns as
            // the header.
            sOut += i == 0 ? "Expansion" : "";
        }
        sOut += "\r\n";
        // Row numbers carry on past the marker: with nRows 10, the first row after it is 10.
        for (int nRow = tTable.nRows; nRow < tTable.nRows + tTable.nRowsAfterExpansion; ++nRow) {
            fnRow(nRow);
        }
    }
    return sOut;
}

}  // namespace datagen
