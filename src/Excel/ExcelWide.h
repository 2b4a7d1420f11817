#ifndef QUORL_EXCEL_EXCELWIDE_H
#define QUORL_EXCEL_EXCELWIDE_H

/* Whether the reader stores number columns four cells at a time in 256-bit
 * vectors. It is set when the library loads, from what the processor
 * offers, and the records are the same either way; the tests and
 * benchmarks turn it off to compare the two forms. Not one of the
 * library's exports. */
extern bool gbExcelWide;

#endif
