/*
 * The check that a generated text table's header holds every column a
 * loader's field list reads, shared by the table tests.
 */
#ifndef QUORL_TESTS_DATATBLS_GENERATEDCOLUMNS_H
#define QUORL_TESTS_DATATBLS_GENERATEDCOLUMNS_H

#include <gtest/gtest.h>

#include <string>

#include "Excel/Excel.h"
#include "support/TestHost.h"

namespace tabletest {

/* Expects each field's column in the header of the generated table
 * DATA\GLOBAL\EXCEL\<szTable>.txt, and returns how many fields the list
 * has. */
inline int ExpectGeneratedColumns(const char* szTable, const EXCEL_FIELD_STRUCT* ptFields) {
    const std::string sText = quorltest::ReadHostFile(
        quorltest::GeneratedDataRoot().append("/DATA/GLOBAL/EXCEL/").append(szTable).append(".txt"));
    std::string sHeader(1, '\t');
    sHeader.append(sText, 0, sText.find("\r\n"));
    sHeader.push_back('\t');
    int nColumns = 0;
    for (const EXCEL_FIELD_STRUCT* pt = ptFields; pt->nType != EXCEL_TYPE_END; ++pt, ++nColumns) {
        std::string sColumn(1, '\t');
        sColumn.append(pt->szName);
        sColumn.push_back('\t');
        EXPECT_NE(sHeader.find(sColumn), std::string::npos) << szTable << ": " << pt->szName;
    }
    return nColumns;
}

}  // namespace tabletest

#endif
