/*
 * The data-set generator: writes a complete, consistent synthetic data tree
 * (every text table with its columns and row counts, the binary files, and
 * later the preset maps and tile files) for the tests and the example host.
 *
 * Each text table is described once, as a list of columns with a function
 * that gives the cell of each row. Output is deterministic: the same
 * generator writes the same bytes.
 */
#ifndef QUORL_TOOLS_DATAGEN_DATAGEN_H
#define QUORL_TOOLS_DATAGEN_DATAGEN_H

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace datagen {

using CellFunction = std::function<std::string(int nRow)>;

struct Column {
    std::string sName;
    CellFunction fnCell;
};

struct Table {
    std::string sName;    /* the file is DATA\GLOBAL\EXCEL\<sName>.txt */
    int nRows = 0;        /* data rows before any "Expansion" row */
    std::vector<Column> vColumns;
    /* Rows written after an "Expansion" row; the readers never see them. */
    int nRowsAfterExpansion = 0;
};

/* Helpers for common cell kinds. */
CellFunction Constant(std::string sValue);
CellFunction Number(int nValue);
CellFunction RowNumber(int nOffset = 0);            /* nRow + nOffset */
CellFunction RowModulo(int nModulo, int nOffset = 0); /* (nRow % nModulo) + nOffset */
CellFunction Text(std::string sPrefix);              /* sPrefix + nRow */
CellFunction Empty();

/* Adds one column. */
void Add(Table& tTable, std::string sName, CellFunction fnCell);
/* Adds columns sPattern with "%d" replaced by nFirst..nLast. */
void AddRange(Table& tTable, const std::string& sPattern, int nFirst, int nLast, CellFunction fnCell);

/* Every text table, in load order. */
std::vector<Table> DescribeTables();

/* Writes a table as the readers expect it: tab-separated, CR LF after every
 * line, no trailing blank line. */
std::string RenderTable(const Table& tTable);

/* Every tile file that the level-type table names, as its cells name them
 * (relative to DATA\GLOBAL\TILES, with backslashes), each once, in table
 * order: what a tile writer must produce. */
std::vector<std::string> TileFilesNamed();

/* Binary files, each returning the bytes of the file. */
std::string MakeAnimData();
std::string MakeDirectionField();

}  // namespace datagen

#endif
