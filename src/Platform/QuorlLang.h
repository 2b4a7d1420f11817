/*
 * QuorlLang: localized wide strings and 16-bit string ids by key, and the
 * bounded wide copy.
 *
 * Our own stand-in for the localization library. The strings come from one
 * string table file, which the host (or a test) loads before the data tables
 * are loaded; the data-set generator writes it. Keys compare without regard
 * to ASCII letter case. Nothing here is ever fatal: a key or id that is not
 * in the table, or a lookup with no table loaded, answers the empty string
 * and id QUORLLANG_NO_STRING.
 *
 * String table file (little-endian):
 *   header, 12 bytes: the magic "QSTR"; u16 version 1; u16 reserved 0;
 *                     u32 entry count;
 *   then each entry: u16 id (1..65535); u16 key length in bytes (1..255);
 *                    u16 text length in 16-bit units; u16 reserved 0;
 *                    the key's bytes (no NUL); the text's 16-bit units
 *                    (no NUL).
 * The entries fill the file exactly. Where two entries share a key, or an id,
 * the first one counts.
 *
 * Returned strings are terminated and stay valid until the next load or
 * unload; callers copy them at once (UnicodeStrncpy). Load and unload must
 * not run while another thread looks strings up.
 */
#ifndef QUORL_PLATFORM_QUORLLANG_H
#define QUORL_PLATFORM_QUORLLANG_H

#include <stddef.h>
#include <stdint.h>
#ifndef __cplusplus
#include <uchar.h>
#endif

#ifdef __cplusplus
extern "C" {
#endif

#define QUORLLANG_DEFAULT_PATH "DATA\\LOCAL\\strings.quorlstr"
#define QUORLLANG_MAGIC "QSTR"
#define QUORLLANG_VERSION 1
#define QUORLLANG_HEADER_SIZE 12
#define QUORLLANG_ENTRY_HEADER_SIZE 8
#define QUORLLANG_MAX_KEY_LENGTH 255
#define QUORLLANG_MAX_FILE_SIZE (64u * 1024u * 1024u)

/* The id of "no string": a missing key's id; its text is empty. */
#define QUORLLANG_NO_STRING 0

/* Loads the string table at szPath (a game path read through the data-file
 * layer; null for QUORLLANG_DEFAULT_PATH), replacing the one loaded before.
 * Returns 1 on success. A file that is missing or not a well-formed string
 * table reports a warning, returns 0 and leaves the table loaded before in
 * place. */
int QuorlLangLoad(const char* szPath);
/* Drops the loaded table; lookups then answer empty. */
void QuorlLangUnload(void);

/* The text of a key; "" for a null or missing key. Never null. */
const char16_t* QuorlLangGetStringByKey(const char* szKey);
/* The id of a key; QUORLLANG_NO_STRING for a null or missing key. */
uint16_t QuorlLangGetStringIndex(const char* szKey);
/* The text of an id; "" for QUORLLANG_NO_STRING or an id not in the table. */
const char16_t* QuorlLangGetString(uint16_t wIndex);

/* Copies at most nMax - 1 characters of pwszSource into pwszDest, always
 * terminates, and fills the rest of the nMax characters with zeros. Nothing
 * is written when nMax is 0; a null source copies as "". Returns pwszDest. */
char16_t* UnicodeStrncpy(char16_t* pwszDest, const char16_t* pwszSource, size_t nMax);

#ifdef __cplusplus
}

/* The name the library's own code uses for the bounded wide copy. */
namespace Unicode {
inline char16_t* strncpy(char16_t* pwszDest, const char16_t* pwszSource, size_t nMax) {
    return UnicodeStrncpy(pwszDest, pwszSource, nMax);
}
}  // namespace Unicode
#endif

#endif
