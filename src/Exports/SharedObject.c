/* libquorlcommon.so is the internal library linked whole; the version script
 * generated from Exports.def decides what it shows. */
typedef int quorl_shared_object_unit;
