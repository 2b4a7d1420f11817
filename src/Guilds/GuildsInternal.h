/* What the guild record's code and its wire code share. */
#ifndef QUORL_GUILDS_GUILDSINTERNAL_H
#define QUORL_GUILDS_GUILDSINTERNAL_H

#include <stddef.h>
#include <stdint.h>

#include "Guilds/Guilds.h"

/* Frees every member; the list is empty after. */
void GuildsFreeMembers(GUILD_STRUCT* ptGuild);
/* Frees a block; its pointer becomes null and its size 0. */
void GuildsFreeBlock(GUILD_STRUCT* ptGuild, uint8_t** ppbBlock, uint16_t* pwSize);
/* The bytes are posts one after the other, each a non-zero id byte, at most
 * 255 characters and a NUL, the last ending at the last byte. */
bool GuildsIsPostRun(const uint8_t* pbPosts, size_t nLength);

#endif
